// The "&Inserisci" and "&Analisi" popups filled from the data side's trees, and the road of a
// command chosen in them: output file, busy state, the entry, the refresh and the viewer.
#include "GuiFixture.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "frontend/CadLink.h"
#include "frontend/ErrorMessageDlg.h"
#include "frontend/ProceduralMenus.h"
#include "frontend/ViewRequestWords.h"
#include "frontend/ZetView.h"
#include "tests/drawing/DrawingFixture.h"

#include <QMenu>

#include <filesystem>

namespace ruv::test {
namespace {

// Drives the two popups by emitting the signals Qt sends when a user opens, hovers and picks, then
// compares what reached the CAD link, the viewer dialog and the document. SetUp starts the
// application and puts in place the dialog answer that records viewer titles and texts. A test
// usually runs putJob, then open, openSub for a nested popup, and choose; the order matters
// because opening fills the entries and builds the path a command is resolved by. The lists of CAD
// calls and viewers only grow, so a test clears what earlier steps left before the action it
// measures.
class ProceduralMenusTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        main = frame();
        // Each dialog is answered Accepted, viewer or not, so no modal loop waits for a user. Only
        // a CErrorMessageDlg leaves a trace, and it adds to both lists at once: the same index in
        // each means the same dialog.
        answers.onDialog = [&](QDialog& dialog) {
            if (auto* viewer = dynamic_cast<CErrorMessageDlg*>(&dialog)) {
                viewerTitles << viewer->windowTitle();
                viewerTexts << viewer->Text();
            }
            return int(QDialog::Accepted);
        };
    }
    // Opens a popup of the menu bar as the user does (mouse or keyboard alike).
    QMenu* open(int index) {
        // The index is not range-checked. The tests use 2 for the input popup and 3 for the
        // analysis popup. Emitting aboutToShow runs the connected fill without putting a window on
        // the screen.
        QMenu* popup = main->Popups()[index];
        emit popup->aboutToShow();
        return popup;
    }
    // Gives null when the text is not found or the action has no sub-popup, so callers assert on
    // the result. The opener is hovered before its sub-popup is told to show, as with a real
    // mouse, and the path gains its second element on this road.
    QMenu* openSub(QMenu* popup, const QString& text) {
        QAction* action = find(popup, text);
        if (action == nullptr || action->menu() == nullptr) {
            return nullptr;
        }
        emit popup->hovered(action);
        emit action->menu()->aboutToShow();
        return action->menu();
    }
    // Compares the whole text, exactly and including case, and returns the first match. Null is a
    // useful answer too: one test relies on it to show that an entry is not listed.
    static QAction* find(QMenu* popup, const QString& text) {
        for (QAction* action : popup->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // The assertion leaves only this helper, not the calling test, which goes on with its own
    // checks. Hovering comes before the trigger so that the chosen entry is the current one when
    // its command runs.
    void choose(QMenu* popup, const QString& text) {
        QAction* action = find(popup, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        emit popup->hovered(action);
        action->trigger();
    }
    // The three-span job of the drawing tests, whose checks pass: put in, no results yet.
    void putJob() {
        DrawingJob job = DrawingJobs()[1];
        job.checks = false;
        job.bars = {StraightBars(false, 0.05, 14.0, 5, 0.020, 0.22),
                    StraightBars(true, 0.05, 14.0, 5, 0.020, 0.22)};
        AnalyseJob(job);
        // Set after AnalyseJob so that the document counts as having no results. Tests that need
        // results set the state to 2 after calling putJob.
        Document().resultsState = 0;
        // Viewers recorded while the job was being prepared are dropped; otherwise the later check
        // for exactly one viewer would count them.
        viewerTitles.clear();
        viewerTexts.clear();
    }
    CZetMainFrame* main = nullptr;
    QStringList viewerTitles, viewerTexts;
};

// The menu bar lets the user open both popups from the start: a greyed or empty popup would
// never reach the fill at its opening.
TEST_F(ProceduralMenusTest, BothPopupsCanBeOpenedFromTheMenuBar) {
    for (const int index : {2, 3}) {
        QMenu* popup = main->Popups()[index];
        EXPECT_TRUE(popup->menuAction()->isEnabled()) << index;
        EXPECT_TRUE(popup->menuAction()->isVisible()) << index;
        // No aboutToShow is emitted in this test: the popup needs a visible action before its
        // first fill, not because of it.
        bool anyVisible = false;
        for (QAction* action : popup->actions()) {
            anyVisible = anyVisible || action->isVisible();
        }
        EXPECT_TRUE(anyVisible) << index;
    }
}

TEST_F(ProceduralMenusTest, PopupsShowTheTreesAtEachOpening) {
    QMenu* analysis = open(3);
    QStringList texts;
    for (QAction* action : analysis->actions()) {
        // Separators become a dash, so one string comparison covers order, grouping and wording,
        // and a failure prints the whole menu.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts.join(u'|').toStdString(),
              "Progetto armature|-|Calcolo sollecitazioni|Calcolo + Verifica|-|Visualizza dati|"
              "Visualizza risultati|Visualizza dati e risultati|-|Disegno trave|"
              "Grafico struttura deformata|Grafico sollecitazioni di taglio|"
              "Grafico sollecitazioni flessionali");
    EXPECT_FALSE(find(analysis, QStringLiteral("Visualizza risultati"))->isEnabled());
    EXPECT_TRUE(find(analysis, QStringLiteral("Calcolo + Verifica"))->isEnabled());
    EXPECT_FALSE(find(analysis, QStringLiteral("Calcolo + Verifica"))->statusTip().isEmpty());
    EXPECT_EQ(find(analysis, QStringLiteral("Finto")), nullptr);

    // After an analysis the result items are enabled at the next opening, and a diagram's
    // sub-popup holds the envelope and one item per combination.
    putJob();
    Document().resultsState = 2;
    analysis = open(3);
    EXPECT_TRUE(find(analysis, QStringLiteral("Visualizza risultati"))->isEnabled());
    QMenu* shear = openSub(analysis, QStringLiteral("Grafico sollecitazioni di taglio"));
    ASSERT_NE(shear, nullptr);
    // One envelope plus one item for each of the job's two combinations makes three.
    ASSERT_EQ(shear->actions().size(), 3);
    EXPECT_EQ(shear->actions()[0]->text(), QStringLiteral("Inviluppo risultante"));
    // The path holds the popup's index and then the opener's position, counted from zero with
    // separators included: in the list compared above, "Grafico sollecitazioni di taglio" is at
    // 11.
    EXPECT_EQ(main->proceduralMenus().path().items(), (std::vector<uint32_t>{3, 11}));

    QMenu* input = open(2);
    EXPECT_EQ(input->actions()[0]->text(), QStringLiteral("Nome documento"));
    // Opening another popup starts the path afresh; nothing of the earlier 3, 11 may remain.
    EXPECT_EQ(main->proceduralMenus().path().items(), (std::vector<uint32_t>{2}));
}

TEST_F(ProceduralMenusTest, CalcoloPiuVerificaRoad) {
    putJob();
    cad->calls.clear();
    bool drawingThere = false;
    cad->onCall = [&](const CadCall& call) {
        if (call.op == cadop::LoadDrawing) {
            // The file has to be looked for during the call, because it is deleted before the
            // command returns.
            drawingThere = std::filesystem::exists(call.block.c_str());
        }
    };
    choose(open(3), QStringLiteral("Calcolo + Verifica"));
    // The callback holds a reference to a local variable of this test, so it must be removed
    // before that variable goes out of scope.
    cad->onCall = nullptr;
    EXPECT_TRUE(drawingThere);
    // Busy state encloses the whole command, the drawing is loaded and placed between Deactivate
    // and Activate, and the modal pair encloses the viewer. On failure the last message box is
    // printed, since it usually tells why the road stopped early.
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::BusyOn, cadop::Deactivate,
                                                cadop::LoadDrawing, cadop::Place, cadop::Activate,
                                                cadop::ModalOn, cadop::ModalOff, cadop::BusyOff}))
        << (answers.boxes.empty() ? std::string() : answers.boxes.back().text.toStdString());
    for (const CadCall& call : cad->calls) {
        if (call.op == cadop::LoadDrawing || call.op == cadop::Place ||
            call.op == cadop::Activate) {
            EXPECT_EQ(call.lparam, 12) << call.op;
        }
    }
    ASSERT_EQ(viewerTitles.size(), 1) << viewerTitles.join(u'|').toStdString();
    EXPECT_EQ(viewerTitles[0], QStringLiteral("Visualizzazione risultati"));
    EXPECT_TRUE(viewerTexts[0].contains(QString::fromUtf16(Interface().banner)));
    EXPECT_EQ(main->views()[0]->captionId(), 10053);
    EXPECT_EQ(Document().resultsState, 6);
    // The temporary files are gone.
    const std::string load = cad->calls[2].block;
    EXPECT_FALSE(std::filesystem::exists(load.c_str()));
}

