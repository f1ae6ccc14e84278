// The mask dialog driven headless by robots: what it shows (title band, headers, row numbers,
// cells in their units, the "+" line), keys, clicks and the editor, refused commits, the
// context menu by the flags, row commands on the real allocator, the clipboard, the series
// dialogs, resizing and the profile, painting checked on grabs, a mask script replayed, and
// the time to open and repaint a large mask.
#include "GuiFixture.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/Units.h"
#include "core/UnitsModel.h"
#include "frontend/MaskInputDialogs.h"
#include "frontend/ProfileCache.h"
#include "frontend/ZetMaskInputDlg.h"
#include "input/BeamGeometry.h"
#include "input/InputProtocol.h"
#include "platform/qt/AnsiText.h"
#include "report/TextHelpers.h"
#include "tests/support/BeamTables.h"
#include "tests/support/PageScript.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <map>

namespace ruv::test {
namespace {

using pagerules::GridBlock;
namespace request = pagerules::gridrequest;

// Each character to the widget that has the focus, as a keyboard sends it.
void typeInto(const QString& text) {
    // The focus widget is looked up again for each character: the first one, sent to the grid, may
    // open the editor, which then takes the focus and must receive the rest. A widget fetched once
    // before the loop would get the whole text in the wrong place.
    for (const QChar character : text) {
        QTest::keyClicks(QApplication::focusWidget(), QString(character));
    }
}

// Texts of the tests' own columns, keyed by code, in Windows-1252 bytes, where \xA7 is the section
// sign. In a heading the N mark becomes a line break and the UdM mark the unit's symbol: 96010 is
// shown as "Lunghezza", a new line, "cm". A hex escape swallows the hex digits that follow it, so
// a mark that began with a letter from a to f would need a split literal.
const std::map<int32_t, std::string> MaskTexts = {
    {96000, "Tabella di prova"},
    {96001, "Prima riga di titolo"},
    {96010, "Lunghezza[\xA7N][\xA7UdM]"},
    {96011, "Numero"},
    {96012, "Descrizione"},
    {96013, "Fisso"},
    {96020, "Aiuto della lunghezza"},
    {96014, "Tipo[\xA7n]appoggio"},
};

// Codes outside the map fall through to the program's string table, so a test column may mix its
// own heading with a stock help text such as 18100.
std::string maskText(int32_t code) {
    const auto at = MaskTexts.find(code);
    return at != MaskTexts.end() ? at->second : LoadTextByCode(code);
}

// The fields used here are the heading's code, the help's code, the width in characters, the cell
// type, its size in bytes, the unit's code and a last word that is 0 for an ordinary column. The
// size must match the C++ type given to at and put.
const ItemSpec LengthColumn{96010, 96020, 8, CellType::Real64, 8, 1101, 0};
const ItemSpec CountColumn{96011, 18100, 6, CellType::Int32, 4, 0, 0};
const ItemSpec TextColumn{96012, 18100, 10, CellType::Text8, 24, 0, 0};
// The 201 in the last field makes the column read-only: its cells come out blue, Enter skips them
// and a double-click opens no editor on them.
const ItemSpec FixedColumn{96013, 18100, 6, CellType::Int32, 4, 0, 201};

// Fixture of the mask tests. A test builds a descriptor with table, opens the dialog on it, plays
// the user through the helpers and then reads the row buffer, the shown texts or the recorded
// message boxes. Rows and columns count from 0 in the helpers, as in the grid, while the
// descriptor's own functions and the script steps count from 1.
class MaskDialog : public ::testing::Test {
protected:
    // The hooks and the unit record have to be ready before a dialog is opened, because openOn
    // hands the hooks to the constructor and resolves the units before the window is shown.
    void SetUp() override {
        FreshInputJob();
        FreeProfileCache();
        hooks.text = maskText;
        // Takes the place of the cell check: an item listed in cellAnswers gets its fixed answer,
        // the others go through InputCellControl, which writes its verdict into the last argument.
        hooks.callbacks.cellControl = [this](InputDescriptor& page, int32_t row, int32_t item) {
            int32_t answer = 0;
            if (const auto forced = cellAnswers.find(item); forced != cellAnswers.end()) {
                answer = forced->second;
            } else {
                InputCellControl(page, row, item, answer);
            }
            // Each call leaves one entry, so a growing list shows that a commit got as far as the
            // check. playThroughMask relies on this to tell a refused text from a checked one.
            cellChecks.emplace_back(item, answer);
            return answer;
        };
        // Centimetres with one decimal for the lengths.
        UnitData cm = DecodeUnitRecord(UnitRecordBytes(1101), 1101);
        // With factor 0.01 the buffer holds metres and the cells show centimetres: 0.125 is
        // displayed as 12.5, and a typed 2.5 is stored as 0.025.
        cm.choice = 3;
        cm.factor = 0.01;
        cm.decimals = 1;
        SetUnitSymbol(cm, "cm");
        EncodeUnitRecord(cm, UnitRecordBytes(1101), 1101);
    }
    // The dialog goes first because it points at the descriptor, whose rows are freed next. The
    // replaced buffers are checked before the job is closed. Dropping the profile cache keeps a
    // saved window size or entry direction from reaching the next test.
    void TearDown() override {
        dialog.reset();
        // A zero word means that the descriptor holds no rows, as in the wizard test, which makes
        // no table of its own.
        if (d[inputword::RowBuffer] != 0) {
            FreePageRows(d);
        }
        // A block listed by remember must have been freed by the command that replaced it; an
        // address that still resolves counts as a leak.
        for (const int32_t block : replaced) {
            EXPECT_EQ(nullptr, BlockAddress(block)) << "block " << block << " leaked";
        }
        FreeProfileCache();
        EndInputJob();
    }
    // A mask (caption 10000 checks nothing on confirming) of rows x the given columns.
    void table(int32_t rows, const std::vector<ItemSpec>& items,
               int32_t flags = maskflag::OpenTable, int32_t titles = 1) {
        // A test may call this twice. The assignment below overwrites the whole descriptor, so the
        // old buffer has to be freed while its handle is still known.
        if (d[inputword::RowBuffer] != 0) {
            FreePageRows(d);
        }
        // With titles at 0 the title code is 0 and the mask has no title band; otherwise the band
        // shows text 96001.
        d = TestTable(10000, rows, items, flags, titles > 0 ? 96001 : 0);
    }
    void open(int32_t flags = dialogflag::Simple, QSize size = {}) { openOn(d, flags, size); }
    // The mask on a descriptor that stays the caller's.
    void openOn(InputDescriptor& target, int32_t flags, QSize size = {}) {
        // The descriptor is set before ResolveUnits and SetFlags, which work on it. The dialog
        // keeps a plain pointer, so the target has to outlive it or the next reset.
        dialog = std::make_unique<CZetMaskInputDlg>(nullptr, hooks);
        dialog->descriptor = &target;
        dialog->ResolveUnits();
        dialog->SetFlags(flags);
        dialog->show();
        if (size.isValid()) {
            dialog->resize(size);
        }
        dialog->activateWindow();
        // A fatal assertion needs a function that returns void and leaves just this helper, not
        // the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QTRY_VERIFY(!dialog->TimerRunning(1)); // the first focus comes with the timer
        // The key helpers send to whatever widget has the focus, so the test may go on once the
        // grid has it. Keys sent earlier would miss the grid.
        QTRY_VERIFY(grid()->hasFocus());
    }
    CLVGridWnd* grid() { return dialog->grid(); }
    template <class T = QWidget> T* find(const QString& name) {
        return dialog->findChild<T*>(name);
    }
    // Finds a child by its numeric control id, which the dialog layer turns into an object name.
    template <class T = QWidget> T* control(int id) {
        return find<T>(qt::Dialog::ObjectNameOf(id));
    }
    // The rectangle is in viewport coordinates. QRect's right() and bottom() are the last pixels
    // inside it, so they fall on the cell's grid lines, which the painting test uses.
    QRect cellRect(int32_t row, int32_t column) {
        const pagerules::GridRect r = grid()->navigation().CellRect(row, column);
        return QRect(r.x, r.y, r.width, r.height);
    }
    // The cell must be in view, as the click lands on the centre of its rectangle in the viewport.
    // Use doubleClickCell where the row may be scrolled out.
    void click(int32_t row, int32_t column, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, keys, cellRect(row, column).center());
    }
    void doubleClick(int32_t row, int32_t column) {
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
    }
    // Types on the current cell as the user does: the first character opens the editor.
    void typeKeys(const QString& text) { typeInto(text); }
    // Goes to the editor while one is open and to the grid otherwise, so the same Return or Escape
    // acts on whichever the user would be in.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    // Reads the stored value, in the unit of the buffer and not in the displayed one. CellAddress
    // counts from 1, hence the two additions, and the copy by bytes asks no alignment of the cell.
    template <class T> T at(int32_t row, int32_t column) const {
        T value{};
        std::memcpy(&value, CellAddress(d, row + 1, column + 1), sizeof value);
        return value;
    }
    // Writes straight into the buffer, past the editor, the units and the cell check. Name the
    // type explicitly: put<double>(0, 0, 1) stores eight bytes, while a deduced int would fill
    // half of a real cell.
    template <class T> void put(int32_t row, int32_t column, T value) {
        std::memcpy(CellAddress(d, row + 1, column + 1), &value, sizeof value);
    }
    // Asks the dialog with the request that the grid itself uses, so it answers the displayed text
    // in ANSI bytes, including the unit's decimals or the mark of a value too wide.
    std::string cellText(int32_t row, int32_t column) {
        pagerules::GridRequestRecord record;
        record.row = row;
        record.column = column;
        dialog->OnGridRequest(request::Cell, record);
        return record.text;
    }
    // The first cell becomes the current one and the anchor; the selection is then stretched to
    // the last cell. Reversing the two calls would lose the block.
    void select(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
        grid()->SetCurrentCell(firstRow, firstColumn);
        grid()->navigation().ExtendTo(lastRow, lastColumn);
    }
    // The menu's command, as the user picks it (false when it is not offered or disabled).
    bool command(int id, int32_t row) {
        // A fresh menu is built for each call, since what is enabled depends on the selection, the
        // flags, the clipboard and the row at that moment.
        std::unique_ptr<QMenu> menu = dialog->BuildContextMenu(row);
        for (QAction* action : menu->findChildren<QAction*>()) {
            // findChildren also returns the actions of submenus, so the fills are found like the
            // top entries. The command then runs through OnCommand, without showing the menu.
            if (action->data().toInt() == id && action->isEnabled() && !action->isSeparator() &&
                isOffered(*menu, action)) {
                dialog->OnCommand(id);
                return true;
            }
        }
        return false;
    }
    // An action that merely exists as a child of the menu does not count: it must be listed in the
    // menu itself or in a submenu directly below it.
    static bool isOffered(QMenu& menu, QAction* action) {
        for (QAction* item : menu.actions()) {
            if (item == action || (item->menu() && item->menu()->actions().contains(action))) {
                return true;
            }
        }
        return false;
    }
    // The dialog that the next modal run opens, shown and played by a robot; the run
    // answers what the robot's clicks ended it with.
    void onNextDialog(std::function<void(QDialog&)> robot) {
        // Must be set before the command that opens the dialog, because the modal run calls it
        // from inside. The robot is copied into the lambda, which outlives this call. A dialog
        // still visible after the robot answers 0, as if nothing had ended it.
        answers.onDialog = [robot](QDialog& opened) {
            opened.show();
            robot(opened);
            return opened.isVisible() ? 0 : opened.result();
        };
    }
    // Call it just before a command that replaces the row buffer: it notes the handle about to
    // become stale, and TearDown then checks that the block was freed.
    void remember() { replaced.push_back(d[inputword::RowBuffer]); }
    // The steps of a script page played by a user on the real mask; the answer of each step as
    // the script records it (the cell check's, NotDone for a refused text or a command not
    // done, the result of a button or 0 while the page stays open).
    std::vector<int32_t> playThroughMask(const ExpectedPage& page, InputDescriptor& target,
                                         int32_t flags) {
        openOn(target, flags);
        std::vector<int32_t> answered;
        for (const PageStep& step : page.steps) {
            // The number of cell checks before the step, compared afterwards to see whether this
            // step caused one.
            const std::size_t before = cellChecks.size();
            int32_t answer = 0;
            switch (step.kind) {
            case PageStep::Kind::Type:
                // A double-click opens the editor with the text selected: typing replaces it.
                doubleClickCell(step.row - 1, step.item - 1);
                typeInto(qt::FromAnsi(step.text));
                key(Qt::Key_Return);
                // The editor is open after a refused text, and also after an accepted one when
                // Enter has moved on to the next cell. Escape closes it in both cases, so that the
                // next step starts from the grid.
                if (grid()->editing()) {
                    key(Qt::Key_Escape);
                }
                // No new check means that the text was refused before reaching it, which the
                // script records as NotDone; otherwise the answer is that of the latest check.
                answer = cellChecks.size() > before ? cellChecks.back().second : pagerules::NotDone;
                break;
            case PageStep::Kind::Insert:
                // Script rows count from 1, so step row 2 becomes grid row 1, and the new row
                // takes that place.
                grid()->SetCurrentCell(step.row - 1, 0);
                answer = command(maskcmd::InsertRow, step.row - 1) ? 0 : pagerules::NotDone;
                break;
            case PageStep::Kind::Append:
                control<QPushButton>(maskctl::Plus)->click();
                break;
            case PageStep::Kind::Delete:
                // One column is enough to mark the rows from step.row to step.last, because the
                // command deletes whole rows.
                select(step.row - 1, 0, step.last - 1, 0);
                answer = command(maskcmd::DeleteRows, step.row - 1) ? 0 : pagerules::NotDone;
                break;
            case PageStep::Kind::Edit:
                // The step changes the descriptor behind the dialog's back, so the grid has to be
                // told to repaint.
                step.edit(target);
                grid()->viewport()->update();
                break;
            case PageStep::Kind::Press:
                control<QPushButton>(buttonOf(step.button, flags))->click();
                // A button that the mask refuses leaves the window open, and the answer is then 0
                // rather than a result left from elsewhere.
                answer = dialog->isVisible() ? 0 : dialog->result();
                break;
            default:
                // The failure is recorded and the loop goes on, so the list of answers still has
                // one entry for each step.
                ADD_FAILURE() << "step not played on a mask";
            }
            answered.push_back(answer);
        }
        return answered;
    }
    // The cell brought into view first, as a user scrolls to it.
    void doubleClickCell(int32_t row, int32_t column) {
        // Without the scroll the cell's rectangle could lie outside the viewport and the
        // double-click would miss it.
        grid()->EnsureVisible(row, column);
        doubleClick(row, column);
    }
    // Translates a script's result into the button that produces it. The flags matter for the
    // default case alone: a mask without the OkCancel bit is a wizard and has its own cancel
    // button.
    static int buttonOf(int32_t result, int32_t flags) {
        const bool wizard = (flags & dialogflag::OkCancel) == 0;
        switch (result) {
        case dialogresult::Ok:
            return maskctl::Ok;
        case dialogresult::Back:
            return maskctl::Back;
        case dialogresult::Next:
            return maskctl::Next;
        case dialogresult::Finish:
            return maskctl::Finish;
        case dialogresult::MaskRefresh:
            return maskctl::Refresh;
        default:
            return wizard ? maskctl::WizardCancel : maskctl::Cancel;
        }
    }

