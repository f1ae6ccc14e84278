// The masks and parameter pages as a new user meets them through the menu bar: how large a
// mask opens, what the heading of the association masks says and that it stays in view while
// the coefficients are typed, and the keys of the pages: Return presses the button that goes
// on, Alt and a letter picks a radio.
#include "MenuDriver.h"

#include "analysis/ResultBlocks.h"
#include "core/DocumentBlock.h"
#include "core/Regions.h"
#include "entry/PrintSelection.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetMaskInputDlg.h"
#include "model/InputDescriptor.h"
#include "model/PrintWords.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/Dialog.h"
#include "report/TextHelpers.h"
#include "tests/support/BeamJob.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace ruv::test {
namespace {

// A cell's rectangle in the grid's viewport.
QRect cellRect(CLVGridWnd& grid, int32_t row, int32_t column) {
    const pagerules::GridRect r = grid.navigation().CellRect(row, column);
    return QRect(r.x, r.y, r.width, r.height);
}

class PagesAtFirstSight : public MenuDriverFixture {
protected:
    using Script = std::function<void(QDialog&)>;

    void SetUp() override {
        MenuDriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Two spans and two load conditions, as the masks before would have left them.
        BeamJob job;
        job.calcMethod = 2;
        PutBeamJob(job);
        answers.onDialog = [this](QDialog& dialog) -> int {
            if (qobject_cast<QPrintDialog*>(&dialog)) {
                ++printDialogs;
                return QDialog::Rejected;
            }
            if (dynamic_cast<CErrorMessageDlg*>(&dialog)) {
                return QDialog::Accepted; // a report: read elsewhere
            }
            const int32_t page = pageOf(dialog);
            pages.push_back(page);
            QTimer::singleShot(0, &dialog, [this, &dialog, page] {
                waitFor([&dialog] { return dialog.isVisible() && dialog.focusWidget(); });
                settle(150);
                if (script) {
                    script(dialog);
                }
                if (dialog.isVisible()) {
                    ADD_FAILURE() << "page " << page << " stayed open";
                    dialog.done(dialogresult::Cancel);
                }
            });
            return dialog.exec();
        };
    }

    static int32_t pageOf(QDialog& dialog) {
        const InputDescriptor* d = nullptr;
        if (auto* page = dynamic_cast<CZetDlgInputDlg*>(&dialog)) {
            d = page->descriptor;
        } else if (auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog)) {
            d = mask->descriptor;
        }
        if (!d) {
            return 0;
        }
        return (*d)[inputword::PageId] != 0 ? (*d)[inputword::PageId] : (*d)[inputword::CaptionId];
    }
    static QWidget* control(QDialog& dialog, int id) {
        return dialog.findChild<QWidget*>(qt::Dialog::ObjectNameOf(id));
    }
    static void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        ASSERT_NE(widget, nullptr);
        QTest::keyClick(widget, key, modifiers);
        settle(150); // a page that rebuilds itself does it on a 50 ms timer
    }
    // Return where the focus is, as the user presses it.
    static void pressReturn(QDialog& dialog) {
        QWidget* focused = QApplication::focusWidget();
        press(focused && focused->window() == &dialog ? focused : &dialog, Qt::Key_Return);
    }
    static void clickOn(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle(150);
    }
    // A cell of a mask (0-based) clicked, the text typed into its editor, Return.
    static void typeCell(QDialog& dialog, int row, int column, const QString& text) {
        auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog);
        ASSERT_NE(mask, nullptr);
        CLVGridWnd* grid = mask->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          cellRect(*grid, row, column).center());
        settle(50);
        ASSERT_EQ(grid->navigation().currentRow, row);
        ASSERT_EQ(grid->navigation().currentColumn, column);
        // Key by key to where the focus is: the first key opens the cell's editor.
        for (const QChar character : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(character));
        }
        pressReturn(dialog);
    }
    void openLoadsOfCondition1() {
        QMenu* loads = clickSub(clickTop(menuwalk::InputPopup), QStringLiteral("Carichi"));
        ASSERT_NE(loads, nullptr);
        QMenu* condition = clickSub(loads, QStringLiteral("Condizione separata 1"));
        ASSERT_NE(condition, nullptr);
        clickItem(condition, QStringLiteral("Carichi aste rettilinee"));
    }

    Script script;
    std::vector<int32_t> pages;
    int printDialogs = 0;
};

