// The parameter dialog driven headless: the form built from the descriptor, values in their
// units, validation of edits, clicks, the button modes and confirming, the rebuild, focus and
// keys, and the page scripts of the input roads replayed through the real dialog.
#include "GuiFixture.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Units.h"
#include "core/UnitsModel.h"
#include "frontend/ZetDlgInputDlg.h"
#include "input/DocumentName.h"
#include "input/InputProtocol.h"
#include "model/TableIds.h"
#include "platform/qt/AnsiText.h"
#include "report/TextHelpers.h"
#include "tests/support/PageScript.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QTest>

#include <chrono>
#include <clocale>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>

namespace ruv::test {
namespace {

using pagerules::ItemUnit;

// Texts of the test pages (ids no table holds), then the program's texts.
const std::map<int32_t, std::string> PageTexts = {
    {95001, "Riga di titolo"},
    {95010, "L = [\xA7V] [\xA7UdM], lunghezza"},
    {95011, "n = [\xA7V]"},
    {95012, "Calcolo automatico"},
    {95013, "Prima scelta"},
    {95014, "Seconda scelta"},
    {95015, "Una riga di testo lunga che attraversa tutta la pagina senza allargare nulla"},
    {95020, "Aiuto della lunghezza"},
    {95021, "Aiuto del numero"},
    {95016, "[\xA7V]ARMATURA SUPERIORE"},
    {95017, "Nome: [\xA7V]"},
    {95018, "SELEZIONE CLASSE DI RESISTENZA DELL'ACCIAIO PER ARMATURE"},
};

// The test ids come first; a code not in the table falls through to the program's own texts, so a
// page can mix both.
std::string pageText(int32_t code) {
    const auto at = PageTexts.find(code);
    return at != PageTexts.end() ? at->second : LoadTextByCode(code);
}

// Copies the bytes instead of casting, as the address points into a raw row. T must have the size
// of the item's cell: a larger type would read into the next one. Only row 1 is used.
template <class T> T cell(const InputDescriptor& d, int32_t item) {
    T value{};
    std::memcpy(&value, CellAddress(d, 1, item), sizeof value);
    return value;
}
template <class T> void put(InputDescriptor& d, int32_t item, T value) {
    std::memcpy(CellAddress(d, 1, item), &value, sizeof value);
}

// Builds a one-row page. Items are numbered from 1 and their sizes add up to the row size. The
// caller gets a descriptor that refers to allocated rows, to be given back with FreePageRows.
InputDescriptor page(std::initializer_list<ItemSpec> items, int32_t titles = 1) {
    InputDescriptor d{};
    d[inputword::CaptionId] = 17511; // a page whose confirmation checks nothing
    d[inputword::TitleIds] = 95001;
    d[inputword::TitleCount] = titles;
    d[inputword::RowCount] = 1;
    int32_t k = 0;
    int32_t size = 0;
    for (const ItemSpec& item : items) {
        SetItem(d, ++k, item);
        size += item.size;
    }
    d[inputword::ItemCount] = k;
    // At least four bytes, so a page made only of text lines, whose items have size 0, still gets
    // a row.
    d[inputword::RowSize] = std::max(size, 4);
    // Comes last because the item count and the row size must be in place when the rows are
    // allocated.
    AllocatePageRows(d, nullptr);
    return d;
}

// Calls of the callbacks as the dialog makes them.
struct CallLog {
    std::vector<std::pair<int32_t, int32_t>> cellChecks; // item, answer
    int32_t pageChecks = 0;
};

// Shows the real dialog on a test page, with callbacks that log their calls. A test changes the
// row with put or through the controls, reads it back with cell, and can force a callback's
// answer.
class ParameterDialog : public ::testing::Test {
protected:
    void SetUp() override {
        FreshInputJob();
        hooks.text = pageText;
        // A forced answer replaces the real check altogether; otherwise that check fills in the
        // answer. The log gets the pair either way, so an empty log means that no text reached the
        // callback.
        hooks.callbacks.cellControl = [this](InputDescriptor& d, int32_t row, int32_t item) {
            int32_t answer = 0;
            if (const auto forced = cellAnswers.find(item); forced != cellAnswers.end()) {
                answer = forced->second;
            } else {
                InputCellControl(d, row, item, answer);
            }
            log.cellChecks.emplace_back(item, answer);
            return answer;
        };
        hooks.callbacks.control = [this](InputDescriptor& d) {
            // Counted before the answer is known, so refused pages count too. A forced error skips
            // the real check.
            ++log.pageChecks;
            int32_t error = pageError;
            if (error == 0) {
                InputControl(d, error);
            }
            return error;
        };
    }
    void TearDown() override {
        // The dialog goes first, since it points at the descriptor whose rows are freed next. The
        // rows are freed only if the descriptor holds some: tests that use their own descriptor
        // leave this one zero.
        dialog.reset();
        if (descriptor[inputword::RowBuffer] != 0) {
            FreePageRows(descriptor);
        }
        BoxPacketListFree(TheStore());
    }
    void open(const InputDescriptor& d, int32_t flags = dialogflag::Simple) {
        // The copy refers to the same rows, as the descriptor holds only a reference to them. That
        // is why opening a page again shows the values left there before.
        descriptor = d;
        openOn(descriptor, flags);
    }
    // The dialog on a descriptor that stays the caller's.
    void openOn(InputDescriptor& d, int32_t flags) {
        // Replaces any earlier dialog. The descriptor must be set before ResolveUnits, which works
        // on its items, and the buttons are chosen before the page is shown.
        dialog = std::make_unique<CZetDlgInputDlg>(nullptr, hooks);
        dialog->descriptor = &d;
        dialog->ResolveUnits();
        dialog->SetButtonMode(flags);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // The first focus comes with the 50 ms timer.
        QTRY_VERIFY(!dialog->TimerRunning(1));
    }
    template <class T = QWidget> T* control(int id) {
        return dialog->findChild<T*>(qt::Dialog::ObjectNameOf(id));
    }
    // Items count from 1 while control ids start at the base, so item 3 has the id Edit + 2. The
    // result is null for an item without an edit.
    QLineEdit* edit(int item) { return control<QLineEdit>(inputctl::Edit + item - 1); }
    // Types into an item's edit as the user does, replacing its text.
    void type(int item, const QString& text) {
        QLineEdit* e = edit(item);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        e->selectAll();
        // keyClicks would send nothing for an empty text and leave the old one in place, so the
        // selection is deleted instead.
        if (text.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
        } else {
            QTest::keyClicks(e, text);
        }
    }
    // Leaves the focused control for the next one.
    void leave() {
        // Tab goes to whatever has the focus, as from a real keyboard. A refusal may bring the
        // focus back only later, so callers poll for where it ends up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    void press(int id) { control<QAbstractButton>(id)->click(); }
    bool ended() const { return !dialog->isVisible(); }
    // The steps of a script page played by a user on the real dialog; the answer of each step
    // as the script records it (the cell check's, NotDone for a refused text, the result of a
    // button or 0 while the page stays open).
    std::vector<int32_t> playThroughDialog(const ExpectedPage& page, InputDescriptor& d,
                                           int32_t flags) {
        // Plays the steps on the caller's descriptor, so the row it leaves can be compared with
        // the one left by the script's rules. The dialog stays alive afterwards for its result to
        // be read.
        openOn(d, flags);
        std::vector<int32_t> answered;
        for (const PageStep& step : page.steps) {
            // The log's length before the step shows whether the step reached the cell check.
            const std::size_t before = log.cellChecks.size();
            switch (step.kind) {
            case PageStep::Kind::Type:
                type(step.item, qt::FromAnsi(step.text));
                control(inputctl::Ok)->setFocus(); // leaving the edit reads it
                QApplication::processEvents();
                break;
            case PageStep::Kind::Click:
                // Check boxes and radios have separate id ranges, so the item's kind decides the
                // base to count from.
                press((pagerules::KindOfItem(d, step.item) == pagerules::ItemKind::CheckBox
                           ? inputctl::CheckBox
                           : inputctl::Radio) +
                      step.item - 1);
                break;
            case PageStep::Kind::Press:
                press(buttonOf(step.button, flags));
                break;
            default:
                ADD_FAILURE() << "step not played here";
            }
            if (step.kind == PageStep::Kind::Press) {
                answered.push_back(ended() ? dialog->result() : 0);
            } else {
                // An unchanged log means that the text was refused before the callback, which
                // scripts record as NotDone.
                answered.push_back(log.cellChecks.size() > before ? log.cellChecks.back().second
                                                                  : pagerules::NotDone);
            }
        }
        return answered;
    }
    static int buttonOf(int32_t result, int32_t flags) {
        // Without the OkCancel bit the page shows the wizard's buttons. Cancel has a different
        // control in each mode, so the result alone does not name the button.
        const bool wizard = (flags & dialogflag::OkCancel) == 0;
        switch (result) {
        case dialogresult::Ok:
            return inputctl::Ok;
        case dialogresult::Back:
            return inputctl::Back;
        case dialogresult::Next:
            return inputctl::Next;
        case dialogresult::Finish:
            return inputctl::Finish;
        default:
            return wizard ? inputctl::WizardCancel : inputctl::Cancel;
        }
    }

    InputDialogHooks hooks;
    CallLog log;
    // Forced answers of the cell check, by item number. Tests change them while the dialog is
    // open.
    std::map<int32_t, int32_t> cellAnswers;
    // Any value other than 0 makes the page check fail without running the real one.
    int32_t pageError = 0;
    InputDescriptor descriptor{};
    std::unique_ptr<CZetDlgInputDlg> dialog;
    Answers answers;
    ScriptedDialogs dataSide; // the messages of the cell checks
};

TEST_F(ParameterDialog, BuildsTheFormFromTheDescriptor) {
    // The record is changed before the page opens, because units are resolved while it is being
    // opened.
    UnitData cm = DecodeUnitRecord(UnitRecordBytes(1101), 1101);
    cm.choice = 3;
    cm.factor = 0.01;
    SetUnitSymbol(cm, "cm");
    EncodeUnitRecord(cm, UnitRecordBytes(1101), 1101);
    open(page({{95010, 95020, 10, CellType::Real64, 8, 1101, 0},
               {95011, 95021, 6, CellType::Int32, 4, 0, 0},
               {95012, 18100, 0, CellType::Bool32, 4, 0, 501}}));
    EXPECT_EQ(dialog->windowTitle(), qt::FromAnsi(LoadTextByCode(17511)));
    EXPECT_TRUE(control(inputctl::Title)->isVisible());
    EXPECT_EQ(control<QLabel>(inputctl::Title)->text(), QStringLiteral("Riga di titolo"));
    // Label before the value, suffix with the unit after it.
    EXPECT_EQ(control<QLabel>(inputctl::Label)->text(), QStringLiteral("L = "));
    EXPECT_EQ(control<QLabel>(inputctl::Suffix)->text(), QStringLiteral(" cm, lunghezza"));
    EXPECT_EQ(control<QLabel>(inputctl::Label)->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_GE(edit(1)->width(), 10 * dialog->averageCharWidth());
    // The offset is the item number less one for every kind of control, so the third item is
    // CheckBox + 2 although it is the only check box.
    EXPECT_EQ(control<QAbstractButton>(inputctl::CheckBox + 2)->text(),
              QStringLiteral("Calcolo automatico"));
    // Plain mode: OK and Annulla only.
    EXPECT_TRUE(control(inputctl::Ok)->isVisible());
    EXPECT_TRUE(control(inputctl::Cancel)->isVisible());
    EXPECT_FALSE(control(inputctl::Next)->isVisible());
    EXPECT_FALSE(control(inputctl::Printer)->isVisible());
    // The first focus: the first editable edit, with its help in the message line.
    EXPECT_EQ(QApplication::focusWidget(), edit(1));
    EXPECT_EQ(control<QLabel>(inputctl::MessageLine)->text(),
              QStringLiteral("Aiuto della lunghezza"));
    EXPECT_EQ(dialog->initialControl(), inputctl::Edit);
    // Values in the chosen units, colours from the callback on white.
    EXPECT_EQ(edit(1)->text(), QStringLiteral("0.00"));
    EXPECT_EQ(edit(1)->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(ParameterDialog, WithoutTitleTheItemsStartAtTheTopAndATextLineWidensNothing) {
    const ItemSpec value{95011, 95021, 6, CellType::Int32, 4, 0, 0};
    const ItemSpec line{95015, 18100, 0, CellType::Int32, 0, 0, 0};
    open(page({value}, 0));
    const int valueLeft = edit(1)->x();
    EXPECT_FALSE(control(inputctl::Title)->isVisible());
    // The expected top margin is measured on the two sample controls, from the bottom of one to
    // the top of the other, so the test does not depend on a fixed pixel count.
    const int gap = control(inputctl::SampleRadio)->y() - control(inputctl::SampleCheck)->y() -
                    control(inputctl::SampleCheck)->height();
    EXPECT_EQ(edit(1)->y(), gap);
    // open overwrites the descriptor, and with it the only reference to these rows, so they are
    // freed first.
    FreePageRows(descriptor);
    open(page({value, line}, 0));
    // The long text must leave the value column where it was. It takes up the whole width up to 12
    // pixels from the edge and, having no cell, gets no edit.
    EXPECT_EQ(edit(1)->x(), valueLeft);
    EXPECT_EQ(edit(2), nullptr);
    QLabel* text = control<QLabel>(inputctl::Label + 1);
    EXPECT_EQ(text->x() + text->width(), dialog->width() - 12);
    EXPECT_EQ(text->alignment() & Qt::AlignLeft, Qt::AlignLeft);
}

TEST_F(ParameterDialog, RefusedTextsKeepTheFocusAndStoreNothing) {
    open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0},
               {95011, 95021, 6, CellType::Int8, 1, 0, 0},
               {95011, 95021, 6, CellType::Real64, 8, -1200, 0}}));
    // A known value in the row, to show that a refused text does not touch it.
    put<int32_t>(descriptor, 1, 7);
    type(1, "1x");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(1));
    // The selection starts at the first character that cannot be read, so after "1x" only the x is
    // selected.
    EXPECT_EQ(edit(1)->selectedText(), QStringLiteral("x"));
    EXPECT_EQ(cell<int32_t>(descriptor, 1), 7);
    // Bit 0 stands for item 1: the edit counts as modified although its text was refused.
    EXPECT_NE(dialog->modified() & 1u, 0u);
    // Blanks only: the whole text is selected; the edit keeps the focus until it is mended.
    type(1, "   ");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(1));
    EXPECT_EQ(edit(1)->selectedText(), QStringLiteral("   "));
    // Not only Tab: any move to another edit is undone while the text is refused.
    edit(2)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit(1));
    EXPECT_TRUE(log.cellChecks.empty());
    type(1, "6");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(2));
    // A number the cell cannot hold, and one that is not finite.
    type(2, "300");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(2));
    EXPECT_EQ(cell<int8_t>(descriptor, 2), 0);
    type(2, "-5");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(3));
    EXPECT_EQ(cell<int8_t>(descriptor, 2), -5);
    // The exponent is beyond a double, so the text reads as infinity and is refused like the
    // others.
    type(3, "1e999");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(3));
    EXPECT_EQ(cell<double>(descriptor, 3), 0);
    // Only the two accepted texts reached the callback, one call each; the refused ones never did.
    const std::vector<std::pair<int32_t, int32_t>> checks = {{1, 0}, {2, 0}};
    EXPECT_EQ(log.cellChecks, checks);
    // OK with a refused text in the focused edit keeps the page open.
    press(inputctl::Ok);
    EXPECT_FALSE(ended());
    EXPECT_EQ(log.pageChecks, 0);
}