TEST_F(ProceduralMenusTest, FailedCheckRoadRefreshesNothing) {
    // A new document has no spans: the check fails and shows its findings.
    Document().block.SettingsConfirmed = 1;
    cad->calls.clear();
    // Boxes may already have been answered before the command, so only growth from this count is
    // evidence of findings.
    const int32_t boxesBefore = static_cast<int32_t>(answers.boxes.size());
    choose(open(3), QStringLiteral("Calcolo + Verifica"));
    // The findings are shown inside the modal bracket; nothing is drawn.
    EXPECT_EQ(cad->ops(), (std::vector<int32_t>{cadop::BusyOn, cadop::ModalOn, cadop::ModalOff,
                                                cadop::BusyOff}));
    // The findings may arrive in a message box or in the viewer; either satisfies the test,
    // provided that no viewer bears the results title.
    EXPECT_TRUE(static_cast<int32_t>(answers.boxes.size()) > boxesBefore ||
                !viewerTitles.isEmpty());
    for (const QString& title : viewerTitles) {
        EXPECT_NE(title, QStringLiteral("Visualizzazione risultati"));
    }
}

TEST_F(ProceduralMenusTest, GraphItemsDrawInTheirSlotsWithTheirCaptions) {
    putJob();
    Document().resultsState = 2;
    struct Case {
        const char* opener;
        int item;
        int32_t slot;
        int32_t caption;
    };
    // Item 0 is the envelope, 1 and 2 are combinations. In each row the caption is the slot plus
    // 10041, for example 11 gives 10052; slot 12 with caption 10053 in the calculation test fits
    // the same pattern.
    const Case cases[] = {{"Grafico sollecitazioni di taglio", 0, 11, 10052},
                          {"Grafico struttura deformata", 2, 13, 10054},
                          {"Grafico sollecitazioni flessionali", 1, 15, 10056}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        cad->calls.clear();
        // The popup is opened anew on each pass, so the path starts from the menu bar again and
        // the sub-popup is the one belonging to this fill.
        QMenu* sub = openSub(open(3), QString::fromUtf8(c.opener));
        ASSERT_NE(sub, nullptr);
        choose(sub, sub->actions()[c.item]->text());
        EXPECT_EQ(cad->count(cadop::LoadDrawing), 1);
        for (const CadCall& call : cad->calls) {
            if (call.op == cadop::LoadDrawing || call.op == cadop::Activate) {
                EXPECT_EQ(call.lparam, c.slot);
            }
        }
        EXPECT_EQ(main->views()[0]->captionId(), c.caption);
        // The list is not cleared between passes, so a viewer opened by an earlier graph would
        // fail here too.
        EXPECT_TRUE(viewerTitles.isEmpty());
    }
    // Read once after the loop, when the last case has chosen item 1.
    EXPECT_EQ(Interface().currentCombination, 1);
}

TEST_F(ProceduralMenusTest, PathOutsideTheTwoPopupsDoesNothing) {
    // Leaves the path in popup 0, outside the two procedural ones. The calls are cleared only
    // afterwards, so the check sees just what RunCommand caused.
    emit main->Popups()[0]->aboutToShow();
    cad->calls.clear();
    main->RunCommand(16004);
    EXPECT_TRUE(cad->calls.empty());
}

TEST_F(ProceduralMenusTest, InputItemRunsItsPageAndShowsTheBeam) {
    putJob();
    cad->calls.clear();
    // "Nome documento" cancelled: the beam drawing is regenerated all the same.
    choose(open(2), QStringLiteral("Nome documento"));
    // The beam has its own operation, LoadBeamDrawing, distinct from the LoadDrawing used for
    // results and graphs.
    EXPECT_EQ(cad->count(cadop::LoadBeamDrawing), 1);
    EXPECT_EQ(main->views()[0]->captionId(), 10012);
}

} // namespace
} // namespace ruv::test
