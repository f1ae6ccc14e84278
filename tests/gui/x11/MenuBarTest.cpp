// The "&Inserisci" and "&Analisi" popups driven as a user drives them, with mouse and keyboard
// events on the menu bar and its popups (Qt's own menus emit what they emit, hovers of the
// parent menus included), with the stand-in CAD program running. Skipped without a display.
#include "MenuDriver.h"

#include "core/Regions.h"
#include "frontend/ZetMaskInputDlg.h"
#include "model/InputDescriptor.h"
#include "model/LoadConditions.h"
#include "tests/drawing/DrawingFixture.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>

namespace ruv::test {
namespace {

class MenuBar : public MenuDriverFixture {
protected:
    void SetUp() override {
        MenuDriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Three spans under two load conditions and two combinations, analysed: the loads
        // sub-menu lists both conditions and the diagrams list both combinations.
        DrawingJob job = DrawingJobs()[1];
        job.checks = false;
        AnalyseJob(job);
        Document().resultsState = 2;
        answers.onDialog = [this](QDialog& dialog) {
            dialogTitles << dialog.windowTitle();
            masks += dynamic_cast<CZetMaskInputDlg*>(&dialog) != nullptr ? 1 : 0;
            return int(dialogresult::Cancel);
        };
    }
    QStringList dialogTitles;
    int masks = 0;
};

QStringList textsOf(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Inserisci > Carichi > Condizione separata 1 > Carichi aste rettilinee with the mouse: the
// mask of the first condition's bar loads opens, and each condition's item carries its own
// number.
TEST_F(MenuBar, LoadMaskOfTheFirstConditionOpensFromTheMouse) {
    QMenu* input = clickTop(menuwalk::InputPopup);
    ASSERT_NE(input, nullptr);
    QMenu* loads = clickSub(input, QStringLiteral("Carichi"));
    ASSERT_NE(loads, nullptr);
    EXPECT_EQ(textsOf(*loads), (QStringList{QStringLiteral("Condizione separata 1"),
                                            QStringLiteral("Condizione separata 2")}));
    QMenu* first = clickSub(loads, QStringLiteral("Condizione separata 1"));
    ASSERT_NE(first, nullptr);
    clickItem(first, QStringLiteral("Carichi aste rettilinee"));
    EXPECT_EQ(frame()->proceduralMenus().path().items(), (std::vector<uint32_t>{2, 11, 0, 16098}));
    EXPECT_EQ(masks, 1) << dialogTitles.join(u'|').toStdString();
    EXPECT_EQ(Interface().currentCombination, 1);

    // The second condition's nodal loads, by the keyboard this time.
    dialogTitles.clear();
    masks = 0;
    ASSERT_NE(keyTop(Qt::Key_I), nullptr);
    ASSERT_TRUE(keyTo(QStringLiteral("Carichi")));
    ASSERT_TRUE(keyTo(QStringLiteral("Condizione separata 2")));
    ASSERT_TRUE(keyTo(QStringLiteral("Carichi nodali"), true));
    EXPECT_EQ(frame()->proceduralMenus().path().items(), (std::vector<uint32_t>{2, 11, 1, 16094}));
    EXPECT_EQ(masks, 1) << dialogTitles.join(u'|').toStdString();
    EXPECT_EQ(Interface().currentCombination, 2);
}

// Analisi > Grafico sollecitazioni di taglio > Inviluppo risultante by the keyboard: the
// stand-in loads the shear envelope into its window (slot 11); the combination items of the
// sub-menu carry their own numbers.
TEST_F(MenuBar, ShearEnvelopeLoadsFromTheKeyboard) {
    newOps();
    QMenu* analysis = keyTop(Qt::Key_A);
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(keyTo(QStringLiteral("Grafico sollecitazioni di taglio")));
    QMenu* shear = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shear, nullptr);
    QStringList expected{QStringLiteral("Inviluppo risultante")};
    int32_t combinations = 0;
    GetNumCACV(combinations);
    ASSERT_GE(combinations, 2);
    for (int32_t k = 1; k <= combinations; ++k) {
        expected << QStringLiteral("Associazione di carico %1").arg(k);
    }
    EXPECT_EQ(textsOf(*shear), expected);
    ASSERT_TRUE(keyTo(QStringLiteral("Inviluppo risultante"), true));
    EXPECT_EQ(frame()->proceduralMenus().path().items(), (std::vector<uint32_t>{3, 11, 19101}));
    std::vector<std::string> loaded;
    for (int wait = 0; wait < 100 && loaded.empty(); ++wait) {
        settle(50);
        for (const std::string& line : newOps()) {
            if (line.rfind("20 11 ", 0) == 0) {
                loaded.push_back(line);
            }
        }
    }
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_GT(std::stoi(loaded[0].substr(6)), 0) << loaded[0]; // entities drawn

    // A combination's bending moments by the mouse.
    QMenu* moments = clickSub(clickTop(menuwalk::AnalysisPopup),
                              QStringLiteral("Grafico sollecitazioni flessionali"));
    ASSERT_NE(moments, nullptr);
    clickItem(moments, QStringLiteral("Associazione di carico 2"));
    EXPECT_EQ(frame()->proceduralMenus().path().items(), (std::vector<uint32_t>{3, 12, 19104}));
    EXPECT_EQ(Interface().currentCombination, 2);
    loaded.clear();
    for (int wait = 0; wait < 100 && loaded.empty(); ++wait) {
        settle(50);
        for (const std::string& line : newOps()) {
            if (line.rfind("20 15 ", 0) == 0) {
                loaded.push_back(line);
            }
        }
    }
    EXPECT_EQ(loaded.size(), 1u);
}

} // namespace
} // namespace ruv::test