TEST_F(ParameterDialog, ValuesAreStoredInternalOnceAcceptedAndOnlyUserEditsCount) {
    UnitData cm = DecodeUnitRecord(UnitRecordBytes(1101), 1101);
    cm.choice = 3;
    cm.factor = 0.01;
    EncodeUnitRecord(cm, UnitRecordBytes(1101), 1101);
    // Gives a unit with an offset for code 1500 and leaves every other code to the usual rules.
    hooks.unit = [](int32_t code) {
        return code == 1500 ? ItemUnit{1500, "%.1f",
                                       "\xB0"
                                       "C",
                                       273.15}
                            : pagerules::ResolveItemUnit(code);
    };
    open(page({{95010, 95020, 10, CellType::Real64, 8, 1101, 0},
               {95010, 95020, 10, CellType::Real64, 8, 1500, 0},
               {95011, 95021, 6, CellType::Int32, 4, 0, 199},
               {95010, 95020, 10, CellType::Real64, 8, -1200, 0}}));
    type(1, "1.236");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(2));
    // The value is stored as it is shown: 1.236 is rounded to 1.24 and then turned into metres,
    // 1.24 * 0.01 = 0.0124.
    EXPECT_DOUBLE_EQ(cell<double>(descriptor, 1), 1.24 * 0.01);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("1.24"));
    type(2, "20");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(3));
    // Typed in degrees and stored in kelvin: the offset is added on the way in.
    EXPECT_DOUBLE_EQ(cell<double>(descriptor, 2), 20 + 273.15);
    // Code 199: every keystroke is read at once.
    type(3, "4");
    EXPECT_EQ(cell<int32_t>(descriptor, 3), 4);
    // Typed without selecting first, so the digit is appended: 4 becomes 42, and the cell follows
    // although the edit has not been left.
    QTest::keyClicks(edit(3), "2");
    EXPECT_EQ(cell<int32_t>(descriptor, 3), 42);
    // A value shown rounded is not rounded in the row when its edit is only visited.
    put<double>(descriptor, 4, 1.23456);
    press(inputctl::Ok);
    ASSERT_TRUE(ended());
    open(descriptor);
    edit(4)->setFocus();
    QTRY_VERIFY(edit(4)->hasFocus());
    leave();
    QTRY_VERIFY(!edit(4)->hasFocus());
    // The edit shows two decimals. Reading that text back would have stored 1.23, so leaving an
    // edit without typing must not store.
    EXPECT_EQ(cell<double>(descriptor, 4), 1.23456);
}

