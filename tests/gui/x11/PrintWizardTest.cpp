// The print-selection wizard as a user leaves it: File > Stampa... from the menu bar, each of
// its pages run for real and answered by mouse, key or the window's close. No page holds the
// user, and a print with nothing chosen leads back to the choice.
#include "MenuDriver.h"

#include "core/Regions.h"
#include "entry/PrintSelection.h"
#include "frontend/PrintCommands.h"
#include "frontend/ZetDlgInputDlg.h"
#include "platform/qt/Dialog.h"

#include <QPrintDialog>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace ruv::test {
namespace {

// How a page is left.
enum class Leave { Next, Ok, Escape, Close };

// One entry for each wizard page that came up, in the order shown, so entry i is the page that
// script[i] answered.
struct SeenPage {
    int32_t page = 0;
    bool backOffered = false; // "< Indietro" shown and enabled
};

class PrintWizard : public MenuDriverFixture {
protected:
    void SetUp() override {
        MenuDriverFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // checked here before the fixture is used further.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        answers.onDialog = [this](QDialog& dialog) -> int {
            // The print dialog is counted and rejected without being run, so a count of zero
            // proves the wizard never got as far as printing.
            if (qobject_cast<QPrintDialog*>(&dialog) != nullptr) {
                ++printDialogs;
                return QDialog::Rejected;
            }
            auto* page = dynamic_cast<CZetDlgInputDlg*>(&dialog);
            if (page == nullptr || page->descriptor == nullptr) {
                ADD_FAILURE() << "not a page of the wizard: " << dialog.windowTitle().toStdString();
                return QDialog::Rejected;
            }
            const int32_t id = (*page->descriptor)[inputword::PageId];
            // Queued before exec(), which blocks: the dialog's own event loop fires the timer and
            // answers the page from inside. With the dialog as context, the call is dropped if the
            // dialog is destroyed first.
            QTimer::singleShot(0, &dialog, [this, &dialog, id] { answer(dialog, id); });
            return dialog.exec();
        };
    }
    void TearDown() override {
        Interface().PrintSelection.fill(0);
        MenuDriverFixture::TearDown();
    }
    void endStartup() {
        frame()->FrameMessage(framemsg::Deactivate, 0);
        frame()->FrameMessage(framemsg::Activate, 0);
        settle(100);
    }
    static QWidget* button(QDialog& dialog, int id) {
        return dialog.findChild<QWidget*>(qt::Dialog::ObjectNameOf(id));
    }
    // A button that exists but is hidden or greyed counts as not offered.
    static bool offered(QDialog& dialog, int id) {
        QWidget* b = button(dialog, id);
        return b != nullptr && b->isVisible() && b->isEnabled();
    }
    static void click(QDialog& dialog, int id) {
        QWidget* b = button(dialog, id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    void answer(QDialog& dialog, int32_t id) {
        // Escape goes to the focused control, so the page must be the active window and not merely
        // visible.
        waitFor([&dialog] { return dialog.isVisible() && dialog.isActiveWindow(); });
        settle(100);
        // Recorded before the page is left, so seen.size() already counts this page: on the third
        // page it is 3 and script[2] applies. A page beyond the script gets Escape, which keeps an
        // unexpected one from blocking the test.
        seen.push_back({id, offered(dialog, inputctl::Back)});
        const Leave how = seen.size() <= script.size() ? script[seen.size() - 1] : Leave::Escape;
        switch (how) {
        case Leave::Next:
            click(dialog, inputctl::Next);
            return;
        case Leave::Ok:
            click(dialog, inputctl::PrintOk);
            return;
        case Leave::Escape:
            // To the focused control, as the key goes.
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
            break;
        case Leave::Close:
            // As the window manager's close button asks it.
            dialog.windowHandle()->close();
            break;
        }
        // Reached only after Escape or Close; Next and Ok return above. A page still up after two
        // seconds is a failure, and its cancel button is then clicked so that exec() can return
        // and the test can end.
        if (!waitFor([&dialog] { return !dialog.isVisible(); }, 2000)) {
            ADD_FAILURE() << "page " << id << " stays up";
            click(dialog, offered(dialog, inputctl::PrintCancel) ? inputctl::PrintCancel
                                                                 : inputctl::WizardCancel);
        }
    }

    std::vector<Leave> script;
    std::vector<SeenPage> seen;
    int printDialogs = 0;
};

TEST_F(PrintWizard, NothingToPrintLeadsBackToTheChoiceWithIndietro) {
    endStartup();
    Interface().PrintSelection.fill(0);
    // Three Next lead to the printer page, seen[3]. Ok there with nothing selected raises the box,
    // and the wizard returns with a fifth page, seen[4], which Escape leaves.
    script = {Leave::Next, Leave::Next, Leave::Next, Leave::Ok, Leave::Escape};
    answers.boxes.clear();
    printFromTheMenu();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.startsWith(QStringLiteral("Nessuna pagina da stampare")));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[3].page, printpage::Printer);
    // After the box: the last page of the choice, whence Indietro leads to the others.
    EXPECT_EQ(seen[4].page, printpage::Sections);
    EXPECT_TRUE(seen[4].backOffered);
    EXPECT_EQ(printDialogs, 0);
}

TEST_F(PrintWizard, EscapeAndTheCloseButtonAreAnnullaOnEveryPage) {
    endStartup();
    // In the order Next leads through them, so page k is reached after k Next.
    const std::vector<int32_t> pages = {printpage::Reports, printpage::Graphs, printpage::Sections,
                                        printpage::Printer};
    for (const Leave how : {Leave::Escape, Leave::Close}) {
        for (std::size_t k = 0; k < pages.size(); ++k) {
            SCOPED_TRACE((how == Leave::Escape ? "Escape on page " : "close on page ") +
                         std::to_string(pages[k]));
            Interface().PrintSelection.fill(0);
            // One item is chosen so that a wizard that wrongly went on would have something to
            // print, and a lost selection would show against the copy taken below.
            Interface().PrintSelection[printword::BeamData] = 1;
            const auto before = Interface().PrintSelection;
            // For k = 2 the script is Next, Next, then the way out: three pages are seen and the
            // last is Sections. A fourth would mean the cancel was taken as going on.
            script.assign(k, Leave::Next);
            script.push_back(how);
            seen.clear();
            printDialogs = 0;
            printFromTheMenu();
            ASSERT_EQ(seen.size(), k + 1);
            EXPECT_EQ(seen[k].page, pages[k]);
            EXPECT_EQ(printDialogs, 0) << "the wizard went on to print";
            EXPECT_EQ(Interface().PrintSelection, before);
            EXPECT_FALSE(frame()->printing().lastPrinted());
        }
    }
}

} // namespace
} // namespace ruv::test