TEST_F(PagesAtFirstSight, TheLoadMaskOpensWithItsRowsInView) {
    bool looked = false;
    script = [&looked](QDialog& d) {
        auto* mask = dynamic_cast<CZetMaskInputDlg*>(&d);
        ASSERT_NE(mask, nullptr);
        CLVGridWnd* grid = mask->grid();
        // Five rows and the line of the "+" under the title and the column headings.
        EXPECT_GE(grid->viewport()->height(), 6 * grid->navigation().rowHeight)
            << mask->width() << "x" << mask->height();
        clickOn(control(d, maskctl::Plus));
        ASSERT_EQ(mask->rowCount(), 1);
        const QRect viewport = grid->viewport()->rect();
        for (int32_t column = 0; column < grid->navigation().Columns(); ++column) {
            const QRect cell = cellRect(*grid, 0, column);
            EXPECT_FALSE(cell.isEmpty()) << "column " << column;
            EXPECT_TRUE(viewport.contains(cell)) << "column " << column;
        }
        EXPECT_TRUE(control(d, maskctl::Plus)->isVisible());
        looked = true;
        clickOn(control(d, maskctl::Cancel));
    };
    openLoadsOfCondition1();
    EXPECT_TRUE(looked);
    EXPECT_EQ(pages, (std::vector<int32_t>{10021}));
}