TEST_F(ParameterDialog, ReturnReadsTheEditAndPressesTheButtonThatGoesOn) {
    // By the button mode: the default button, which Return presses from an edit (0: none,
    // Return moves the focus on).
    struct Case {
        int32_t flags;
        int button;
        int32_t result;
    };
    const Case cases[] = {
        {dialogflag::Simple, inputctl::Ok, dialogresult::Ok},
        {dialogflag::Always | dialogflag::Back | dialogflag::Next | dialogflag::Finish,
         inputctl::Next, dialogresult::Next},
        {dialogflag::Always | dialogflag::Back | dialogflag::Finish, inputctl::Finish,
         dialogresult::Finish},
        {dialogflag::Simple | dialogflag::PrintMode, inputctl::PrintOk, dialogresult::Ok},
        {dialogflag::Always | dialogflag::Back, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0},
                   {95011, 95021, 6, CellType::Int32, 4, 0, 0}}),
             c.flags);
        for (const int id : {inputctl::Ok, inputctl::Next, inputctl::Finish, inputctl::PrintOk}) {
            // Exactly the expected button is the default; with 0 expected, none of the four is.
            EXPECT_EQ(control<QPushButton>(id)->isDefault(), id == c.button) << id;
        }
        // A refused text keeps the page open, the focus in its edit.
        type(1, "5x");
        QTest::keyClick(edit(1), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(ended());
        QTRY_COMPARE(QApplication::focusWidget(), edit(1));
        type(1, "5");
        // A single Return must do both things: store the 5 and then press the default button.
        QTest::keyClick(edit(1), Qt::Key_Return);
        EXPECT_EQ(cell<int32_t>(descriptor, 1), 5);
        // Without a default button Return only stores and moves on, and the page stays open.
        if (c.button == 0) {
            QTRY_COMPARE(QApplication::focusWidget(), edit(2));
            EXPECT_FALSE(ended());
        } else {
            EXPECT_TRUE(ended());
            EXPECT_EQ(dialog->result(), c.result);
        }
        // The dialog is destroyed before its rows are freed, and both happen in each round because
        // page allocates new rows.
        dialog.reset();
        FreePageRows(descriptor);
    }
}