    InputDialogHooks hooks;
    // Pairs of item and answer, in the order of the checks. Items count from 1, so the first
    // column's accepted commit is {1, 0}.
    std::vector<std::pair<int32_t, int32_t>> cellChecks;
    std::map<int32_t, int32_t> cellAnswers;
    // Holds the handle of the row buffer, not the rows. Commands that insert or delete rows change
    // that handle, so addresses taken before them are stale.
    InputDescriptor d{};
    std::unique_ptr<CZetMaskInputDlg> dialog;
    std::vector<int32_t> replaced;
    Answers answers;
    ScriptedDialogs dataSide; // the data side's message boxes
};

// Object names carry the position: 3000 is the title line, 1000 plus the column a heading, 2000
// plus the row a row number. So ctl2001 belongs to the second row and reads "2".
TEST_F(MaskDialog, ShowsTitleHeadersRowNumbersCellsInTheirUnitsAndThePlusLine) {
    table(2, {LengthColumn, CountColumn, TextColumn, FixedColumn});
    put<double>(0, 0, 0.125);
    put<int32_t>(1, 1, 7);
    // CellAddress counts from 1: this is the cell that the grid calls row 1, column 2.
    std::memcpy(CellAddress(d, 2, 3), "Trave", 5);
    open();
    EXPECT_EQ(dialog->windowTitle(), qt::FromAnsi(LoadTextByCode(10000)));
    EXPECT_EQ(find<CLVLeftNumber>("ctl3000")->text, QStringLiteral("Prima riga di titolo\r\n"));
    EXPECT_EQ(find<CLVLeftNumber>("ctl1000")->text, QStringLiteral("Lunghezza\r\ncm"));
    EXPECT_EQ(find<CLVLeftNumber>("ctl2001")->text, QStringLiteral("2"));
    EXPECT_EQ(cellText(0, 0), "12.5");
    EXPECT_EQ(cellText(1, 1), "7");
    EXPECT_EQ(cellText(1, 2), "Trave");
    pagerules::GridRequestRecord blue;
    blue.column = 3;
    dialog->OnGridRequest(request::Cell, blue);
    EXPECT_EQ(blue.colour, 0xFF0000u); // read-only in blue
    // The headers stand above the grid, the title band above them; "+" under the last row.
    const QRect header = find("ctl1000")->geometry();
    // bottom() is the last pixel inside a rectangle, so adding 1 gives the first free line;
    // equality means that the bands touch without gap or overlap.
    EXPECT_EQ(find("ctl3000")->geometry().bottom() + 1, header.top());
    EXPECT_EQ(header.bottom() + 1, grid()->y());
    QPushButton* plus = control<QPushButton>(maskctl::Plus);
    EXPECT_TRUE(plus->isVisible());
    EXPECT_EQ(plus->y(), find("ctl2001")->geometry().bottom() + 1);
    // The help of the current column in the status bar.
    EXPECT_EQ(dialog->statusBar()->currentMessage(), QStringLiteral("Aiuto della lunghezza"));
}

// Forty rows do not fit the window, so the line for the "+" lies below the visible part until the
// grid is scrolled to its end.
TEST_F(MaskDialog, WithoutTitleTheHeadersStartAtTheTopAndMoreRowsHideThePlusUntilScrolled) {
    table(40, {LengthColumn, CountColumn}, maskflag::OpenTable, 0);
    open();
    EXPECT_EQ(find("ctl1000")->y(), 8);
    QPushButton* plus = control<QPushButton>(maskctl::Plus);
    EXPECT_FALSE(plus->isVisible());
    grid()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QTRY_VERIFY(plus->isVisible());
    const pagerules::GridNavigation& model = grid()->navigation();
    EXPECT_EQ(model.topRow, model.LastTopRow());
    // With ten full lines, for instance, topRow would be 31: rows 31 to 39 take nine lines and the
    // tenth is left for the button.
    EXPECT_EQ(40 - model.topRow, model.fullRows - 1); // one empty line for the "+"
}

// Follows one editor through its life: opened by a key, cancelled, committed with Enter, held open
// by a refused text and opened again by a double-click. The steps build on each other, as each
// starts from the cell and state left by the one before.
TEST_F(MaskDialog, KeysTypingAndTheEditor) {
    table(2, {LengthColumn, FixedColumn, CountColumn});
    open();
    // "a" opens the editor holding "a"; "[" opens nothing; a blank keeps the text.
    typeKeys(QStringLiteral("a"));
    // The letter is taken even in a numeric column, because the text is judged when it is
    // committed and not while it is typed.
    ASSERT_TRUE(grid()->editing());
    EXPECT_EQ(grid()->editor()->text(), QStringLiteral("a"));
    EXPECT_TRUE(control(maskctl::Down)->isVisible()); // direction shown while editing
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid()->editing());
    EXPECT_FALSE(control(maskctl::Down)->isVisible());
    typeKeys(QStringLiteral("["));
    EXPECT_FALSE(grid()->editing());
    put<double>(0, 0, 0.5);
    typeKeys(QStringLiteral(" "));
    // The stored 0.5 m opens as 50.0, in the column's unit and with its one decimal.
    EXPECT_EQ(grid()->editor()->text(), QStringLiteral("50.0"));
    key(Qt::Key_Escape);
    // Enter commits into the row buffer after the cell check, and moves right past the
    // read-only column (entry direction right by default).
    typeKeys(QStringLiteral("12.34"));
    key(Qt::Key_Return);
    // One decimal is kept in the unit shown: 12.34 cm becomes 12.3 cm, which is stored as 0.123.
    EXPECT_DOUBLE_EQ(at<double>(0, 0), 0.123);
    ASSERT_FALSE(cellChecks.empty());
    EXPECT_EQ(cellChecks.back(), (std::pair<int32_t, int32_t>{1, 0}));
    EXPECT_TRUE(grid()->editing());
    // Column 1 is the read-only one, so the move lands on column 2, with the editor already open
    // there.
    EXPECT_EQ(grid()->navigation().currentColumn, 2);
    // A refused text keeps the editor open, the error character selected; a click elsewhere
    // and OK stop there.
    grid()->editor()->setText(QStringLiteral("4x"));
    key(Qt::Key_Return);
    EXPECT_TRUE(grid()->editing());
    EXPECT_EQ(grid()->editor()->selectedText(), QStringLiteral("x"));
    click(1, 0);
    // The click would have gone to row 1. The pending text is tried first and refused, so the
    // current cell stays where it was.
    EXPECT_EQ(grid()->navigation().currentRow, 0);
    EXPECT_TRUE(grid()->editing());
    control<QPushButton>(maskctl::Ok)->click();
    EXPECT_TRUE(dialog->isVisible());
    // Clicking OK had moved the focus to the button; after the refusal it must be back in the
    // editor, where the user can correct the text.
    EXPECT_EQ(QApplication::focusWidget(), grid()->editor());
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid()->editing());
    // A double-click on a read-only cell opens nothing.
    doubleClick(0, 1);
    // The read-only cell still becomes the current one; it just gets no editor.
    EXPECT_EQ(grid()->navigation().currentColumn, 1);
    EXPECT_FALSE(grid()->editing());
    doubleClick(1, 2);
    EXPECT_TRUE(grid()->editing());
    // The whole text is selected on opening, so the next character typed replaces it.
    // playThroughMask depends on this.
    EXPECT_EQ(grid()->editor()->selectedText(), QStringLiteral("0"));
}

