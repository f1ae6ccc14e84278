// The texts of the stirrup zones on the beam sheet: every zone keeps its label and spacing, in
// its own box or moved onto a line over or under its row, above its zone; none overlaps another
// text or is crossed by a drawn line (the support axes, the boxes, the chains).
#include "drawing/BeamDrawing.h"
#include "model/TitleBlockGetters.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/BeamSheetFixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace ruv {
namespace {

using drawfile::Bounds;
using drawfile::Entity;
using drawfile::EntityKind;

Bounds boundsOf(const Entity& e) {
    return drawfile::PenEntityBounds(e, graphickind::BeamDrawing);
}

bool overlap(const Bounds& a, const Bounds& b) {
    constexpr double e = 1e-9;
    return a.minX < b.maxX - e && b.minX < a.maxX - e && a.minY < b.maxY - e && b.minY < a.maxY - e;
}

bool inside(const Bounds& inner, const Bounds& outer) {
    constexpr double e = 1e-9;
    return inner.minX >= outer.minX - e && inner.maxX <= outer.maxX + e &&
           inner.minY >= outer.minY - e && inner.maxY <= outer.maxY + e;
}

// Whether the segment passes through the inside of the box (Liang-Barsky).
bool cuts(drawfile::Vector2 a, drawfile::Vector2 b, const Bounds& box) {
    constexpr double e = 1e-9;
    double t0 = 0.0;
    double t1 = 1.0;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double low[2] = {box.minX + e - a.x, box.minY + e - a.y};
    const double high[2] = {box.maxX - e - a.x, box.maxY - e - a.y};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0.0) {
            if (low[k] > 0.0 || high[k] < 0.0) {
                return false;
            }
            continue;
        }
        double ta = low[k] / d[k];
        double tb = high[k] / d[k];
        if (ta > tb) {
            std::swap(ta, tb);
        }
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    return t0 < t1;
}

// A zone's texts: its label and, at the same anchor, its spacing.
struct Group {
    const Entity* label;
    const Entity* spacing;
    Bounds bounds;
};

struct Sheet {
    std::vector<Bounds> boxes; // the zone boxes, in the order drawn
    std::vector<Group> groups;
};

Sheet zonesOf(const std::vector<Entity>& d) {
    Sheet sheet;
    for (const Entity& e : d) {
        const Bounds b = boundsOf(e);
        if (e.kind == EntityKind::Polyline && e.colour == 22 && e.style == 2 && e.closed == 1 &&
            e.tail.size() == 4 && test::Near(b.maxY - b.minY, 0.25)) {
            sheet.boxes.push_back(b);
        }
    }
    for (const Entity& label : d) {
        if (label.kind != EntityKind::Text || label.style != 6 || label.alignment != 8) {
            continue;
        }
        for (const Entity& spacing : d) {
            if (spacing.kind == EntityKind::Text && spacing.style == 6 && spacing.alignment == 2 &&
                test::Near(spacing.x, label.x) && test::Near(spacing.y, label.y)) {
                Bounds b = boundsOf(label);
                b.include(boundsOf(spacing));
                sheet.groups.push_back({&label, &spacing, b});
                break;
            }
        }
    }
    return sheet;
}

// A zone's texts may stand for it: in its box, or outside every box reaching over its middle.
bool standsFor(const Group& g, const Bounds& box, const std::vector<Bounds>& boxes) {
    if (inside(g.bounds, box)) {
        return true;
    }
    const double middle = (box.minX + box.maxX) / 2;
    return g.bounds.minX <= middle && g.bounds.maxX >= middle &&
           std::none_of(boxes.begin(), boxes.end(),
                        [&](const Bounds& b) { return overlap(g.bounds, b); });
}

// Each box matched with texts of its own, no texts serving two boxes (augmenting paths).
bool everyZoneHasItsTexts(const Sheet& s) {
    std::vector<int> owner(s.groups.size(), -1);
    std::function<bool(int, std::vector<bool>&)> assign = [&](int box, std::vector<bool>& seen) {
        for (std::size_t g = 0; g < s.groups.size(); ++g) {
            if (seen[g] ||
                !standsFor(s.groups[g], s.boxes[static_cast<std::size_t>(box)], s.boxes)) {
                continue;
            }
            seen[g] = true;
            if (owner[g] < 0 || assign(owner[g], seen)) {
                owner[g] = box;
                return true;
            }
        }
        return false;
    };
    for (std::size_t b = 0; b < s.boxes.size(); ++b) {
        std::vector<bool> seen(s.groups.size(), false);
        if (!assign(static_cast<int>(b), seen)) {
            ADD_FAILURE() << "zone " << b << " from " << s.boxes[b].minX << " to "
                          << s.boxes[b].maxX << " has no texts of its own";
            return false;
        }
    }
    return true;
}