TEST_F(ParameterDialog, CtrlArrowsMoveTheFocusEscDoesNothing) {
    open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0},
               {95011, 95021, 6, CellType::Int32, 4, 0, 0}}));
    type(1, "5");
    // Moving by Ctrl and an arrow counts as leaving the edit, so the 5 must be in the row
    // afterwards.
    QTest::keyClick(edit(1), Qt::Key_Right, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), edit(2));
    EXPECT_EQ(cell<int32_t>(descriptor, 1), 5);
    QTest::keyClick(edit(2), Qt::Key_Left, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), edit(1));
    QTest::keyClick(edit(1), Qt::Key_Down, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), edit(2));
    // Ctrl with a letter stays the edit's: select all.
    QTest::keyClick(edit(2), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit(2)->selectedText(), edit(2)->text());
    EXPECT_EQ(QApplication::focusWidget(), edit(2));
    // A QDialog closes on Escape by default; this page must stay open.
    QTest::keyClick(edit(2), Qt::Key_Escape);
    EXPECT_FALSE(ended());
    // A focused button takes Return itself.
    control(inputctl::Cancel)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control(inputctl::Cancel));
    QTest::keyClick(control(inputctl::Cancel), Qt::Key_Return);
    EXPECT_TRUE(ended());
    EXPECT_EQ(dialog->result(), dialogresult::Cancel);
}

