// The beam drawing's blocks (elevation, bar details, sections, steel schedule, legend, title
// block) measured from the entities the drawing writes: on the sheets no two of them meet and
// none crosses the sheet's frame, for a short, a mid and the largest beam; on the unbounded
// single sheet they stand apart.
#include "drawing/BeamDrawing.h"
#include "drawing/format/EntityBounds.h"
#include "model/TitleBlockGetters.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/BeamSheetFixture.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace ruv {
namespace {

using drawfile::Bounds;
using drawfile::Entity;
using drawfile::EntityKind;

constexpr double Tolerance = 1e-6;

bool meet(const Bounds& a, const Bounds& b) {
    return a.valid && b.valid && a.minX < b.maxX - Tolerance && b.minX < a.maxX - Tolerance &&
           a.minY < b.maxY - Tolerance && b.minY < a.maxY - Tolerance;
}

bool within(const Bounds& inner, const Bounds& outer) {
    return inner.minX >= outer.minX - Tolerance && inner.maxX <= outer.maxX + Tolerance &&
           inner.minY >= outer.minY - Tolerance && inner.maxY <= outer.maxY + Tolerance;
}

std::string describe(const Bounds& b) {
    return "[" + std::to_string(b.minX) + ", " + std::to_string(b.minY) + " .. " +
           std::to_string(b.maxX) + ", " + std::to_string(b.maxY) + "]";
}

// A sheet: its outer frame and the inner one, as drawn.
struct Sheet {
    Bounds outer;
    Bounds inner;
};

bool frameRectangle(const Entity& e, int32_t colour) {
    return e.kind == EntityKind::Polyline && e.closed == 1 && e.colour == colour &&
           e.tail.size() == 4;
}

// The parts of box 1 a sheet holds, told apart by the order the elevation draws them in:
// the outline, chains, bars and stirrup rows; the bar details from a detailed bar (line style
// 4); the support labels and axes; then the sections, until the next stretch's outline (an
// open outline polyline) or its stirrup rows (a band may start with them: boxes 0.25 high,
// whole or cut where the stretch ends) start again.
enum class Part { Elevation, Details, Axes, Sections };

std::map<Part, std::vector<Entity>> partsOfBeam(const std::vector<Entity>& box) {
    std::map<Part, std::vector<Entity>> parts;
    Part part = Part::Elevation;
    for (const Entity& e : box) {
        const bool axis =
            (e.kind == EntityKind::Line && e.colour == 21 && e.style == 5) ||
            (e.kind == EntityKind::Text && e.colour == 25 && e.style == 1 && e.alignment == 4);
        const bool outlinePen = e.kind == EntityKind::Polyline && e.colour == 22 && e.style == 2;
        const drawfile::Bounds b = drawfile::PenEntityBounds(e, 200);
        const bool outline = outlinePen && (e.closed == 0 || b.maxY - b.minY <= 0.25 + 1e-9);
        const bool detail =
            e.kind == EntityKind::Polyline && e.style == 4 && (e.colour == 11 || e.colour == 18);
        // A band carried to a further sheet may start with the details.
        if (axis) {
            part = Part::Axes;
        } else if (detail) {
            part = Part::Details;
        } else if (part == Part::Axes || part == Part::Sections) {
            part = outline ? Part::Elevation : Part::Sections;
        }
        parts[part].push_back(e);
    }
    return parts;
}

class SheetBlocks : public test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        DocumentRegionDefaults();
        DefaultTitlePackets();
        Document().steelSpecificWeight = 77000.0;
        Document().drawingPurpose = 0;
    }
    static SheetLayout layout() { return test::StoredSheetLayout(); }
    static void putLayout(const SheetLayout& l) { test::PutSheetLayout(l); }
    // The drawing with only box k shown (every box keeps its page, so the layout's sheets
    // stay where they are); k < 0 shows every box.
    std::vector<Entity> drawnWith(const SheetLayout& all, int32_t k) {
        SheetLayout l = all;
        for (int32_t j = 0; j < SheetLayout::BoxCount; ++j) {
            if (k >= 0 && j != k) {
                l.boxes[j].flags &= ~SheetBox::FlagDraw;
            }
        }
        putLayout(l);
        std::vector<Entity> drawn = entities(200);
        putLayout(all);
        return drawn;
    }
    // Frames first, in pairs: the outer sheet and its inner frame.
    static std::vector<Sheet> sheetsOf(const std::vector<Entity>& drawn, std::size_t& frames) {
        std::vector<Sheet> sheets;
        frames = 0;
        while (frames + 1 < drawn.size() && frameRectangle(drawn[frames], 21) &&
               frameRectangle(drawn[frames + 1], 23)) {
            sheets.push_back({drawfile::PenEntityBounds(drawn[frames], 200),
                              drawfile::PenEntityBounds(drawn[frames + 1], 200)});
            frames += 2;
        }
        return sheets;
    }
    // The sheet whose outer frame holds the middle of the bounds.
    static int32_t sheetOf(const std::vector<Sheet>& sheets, const Bounds& b) {
        const double x = (b.minX + b.maxX) / 2;
        for (std::size_t k = 0; k < sheets.size(); ++k) {
            if (x >= sheets[k].outer.minX && x <= sheets[k].outer.maxX) {
                return static_cast<int32_t>(k);
            }
        }
        return -1;
    }
    // Writes the drawing where RUV_SHEET_DUMP names a folder, to be painted by drawing2png.
    void keep(const std::string& name) {
        if (const char* folder = std::getenv("RUV_SHEET_DUMP")) {
            std::ofstream(std::string(folder) + "/" + name + ".dis", std::ios::binary) << draw(200);
        }
    }

    // Every block of every sheet inside the sheet's inner frame, and no two blocks of one sheet
    // meeting.
    void checkPaged(const std::string& name) {
        Document().block.PagedDrawing = 1;
        keep(name + "-paged");
        const SheetLayout all = layout();
        const std::vector<Entity> whole = drawnWith(all, -1);
        std::size_t frames = 0;
        const std::vector<Sheet> sheets = sheetsOf(whole, frames);
        ASSERT_FALSE(sheets.empty());
        for (std::size_t k = frames; k < whole.size(); ++k) {
            const Bounds b = drawfile::PenEntityBounds(whole[k], 200);
            const int32_t sheet = sheetOf(sheets, b);
            ASSERT_GE(sheet, 0) << "entity " << k << " off every sheet " << describe(b);
            EXPECT_TRUE(within(b, sheets[static_cast<std::size_t>(sheet)].inner))
                << name << ": entity " << k << " " << describe(b) << " crosses the frame of sheet "
                << sheet + 1;
        }
        // Blocks per sheet: each box drawn alone, box 1 parted into its blocks.
        std::map<int32_t, std::vector<std::pair<std::string, Bounds>>> blocks;
        // The layout's sheets: those a box names.
        std::size_t layoutSheets = 0;
        for (int32_t p = 1; p <= 3; ++p) {
            bool named = false;
            for (const SheetBox& box : all.boxes) {
                named = named || box.pageNumber == p;
            }
            layoutSheets += named ? 1 : 0;
        }
        std::size_t sheetCount = layoutSheets;
        const char* boxNames[] = {"elevation", "schedule", "legend", "title block"};
        for (int32_t k = 0; k < SheetLayout::BoxCount; ++k) {
            const std::vector<Entity> drawn = drawnWith(all, k);
            std::size_t skip = 0;
            const std::vector<Sheet> own = sheetsOf(drawn, skip);
            const std::vector<Entity> box(drawn.begin() + static_cast<std::ptrdiff_t>(skip),
                                          drawn.end());
            std::map<std::string, std::vector<Entity>> named;
            if (k == SheetLayout::BoxBeam) {
                for (const auto& [part, list] : partsOfBeam(box)) {
                    static const char* partNames[] = {"elevation", "details", "axes", "sections"};
                    if (part != Part::Axes) {
                        named[partNames[static_cast<int>(part)]] = list;
                    }
                }
            } else {
                named[boxNames[k]] = box;
            }
            for (const auto& [label, list] : named) {
                std::map<int32_t, Bounds> perSheet;
                for (const Entity& e : list) {
                    const Bounds b = drawfile::PenEntityBounds(e, 200);
                    const int32_t sheet = sheetOf(own, b);
                    perSheet[sheet].include(b);
                }
                for (const auto& [sheet, b] : perSheet) {
                    const bool further = sheet >= static_cast<int32_t>(layoutSheets);
                    blocks[further ? 1000 * (k + 1) + sheet : sheet].push_back({label, b});
                }
            }
            sheetCount += own.size() - layoutSheets;
        }
        // Each further sheet holds one box: the whole drawing has them all, one after another.
        EXPECT_EQ(sheets.size(), sheetCount) << name;
        for (const auto& [sheet, list] : blocks) {
            for (std::size_t a = 0; a < list.size(); ++a) {
                for (std::size_t b = a + 1; b < list.size(); ++b) {
                    EXPECT_FALSE(meet(list[a].second, list[b].second))
                        << name << ", sheet " << sheet << ": " << list[a].first << " "
                        << describe(list[a].second) << " meets " << list[b].first << " "
                        << describe(list[b].second);
                }
            }
        }
    }

    // On the single sheet: the boxes side by side, told apart by what each draws first.
    void checkSingle(const std::string& name) {
        Document().block.PagedDrawing = 0;
        keep(name + "-single");
        const std::vector<Entity> whole = entities(200);
        std::map<std::string, std::vector<Entity>> named;
        std::string box = "beam";
        for (const Entity& e : whole) {
            if (box == "beam" && e.kind == EntityKind::Line && e.colour == 22 &&
                std::fabs(e.tail[0].x - 9.0) < Tolerance && e.tail[0].y == 0.0) {
                box = "schedule";
            } else if (e.kind == EntityKind::Text && e.text.starts_with(u"CALCESTRUZZO")) {
                box = "legend";
            } else if (box == "legend" && frameRectangle(e, 25)) {
                box = "title block";
            }
            named[box].push_back(e);
        }
        std::vector<std::pair<std::string, Bounds>> blocks;
        for (const auto& [label, list] : named) {
            if (label == "beam") {
                for (const auto& [part, entities] : partsOfBeam(list)) {
                    static const char* partNames[] = {"elevation", "details", "axes", "sections"};
                    if (part != Part::Axes) {
                        blocks.push_back({partNames[static_cast<int>(part)],
                                          drawfile::PenBounds(entities, 200)});
                    }
                }
            } else {
                blocks.push_back({label, drawfile::PenBounds(list, 200)});
            }
        }
        EXPECT_EQ(blocks.size(), 6u) << name;
        for (std::size_t a = 0; a < blocks.size(); ++a) {
            for (std::size_t b = a + 1; b < blocks.size(); ++b) {
                EXPECT_FALSE(meet(blocks[a].second, blocks[b].second))
                    << name << ": " << blocks[a].first << " " << describe(blocks[a].second)
                    << " meets " << blocks[b].first << " " << describe(blocks[b].second);
            }
        }
    }
};

TEST_F(SheetBlocks, ShortMidAndLargestBeamKeepTheirBlocksApartAndInsideTheFrame) {
    for (int32_t spans : {3, 8, SpanRecord::MaxSpans}) {
        SCOPED_TRACE(spans);
        test::PutLargestSheetJob(spans);
        test::PutMaterialNames(u"Calcestruzzo [C25/30]", u"Acciaio [B450C]");
        const std::string name = "spans-" + std::to_string(spans);
        checkPaged(name);
        checkSingle(name);
    }
}

} // namespace
} // namespace ruv