class StirrupZoneTexts : public test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        DocumentRegionDefaults();
        DefaultTitlePackets();
    }

    // The zone texts against every other text and every drawn line of the sheet.
    static void expectClear(const std::vector<Entity>& d, const Sheet& s) {
        for (const Group& g : s.groups) {
            for (const Entity* part : {g.label, g.spacing}) {
                const Bounds mine = boundsOf(*part);
                const std::string name(part->text.begin(), part->text.end());
                for (const Entity& e : d) {
                    if (&e == g.label || &e == g.spacing) {
                        continue;
                    }
                    if (e.kind == EntityKind::Text || e.kind == EntityKind::Dimension) {
                        EXPECT_FALSE(overlap(mine, boundsOf(e)))
                            << name << " at " << part->x << ", " << part->y << " meets "
                            << std::string(e.text.begin(), e.text.end()) << " at " << e.x << ", "
                            << e.y;
                    }
                    if (e.kind == EntityKind::Line || e.kind == EntityKind::Polyline) {
                        const std::vector<drawfile::Vector2> p = drawfile::AbsolutePoints(e);
                        for (std::size_t k = 1; k < p.size(); ++k) {
                            EXPECT_FALSE(cuts(p[k - 1], p[k], mine))
                                << name << " at " << part->x << ", " << part->y
                                << " is crossed by a line from " << p[k - 1].x << ", " << p[k - 1].y
                                << " to " << p[k].x << ", " << p[k].y;
                        }
                    }
                }
            }
        }
    }
};

// Short cantilevers at either end of the beam, their zones in one row with the span's (as the
// design aligns them), and a dense row where other stirrups' boxes lie over the first's: the
// sides of their boxes run through each other's, and one text is wider than the cantilever.
TEST_F(StirrupZoneTexts, EveryZoneKeepsItsTextsClearOfLinesAndTexts) {
    using test::SheetSpan;
    using test::SheetStirrup;
    const auto column = [](double length, std::u16string label) {
        return SheetSpan{length, SectionRecord::TypeRectangle, 0.3, 0.6, 0,
                         0,      SpanRecord::SupportColumn,    0.3, 0.0, label,
                         false};
    };
    const auto freeEnd = [](double length, std::u16string label) {
        return SheetSpan{length, SectionRecord::TypeRectangle, 0.3, 0.6, 0,
                         0,      SpanRecord::SupportFree,      0.0, 0.0, label,
                         false};
    };
    const std::vector<double> threeSpacings{0.075, 0.125, 0.075};
    const std::vector<double> fiveSpacings{0.3, 0.3, 0.3, 0.3, 0.25};
    struct Case {
        const char* name;
        std::vector<SheetSpan> spans;
        std::vector<SheetStirrup> stirrups;
    };
    const Case cases[] = {
        {"a 1.2 m cantilever last, three zones",
         {column(5.0, u"A"), column(1.2, u"B"), freeEnd(0, u"")},
         {{u"S1", {1.175, 2.35, 1.175}, {0.1, 0.2, 0.1}, 0.15, u""},
          {u"S1", {0.2625, 0.525, 0.2625}, threeSpacings, 5.15, u"ALLINEA=1"}}},
        {"a 1.5 m cantilever first, five zones",
         {freeEnd(1.5, u""), column(5.0, u"A"), column(0, u"B")},
         {{u"S1", {0.2, 0.2, 0.55, 0.2, 0.2}, {0.3, 0.3, 0.3, 0.3, 0.3}, 0.0, u""},
          {u"S1", {0.75, 0.75, 1.7, 0.75, 0.75}, fiveSpacings, 1.65, u"ALLINEA=1"}}},
        {"a 1.6 m cantilever last, three zones",
         {column(4.0, u"A"), column(1.6, u"B"), freeEnd(0, u"")},
         {{u"S1", {0.925, 1.85, 0.925}, {0.1, 0.2, 0.1}, 0.15, u""},
          {u"S1", {0.3625, 0.725, 0.3625}, threeSpacings, 4.15, u"ALLINEA=1"}}},
        {"three 0.3 m zones in a row before two long ones",
         {column(10.0, u"A"), column(0, u"B")},
         {{u"S1", {0.3, 0.3, 0.3, 1.5, 1.8}, {0.03, 0.3, 0.08, 0.3, 0.1}, 0.15, u""}}},
        {"dense: a 1.2 m cantilever of five zones with a second stirrup over it, a third over "
         "the span's first zones",
         {column(5.0, u"A"), column(1.2, u"B"), freeEnd(0, u"")},
         {{u"S1", {0.6, 0.6, 2.3, 0.6, 0.6}, {0.075, 0.125, 0.2, 0.125, 0.075}, 0.15, u""},
          {u"S1", {0.18, 0.18, 0.51, 0.18}, {0.05, 0.075, 0.125, 0.075}, 5.15, u"ALLINEA=1"},
          {u"S2", {0.3, 0.45}, {0.1, 0.125}, 5.3, u"ALLINEA=1", 1, 0.010},
          {u"S3", {1.85}, {0.2}, 0.15, u"ALLINEA=1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PutSheetSpans(c.spans);
        test::PutSheetStirrups(c.stirrups);
        const std::vector<Entity> d = entities(200);
        const Sheet s = zonesOf(d);
        std::size_t zones = 0;
        for (const SheetStirrup& st : c.stirrups) {
            zones += st.lengths.size();
        }
        EXPECT_EQ(s.boxes.size(), zones);
        EXPECT_EQ(s.groups.size(), zones);
        EXPECT_TRUE(everyZoneHasItsTexts(s));
        expectClear(d, s);
    }
}

// The rich job: two stirrups on one row (the second over the first span), zones of 0.6 and
// 0.8 m too short for their texts beside one that holds them.
TEST_F(StirrupZoneTexts, TheRichSheetKeepsEveryZonesTexts) {
    test::PutRichSheetJob();
    const std::vector<Entity> d = entities(200);
    const Sheet s = zonesOf(d);
    EXPECT_EQ(s.boxes.size(), 9u);
    EXPECT_EQ(s.groups.size(), 9u);
    EXPECT_TRUE(everyZoneHasItsTexts(s));
    expectClear(d, s);
}

} // namespace
} // namespace ruv