// The message names the field by its heading, with the line break turned into a blank, and by its
// row counted from 1: "Lunghezza cm, riga 1".
TEST_F(MaskDialog, ARefusedCellIsExplainedAndADecimalCommaIsTaken) {
    table(2, {LengthColumn, CountColumn});
    open();
    const std::string real = "Scrivere un numero, con la virgola o il punto per i decimali "
                             "(ad esempio 2,5).";
    struct Case {
        int32_t column;
        const char* typed;
        std::string message;
    };
    // The cases separate the two kinds of refusal. "inf" reads as a number in many parsers and
    // must still be refused as invalid; "1e300" is a valid double but cannot be shown in 8
    // characters; a comma is no decimal sign in an integer column.
    const Case cases[] = {
        {0, "abc", "ATTENZIONE! Valore non valido nel campo \"Lunghezza cm, riga 1\".\n" + real},
        {0, "inf", "ATTENZIONE! Valore non valido nel campo \"Lunghezza cm, riga 1\".\n" + real},
        {0, "1e300",
         "ATTENZIONE! Valore troppo grande per il campo \"Lunghezza cm, riga 1\".\nIl numero, "
         "come viene mostrato, deve stare in 8 caratteri."},
        {1, "1,5",
         "ATTENZIONE! Valore non valido nel campo \"Numero, riga 1\".\nScrivere un numero "
         "intero (ad esempio 12)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        grid()->SetCurrentCell(0, c.column);
        // Emptied for each case, so the count of one below concerns this text alone.
        answers.boxes.clear();
        typeKeys(QString::fromLatin1(c.typed));
        key(Qt::Key_Return);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(qt::ToAnsi(answers.boxes[0].text), c.message);
        EXPECT_TRUE(grid()->editing());
        EXPECT_EQ(QApplication::focusWidget(), grid()->editor());
        // Leaves the refused editor, otherwise the next case could not move to its own cell.
        key(Qt::Key_Escape);
    }
    // None of the refused texts has reached the buffer.
    EXPECT_EQ(at<double>(0, 0), 0.0);
    // "2,5" cm is 0.025 m, and shows as the column shows numbers.
    grid()->SetCurrentCell(0, 0);
    answers.boxes.clear();
    typeKeys(QStringLiteral("2,5"));
    key(Qt::Key_Return);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_DOUBLE_EQ(at<double>(0, 0), 0.025);
    EXPECT_EQ(cellText(0, 0), "2.5");
}

// Column 0 is 8 characters wide and 1234.5 m prints as 123450.0, exactly 8, so it is shown whole.
// The second column is declared 6 wide, but a line of its heading, "appoggio", has 8 letters, so
// its pixels have to follow the heading.
TEST_F(MaskDialog, ColumnsHoldTheirHeadingsAndDigitsAndAWideValueShowsTheMark) {
    const ItemSpec support{96014, 18100, 6, CellType::Int32, 4, 0, 0};
    table(2, {LengthColumn, support});
    put<double>(1, 0, 1e8); // 10000000000.0 cm: 13 characters in a column of 8
    put<double>(0, 0, 1234.5);
    open();
    const QFontMetrics fm(dialog->font());
    const pagerules::GridNavigation& model = grid()->navigation();
    EXPECT_GE(model.ColumnPixels(1), fm.horizontalAdvance(QStringLiteral("appoggio")) + 4);
    EXPECT_GE(model.ColumnPixels(0), fm.horizontalAdvance(QStringLiteral("123450.0")) + 4);
    EXPECT_EQ(cellText(0, 0), "123450.0");
    // The mark fills the column's 8 characters with a blank and seven asterisks, so that a cut
    // number cannot be read as a smaller one.
    EXPECT_EQ(cellText(1, 0), " *******");
    // The editor opened on the cell gets the whole value.
    grid()->SetCurrentCell(1, 0);
    // A blank opens the editor with the cell's text kept, which here must be the full number and
    // not the asterisks.
    typeKeys(QStringLiteral(" "));
    EXPECT_EQ(grid()->editor()->text(), QStringLiteral("10000000000.0"));
    key(Qt::Key_Escape);
}

// The unit of the third cell depends on the texts in the first two cells of the same row, so these
// are committed before the value is read. Number, blank and symbol are shown together, and the
// same text typed back must be understood.
TEST_F(MaskDialog, APerRowUnitCellShowsValueBlankSymbolAndTakesItBack) {
    table(1, {{12171, 18100, 4, CellType::Text16, 8, 0, 0},
              {12172, 18100, 4, CellType::Text16, 8, 0, 0},
              {18201, 18100, 12, CellType::Real64, 8, 2001, 0}});
    open();
    int32_t position = 0;
    // The rules work on the same descriptor as the dialog, so what they commit appears in the
    // cells without the editor.
    pagerules::MaskTable rules(d, dialog->units);
    ASSERT_TRUE(rules.CommitCellText(0, 0, "DC", position));
    ASSERT_TRUE(rules.CommitCellText(0, 1, "Y", position));
    put<double>(0, 2, 1500.0);
    const pagerules::ItemUnit force = pagerules::ResolveItemUnit(1402);
    const std::string shown = cellText(0, 2);
    EXPECT_EQ(shown,
              pagerules::PrintNumber(force.format, 1500.0 / force.factor) + " " + force.symbol);
    // Zeroed first, so that the value found at the end can come only from the text typed.
    put<double>(0, 2, 0.0);
    grid()->SetCurrentCell(0, 2);
    typeKeys(qt::FromAnsi(shown));
    key(Qt::Key_Return);
    // A tolerance is used because the value has been divided, printed and read back.
    EXPECT_NEAR(at<double>(0, 2), 1500.0, 1e-9);
}

TEST_F(MaskDialog, TheMenuOffersWhatTheFlagsAllow) {
    table(3, {CountColumn, CountColumn, TextColumn});
    // Changes the mask flags on the open dialog, applies them and lists the top entries of a new
    // menu. Separators and submenu titles both come out as 0, so a pair of zeros in a row is a
    // separator followed by the fills.
    auto offered = [this](int32_t flags, int32_t row) {
        d[inputword::MaskFlags] = flags;
        dialog->SetFlags(dialogflag::Simple);
        std::unique_ptr<QMenu> menu = dialog->BuildContextMenu(row);
        std::vector<std::pair<int, bool>> items;
        for (QAction* action : menu->actions()) {
            items.emplace_back(action->isSeparator() ? 0 : action->data().toInt(),
                               action->isEnabled());
        }
        return items;
    };
    open();
    select(0, 0, 1, 1);
    QApplication::clipboard()->clear();
    using Items = std::vector<std::pair<int, bool>>;
    // A fixed table: copy, paste (nothing to paste), fills.
    EXPECT_EQ(offered(maskflag::FixedTable, 0),
              (Items{{maskcmd::Copy, true}, {maskcmd::Paste, false}, {0, true}, {0, true}}));
    // The open table: inserts and deletion too; deletion not below the rows.
    QApplication::clipboard()->setText(QStringLiteral("1"));
    // Row 3 is the line just below the three rows: insertion is offered there, while deletion is
    // listed but disabled.
    EXPECT_EQ(offered(maskflag::OpenTable, 3), (Items{{maskcmd::Copy, true},
                                                      {maskcmd::Paste, true},
                                                      {0, true},
                                                      {0, true},
                                                      {0, true},
                                                      {maskcmd::InsertRow, true},
                                                      {maskcmd::InsertRows, true},
                                                      {0, true},
                                                      {maskcmd::DeleteRows, false}}));
    // The fills by the selection: across and down over two integer columns, not onto texts.
    std::unique_ptr<QMenu> menu = dialog->BuildContextMenu(0);
    std::map<int, bool> fills;
    // Entry 3 is the submenu of the fills, after copy, paste and the separator.
    for (QAction* action : menu->actions().at(3)->menu()->actions()) {
        fills[action->data().toInt()] = action->isEnabled();
    }
    EXPECT_TRUE(fills[maskcmd::FillRight] && fills[maskcmd::FillDown] && fills[maskcmd::Series]);
    // The block now spans an integer and a text column, which can take neither a common fill nor
    // the clipboard's number.
    select(0, 1, 1, 2);
    EXPECT_FALSE(command(maskcmd::FillRight, 0));
    EXPECT_FALSE(command(maskcmd::Paste, 0)); // an integer and a text column
}

// Picks the item of the popup menu once it is up, as a user does with the keyboard.
void pickFromMenu(int id) {
    QTimer::singleShot(0, [id] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            // Queues itself again until a popup is up, which also covers the case that the timer
            // fires before the menu is shown.
            pickFromMenu(id); // not up yet
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == id) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Reached when the command is not in the menu. Closing it ends the popup's loop, so the
        // test fails on its checks instead of hanging.
        menu->close();
    });
}

