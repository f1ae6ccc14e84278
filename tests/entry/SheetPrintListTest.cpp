// The print list of a beam drawing on sheets: every sheet the whole drawing takes is listed
// once, the further sheets right after the page they continue, each through that page's
// window; and each listed sheet draws its own stretch, the last span's bar marks included.
#include "drawing/BeamDrawing.h"
#include "drawing/Drawings.h"
#include "entry/PrintList.h"
#include "model/TextByCode.h"
#include "model/TitleBlockGetters.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/BeamSheetFixture.h"
#include "tests/support/PrintListWalk.h"

#include <algorithm>
#include <set>
#include <string>

namespace ruv {
namespace {

using drawfile::Entity;
using drawfile::EntityKind;

using Listed = test::ListedPage;

bool frameRectangle(const Entity& e, int32_t colour) {
    return e.kind == EntityKind::Polyline && e.closed == 1 && e.colour == colour &&
           e.tail.size() == 4;
}

// The sheets drawn: the frames come first, the outer one and the inner one of each sheet.
int32_t framesOf(const std::vector<Entity>& drawn) {
    std::size_t k = 0;
    while (k + 1 < drawn.size() && frameRectangle(drawn[k], 21) &&
           frameRectangle(drawn[k + 1], 23)) {
        k += 2;
    }
    return static_cast<int32_t>(k / 2);
}

std::u16string wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

class SheetPrintList : public test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        DocumentRegionDefaults();
        DefaultTitlePackets();
        Document().steelSpecificWeight = 77000.0;
        installed = InstalledPrintListServices();
        PrintListServices services = installed;
        services.selection = [](int32_t& confirmed) { confirmed = 1; };
        services.reportHeading = nullptr;
        services.dataReport = nullptr;
        services.resultsReport = nullptr;
        services.sheetLayout = GetCartPC;
        services.titleTexts = GetCartTC;
        services.furtherSheets = BeamFurtherSheets;
        InstallPrintListServices(services);
        Interface().PrintSelection = {};
        Interface().PrintSelection[printword::BeamDrawing] = 1;
        Document().block.PagedDrawing = 1;
    }
    void TearDown() override {
        InstallPrintListServices(installed);
        DrawingTest::TearDown();
    }

    static std::vector<Listed> walk() { return test::WalkPrintList(); }

    // The bars of the last span get marks of their own: "U1", "U2"...
    static std::vector<std::u16string> markLastSpan(int32_t spans) {
        beamdrawing::BarList list = beamdrawing::ReadBarList();
        std::vector<std::u16string> marks;
        for (RebarRecord& bar : list.records) {
            if (bar.transverseReferenceSpan == spans) {
                const std::u16string mark = u"U" + wide(std::to_string(marks.size() + 1));
                std::fill(std::begin(bar.label), std::end(bar.label), u'\0');
                std::copy(mark.begin(), mark.end(), bar.label);
                marks.push_back(mark);
            }
        }
        test::PutList(list.records);
        ArmGeometryStore();
        return marks;
    }

    PrintListServices installed;
};

TEST_F(SheetPrintList, EverySheetIsListedAfterItsPageAndDrawsItsStretch) {
    // The short beam (two spans) fits its pages: listed exactly as the layout's pages.
    for (const int32_t spans : {2, SpanRecord::MaxSpans}) {
        SCOPED_TRACE(spans);
        if (spans == 2) {
            test::PutRichSheetJob();
            test::PutTitleTexts(100.0);
        } else {
            test::PutLargestSheetJob(spans);
        }
        test::PutMaterialNames(u"Calcestruzzo [C25/30]", u"Acciaio [B450C]");
        const std::vector<std::u16string> marks = markLastSpan(spans);
        ASSERT_FALSE(marks.empty());
        const SheetLayout layout = test::StoredSheetLayout();
        const std::vector<Listed> pages = walk();
        ASSERT_FALSE(pages.empty());

        // Every sheet of the whole drawing is one listed page.
        const std::vector<Entity> whole = entities(200);
        EXPECT_EQ(static_cast<int32_t>(pages.size()), framesOf(whole));
        // A mark of the elevation's bar details is written smaller than the schedule's.
        double detailSize = 1e300;
        double scheduleSize = 0.0;
        for (const Entity& e : test::TextsOf(whole, marks.front())) {
            detailSize = std::min(detailSize, e.size);
            scheduleSize = std::max(scheduleSize, e.size);
        }
        ASSERT_LT(detailSize, scheduleSize);
        int32_t layoutPage = 0;
        int32_t furtherCount = 0;
        std::set<std::u16string> markedOnFurther;
        for (const Listed& p : pages) {
            EXPECT_EQ(p.flag, 1);
            EXPECT_DOUBLE_EQ(p.scale, spans == 2 ? 1.0 / 100.0 : 1.0 / 50.0);
            const int32_t sheet = p.kind - 200;
            if (sheet <= 3) {
                EXPECT_GT(sheet, layoutPage) << "the layout's pages in order";
                layoutPage = sheet;
                EXPECT_EQ(p.slot, 1 + sheet);
                EXPECT_EQ(p.title, 15060 + sheet);
            } else {
                ++furtherCount;
                // After its page, through its page's window, numbered as the drawing does.
                EXPECT_EQ(p.slot, 1 + layoutPage);
                const bool continuesBeam =
                    layout.boxes[SheetLayout::BoxBeam].pageNumber == layoutPage;
                const bool continuesSchedule =
                    layout.boxes[SheetLayout::BoxSteelSchedule].pageNumber == layoutPage;
                EXPECT_TRUE(continuesBeam || continuesSchedule);
                EXPECT_LE(p.kind, graphickind::BeamFurtherSheetLast);
                EXPECT_EQ(p.title, textcode::BeamSheet + sheet);
                char16_t text[64] = {};
                GetTextByCode(p.title, text, 64);
                EXPECT_EQ(std::u16string(text),
                          u"Disegno trave foglio " + wide(std::to_string(sheet)));
            }
            // Each listed page draws one sheet.
            const std::vector<Entity> drawn = entities(p.kind);
            EXPECT_EQ(framesOf(drawn), 1) << p.kind;
            if (sheet > 3) {
                for (const std::u16string& mark : marks) {
                    for (const Entity& e : test::TextsOf(drawn, mark)) {
                        if (test::Near(e.size, detailSize)) {
                            markedOnFurther.insert(mark);
                        }
                    }
                }
            }
        }
        if (spans == 2) {
            EXPECT_EQ(furtherCount, 0);
        } else {
            EXPECT_GT(furtherCount, 0);
            // The rest of the beam reaches paper: each bar of the last span is detailed on a
            // further sheet.
            EXPECT_EQ(markedOnFurther.size(), marks.size());
        }
    }
}

} // namespace
} // namespace ruv