TEST_F(ParameterDialog, RadiosCheckBoxesAndTheFirstFocus) {
    // The first three items form one radio group. Items 4 and 5 are check boxes that only show a
    // value, item 6 is one the user can change, and item 7 is an edit.
    open(page({{95013, 18100, 0, CellType::Bool32, 4, 0, 511},
               {95014, 18100, 0, CellType::Bool32, 4, 0, 512},
               {95014, 18100, 0, CellType::Bool32, 4, 0, 512},
               {95012, 18100, 0, CellType::Bool32, 4, 0, 502},
               {95012, 18100, 0, CellType::Bool32, 4, 0, 502},
               {95012, 18100, 0, CellType::Int32, 4, 0, 501},
               {95011, 95021, 6, CellType::Int32, 4, 0, 0}}));
    // No radio holds a value: the check box is the first focus.
    EXPECT_EQ(QApplication::focusWidget(), control(inputctl::CheckBox + 5));
    // Written straight into the row, which the next open shows. Cancel only closes the page and
    // does not undo it.
    put<int32_t>(descriptor, 2, 1);
    put<int32_t>(descriptor, 5, 1);
    press(inputctl::Cancel);
    open(descriptor);
    // With a value set, the radio that holds it takes the first focus instead of the check box.
    EXPECT_EQ(QApplication::focusWidget(), control(inputctl::Radio + 1));
    // The two shown boxes differ by their value: the one at 0 is disabled, the one at 1 is enabled
    // and drawn half checked.
    EXPECT_FALSE(control(inputctl::CheckBox + 3)->isEnabled());
    EXPECT_EQ(control<QCheckBox>(inputctl::CheckBox + 4)->checkState(), Qt::PartiallyChecked);
    press(inputctl::Radio + 2);
    // Choosing one radio must clear the other two, in the row as well as on the controls.
    EXPECT_EQ(cell<int32_t>(descriptor, 1), 0);
    EXPECT_EQ(cell<int32_t>(descriptor, 2), 0);
    EXPECT_EQ(cell<int32_t>(descriptor, 3), 1);
    EXPECT_FALSE(control<QCheckBox>(inputctl::Radio + 1)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(inputctl::Radio + 2)->isChecked());
    press(inputctl::CheckBox + 5);
    EXPECT_EQ(cell<int32_t>(descriptor, 6), 1);
    press(inputctl::CheckBox + 5);
    EXPECT_EQ(cell<int32_t>(descriptor, 6), 0);
    // The shown box stores nothing and stays as its value says.
    press(inputctl::CheckBox + 4);
    EXPECT_EQ(cell<int32_t>(descriptor, 5), 1);
    EXPECT_EQ(control<QCheckBox>(inputctl::CheckBox + 4)->checkState(), Qt::PartiallyChecked);
    // Each click makes one call for the clicked item alone: the radios that were cleared are not
    // checked, while the shown box is, even though it stores nothing.
    const std::vector<std::pair<int32_t, int32_t>> checks = {{3, 0}, {6, 0}, {6, 0}, {5, 0}};
    EXPECT_EQ(log.cellChecks, checks);
}

TEST_F(ParameterDialog, ButtonModesAndConfirming) {
    struct Case {
        int32_t flags;
        int button;
        int32_t result; // 0: stays open
    };
    const int32_t wizard = dialogflag::Always | dialogflag::Back | dialogflag::Next;
    const Case cases[] = {
        {dialogflag::Simple, inputctl::Ok, dialogresult::Ok},
        {dialogflag::Simple, inputctl::Cancel, dialogresult::Cancel},
        {wizard, inputctl::Back, dialogresult::Back},
        {wizard, inputctl::Next, dialogresult::Next},
        {wizard | dialogflag::Finish, inputctl::Finish, dialogresult::Finish},
        {wizard, inputctl::WizardCancel, dialogresult::Cancel},
        {dialogflag::Simple | dialogflag::Refresh, inputctl::Printer, dialogresult::PageRefresh},
        {dialogflag::Simple | dialogflag::PrintMode, inputctl::PrintOk, dialogresult::Ok},
        {dialogflag::Simple | dialogflag::PrintMode, inputctl::Printer, 0},
    };
    int printSetups = 0;
    // Setting up the printer is replaced by a counter, so the test can tell that the button
    // reached the hook.
    hooks.printSetup = [&printSetups] { ++printSetups; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0}}), c.flags);
        EXPECT_TRUE(control(c.button)->isVisible());
        press(c.button);
        // A result of 0 marks a button that must leave the page open.
        EXPECT_EQ(ended(), c.result != 0);
        if (c.result != 0) {
            EXPECT_EQ(dialog->result(), c.result);
        }
        dialog.reset();
        FreePageRows(descriptor);
    }
    // The Printer button appears in two cases. In the refresh mode it ends the page, and only in
    // the print mode does it call the hook, hence 1.
    EXPECT_EQ(printSetups, 1);
    open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0}}),
         dialogflag::Simple | dialogflag::Refresh);
    EXPECT_EQ(control<QAbstractButton>(inputctl::Printer)->text(), QStringLiteral("AGGIORNA"));
    FreePageRows(descriptor);
    open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0}}), wizard);
    // Without its flag, Finish cannot be pressed in the wizard, while Back can.
    EXPECT_FALSE(control(inputctl::Finish)->isEnabled());
    EXPECT_TRUE(control(inputctl::Back)->isEnabled());
    // A page check that finds an error keeps the page open.
    log.pageChecks = 0;
    pageError = 1;
    press(inputctl::Next);
    EXPECT_FALSE(ended());
    EXPECT_EQ(log.pageChecks, 1);
}

TEST_F(ParameterDialog, ACallbackRefusalKeepsValueAndFocusAndAnswerTwoRebuilds) {
    open(page({{95011, 95021, 6, CellType::Int32, 4, 0, 0},
               {95011, 95021, 6, CellType::Int32, 4, 0, 0}}));
    // Unlike a text that cannot be read, an answer of 1 comes after the value was stored: the row
    // holds 9, yet the focus returns to the edit.
    cellAnswers[1] = 1;
    type(1, "9");
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(1));
    EXPECT_EQ(cell<int32_t>(descriptor, 1), 9);
    cellAnswers[1] = 2;
    type(1, "8");
    // A QPointer turns null when its object is destroyed, which proves that the edit was replaced
    // and not just updated.
    QPointer<QLineEdit> before = edit(1);
    leave();
    QTRY_VERIFY(before.isNull()); // every item control made anew
    EXPECT_EQ(cell<int32_t>(descriptor, 1), 8);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("8"));
    // The focus stays on the item the user went to.
    EXPECT_EQ(dialog->currentControl(), inputctl::Edit + 1);
    EXPECT_EQ(QApplication::focusWidget(), edit(2));
}

// The room an edit leaves for its text, as the style lays it out: inside the frame, less
// the text margins and Qt's own 2 + 2 pixels.
int textRoom(const QLineEdit& e) {
    // The style is asked for the same rectangle it uses to paint the edit, so the result follows
    // the platform's frame width.
    QStyleOptionFrame option;
    option.initFrom(&e);
    option.lineWidth = e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &e);
    const QRect inside = e.style()->subElementRect(QStyle::SE_LineEditContents, &option, &e);
    const QMargins m = e.textMargins();
    return inside.width() - m.left() - m.right() - 4;
}