TEST_F(PagesAtFirstSight, TheAssociationHeadingSaysWhatToTypeInEachModeAndStaysInView) {
    QString heading;
    script = [&heading](QDialog& d) {
        auto* mask = dynamic_cast<CZetMaskInputDlg*>(&d);
        ASSERT_NE(mask, nullptr);
        CLVGridWnd* grid = mask->grid();
        auto* title = mask->findChild<CLVLeftNumber*>(QStringLiteral("ctl3000"));
        ASSERT_NE(title, nullptr);
        heading = title->text;
        // The last coefficient typed and Return: the editor goes on to the description, and
        // the coefficients and the whole heading stay where they were.
        const QRect cell = cellRect(*grid, 0, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle(50);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        pressReturn(d);
        EXPECT_TRUE(grid->editing());
        EXPECT_EQ(grid->navigation().currentColumn, 3);
        EXPECT_EQ(grid->navigation().leftColumn, 0);
        EXPECT_TRUE(grid->viewport()->rect().contains(cellRect(*grid, 0, 0)));
        const QFontMetrics fm(title->font());
        for (const QString& line : title->text.split(QStringLiteral("\r\n"))) {
            EXPECT_LE(fm.horizontalAdvance(line), title->width()) << line.toStdString();
        }
        EXPECT_TRUE(title->isVisible());
        clickOn(control(d, maskctl::Cancel));
    };
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Associazioni di carico variabili"));
    EXPECT_EQ(pages, (std::vector<int32_t>{10029}));
    // What to type in each cell of this mask, for each combination mode.
    for (const char* words :
         {"Qui, per campata: condizione 1: 0", "variabili: il loro fattore (1,5)",
          "combinazioni dell'utente: lo stesso, condizione 1: 0"}) {
        EXPECT_TRUE(heading.contains(QString::fromUtf8(words))) << words << "\n"
                                                                << heading.toStdString();
    }
}

TEST_F(PagesAtFirstSight, TheBeamTypedAsTheHeadingSaysGivesTheHandSupportMoment) {
    // 4.5 + 6 + 4.5 m under g = 18 kN/m (condition 1) and q = 12 kN/m (condition 2), combined
    // span by span under limit states; the coefficients typed into the association masks as
    // the heading says: (1, 0) and (0, 1,5). Over an inner support the least moment has 1.0 g
    // on every span and 0.3 g + 1.5 q on the two spans beside it (three-moment equation):
    // -(2.84375 g + 3.18125 (0.3 g + 1.5 q)) = -125.62875 kN m.
    BeamJob job;
    job.spans = {4.5, 6.0, 4.5};
    job.calcMethod = 2;
    job.permanent = {0.0, 0.0};
    job.variable = {{0.0, 0.0}};
    for (int32_t member = 1; member <= 3; ++member) {
        job.loads.push_back({1, member, 18000.0});
        job.loads.push_back({2, member, 12000.0});
    }
    PutBeamJob(job);
    QStringList headings;
    script = [&headings](QDialog& d) {
        auto* mask = dynamic_cast<CZetMaskInputDlg*>(&d);
        ASSERT_NE(mask, nullptr);
        auto* title = mask->findChild<CLVLeftNumber*>(QStringLiteral("ctl3000"));
        ASSERT_NE(title, nullptr);
        headings << title->text;
        const bool permanent = pageOf(d) == 10028;
        typeCell(d, 0, 0, permanent ? QStringLiteral("1") : QStringLiteral("0"));
        typeCell(d, 0, 1, permanent ? QStringLiteral("0") : QStringLiteral("1,5"));
        clickOn(control(d, maskctl::Ok));
    };
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Associazioni di carico permanenti"));
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Associazioni di carico variabili"));
    EXPECT_EQ(pages, (std::vector<int32_t>{10028, 10029}));
    ASSERT_EQ(headings.size(), 2);
    // Each mask's heading says what it takes: 1,0 and 0 in the permanent one, 0 and 1,5 in the
    // variable one.
    for (const char* words :
         {"per campata: condizione 1: 1,0", "condizioni variabili: 0;",
          "combinazioni dell'utente: condizione 1: il suo fattore (1,3), variabili: 0."}) {
        EXPECT_TRUE(headings[0].contains(QString::fromUtf8(words))) << words;
    }
    for (const char* words : {"per campata: condizione 1: 0", "variabili: il loro fattore (1,5)"}) {
        EXPECT_TRUE(headings[1].contains(QString::fromUtf8(words))) << words;
    }
    script = nullptr;
    clickItem(clickTop(menuwalk::AnalysisPopup), QStringLiteral("Calcolo sollecitazioni"));
    const std::span<double> minima =
        StoredResultValues(result::EnvelopeMinimaId(result::MemberForces));
    ASSERT_EQ(minima.size(), 3u * 243u);
    // The moment at the end of span 1 and at the start of span 3 (kN m, to 0.01 as printed).
    const double overB = minima[0 * 243 + 2 * 81 + 80], overC = minima[2 * 243 + 2 * 81];
    EXPECT_NEAR(overB / 1000.0, -125.63, 0.005);
    EXPECT_NEAR(overC / 1000.0, -125.63, 0.005);
}

TEST_F(PagesAtFirstSight, AltAndALetterPicksABeamTypeAndReturnPressesOk) {
    script = [](QDialog& d) {
        auto* ok = qobject_cast<QPushButton*>(control(d, inputctl::Ok));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isDefault());
        // "Standard", "Trave con fori", "Travetti solaio classici", "... prefabbricati".
        press(d.focusWidget(), Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control(d, inputctl::Radio + 1));
        press(d.focusWidget(), Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control(d, inputctl::Radio + 3));
        press(d.focusWidget(), Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), control(d, inputctl::Radio + 2));
        auto* classic = qobject_cast<QAbstractButton*>(control(d, inputctl::Radio + 2));
        ASSERT_NE(classic, nullptr);
        EXPECT_TRUE(classic->isChecked());
        pressReturn(d);
    };
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Seleziona tipo trave"));
    EXPECT_EQ(pages, (std::vector<int32_t>{10120}));
    EXPECT_EQ(Document().block.BeamType, 2);
}

TEST_F(PagesAtFirstSight, TheHelpLineOfTheMaterialPagesShowsEveryHelpWhole) {
    int looked = 0;
    script = [&looked](QDialog& d) {
        auto* form = dynamic_cast<CZetDlgInputDlg*>(&d);
        ASSERT_NE(form, nullptr);
        if (pageOf(d) >= 10231 && pageOf(d) <= 10234) {
            pressReturn(d); // the class as it is
            return;
        }
        // The data set from a strength class: the page rebuilds itself.
        for (const int item : {4, 3}) {
            QWidget* box = control(d, inputctl::CheckBox + item - 1);
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            settle(200);
        }
        d.grab().save(QString::fromStdString(
            ScreenshotPath("material-page-" + std::to_string(looked) + ".png")));
        auto* line = form->ControlAs<QLabel>(inputctl::MessageLine);
        const QRect inside = line->contentsRect();
        const InputDescriptor& page = *form->descriptor;
        for (int32_t item = 1; item <= page[inputword::ItemCount]; ++item) {
            const QString help =
                qt::FromAnsi(LoadTextByCode(ItemWord(page, inputword::ItemHelpIds, item)));
            const QRect needed =
                QFontMetrics(line->font())
                    .boundingRect(QRect(0, 0, inside.width(), 100000), Qt::TextWordWrap, help);
            EXPECT_LE(needed.height(), inside.height()) << help.toStdString();
        }
        ++looked;
        // On to the steel page, then out.
        pressReturn(d);
    };
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Materiali"));
    EXPECT_GE(looked, 2);
}