TEST_F(MaskDialog, TheContextMenuOfARightClickRunsItsCommand) {
    table(2, {CountColumn});
    open();
    remember();
    grid()->SetCurrentCell(1, 0);
    pickFromMenu(maskcmd::InsertRow);
    QContextMenuEvent click(QContextMenuEvent::Mouse, cellRect(1, 0).center(),
                            grid()->viewport()->mapToGlobal(cellRect(1, 0).center()));
    // sendEvent returns after the popup has been closed and its command run, so the row count can
    // be checked at once.
    QApplication::sendEvent(grid()->viewport(), &click);
    EXPECT_EQ(dialog->menuRow(), 1);
    EXPECT_EQ(d[inputword::RowCount], 3);
}

// Each command that changes the number of rows allocates a new buffer, hence the remember before
// each of them.
TEST_F(MaskDialog, RowCommandsReplaceTheBufferAndFreeTheOld) {
    table(2, {CountColumn});
    put<int32_t>(0, 0, 1);
    put<int32_t>(1, 0, 2);
    open();
    remember();
    grid()->SetCurrentCell(1, 0);
    ASSERT_TRUE(command(maskcmd::InsertRow, 1));
    EXPECT_EQ(d[inputword::RowCount], 3);
    EXPECT_EQ(dialog->rowCount(), 3);
    // The insertion at row 1 pushes the old second row, holding 2, down to row 2.
    EXPECT_EQ(at<int32_t>(2, 0), 2);
    EXPECT_EQ(grid()->navigation().Rows(), 3);
    // The "+" button appends a row and keeps its line in view.
    remember();
    control<QPushButton>(maskctl::Plus)->click();
    EXPECT_EQ(d[inputword::RowCount], 4);
    // Deleting a selection beyond the rows deletes the rows there are.
    remember();
    // The selection is stretched past the end, from row 2 to row 9, while the table has 4 rows:
    // rows 2 and 3 go and 2 rows stay.
    select(2, 0, 3, 0);
    grid()->navigation().ExtendTo(9, 0);
    ASSERT_TRUE(command(maskcmd::DeleteRows, 2));
    EXPECT_EQ(d[inputword::RowCount], 2);
    // Add rows: maxRows 10 with 8 rows and 5 asked inserts 2; a bad start row says 20330.
    table(8, {CountColumn});
    d[inputword::MaxRows] = 10;
    // The table has been built anew, so the old dialog is dropped and another one opened on it,
    // which also sees the maximum of 10.
    dialog.reset();
    open();
    remember();
    // Start row 9 lies beyond the 8 rows and "x" is no number: each is refused with its own
    // message and the dialog stays open for the next try. Start row 8 is accepted, and the 5 rows
    // asked are cut to the 2 that still fit.
    onNextDialog([](QDialog& add) {
        auto* start = add.findChild<QLineEdit*>(qt::Dialog::ObjectNameOf(serieCtl::StartRow));
        auto* count = add.findChild<QLineEdit*>(qt::Dialog::ObjectNameOf(serieCtl::Count));
        count->setText(QStringLiteral("5"));
        start->setText(QStringLiteral("9"));
        add.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
        QTRY_VERIFY(add.isVisible()); // refused: the message came and went
        start->setText(QStringLiteral("x"));
        add.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
        start->setText(QStringLiteral("8"));
        add.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
    });
    ASSERT_TRUE(command(maskcmd::InsertRows, 7));
    EXPECT_EQ(d[inputword::RowCount], 10);
    // At the maximum: no "+" and no insertion.
    EXPECT_FALSE(control(maskctl::Plus)->isVisible());
    EXPECT_FALSE(command(maskcmd::InsertRow, 0));
    // Sent directly, past the hidden button and the disabled menu entry: the command itself must
    // hold the limit. The two boxes counted below are those of the refused start rows, so it also
    // stays silent.
    dialog->OnCommand(maskcmd::AppendRow);
    EXPECT_EQ(d[inputword::RowCount], 10);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[0].text, qt::FromAnsi(LoadTextByCode(20330)));
    EXPECT_EQ(answers.boxes[1].text, QStringLiteral("Inserire un numero intero."));
}