TEST_F(ParameterDialog, HeadingsCaptionsAndValuesShowWholeAndReadOnlyLooksIt) {
    open(page({{95016, 18100, 0, CellType::Int32, 0, 0, 0},
               {95018, 18100, 0, CellType::Bool32, 4, 0, 501},
               {95010, 95020, 10, CellType::Real64, 8, -1200, 0},
               {95017, 18100, 16, CellType::Text8, 17, 0, 200},
               {95010, 95020, 10, CellType::Real64, 8, -1200, 0}}));
    // A group heading is the text after its marker, across the page.
    QLabel* heading = control<QLabel>(inputctl::Label);
    // The value mark at the start of the text only makes the item a heading; it must not show up
    // in the label.
    EXPECT_EQ(heading->text(), QStringLiteral("ARMATURA SUPERIORE"));
    EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
    // A check box caption in capitals shows whole.
    QWidget* check = control(inputctl::CheckBox + 1);
    EXPECT_LE(check->sizeHint().width(), check->width());
    EXPECT_LE(check->x() + check->width(), dialog->width());
    // These rows are freed before the page is built a second time, now with values that are in
    // place when the dialog opens.
    FreePageRows(descriptor);
    InputDescriptor d = page({{95016, 18100, 0, CellType::Int32, 0, 0, 0},
                              {95018, 18100, 0, CellType::Bool32, 4, 0, 501},
                              {95010, 95020, 10, CellType::Real64, 8, -1200, 0},
                              {95017, 18100, 16, CellType::Text8, 17, 0, 200},
                              {95010, 95020, 10, CellType::Real64, 8, -1200, 0}});
    // Ten digits fill the ten characters of the field; eleven do not fit and show the mark.
    put<double>(d, 3, 1234567.25);
    // With two decimals this is 12345678.50, eleven characters. The edit then shows a blank and
    // nine stars, again ten characters wide, instead of a number cut short.
    put<double>(d, 5, 12345678.5);
    std::memcpy(CellAddress(d, 1, 4), "C25/30", 6);
    open(d);
    EXPECT_EQ(edit(3)->text(), QStringLiteral("1234567.25"));
    EXPECT_LE(edit(3)->fontMetrics().horizontalAdvance(edit(3)->text()), textRoom(*edit(3)));
    EXPECT_EQ(edit(5)->text(), QStringLiteral(" *********"));
    // "Nome" cannot be changed: it is not white and the focus passes it by.
    EXPECT_TRUE(edit(4)->isReadOnly());
    EXPECT_NE(edit(4)->palette().color(QPalette::Base), QColor(Qt::white));
    edit(3)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit(3));
    leave();
    // Tab goes from the third edit to the fifth, over the read-only one between them.
    QTRY_COMPARE(QApplication::focusWidget(), edit(5));
}

TEST_F(ParameterDialog, ARefusedValueIsExplainedAndTheFocusComesBack) {
    const int32_t wizard = dialogflag::Always | dialogflag::Back | dialogflag::Next;
    open(page({{95010, 95020, 12, CellType::Real64, 8, -1200, 0},
               {95011, 95021, 6, CellType::Int8, 1, 0, 0}}),
         wizard);
    // The advice for real numbers is the same for text that is no number, for nan and inf, and for
    // an empty edit; only the first line of the message differs.
    const std::string real = "Scrivere un numero, con la virgola o il punto per i decimali "
                             "(ad esempio 2,5).";
    struct Case {
        int item;
        const char* typed;
        std::string message;
    };
    // The field name in a message is made from the item's text: "L = ..., lunghezza" becomes "L
    // (lunghezza)" and "n = ..." becomes "n". The limits follow from the cell: 200 does not fit an
    // 8-bit integer, and 1e300 written out with decimals is far longer than 12 characters.
    const Case cases[] = {
        {1, "abc", "ATTENZIONE! Valore non valido nel campo \"L (lunghezza)\".\n" + real},
        {1, "nan", "ATTENZIONE! Valore non valido nel campo \"L (lunghezza)\".\n" + real},
        {1, "inf", "ATTENZIONE! Valore non valido nel campo \"L (lunghezza)\".\n" + real},
        {1, "", "ATTENZIONE! Nessun valore nel campo \"L (lunghezza)\".\n" + real},
        {1, "1e300",
         "ATTENZIONE! Valore troppo grande per il campo \"L (lunghezza)\".\nIl numero, come "
         "viene mostrato, deve stare in 12 caratteri."},
        {2, "2,5",
         "ATTENZIONE! Valore non valido nel campo \"n\".\nScrivere un numero intero (ad "
         "esempio 12)."},
        {2, "200",
         "ATTENZIONE! Valore fuori dai limiti nel campo \"n\".\nScrivere un numero intero da "
         "-128 a 127."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        answers.boxes.clear();
        type(c.item, QString::fromLatin1(c.typed));
        leave();
        // Exactly one box for each refusal: bringing the focus back must not cause a second one.
        QTRY_COMPARE(answers.boxes.size(), std::size_t{1});
        EXPECT_EQ(qt::ToAnsi(answers.boxes[0].text), c.message);
        EXPECT_EQ(answers.boxes[0].caption, QStringLiteral("Attenzione"));
        QTRY_COMPARE(QApplication::focusWidget(), edit(c.item));
        // Avanti with the value still refused: the reason again, the page stays.
        answers.boxes.clear();
        // The box list was cleared, so the one expected now comes from this button alone.
        press(inputctl::Next);
        QTRY_COMPARE(answers.boxes.size(), std::size_t{1});
        EXPECT_FALSE(ended());
        QTRY_COMPARE(QApplication::focusWidget(), edit(c.item));
        // A valid value lets the focus leave, so the next case does not start inside a refusal. It
        // is also the 1 that both cells hold after the loop.
        type(c.item, QStringLiteral("1"));
        leave();
    }
    EXPECT_EQ(cell<double>(descriptor, 1), 1.0);
    EXPECT_EQ(cell<int8_t>(descriptor, 2), 1);
    // The decimal comma of Italian users is taken as the point, and shown as the page shows it.
    answers.boxes.clear();
    type(1, QStringLiteral("2,2"));
    leave();
    QTRY_COMPARE(QApplication::focusWidget(), edit(2));
    EXPECT_DOUBLE_EQ(cell<double>(descriptor, 1), 2.2);
    EXPECT_EQ(edit(1)->text(), QStringLiteral("2.20"));
    EXPECT_TRUE(answers.boxes.empty());
    press(inputctl::Next);
    EXPECT_TRUE(ended());
    EXPECT_EQ(dialog->result(), dialogresult::Next);
}

TEST_F(ParameterDialog, ADecimalPointWhateverTheLocale) {
    // The locale belongs to the whole process. The destructor puts it back on every way out,
    // including the skip and a failed assertion. The name is copied into a string because a later
    // setlocale may overwrite the returned text.
    struct Restore {
        std::string previous = std::setlocale(LC_ALL, nullptr);
        ~Restore() { std::setlocale(LC_ALL, previous.c_str()); }
    } restore;
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8")) {
        GTEST_SKIP() << "no Italian locale on this machine";
    }
    open(page({{95010, 95020, 10, CellType::Real64, 8, -1200, 0}}));
    // The C functions expect a comma under this locale and would stop at the point, reading 1. The
    // page must still read 1.236 and show 1.24.
    type(1, "1.236");
    leave();
    QTRY_COMPARE(edit(1)->text(), QStringLiteral("1.24"));
    EXPECT_DOUBLE_EQ(cell<double>(descriptor, 1), 1.24);
}