TEST_F(PagesAtFirstSight, ReturnInAFieldOfThePrintWizardGoesOnToTheEnd) {
    script = [](QDialog& d) {
        const int32_t page = pageOf(d);
        if (page == 10120) {
            pressReturn(d); // a page confirmed: the views are refreshed and printing may begin
            return;
        }
        if (page == printpage::Graphs) {
            // The number of the load combination of the graphs, typed in its field.
            QWidget* field = control(d, inputctl::Edit + 4);
            clickOn(field);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QStringLiteral("1"));
        }
        const int onwards = page == printpage::Printer ? inputctl::PrintOk : inputctl::Next;
        auto* button = qobject_cast<QPushButton*>(control(d, onwards));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isDefault()) << page;
        pressReturn(d);
    };
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Seleziona tipo trave"));
    pages.clear();
    Interface().PrintSelection[printword::Combination] = 0;
    Interface().PrintSelection[printword::Structure] = 1; // something to print
    printFromTheMenu();
    EXPECT_EQ(pages, (std::vector<int32_t>{printpage::Reports, printpage::Graphs,
                                           printpage::Sections, printpage::Printer}));
    EXPECT_EQ(Interface().PrintSelection[printword::Combination], 1);
}

TEST_F(PagesAtFirstSight, PrintingNothingIsToldAndTheChoiceIsShownAgain) {
    // Nothing ticked, Return on every page: at the end the wizard says that nothing would be
    // printed and shows the last page of the choice again; Annulla there ends it, and no print
    // dialog opens.
    int choicePages = 0;
    script = [&choicePages](QDialog& d) {
        const int32_t page = pageOf(d);
        if (page == 10120) {
            pressReturn(d);
            return;
        }
        if (page == printpage::Sections && ++choicePages == 2) {
            clickOn(control(d, inputctl::WizardCancel));
            return;
        }
        pressReturn(d);
    };
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("Seleziona tipo trave"));
    pages.clear();
    answers.boxes.clear();
    Interface().PrintSelection.fill(0);
    printFromTheMenu();
    EXPECT_EQ(pages,
              (std::vector<int32_t>{printpage::Reports, printpage::Graphs, printpage::Sections,
                                    printpage::Printer, printpage::Sections}));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.startsWith(QStringLiteral("Nessuna pagina da stampare")))
        << answers.boxes[0].text.toStdString();
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(PagesAtFirstSight, ReturnOnAPageWithNothingToTypeGoesOn) {
    // Limit states with no moment option: the coefficients page of the settings has every
    // field greyed. Return goes on from every page, never back.
    QString focusedOnCoefficients;
    script = [&focusedOnCoefficients](QDialog& d) {
        if (pageOf(d) == 11006) {
            auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            focusedOnCoefficients = button ? QString(button->text()).remove(u'&') : QString();
        }
        pressReturn(d);
    };
    Document().block.GuardMoments = 0;
    Document().block.SupportMomentReduction = 0;
    Document().block.GuardCoeffAssigned = 0;
    Document().block.ReductionCoeffAssigned = 0;
    clickItem(clickTop(menuwalk::InputPopup), QStringLiteral("IMPOSTA CALCOLO TRAVE"));
    EXPECT_EQ(pages, (std::vector<int32_t>{10011, 10431, 11006, 11022}));
    EXPECT_TRUE(focusedOnCoefficients.startsWith(QStringLiteral("Avanti")))
        << focusedOnCoefficients.toStdString();
}

} // namespace
} // namespace ruv::test