// Without rows there is no cell to be selected, so the commands sent directly here have nothing to
// act on and must neither add rows nor show a message.
TEST_F(MaskDialog, AnEmptyTableShowsThePlusAndPastesAndFillsNothing) {
    table(0, {CountColumn, CountColumn});
    open();
    EXPECT_TRUE(control(maskctl::Plus)->isVisible());
    EXPECT_TRUE(grid()->GetSelection().empty());
    QApplication::clipboard()->setText(QStringLiteral("1\t2\r\n"));
    dialog->OnCommand(maskcmd::Paste);
    dialog->OnCommand(maskcmd::FillDown);
    EXPECT_EQ(d[inputword::RowCount], 0);
    EXPECT_TRUE(answers.boxes.empty());
    // Add rows on an empty table proposes row 1, the only one it accepts.
    remember();
    onNextDialog([](QDialog& add) {
        EXPECT_EQ(add.findChild<QLineEdit*>(qt::Dialog::ObjectNameOf(serieCtl::StartRow))->text(),
                  QStringLiteral("1"));
        add.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
    });
    ASSERT_TRUE(command(maskcmd::InsertRows, 0));
    EXPECT_EQ(d[inputword::RowCount], 1);
}

// Covers the clipboard's form, tabs between the columns and a line end after each row including
// the last, then the way back and what happens when the clipboard does not fit the selection.
TEST_F(MaskDialog, CopyAndPasteThroughTheClipboard) {
    table(2, {TextColumn, TextColumn, TextColumn});
    open();
    pagerules::MaskTable rules(d, dialog->units);
    int32_t position = 0;
    ASSERT_TRUE(rules.CommitCellText(0, 2, "1.5", position));
    // The cell holds Windows-1252 bytes and the clipboard Unicode, so the accented letter shows
    // whether both conversions are made.
    ASSERT_TRUE(rules.CommitCellText(1, 0, "\xE8 qui", position)); // Windows-1252 "è qui"
    select(0, 0, 1, 2);
    QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("\t\t1.5\r\n\u00e8 qui\t\t\r\n"));
    // Pasted back into the block after the cells changed, the block is as copied.
    ASSERT_TRUE(rules.CommitCellText(1, 0, "altro", position));
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cellText(1, 0), "\xE8 qui");
    // Empty fields count: the tabs alone bring back the empty cells of the block.
    EXPECT_EQ(cellText(1, 2), "");
    // "1,5" fills two cells; the three stops with what was pasted kept.
    table(2, {LengthColumn, LengthColumn, LengthColumn});
    dialog.reset();
    open();
    // Here the comma separates values, unlike in the editor, where "2,5" is one number: the two
    // selected cells get 1 and 5.
    select(0, 1, 0, 2);
    QApplication::clipboard()->setText(QStringLiteral("1,5\r\n"));
    dialog->OnCommand(maskcmd::Paste);
    EXPECT_EQ(cellText(0, 1), "1.0");
    EXPECT_EQ(cellText(0, 2), "5.0");
    struct Case {
        const char* text;
        int32_t message;
        const char* shown;
    };
    // The selection is two rows by two columns. The first text has one row, the second one value
    // where two are needed, and the third breaks at its second row. The percent signs in it must
    // not disturb the message, which is shown as a plain sentence.
    select(0, 1, 1, 2);
    for (const Case& c :
         {Case{"2\t3\r\n", 20332, "ATTENZIONE! Numero di righe insufficienti."},
          Case{"4\r\n", 20331, "ATTENZIONE! Numero di valori insufficiente alla riga 1.."},
          Case{"6\t7\r\n8\tx%s%n\r\n", 20333, "ATTENZIONE! Errore di sintassi alla riga 2."}}) {
        answers.boxes.clear();
        QApplication::clipboard()->setText(QString::fromLatin1(c.text));
        dialog->OnCommand(maskcmd::Paste);
        ASSERT_EQ(answers.boxes.size(), 1u) << c.text;
        EXPECT_EQ(answers.boxes[0].text, QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(cellText(0, 1), "6.0"); // the last paste's first row stayed
    // Values are stored as they are read: the 8 stands before the faulty field and therefore stays
    // as well.
    EXPECT_EQ(cellText(1, 1), "8.0");
}

TEST_F(MaskDialog, SeriesDialogsFollowTheSelection) {
    table(4, {LengthColumn, LengthColumn});
    open();
    // One column: only "Colonne"; the series runs down with the typed increment.
    select(0, 0, 3, 0);
    onNextDialog([](QDialog& series) {
        EXPECT_FALSE(
            series.findChild<QWidget*>(qt::Dialog::ObjectNameOf(serieCtl::Rows))->isEnabled());
        EXPECT_TRUE(series.findChild<QRadioButton*>(qt::Dialog::ObjectNameOf(serieCtl::Columns))
                        ->isChecked());
        series.findChild<QLineEdit*>(qt::Dialog::ObjectNameOf(serieCtl::Increment))
            ->setText(QStringLiteral("2.5"));
        series.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
    });
    ASSERT_TRUE(command(maskcmd::Series, 0));
    // The first cell is 0 and the step 2.5 cm, so the fourth holds 3 times 0.025, that is 0.075 m.
    EXPECT_NEAR(at<double>(3, 0), 0.075, 1e-12);
    // The interleaved series: typed increments show as "%g".
    select(0, 0, 3, 1);
    onNextDialog([](QDialog& interleaved) {
        auto* own = interleaved.findChild<CLVGridWnd*>(qt::Dialog::ObjectNameOf(serieCtl::Grid));
        // typeInto follows the focus, which must have reached the dialog's own grid before the
        // first character.
        QTRY_VERIFY(own->hasFocus());
        // A refused increment is explained; a decimal comma is taken.
        typeInto(QStringLiteral("x"));
        QTest::keyClick(own->editor(), Qt::Key_Return);
        EXPECT_TRUE(own->editing());
        own->editor()->selectAll();
        typeInto(QStringLiteral("2,5"));
        QTest::keyClick(own->editor(), Qt::Key_Return); // commits and moves right
        typeInto(QStringLiteral("1e3"));
        QTest::keyClick(own->editor(), Qt::Key_Return); // the last cell: the editor closes
        pagerules::GridRequestRecord record;
        // The dialog is itself the owner of its grid, so its increments can be asked with the same
        // request as the cells of the mask. The cast to a reference throws if that ceases to be
        // true.
        auto& owner = dynamic_cast<pagerules::GridOwner&>(interleaved);
        owner.OnGridRequest(request::Cell, record);
        EXPECT_EQ(record.text, "2.5");
        record.column = 1;
        owner.OnGridRequest(request::Cell, record);
        EXPECT_EQ(record.text, "1000");
        auto* step = interleaved.findChild<QLineEdit*>(qt::Dialog::ObjectNameOf(serieCtl::RowStep));
        // Four rows are selected, so the step between the rows of a series can be 3 at most; 4
        // brings up the second message and leaves the dialog open.
        step->setText(QStringLiteral("4")); // beyond 1..3
        interleaved.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
        step->setText(QStringLiteral("3"));
        interleaved.findChild<QPushButton*>(qt::Dialog::ObjectNameOf(1))->click();
    });
    ASSERT_TRUE(command(maskcmd::InterleavedSeries, 0));
    // With a step of 3 the fourth row follows directly from the first: 0 plus 2.5 cm gives 0.025
    // m, and 0 plus 1000 cm gives 10 m. In the first column this overwrites the 0.075 of the
    // series before.
    EXPECT_NEAR(at<double>(3, 0), 0.025, 1e-12);
    EXPECT_NEAR(at<double>(3, 1), 10.0, 1e-12);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[0].text,
              QStringLiteral("ATTENZIONE! Valore non valido nel campo \"Lunghezza cm, "
                             "incremento\".\nScrivere un numero, con la virgola o il punto per "
                             "i decimali (ad esempio 2,5)."));
    EXPECT_EQ(answers.boxes[1].text,
              QStringLiteral("Inserire un numero intero compreso tra 1 e 3."));
}