// A page played as a script through the rules, and the same steps through the real dialog,
// leave the same row and the same answers of the callbacks.
TEST_F(ParameterDialog, PageScriptsReplayedThroughTheDialogLeaveTheSameRows) {
    // Texts of the string table: the script checks the descriptor as the roads do.
    InputDescriptor layout = page({{18201, 18100, 10, CellType::Real64, 8, -1200, 0},
                                   {18201, 18100, 6, CellType::Int32, 4, 0, 102},
                                   {18201, 18100, 0, CellType::Bool32, 4, 0, 511},
                                   {18201, 18100, 0, CellType::Bool32, 4, 0, 512},
                                   {18201, 18100, 0, CellType::Bool32, 4, 0, 501},
                                   {18201, 18100, 6, CellType::Text16, 20, 0, 0}});
    layout[inputword::TitleIds] = 17512;
    descriptor = layout;
    // One script feeds both runs, so the steps cannot drift apart. It contains values that are
    // accepted, a refused text that is mended afterwards, and clicks on a radio and on a check
    // box.
    const auto script = [](ExpectedPage& p) {
        p.type(1, "2.345")
            .type(2, "0")
            .type(2, "3")
            .click(4)
            .click(5)
            .type(6, "Trave A")
            .type(1, "x")
            .type(1, "1.5")
            .press(dialogresult::Ok);
    };
    std::string scripted;
    std::vector<int32_t> played;
    {
        // The first run uses only the rules, without a window. The script object lives in this
        // block, so its row and its answers are copied out before it ends.
        PageScript rules;
        script(rules.expectParameterPage(17511, 0, dialogflag::Simple));
        int32_t result = 0;
        rules.ShowInputDialog(descriptor, dialogflag::Simple, result);
        EXPECT_EQ(result, dialogresult::Ok);
        scripted.assign(reinterpret_cast<const char*>(RowAddress(descriptor, 1)),
                        static_cast<std::size_t>(descriptor[inputword::RowSize]));
        played = rules.playedPages().front().played;
    }
    // The second run must start from the same empty row, or values left by the first could hide a
    // step that stores nothing.
    std::memset(RowAddress(descriptor, 1), 0,
                static_cast<std::size_t>(descriptor[inputword::RowSize]));
    ExpectedPage steps(17511, 0, dialogflag::Simple, false);
    script(steps);
    const std::vector<int32_t> answered = playThroughDialog(steps, descriptor, dialogflag::Simple);
    // The answers are compared step by step and the row byte by byte, so a wrong answer shows up
    // even where the final values agree.
    EXPECT_EQ(answered, played);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(RowAddress(descriptor, 1)),
                          static_cast<std::size_t>(descriptor[inputword::RowSize])),
              scripted);
}

// The data side's services with the real dialog: each page shown is played from a script.
class DialogRoad : public ScriptedDialogs {
public:
    // The player is handed in because playing a page needs the fixture's dialog and log.
    explicit DialogRoad(
        std::function<std::vector<int32_t>(const ExpectedPage&, InputDescriptor&, int32_t)> player)
        : player_(std::move(player)) {}
    void ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) override;
    // Pages still expected, in the order in which they should be shown.
    std::deque<ExpectedPage> pages;
    std::vector<int32_t> answered;
    int32_t lastResult = 0;
    // Gives the ended dialog's result. It must be set before the first page is shown.
    std::function<int32_t()> resultOf;

private:
    std::function<std::vector<int32_t>(const ExpectedPage&, InputDescriptor&, int32_t)> player_;
};

void DialogRoad::ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    // Cancel is answered so that the calling code can end instead of waiting for a page nobody
    // plays.
    if (pages.empty()) {
        ADD_FAILURE() << "unexpected page " << descriptor[inputword::CaptionId];
        result = dialogresult::Cancel;
        return;
    }
    // Copied before it is removed from the queue, as a reference to the front would dangle after
    // pop_front.
    const ExpectedPage page = pages.front();
    pages.pop_front();
    EXPECT_EQ(page.captionId, descriptor[inputword::CaptionId]);
    EXPECT_EQ(page.flags, flags);
    answered = player_(page, descriptor, flags);
    // Asked for only after the player has returned, when the steps have closed the dialog but it
    // still exists.
    result = resultOf();
}

