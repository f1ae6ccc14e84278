// The road of a new user: a two-span beam typed in a new document through the menus and their
// dialogs, which run for real (values typed with the keyboard into the fields and cells, check
// boxes and buttons clicked). So far the road reaches the beam's geometry.
#include "MenuDriver.h"

#include "core/PacketRows.h"
#include "core/records/SpanRecord.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/ZetDlgInputDlg.h"
#include "frontend/ZetMaskInputDlg.h"
#include "input/InputDescriptor.h"
#include "platform/qt/Dialog.h"

#include <QAbstractButton>
#include <QTimer>

#include <map>

namespace ruv::test {
namespace {

// The page id of a parameter page or mask (its caption id when it has none), 0 for others.
int32_t pageOf(QDialog& dialog) {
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

class BeamRoad : public MenuDriverFixture {
protected:
    using Script = std::function<void(QDialog&)>;

    void SetUp() override {
        MenuDriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Every dialog runs for real; the script of its page plays on it once it is up.
        answers.onDialog = [this](QDialog& dialog) -> int {
            if (auto* viewer = dynamic_cast<CErrorMessageDlg*>(&dialog)) {
                viewerTitles << viewer->windowTitle();
                viewerTexts << viewer->Text();
                return QDialog::Accepted;
            }
            const int32_t page = pageOf(dialog);
            pages.push_back(page);
            QTimer::singleShot(0, &dialog, [this, &dialog, page] {
                waitFor([&dialog] { return dialog.isVisible() && dialog.focusWidget(); });
                settle(150);
                const auto found = scripts.find(page);
                if (found != scripts.end()) {
                    found->second(dialog);
                    if (dialog.isVisible()) {
                        // Refused: what the page's check said is the failure's message.
                        ADD_FAILURE() << "page " << page
                                      << " stayed open: " << viewerTexts.join(u'|').toStdString();
                        pressCancel(dialog);
                    }
                } else {
                    ADD_FAILURE() << "no script for page " << page << " '"
                                  << dialog.windowTitle().toStdString() << "'";
                    pressCancel(dialog);
                }
            });
            return dialog.exec();
        };
    }

    static QWidget* control(QDialog& dialog, int id) {
        return dialog.findChild<QWidget*>(qt::Dialog::ObjectNameOf(id));
    }
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle(150); // a page that rebuilds itself does it on a 50 ms timer
    }
    // Item i (1-based) of a parameter page: its check box or radio clicked.
    static void clickItem(QDialog& dialog, int item) {
        QWidget* box = control(dialog, 2020 + item - 1);
        box = box ? box : control(dialog, 2040 + item - 1);
        ASSERT_NE(box, nullptr) << item;
        // On the box itself: the control is as wide as the page, its text is not.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        settle(150);
    }
    static bool checked(QDialog& dialog, int item) {
        auto* box = qobject_cast<QAbstractButton*>(control(dialog, 2020 + item - 1));
        return box && box->isChecked();
    }
    // Item i of a parameter page: a click into its field, the old text selected and the new
    // one typed, Tab to the next field.
    static void typeItem(QDialog& dialog, int item, const QString& text) {
        QWidget* edit = control(dialog, 2000 + item - 1);
        ASSERT_NE(edit, nullptr) << item;
        click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        settle(100);
    }
    // A cell of a mask (0-based): a click on the row's first cell, the arrow keys to the
    // column, the value typed (the first key opens the editor), Return.
    static void typeCell(QDialog& dialog, int row, int column, const QString& text) {
        auto* mask = dynamic_cast<CZetMaskInputDlg*>(&dialog);
        ASSERT_NE(mask, nullptr);
        CLVGridWnd* grid = mask->grid();
        grid->EnsureVisible(row, 0);
        const pagerules::GridRect r = grid->navigation().CellRect(row, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          QRect(r.x, r.y, r.width, r.height).center());
        settle(50);
        for (int presses = 0; presses < 12 && grid->navigation().currentColumn < column;
             ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        }
        ASSERT_EQ(grid->navigation().currentRow, row);
        ASSERT_EQ(grid->navigation().currentColumn, column);
        for (const QChar character : text) {
            QTest::keyClicks(QApplication::focusWidget(), QString(character));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle(100);
    }
    static void appendRows(QDialog& dialog, int count) {
        for (int k = 0; k < count; ++k) {
            click(control(dialog, maskctl::Plus));
        }
    }
    // The wizard's Avanti while it is enabled, else Fine; OK on a plain page.
    static void pressOn(QDialog& dialog) {
        for (const int id : {1007, 1008, 1004, maskctl::Ok}) {
            QWidget* button = control(dialog, id);
            if (button && button->isVisible() && button->isEnabled()) {
                click(button);
                return;
            }
        }
        ADD_FAILURE() << "no button to go on";
    }
    static void pressCancel(QDialog& dialog) {
        for (const int id : {1005, 1009, 1011}) {
            QWidget* button = control(dialog, id);
            if (button && button->isVisible()) {
                click(button);
                return;
            }
        }
        dialog.done(dialogresult::Cancel);
    }
    // An item of the Inserisci popup, through the menu bar.
    void input(const QString& item) {
        QMenu* popup = clickTop(menuwalk::InputPopup);
        ASSERT_NE(popup, nullptr);
        MenuDriverFixture::clickItem(popup, item);
    }

    std::map<int32_t, Script> scripts;
    std::vector<int32_t> pages;
    QStringList viewerTitles, viewerTexts;
};

TEST_F(BeamRoad, TypedThroughTheMenusAndTheirDialogs) {
    // The beam type as it is: standard.
    scripts[10120] = [](QDialog& d) { pressOn(d); };
    // Limit states, loads combined span by span, separate load conditions.
    scripts[10011] = [](QDialog& d) {
        clickItem(d, 3);
        clickItem(d, 8);
        if (checked(d, 18)) {
            clickItem(d, 18);
        }
        pressOn(d);
    };
    // Supports 30 cm wide.
    scripts[10046] = [](QDialog& d) {
        for (int row = 0; row < 3; ++row) {
            typeCell(d, row, 2, QStringLiteral("0.3"));
        }
        pressOn(d);
    };
    for (const int32_t page : {10431, 11006, 11022, 10067}) {
        scripts[page] = [](QDialog& d) { pressOn(d); };
    }
    // Two spans of 5 m on section A; A is 30 x 50.
    scripts[10045] = [](QDialog& d) {
        appendRows(d, 2);
        for (int row = 0; row < 2; ++row) {
            typeCell(d, row, 0, QStringLiteral("5"));
            typeCell(d, row, 4, QStringLiteral("A"));
        }
        pressOn(d);
    };
    scripts[10401] = [](QDialog& d) {
        clickItem(d, 3); // rectangular
        typeItem(d, 10, QStringLiteral("0.3"));
        typeItem(d, 11, QStringLiteral("0.5"));
        pressOn(d);
    };
    input(QStringLiteral("Seleziona tipo trave"));
    input(QStringLiteral("IMPOSTA CALCOLO TRAVE"));
    input(QStringLiteral("Geometria trave"));

    // What the pages wrote: two spans of 5 m on supports 30 cm wide.
    EXPECT_EQ(pages, (std::vector<int32_t>{10120, 10011, 10431, 11006, 11022, 10045, 10046, 10067,
                                           10401}));
    EXPECT_TRUE(viewerTexts.isEmpty()) << viewerTexts.join(u'|').toStdString();
    const auto spans = PacketRows<SpanRecord>::Stored();
    ASSERT_EQ(spans.count(), 2);
    for (int32_t row = 1; row <= 2; ++row) {
        const SpanRecord span = *spans.row(row);
        EXPECT_DOUBLE_EQ(span.length, 5.0) << row;
        EXPECT_DOUBLE_EQ(span.supportWidth, 0.3) << row;
    }
    GTEST_SKIP() << "not yet scripted beyond the beam geometry: materials by class (page "
                    "10231), the two load conditions, their associations and bar loads, "
                    "Calcolo + Verifica with the report against ruv_analyse and the support "
                    "moment, the print to PDF, save, close and reopen";
}

} // namespace
} // namespace ruv::test