TEST_F(MaskDialog, ResizesDownToItsMinimumAndReopensAtItsLastSize) {
    table(3, {LengthColumn, CountColumn});
    open();
    const QSize minimum = dialog->minimumClientSize();
    dialog->resize(10, 10);
    QTRY_COMPARE(dialog->size(), minimum);
    const QSize chosen = minimum + QSize(60, 40);
    dialog->resize(chosen);
    QTRY_COMPARE(dialog->size(), chosen);
    // The grid fills its rectangle above the buttons.
    EXPECT_LT(grid()->geometry().bottom(), control(maskctl::Ok)->y());
    // The size is kept even though the mask is left with Cancel, unlike the entry direction, which
    // needs a confirmation.
    control<QPushButton>(maskctl::Cancel)->click();
    EXPECT_FALSE(dialog->isVisible());
    open();
    EXPECT_EQ(dialog->size(), chosen);
}

TEST_F(MaskDialog, TheEntryDirectionIsSavedOnlyOnASuccessfulConfirmation) {
    table(2, {CountColumn, CountColumn});
    open();
    EXPECT_TRUE(control<QPushButton>(maskctl::Right)->isChecked()); // the default
    control<QPushButton>(maskctl::Down)->click();
    EXPECT_FALSE(grid()->style() & pagerules::gridstyle::EnterRight);
    control<QPushButton>(maskctl::Cancel)->click();
    // The stored values are 1 for right and 0 for down. The default of -5 is neither, so a missing
    // entry could not pass for one of them.
    EXPECT_EQ(CachedGetProfileInt("MKInput", "Priority", -5), 1);
    open();
    control<QPushButton>(maskctl::Down)->click();
    // Entry down now: Enter moves to the row below.
    typeKeys(QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid()->navigation().currentRow, 1);
    // Closes an editor that Enter may have opened on the row below, so that OK finds no pending
    // text.
    key(Qt::Key_Escape);
    control<QPushButton>(maskctl::Ok)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), dialogresult::Ok);
    EXPECT_EQ(CachedGetProfileInt("MKInput", "Priority", -5), 0);
    EXPECT_EQ(d[inputword::EndButton], dialogresult::Ok);
}

TEST_F(MaskDialog, PaintingOnAGrab) {
    table(3, {TextColumn, TextColumn, CountColumn});
    // 23 characters in a field of 24 bytes leave its last byte alone, and they are far more than
    // the column's 10 characters can show.
    std::memcpy(CellAddress(d, 1, 1), "Un testo lungo che non entra", 23);
    open();
    const QColor lines(196, 196, 196);
    const QRect first = cellRect(0, 0);
    const QRect below = cellRect(1, 0);
    // Taken while the grid has the focus, when the frame and the selection are drawn. The second
    // image is taken after the focus has gone.
    QImage focusedImage = grid()->viewport()->grab().toImage();
    // Grid lines after each column and under each row (outside the selection).
    EXPECT_EQ(QColor(focusedImage.pixel(below.right(), below.center().y())), lines);
    EXPECT_EQ(QColor(focusedImage.pixel(below.right() - 5, below.bottom())), lines);
    // The current cell inside an inverted frame, its inside as it is.
    EXPECT_EQ(QColor(focusedImage.pixel(first.left() + 1, first.top() + 1)), QColor(Qt::black));
    // The long left-aligned text is cut at its border: nothing of it in the next cell.
    const QRect next = cellRect(0, 1);
    control(maskctl::Ok)->setFocus();
    QTRY_VERIFY(!grid()->hasFocus());
    const QImage image = grid()->viewport()->grab().toImage();
    // Counts the pixels that are not white in the neighbouring empty cell. The outermost pixels
    // are left out, as grid lines run there; a single one counted would mean that the long text
    // had spilled over.
    int inked = 0;
    for (int x = next.left() + 1; x < next.right() - 1; ++x) {
        for (int y = next.top() + 1; y < next.bottom() - 1; ++y) {
            inked += QColor(image.pixel(x, y)) != QColor(Qt::white);
        }
    }
    EXPECT_EQ(inked, 0);
    // Without the focus no selection and no frame is shown.
    EXPECT_EQ(QColor(image.pixel(first.left() + 1, first.top() + 1)), QColor(Qt::white));
}