// Runs the same input twice from a fresh job, first through the rules and then through the real
// dialog. Both must end with the same confirmation, step answers and job state, for a confirmed
// name and for a cancelled one.
TEST_F(ParameterDialog, TheDocumentNameRoadThroughTheDialogEndsAsItsScript) {
    struct Case {
        const char* typed;
        int32_t button;
        int32_t confirmed;
    };
    for (const Case& c :
         {Case{"Trave B", dialogresult::Ok, 1}, Case{"Trave C", dialogresult::Cancel, 0}}) {
        SCOPED_TRACE(c.typed);
        const auto script = [&c](ExpectedPage& p) { p.type(1, c.typed).press(c.button); };
        FreshInputJob();
        std::vector<int32_t> played;
        {
            PageScript rules;
            script(rules.expectParameterPage(tableid::DocumentName, 0, dialogflag::Simple));
            // Starts at -1, which is neither of the two expected answers, so it must have been set
            // by the call.
            int32_t confirmed = -1;
            InputNZet(confirmed);
            EXPECT_EQ(confirmed, c.confirmed);
            played = rules.playedPages().front().played;
        }
        // The state is taken before the job is reset for the second run; otherwise there would be
        // nothing to compare with.
        const JobState byRules = TakeJobState();
        FreshInputJob();
        DialogRoad road([this](const ExpectedPage& page, InputDescriptor& d, int32_t flags) {
            return playThroughDialog(page, d, flags);
        });
        road.resultOf = [this] { return dialog->result(); };
        // The page is built in the queue and the script fills it in there.
        script(road.pages.emplace_back(tableid::DocumentName, 0, dialogflag::Simple, false));
        int32_t confirmed = -1;
        InputNZet(confirmed);
        // The dialog still points at the descriptor it was shown on, so it is dropped before the
        // job state is taken.
        dialog.reset();
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(road.answered, played);
        // An empty text means that the two states do not differ; otherwise it goes into the
        // failure message.
        EXPECT_EQ(JobStateDifferences(byRules, TakeJobState()), "");
    }
    EXPECT_EQ(std::u16string(Document().documentName), u"");
}

// Timed run (reported, not asserted): a page of 20 items opens, and rebuilds after answer 2.
TEST_F(ParameterDialog, TimedRunOfATwentyItemPage) {
    std::vector<ItemSpec> items;
    for (int k = 0; k < 20; ++k) {
        // Every fourth item is a check box, which makes 15 numbers and 5 boxes. The row is then 15
        // * 8 + 5 * 4 = 140 bytes.
        items.push_back(k % 4 == 3 ? ItemSpec{95012, 18100, 0, CellType::Bool32, 4, 0, 501}
                                   : ItemSpec{95010, 95020, 10, CellType::Real64, 8, 1101, 0});
    }
    // Filled in by hand because page takes an initializer list, which cannot be built in a loop.
    InputDescriptor d{};
    d[inputword::CaptionId] = 17511;
    d[inputword::TitleIds] = 95001;
    d[inputword::TitleCount] = 1;
    d[inputword::RowCount] = 1;
    d[inputword::ItemCount] = 20;
    int32_t size = 0;
    for (int k = 0; k < 20; ++k) {
        SetItem(d, k + 1, items[static_cast<std::size_t>(k)]);
        size += items[static_cast<std::size_t>(k)].size;
    }
    d[inputword::RowSize] = size;
    AllocatePageRows(d, nullptr);
    using Clock = std::chrono::steady_clock;
    // The clock starts after the rows are allocated, so the first figure covers creating, filling
    // and showing the dialog.
    const auto start = Clock::now();
    descriptor = d;
    dialog = std::make_unique<CZetDlgInputDlg>(nullptr, hooks);
    dialog->descriptor = &descriptor;
    dialog->ResolveUnits();
    dialog->show();
    QApplication::processEvents();
    const auto opened = Clock::now();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTRY_VERIFY(!dialog->TimerRunning(1));
    // Makes leaving the first edit ask for a rebuild, which is the second thing measured.
    cellAnswers[1] = 2;
    type(1, "3");
    QPointer<QLineEdit> before = edit(1);
    Clock::time_point destroyed{};
    // The moment the old edit is destroyed separates the wait on the timer from the building of
    // the new controls.
    QObject::connect(before, &QObject::destroyed, [&destroyed] { destroyed = Clock::now(); });
    const auto leaving = Clock::now();
    leave();
    const auto limit = leaving + std::chrono::seconds(5);
    // The rebuild is over when the old edit is gone and a new one can be found. Events are
    // processed in short turns to keep the figure fine-grained, and the limit fails the test after
    // five seconds instead of letting it hang.
    while (edit(1) == nullptr || !before.isNull()) {
        ASSERT_LT(Clock::now(), limit);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const auto rebuilt = Clock::now();
    const auto ms = [](auto a, auto b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // The rebuild waits 50 ms on its timer by design: the whole figure includes it.
    std::cout << "[ timing ] 20-item page opened in " << ms(start, opened)
              << " ms; after answer 2 rebuilt in " << ms(leaving, rebuilt) << " ms ("
              << ms(destroyed, rebuilt) << " ms of building after the 50 ms timer)\n";
    // The figures also go into the test report, where they can be read without searching the
    // console output.
    RecordProperty("open_ms", std::to_string(ms(start, opened)));
    RecordProperty("rebuild_ms", std::to_string(ms(leaving, rebuilt)));
}

} // namespace
} // namespace ruv::test