TEST_F(MaskDialog, PageRightStopsWhereTheRestFits) {
    table(2, {LengthColumn, LengthColumn, LengthColumn, LengthColumn, LengthColumn, LengthColumn,
              LengthColumn, LengthColumn, LengthColumn, LengthColumn, LengthColumn, LengthColumn,
              LengthColumn, LengthColumn, LengthColumn});
    open();
    QScrollBar* bar = grid()->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // Ten pages are meant to go past the end of the 15 columns, so the loop also shows that
    // further steps at the end change nothing.
    for (int k = 0; k < 10; ++k) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    const pagerules::GridNavigation& model = grid()->navigation();
    EXPECT_EQ(model.leftColumn, model.LastLeftColumn());
    EXPECT_GT(model.leftColumn, 0);
    EXPECT_EQ(model.leftColumn + model.fullColumns, 15); // the rest fits
}

// Runs one script twice from equal tables, first by the rules alone and then by a robot on the
// real mask, and compares the answer of each step and the bytes of the rows.
TEST_F(MaskDialog, AMaskScriptReplayedThroughTheMaskLeavesTheSameRows) {
    // Texts of the string table: the script checks the descriptor as the roads do.
    const ItemSpec length{18201, 18100, 8, CellType::Real64, 8, 1101, 0};
    const ItemSpec count{18201, 18100, 6, CellType::Int32, 4, 0, 0};
    const ItemSpec text{18201, 18100, 10, CellType::Text8, 24, 0, 0};
    table(2, {length, count, text});
    d[inputword::TitleIds] = 17512;
    // The table goes from 2 rows to 3 with the insertion, to 4 with the append and back to 3 with
    // the removal. What is left is the row with "nuova", the one with 4 and the one with 9. The
    // "x" typed last into a number is refused and changes nothing.
    const auto script = [](ExpectedPage& p) {
        p.type(1, "2.5", 1)
            .type(2, "4", 2)
            .insert(2)
            .type(3, "nuova", 2)
            .append()
            .type(2, "9", 4)
            .remove(1, 1)
            .type(1, "x", 1)
            .press(dialogresult::Ok);
    };
    std::string scripted;
    std::vector<int32_t> played;
    {
        // Kept in a block of its own so that the script object is gone before the real mask is
        // opened.
        PageScript rules;
        script(rules.expectMask(10000, 0, dialogflag::Simple));
        int32_t result = 0;
        rules.ShowMaskDialog(d, dialogflag::Simple, result);
        EXPECT_EQ(result, dialogresult::Ok);
        played = rules.playedPages().front().played;
        // The rows are copied out as bytes here, because the next call of table frees this buffer.
        scripted.assign(reinterpret_cast<const char*>(RowAddress(d, 1)),
                        static_cast<std::size_t>(d[inputword::RowCount] * d[inputword::RowSize]));
    }
    table(2, {length, count, text});
    d[inputword::TitleIds] = 17512;
    ExpectedPage steps(10000, 0, dialogflag::Simple, true);
    script(steps);
    const std::vector<int32_t> answered = playThroughMask(steps, d, dialogflag::Simple);
    EXPECT_EQ(answered, played);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(RowAddress(d, 1)),
                          static_cast<std::size_t>(d[inputword::RowCount] * d[inputword::RowSize])),
              scripted);
}

TEST_F(MaskDialog, ADragExtendsTheSelectionAndGoesOnScrollingOutsideTheGrid) {
    table(60, {CountColumn, CountColumn, CountColumn});
    open();
    QWidget* area = grid()->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, cellRect(0, 0).center());
    QTest::mouseMove(area, cellRect(2, 1).center());
    GridBlock block = grid()->GetSelection();
    // The lists give the block as first row, first column, last column, last row: here rows 0 to 2
    // of columns 0 to 1.
    EXPECT_EQ(
        (std::vector<int32_t>{0, 0, 1, 2}),
        (std::vector<int32_t>{block.firstRow, block.firstColumn, block.lastColumn, block.lastRow}));
    // Held below the grid, the selection grows a row at each tick of the timer.
    QTest::mouseMove(area, QPoint(cellRect(0, 1).center().x(), area->height() + 10));
    QTRY_VERIFY(grid()->navigation().topRow >= 2);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, area->height() + 10));
    EXPECT_GT(grid()->GetSelection().lastRow, 2);
    EXPECT_EQ(grid()->navigation().currentRow, 0); // the anchor stays
}

TEST_F(MaskDialog, HeaderClicksSelectWholeRowsAndColumns) {
    table(3, {CountColumn, CountColumn, CountColumn});
    open();
    QTest::mouseClick(find("ctl2001"), Qt::LeftButton, {}, QPoint(3, 3));
    GridBlock block = grid()->GetSelection();
    EXPECT_EQ(
        (std::vector<int32_t>{1, 0, 2, 1}),
        (std::vector<int32_t>{block.firstRow, block.firstColumn, block.lastColumn, block.lastRow}));
    // The click falls well inside the header, away from its edges, and selects all three rows of
    // column 2.
    QTest::mouseClick(find("ctl1002"), Qt::LeftButton, {}, QPoint(10, 3));
    block = grid()->GetSelection();
    EXPECT_EQ(
        (std::vector<int32_t>{0, 2, 2, 2}),
        (std::vector<int32_t>{block.firstRow, block.firstColumn, block.lastColumn, block.lastRow}));
    // A drag from a row header over the next ones selects those rows.
    QWidget* first = find("ctl2000");
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(3, 3));
    // The header that was pressed keeps receiving the mouse during a drag, so the point over the
    // third header is expressed in the coordinates of the first.
    QTest::mouseMove(first, first->mapFromGlobal(find("ctl2002")->mapToGlobal(QPoint(3, 3))));
    QTest::mouseRelease(first, Qt::LeftButton, {},
                        first->mapFromGlobal(find("ctl2002")->mapToGlobal(QPoint(3, 3))));
    block = grid()->GetSelection();
    EXPECT_EQ(
        (std::vector<int32_t>{0, 0, 2, 2}),
        (std::vector<int32_t>{block.firstRow, block.firstColumn, block.lastColumn, block.lastRow}));
    QTest::mouseClick(find("ctl1002"), Qt::LeftButton, {}, QPoint(10, 3));
    // The commands see the whole column: copied top to bottom.
    put<int32_t>(0, 2, 4);
    put<int32_t>(2, 2, 6);
    dialog->OnCommand(maskcmd::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4\r\n0\r\n6\r\n"));
}

// An owner that lets its columns be resized by their headers' edges.
class ResizableTable : public QWidget, public pagerules::GridOwner {
public:
    // The grid asks its owner until it is gone.
    ~ResizableTable() override { delete findChild<CLVGridWnd*>(); }
    std::vector<int32_t> widths{8, 8};
    int32_t OnGridRequest(int32_t code, pagerules::GridRequestRecord& record) override {
        switch (code) {
        case request::Rows:
            return 3;
        case request::Columns:
            return 2;
        case request::LastRow:
        // Both codes share the branch and answer the last index, not a count: 2 for three rows, 1
        // for two columns.
        case request::LastColumn:
            return code == request::LastRow ? 2 : 1;
        case request::ColumnWidth:
            return widths[static_cast<std::size_t>(record.column)];
        case request::HeaderHeight:
            return 20;
        case request::MayResize:
            return 1;
        case request::Resize:
            // The new width arrives in x, in characters like the answer to ColumnWidth, and is
            // kept so that the next request returns it.
            widths[static_cast<std::size_t>(record.column)] = record.x;
            return 1;
        case request::Cell:
            record.text = "1";
            return 1;
        default:
            return 0;
        }
    }
};

TEST(GridColumns, AHeaderEdgeDraggedResizesItsColumnWithAnInvertedBar) {
    ResizableTable owner;
    owner.resize(400, 200);
    auto* grid = new CLVGridWnd(&owner, owner,
                                pagerules::gridstyle::ColumnHeaders |
                                    pagerules::gridstyle::Resizable | pagerules::gridstyle::Lines);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    grid->Reset(QRect(0, 0, 399, 199));
    auto* header = owner.findChild<CLVLeftNumber*>("ctl1000");
    ASSERT_NE(header, nullptr);
    // Two pixels inside the right border, near enough to the edge for the resize cursor to appear.
    const int edge = header->width() - 2;
    QTest::mouseMove(header, QPoint(edge, 5));
    EXPECT_EQ(header->cursor().shape(), Qt::SizeHorCursor);
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge, 5));
    EXPECT_GE(grid->resizeBarX(), 0);
    // Ten character widths to the right: the column grows from 8 to 18 characters, and the total
    // from 16 to 26.
    const int distance = 10 * grid->navigation().charWidth;
    QTest::mouseMove(header, QPoint(edge + distance, 5));
    // The bar is given in the viewport's coordinates, while the mouse is in the header's; the
    // offsets of the header, the viewport and the grid convert one into the other.
    EXPECT_EQ(grid->resizeBarX(),
              header->x() + edge + distance - grid->viewport()->x() - grid->x());
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(edge + distance, 5));
    // A value of -1 says that no bar is shown, so the drag has ended.
    EXPECT_EQ(grid->resizeBarX(), -1);
    EXPECT_EQ(owner.widths[0], 18);
    EXPECT_EQ(grid->navigation().totalChars, 26);
    QTRY_COMPARE(owner.findChild<CLVLeftNumber*>("ctl1001")->x(),
                 grid->x() + grid->viewport()->x() + grid->navigation().ColumnPixels(0));
}

// The beam geometry wizard: its masks played on the real mask, its parameter pages by the
// rules, against the same script played by the rules alone.
TEST_F(MaskDialog, TheBeamGeometryRoadThroughTheMaskEndsAsItsScript) {
    constexpr int32_t First = 2 + 8;
    constexpr int32_t Middle = 2 + 4 + 8;
    constexpr int32_t Last = 2 + 4 + 16;
    // The path includes a refused Next on a blank section name and a step back, so the first mask
    // is opened twice and must find the job as the earlier pages left it.
    const auto script = [&](PageScript& pages) {
        pages.expectMask(10045, 10045, First)
            .insert(1)
            .type(5, " ", 1) // an empty section name
            .press(dialogresult::Next)
            .staysOpen()
            .type(5, "C", 1)
            .press(dialogresult::Next);
        pages.expectMask(10046, 10046, Middle).type(3, "0.3", 1).press(dialogresult::Back);
        pages.expectMask(10045, 10045, First).remove(2, 2).append().press(dialogresult::Next);
        pages.expectMask(10046, 10046, Middle)
            .type(4, "0.2", 2)
            .type(3, "0.3", 3)
            .press(dialogresult::Next);
        pages.expectParameterPage(10067, 10067, Middle).press(dialogresult::Next);
        pages.expectParameterPage(10401, 10401, Middle)
            .click(3)
            .type(10, "0.3")
            .type(11, "0.5")
            .press(dialogresult::Next);
        pages.expectParameterPage(10401, 10401, Last).press(dialogresult::Finish);
    };
    int32_t realMasks = 0;
    // Each run starts from a fresh job with the same two-span beam, so any difference in the
    // answers or in the final state comes from the way the masks were played.
    const auto road = [&](bool realMask) {
        FreshInputJob();
        PutBeam({4.0, 5.0}, {u"A", u"B"});
        PageScript pages;
        if (realMask) {
            // Only the masks are handed to the robot; the parameter pages go on by the script's
            // rules in both runs.
            pages.maskPlayer = [this, &realMasks](ExpectedPage& page, InputDescriptor& target,
                                                  int32_t flags) {
                ++realMasks;
                page.played = playThroughMask(page, target, flags);
                const int32_t result = dialog->isVisible() ? 0 : dialog->result();
                // The descriptor belongs to the wizard, not to the fixture, so the dialog that
                // points at it is destroyed before control goes back. The result is read before
                // that.
                dialog.reset();
                return result;
            };
        }
        script(pages);
        int32_t answer = 0;
        InputGeoTra(answer);
        EXPECT_EQ(answer, 1);
        std::vector<std::vector<int32_t>> played;
        for (const ExpectedPage& page : pages.playedPages()) {
            played.push_back(page.played);
        }
        return std::make_pair(played, TakeJobState());
    };
    // The run by the rules comes first and serves as the reference for the other.
    const auto byRules = road(false);
    const auto byMask = road(true);
    // Two masks, each opened twice because of the step back. The count proves that the robot
    // really played them.
    EXPECT_EQ(realMasks, 4);
    EXPECT_EQ(byMask.first, byRules.first);
    EXPECT_EQ(byMask.second, byRules.second) << JobStateDifferences(byRules.second, byMask.second);
}

// Times are printed and not checked against a limit, since they depend on the machine. The dialog
// is opened by hand because openOn also waits for the first focus, which would be counted in the
// time.
TEST_F(MaskDialog, TimedOpenAndRepaintOfAHundredRowsByTwentyColumns) {
    table(100, std::vector<ItemSpec>(20, {96011, 18100, 8, CellType::Real64, 8, -1203, 0}));
    for (int32_t r = 0; r < 100; ++r) {
        for (int32_t c = 0; c < 20; ++c) {
            put<double>(r, c, r * 1.5 + c);
        }
    }
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    // The first window of the process pays for the fonts and the style once: timed apart.
    double opened[2] = {0, 0};
    QImage painted;
    for (double& time : opened) {
        const auto start = Clock::now();
        dialog = std::make_unique<CZetMaskInputDlg>(nullptr, hooks);
        dialog->descriptor = &d;
        dialog->ResolveUnits();
        dialog->SetFlags(dialogflag::Simple);
        dialog->resize(1200, 800);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // grab renders the window at once into an image, so the time measured includes the
        // painting and not just the request for it.
        painted = dialog->grab().toImage(); // the dialog with its grid and headers
        time = milliseconds(start);
    }
    std::vector<double> repaints;
    for (int k = 0; k < 21; ++k) {
        const auto before = Clock::now();
        painted = grid()->viewport()->grab().toImage();
        repaints.push_back(milliseconds(before));
    }
    std::sort(repaints.begin(), repaints.end());
    // With 21 samples, sorted, the one at index 10 is the exact middle, and a single slow repaint
    // does not move it.
    const double median = repaints[repaints.size() / 2];
    const double worst = repaints.back();
    // A scroll to the end repaints every cell with new texts.
    const auto scrolled = Clock::now();
    grid()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    painted = grid()->viewport()->grab().toImage();
    const double scroll = milliseconds(scrolled);
    std::cout << "[ timing ] mask of 100 rows by 20 columns: opened and painted in " << opened[1]
              << " ms (the first window of the process " << opened[0]
              << " ms); repaint of the grid " << median << " ms (median of 21), at most " << worst
              << " ms; scroll to the end and "
              << "repaint " << scroll << " ms (" << grid()->navigation().visibleRows << " rows by "
              << grid()->navigation().visibleColumns << " columns shown)\n";
}

} // namespace
} // namespace ruv::test
