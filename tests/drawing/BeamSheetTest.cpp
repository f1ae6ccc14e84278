// The beam drawing read back from its binary drawing file: the sheet and its pages, the
// elevation and its chains, the stirrup rows, the bar details, the steel schedule, the title
// block and legend and the cross sections, each against the numbers the drawing must show.
#include "drawing/BeamDrawing.h"
#include "model/TitleBlockGetters.h"
#include "tests/drawing/DrawingFixture.h"
#include "tests/support/BeamSheetFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>

namespace ruv {
namespace {

using drawfile::Entity;
using drawfile::EntityKind;
using test::Near;
using test::SheetSpan;

// Deletes a packet only after finding it, so a test may drop one that was never stored or that an
// earlier case has already removed.
void dropPacket(int32_t id) {
    int32_t size = 0, rows = 0, extra = 0;
    if (BoxPacketControl(size, rows, id, extra) != nullptr) {
        BoxPacketDelete(id);
    }
}

// Common ground of the beam sheet tests: each starts from default regions and title packets and
// has no spans until it stores some. The helpers then search the list of entities read back from
// the drawing, by kind, colour, style, text or alignment.
class BeamSheet : public test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        DocumentRegionDefaults();
        DefaultTitlePackets();
    }
    // One span of 5 m, 0.3 x 0.5, between zero-width free supports.
    static void plainSpan(double length = 5.0) {
        // A beam of n spans is stored as n + 1 rows, since each row carries the support at its
        // left. The last row has no length or section and only closes the beam with support B.
        test::PutSheetSpans({{length, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                              SpanRecord::SupportFree, 0.0, 0.0, u"A", false},
                             {0, 0, 0, 0, 0, 0, SpanRecord::SupportFree, 0.0, 0.0, u"B", false}});
    }
    static SheetLayout layout() { return test::StoredSheetLayout(); }
    static void putLayout(const SheetLayout& l) { test::PutSheetLayout(l); }
    // Gives copies in the order in which they were drawn. Tests depend on that order: the first
    // dimension is the chain of support faces, the second the chain of axes, the last the one
    // under the stirrup rows.
    static std::vector<Entity> ofKind(const std::vector<Entity>& all, EntityKind kind) {
        std::vector<Entity> found;
        std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                     [&](const Entity& e) { return e.kind == kind; });
        return found;
    }
    // Distances of a dimension chain.
    static std::vector<double> distances(const Entity& e) {
        // Differences between neighbouring points, so n points give n - 1 distances and a chain
        // with fewer than two points gives none. Only x is read; the height chain of a section
        // still yields its 1.25, as its points run along the chain itself.
        std::vector<double> d;
        for (std::size_t k = 1; k < e.tail.size(); ++k) {
            d.push_back(e.tail[k].x - e.tail[k - 1].x);
        }
        return d;
    }
    // The sheet frames: closed colour-21 rectangles wider than 10 units.
    static std::vector<Entity> frames(const std::vector<Entity>& all) {
        std::vector<Entity> found;
        for (const Entity& e : ofKind(all, EntityKind::Polyline)) {
            // The limit on the width is 15, which works for sheets at 1:50: the A3 frame is 0.42 x
            // 50 = 21 wide and passes, the title block's frame in the same colour is 0.2 x 50 = 10
            // wide and does not. The count of points is tested before the first one is read.
            if (e.colour == 21 && e.closed == 1 && e.tail.size() == 4 && e.tail[0].x > 15) {
                found.push_back(e);
            }
        }
        return found;
    }
    // Returns the first match as a pointer into the caller's list, or null. The list must be kept
    // in a variable as long as the pointer is used.
    static const Entity* text(const std::vector<Entity>& all, std::u16string_view t) {
        for (const Entity& e : all) {
            if (e.kind == EntityKind::Text && e.text == t) {
                return &e;
            }
        }
        return nullptr;
    }
    // A text drawn with the given alignment.
    static const Entity* aligned(const std::vector<Entity>& all, std::u16string_view t,
                                 int32_t alignment) {
        // The same words may be drawn in several places. Alignment tells them apart: 8 for the
        // label of a stirrup row, 5 for the mark inside a bubble, 8 and 2 for the labels left and
        // right in a section.
        for (const Entity& e : all) {
            if (e.kind == EntityKind::Text && e.text == t && e.alignment == alignment) {
                return &e;
            }
        }
        return nullptr;
    }
    // Works on absolute points, since an entity's tail is stored relative to its origin. Without
    // points the result is the largest double.
    static double lowestY(const Entity& e) {
        double y = std::numeric_limits<double>::max();
        for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
            y = std::min(y, p.y);
        }
        return y;
    }
};

// ---- Sheet and pages

TEST_F(BeamSheet, PagesFramesAndBoxes) {
    // Each case changes a copy of the layout, stores it and draws one form: 200 is the whole
    // sheet, 201 to 203 a single page. The frames expected are given by their left edges. The last
    // field says whether anything at all is drawn, which differs from the frames when the frame
    // flag is clear.
    struct Case {
        const char* name;
        std::function<void(SheetLayout&)> change;
        int32_t kind;
        std::vector<double> frameX; // origins of the outer frames drawn
        bool anything;
    };
    // The schedule beside the beam: a box the layout puts over another goes to a sheet of
    // its own.
    const auto pages13 = [](SheetLayout& l) {
        // Pages 1 and 3 are used and page 2 is empty. An empty page takes no place in the whole
        // sheet: page 3 lies directly beside page 1, at 21 for the frame plus a gap of 0.5, so at
        // 21.5.
        l.boxes[0].pageNumber = 1;
        l.boxes[1].pageNumber = 1;
        l.boxes[1].x = 0.2;
        l.boxes[2].pageNumber = 3;
        l.boxes[3].pageNumber = 3;
    };
    // A hidden box still makes its page count as used, so page 2 gets a frame and page 3 moves on
    // to 43.0, twice 21.5. A page drawn alone always starts at 0. With both boxes of page 3 sent
    // to page 7, only the frame of page 1 is left.
    const Case cases[] = {
        {"default sheet", [](SheetLayout&) {}, 200, {0.0, 21.5}, true},
        {"pages 1 and 3", pages13, 200, {0.0, 21.5}, true},
        {"page 2 holds nothing", pages13, 202, {}, false},
        {"page 3 alone", pages13, 203, {0.0}, true},
        {"hidden box on page 2",
         [&](SheetLayout& l) {
             pages13(l);
             l.boxes[2].pageNumber = 2;
             l.boxes[2].flags = 0;
         },
         200,
         {0.0, 21.5, 43.0},
         true},
        {"hidden box on page 2 alone",
         [&](SheetLayout& l) {
             pages13(l);
             l.boxes[2].pageNumber = 2;
             l.boxes[2].flags = 0;
         },
         202,
         {0.0},
         true},
        {"frame flag clear",
         [&](SheetLayout& l) {
             pages13(l);
             l.flags = 0;
         },
         200,
         {},
         true},
        // An imported layout may name a page outside 1-3: that box and its page are left out.
        {"box on page 7",
         [&](SheetLayout& l) {
             pages13(l);
             l.boxes[3].pageNumber = 7;
             l.boxes[2].pageNumber = 7;
         },
         200,
         {0.0},
         true},
    };
    plainSpan();
    Document().block.PagedDrawing = 1;
    // Kept so that every case starts from the same layout; otherwise the changes of one case would
    // carry over into the next.
    const SheetLayout original = layout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetLayout l = original;
        c.change(l);
        putLayout(l);
        const std::vector<Entity> sheet = entities(c.kind);
        EXPECT_EQ(!sheet.empty(), c.anything);
        const std::vector<Entity> found = frames(sheet);
        ASSERT_EQ(found.size(), c.frameX.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_NEAR(found[k].x, c.frameX[k], 1e-9);
            EXPECT_NEAR(found[k].y, 0.0, 1e-9);
            // The default A3 sheet at 1:50.
            EXPECT_NEAR(found[k].tail[0].x, 21.0, 1e-9);
            EXPECT_NEAR(found[k].tail[1].y, 14.85, 1e-9);
        }
    }
    // With the frames off the title block still lies on page 3's origin.
    SheetLayout l = original;
    pages13(l);
    l.flags = 0;
    putLayout(l);
    const std::vector<Entity> sheet = entities(200);
    const Entity* scale = text(sheet, u"1 : 50");
    ASSERT_NE(scale, nullptr);
    // The text lies 0.31 x 50 = 15.5 from the origin of its page, and that origin is still 21.5
    // without a frame: x is 37. The place of a page therefore does not depend on its frame being
    // drawn.
    EXPECT_NEAR(scale->x, 21.5 + (0.21 + 0.1) * 50, 1e-9);
}

TEST_F(BeamSheet, NoSpansDrawNothingAndTheSingleFormIgnoresThePage) {
    // Nothing has been stored as spans yet, so this must come before plainSpan().
    for (int32_t kind : {200, 201, 202, 203}) {
        EXPECT_TRUE(entities(kind).empty()) << kind;
    }
    plainSpan();
    Document().block.PagedDrawing = 0;
    const std::string whole = draw(200);
    // Keeps the byte comparisons below from passing merely because all the drawings are next to
    // empty.
    EXPECT_GT(whole.size(), 12u);
    for (int32_t kind : {201, 202, 203}) {
        EXPECT_EQ(draw(kind), whole) << kind;
    }
    // Only 0 and 1 are known forms of the sheet; another value draws nothing.
    Document().block.PagedDrawing = 2;
    EXPECT_TRUE(entities(200).empty());
}

// A scale that is not a positive number is taken as 25, and the boxes drawn at the paper
// scale leave the coordinate scale at 1.
TEST_F(BeamSheet, DrawingScaleOfZeroNegativeOrNotANumberCountsAs25) {
    // Four scales that cannot be used and one good one, 100, which shows that the fallback does
    // not catch valid scales as well. Infinity counts as unusable too, although it is greater than
    // zero.
    plainSpan();
    for (double scale : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 100.0}) {
        SCOPED_TRACE(scale);
        test::PutTitleTexts(scale);
        const std::vector<Entity> sheet = entities(200);
        const double n = scale == 100.0 ? 100.0 : 25.0;
        const std::u16string expected = n == 100.0 ? u"1 : 100" : u"1 : 25";
        EXPECT_NE(text(sheet, expected), nullptr);
        // The title block's frame: 200 x 72 mm on paper.
        bool block = false;
        // The frame has a fixed size on paper, so its size in the drawing follows the scale really
        // used: 5 x 1.8 at 25 and 20 x 7.2 at 100. This catches a scale that is corrected in the
        // written text but not in the geometry.
        for (const Entity& e : ofKind(sheet, EntityKind::Polyline)) {
            block = block || (e.colour == 21 && e.tail.size() == 4 && Near(e.tail[0].x, 0.2 * n) &&
                              Near(e.tail[1].y, 0.072 * n));
        }
        EXPECT_TRUE(block);
        // The drawing state is shared, so a factor left behind by one box would enlarge whatever
        // is drawn next.
        EXPECT_EQ(TheDrawState().coordinateScale, 1.0);
        EXPECT_EQ(TheDrawState().textSize, 1.0);
    }
}

// ---- Elevation and chains

TEST_F(BeamSheet, OutlineChainsSupportsAndAxes) {
    // The expected values are the distances in the two chains, first between support faces, then
    // between axes, and the x at which the axis chain starts. The first axis is at x = 0, so a
    // column 0.3 wide reaches from -0.15 to 0.15 and the clear span to a zero-width support at 5.0
    // is 4.85. The last member holds checks that belong to one case alone.
    struct Case {
        const char* name;
        std::vector<SheetSpan> spans;
        double endLeft;
        std::vector<double> faces;
        std::vector<double> axes;
        double axesStart;
        std::function<void(const std::vector<Entity>&)> more;
    };
    const SheetSpan freeEnd{0, 0, 0, 0, 0, 0, SpanRecord::SupportFree, 0.0, 0.0, u"B", false};
    const SheetSpan column{5.0,  SectionRecord::TypeRectangle, 0.3, 0.5, 0,
                           0,    SpanRecord::SupportColumn,    0.3, 0.0, u"A",
                           false};
    // Break lines are the lines of style 6. A column that goes on below the drawing gets one; free
    // and beam supports get none.
    const auto breakLines = [](const std::vector<Entity>& d) {
        std::vector<Entity> found;
        for (const Entity& e : d) {
            if (e.kind == EntityKind::Line && e.style == 6) {
                found.push_back(e);
            }
        }
        return found;
    };
    // With the beam end 0.2 beyond the column, the face chain gains a piece of 0.2 and both chains
    // start at -0.35. With -0.1 the beam begins inside the support, so the first piece shrinks
    // from 0.3 to 0.2 while the axis chain still starts at the outer face. At the step the second
    // support is 0.4 wide: 5 - 0.15 - 0.2 = 4.65 and 4 - 0.2 = 3.8.
    const Case cases[] = {
        {"one span, zero-width supports",
         {{5.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0, SpanRecord::SupportFree, 0.0, 0.0,
           u"A", false},
          freeEnd},
         0.0,
         {5.0},
         {5.0},
         0.0,
         [&](const std::vector<Entity>& d) { EXPECT_TRUE(breakLines(d).empty()); }},
        {"column stub and break line",
         {column, freeEnd},
         0.0,
         {0.3, 4.85},
         {0.15, 5.0},
         -0.15,
         [&](const std::vector<Entity>& d) {
             const std::vector<Entity> lines = breakLines(d);
             ASSERT_EQ(lines.size(), 1u);
             // The line is 0.8 long and centred on the axis, from -0.4 to 0.4.
             EXPECT_NEAR(lines[0].x, -0.4, 1e-9);
             EXPECT_NEAR(lines[0].y, -2.5, 1e-9); // 0.5 below the bottom edge
             EXPECT_NEAR(lines[0].tail[0].x, 0.8, 1e-9);
         }},
        {"beam support 0.3 high",
         {{5.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0, SpanRecord::SupportBeam, 0.3, -0.3,
           u"A", false},
          freeEnd},
         0.0,
         {0.3, 4.85},
         {0.15, 5.0},
         -0.15,
         [&](const std::vector<Entity>& d) {
             EXPECT_TRUE(breakLines(d).empty());
             // The top edge rises 0.3 over the support.
             const std::vector<Entity> polylines = ofKind(d, EntityKind::Polyline);
             // The top edge is the first polyline drawn. The list is kept in a variable because
             // this reference points into it. The beam's top lies at -1.5, so a support 0.3 higher
             // reaches -1.2.
             const Entity& top = polylines.front();
             double highest = -10;
             for (const drawfile::Vector2& p : drawfile::AbsolutePoints(top)) {
                 highest = std::max(highest, p.y);
             }
             EXPECT_NEAR(highest, -1.2, 1e-9);
         }},
        {"beam end 0.2", {column, freeEnd}, 0.2, {0.2, 0.3, 4.85}, {0.35, 5.0}, -0.35, {}},
        {"beam end -0.1 inside the support",
         {column, freeEnd},
         -0.1,
         {0.2, 4.85},
         {0.15, 5.0},
         -0.15,
         [&](const std::vector<Entity>& d) {
             // The beam starts 0.1 right of the support's outer face.
             const std::vector<Entity> polylines = ofKind(d, EntityKind::Polyline);
             EXPECT_NEAR(polylines.front().x, -0.05, 1e-9);
         }},
        {"step at the shallower span",
         {column,
          {4.0, SectionRecord::TypeRectangle, 0.3, 0.7, 0, 0, SpanRecord::SupportFree, 0.4, 0.0,
           u"B", false},
          freeEnd},
         0.0,
         {0.3, 4.65, 0.4, 3.8},
         {0.15, 5.0, 4.0},
         -0.15,
         [&](const std::vector<Entity>& d) {
             // The bottom edge: at the left face of support 2 (x 4.8) it drops from the
             // shallow span's 0.5 to the deeper span's 0.7.
             const Entity* bottom = nullptr;
             for (const Entity& e : ofKind(d, EntityKind::Polyline)) {
                 if (e.colour == 22 && !bottom && &e != &ofKind(d, EntityKind::Polyline)[0]) {
                     bottom = &e;
                 }
             }
             // Collects the corners at x = 5.0 - 0.2 = 4.8. The limit of -1.9 leaves out the top
             // edge at -1.5. Two different levels at one x, -1.5 - 0.5 = -2.0 and -1.5 - 0.7 =
             // -2.2, prove a vertical step there and not a slope.
             std::vector<drawfile::Vector2> points;
             for (const Entity& e : ofKind(d, EntityKind::Polyline)) {
                 if (e.colour == 22) {
                     for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
                         if (Near(p.x, 4.8) && p.y < -1.9) {
                             points.push_back(p);
                         }
                     }
                 }
             }
             bool shallow = false;
             bool deep = false;
             for (const drawfile::Vector2& p : points) {
                 shallow = shallow || Near(p.y, -2.0);
                 deep = deep || Near(p.y, -2.2);
             }
             EXPECT_TRUE(shallow && deep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PutSheetSpans(c.spans);
        // Set in every case, as the document keeps its value from one case to the next.
        Document().block.BeamEndLeft = c.endLeft;
        const std::vector<Entity> d = entities(200);
        const std::vector<Entity> dims = ofKind(d, EntityKind::Dimension);
        ASSERT_GE(dims.size(), 2u);
        const std::vector<double> faces = distances(dims[0]);
        const std::vector<double> axes = distances(dims[1]);
        ASSERT_EQ(faces.size(), c.faces.size());
        for (std::size_t k = 0; k < faces.size(); ++k) {
            EXPECT_NEAR(faces[k], c.faces[k], 1e-9) << k;
        }
        ASSERT_EQ(axes.size(), c.axes.size());
        for (std::size_t k = 0; k < axes.size(); ++k) {
            EXPECT_NEAR(axes[k], c.axes[k], 1e-9) << k;
        }
        EXPECT_NEAR(dims[1].x, c.axesStart, 1e-9);
        EXPECT_NEAR(dims[1].y, dims[0].y - 0.5, 1e-9);
        // Without bars and stirrups the support axes end 0.75 below the axis chain.
        for (const Entity& e : ofKind(d, EntityKind::Line)) {
            if (e.style == 5) {
                EXPECT_NEAR(e.y + e.tail[0].y, dims[1].y - 0.75, 1e-9);
            }
        }
        // A case without checks of its own has an empty function here, and calling that would
        // throw.
        if (c.more) {
            c.more(d);
        }
    }
}

// ---- Stirrup rows and bars in the elevation

TEST_F(BeamSheet, StirrupRowsFollowOrderAndAlignment) {
    plainSpan(10.0);
    // ORDINA gives the place of a row and ALLINEA the stirrup, by its place in the list, whose row
    // is shared. C comes first, A second, and B without a code after them. D goes beside A. E has
    // a code out of range, so it gets no row, and F, which is aligned to E, gets a row of its own
    // at the end.
    test::PutSheetStirrups({{u"A", {1.0}, {0.125}, 0.0, u"ORDINA=2"},
                            {u"B", {1.0}, {0.2}, 2.0, u""},
                            {u"C", {1.0}, {0.15}, 4.0, u"ORDINA=1"},
                            {u"D", {1.0}, {0.333}, 5.005, u"ALLINEA=1"},
                            {u"E", {1.0}, {0.29}, 5.010, u"ORDINA=101"},
                            {u"F", {1.0}, {0.2}, 8.0, u"ALLINEA=5"}});
    const std::vector<Entity> d = entities(200);
    // A missing label gives 1.0, above the beam and its rows, so the comparisons fail with a
    // number where a null pointer would end the whole run.
    const auto rowOf = [&](std::u16string_view label) {
        const Entity* e = aligned(d, label, 8);
        return e ? e->y : 1.0;
    };
    const double first = rowOf(u"C");
    EXPECT_NEAR(rowOf(u"A"), first - 0.3, 1e-9);
    EXPECT_NEAR(rowOf(u"D"), first - 0.3, 1e-9);
    EXPECT_NEAR(rowOf(u"B"), first - 0.6, 1e-9);
    // Aligned to a stirrup with code errors: a row of its own; the erroneous one has none.
    EXPECT_NEAR(rowOf(u"F"), first - 0.9, 1e-9);
    EXPECT_EQ(aligned(d, u"E", 8), nullptr);
    for (std::u16string_view t : {u" ø8/12.5", u" ø8/20", u" ø8/15", u" ø8/33.3"}) {
        EXPECT_NE(text(d, t), nullptr) << std::string(t.begin(), t.end());
    }
    // The chain under the rows, the erroneous stirrup's boundaries included: 5 mm beyond a
    // kept boundary is dropped, 10 mm is kept.
    const std::vector<Entity> dims = ofKind(d, EntityKind::Dimension);
    // Adds the distances up again into positions along the beam, starting from the origin of the
    // last chain drawn.
    std::vector<double> boundaries{dims.back().x};
    for (double v : distances(dims.back())) {
        boundaries.push_back(boundaries.back() + v);
    }
    // D starts at 5.005, only 5 mm after C's end at 5, and is dropped; E starts at 5.010 and is
    // kept. At the other end D's 6.005 is kept and E's 6.010, 5 mm further, is dropped. Ten
    // boundaries remain of twelve.
    const std::vector<double> want{0, 1, 2, 3, 4, 5, 5.010, 6.005, 8, 9};
    ASSERT_EQ(boundaries.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(boundaries[k], want[k], 1e-9) << k;
    }
    EXPECT_NEAR(dims.back().y, rowOf(u"F") - 0.125 - 0.25, 1e-9);
}

// A span's zones, short at the supports and long in the middle, after a 10 cm stub at the
// support face (at most five zones a stirrup): the chain under the row gives every zone's figure
// one height, that of its shortest zone, and no figure reaches up into the zone boxes or the
// texts of the short zones under them.
TEST_F(BeamSheet, ZoneChainFiguresShareOneHeightClearOfTheBoxes) {
    plainSpan(10.0);
    // Zone lengths first, then their spacings. The zones are laid end to end from 0: a stub of
    // 0.1, then 1.2, 0.4, 4.0 and 0.4.
    test::PutSheetStirrups(
        {{u"S1", {0.1, 1.2, 0.4, 4.0, 0.4}, {0.05, 0.1, 0.15, 0.25, 0.15}, 0.0, u""}});
    const std::vector<Entity> d = entities(200);
    // Finds the lowest edge of the row from the texts of style 6 and the closed zone boxes. The
    // bounds include the size of the letters, so a text that hangs below its box counts as well.
    double rowBottom = std::numeric_limits<double>::max();
    for (const Entity& e : d) {
        if ((e.kind == EntityKind::Text && e.style == 6) ||
            (e.kind == EntityKind::Polyline && e.closed == 1 && e.colour == 22)) {
            rowBottom =
                std::min(rowBottom, drawfile::PenEntityBounds(e, graphickind::BeamDrawing).minY);
        }
    }
    const std::vector<Entity> dims = ofKind(d, EntityKind::Dimension);
    ASSERT_FALSE(dims.empty());
    const Entity& chain = dims.back();
    ASSERT_LT(chain.y, rowBottom - 0.25);
    const std::vector<double> lengths = distances(chain);
    ASSERT_EQ(lengths.size(), 5u);
    // The stub's figure has a height of its own, a tenth of its length: 0.1 gives 0.01. The other
    // four share 0.04, a tenth of the 0.4 zones, although the one over 4.0 would have room for
    // more.
    EXPECT_NEAR(drawfile::DimensionFigureHeight(chain.size, lengths[0]), 0.01, 1e-6);
    for (std::size_t k = 1; k < lengths.size(); ++k) {
        EXPECT_NEAR(drawfile::DimensionFigureHeight(chain.size, lengths[k]), 0.04, 1e-6) << k;
    }
    // The chain line lies more than 0.25 below the row, yet the figures stand above that line.
    // Their top edge is therefore measured too and must stay 0.05 clear of the row.
    const drawfile::Bounds b = drawfile::PenEntityBounds(chain, graphickind::BeamDrawing);
    EXPECT_LT(b.maxY, rowBottom - 0.05) << "figures reach " << b.maxY;
    // The outline's chains keep their own size.
    for (std::size_t k = 0; k + 1 < dims.size(); ++k) {
        EXPECT_EQ(dims[k].size, 1.0) << k;
    }
}

TEST_F(BeamSheet, SpacingTextsTruncateWithATolerance) {
    plainSpan(10.0);
    // 0.29 x 100 is 28.999999999999996 in a double, so cutting off the digits without a tolerance
    // would write less than 29. A spacing of 0 is still written, as 0.
    test::PutSheetStirrups({{u"A", {1.0, 1.0}, {0.29, 0.0}, 0.0, u""}});
    const std::vector<Entity> d = entities(200);
    EXPECT_NE(text(d, u" ø8/29"), nullptr);
    EXPECT_NE(text(d, u" ø8/0"), nullptr);
}

TEST_F(BeamSheet, BarsOfKindZeroStayOutOfTheElevation) {
    plainSpan();
    // Both bars are alike but for the kind and the side, so only the kind can explain why one of
    // them is missing.
    test::PutSheetBars({{u"1", 1, {4.0}, 2, 0.016, false, 0.5, u"", RebarRecord::KindDisabled},
                        {u"2", 1, {4.0}, 2, 0.016, true, 0.5, u""}});
    int32_t elevation = 0;
    // Bars in the elevation are the polylines of colour 11 and style 3; other polylines, such as
    // the outline, do not enter the count.
    for (const Entity& e : ofKind(entities(200), EntityKind::Polyline)) {
        elevation += e.colour == 11 && e.style == 3 ? 1 : 0;
    }
    EXPECT_EQ(elevation, 1);
}

// ---- Bar details

TEST_F(BeamSheet, DetailRowsPlacement) {
    // The level of each bar's detail: the y of its straight run.
    const auto levels = [&](const std::vector<test::SheetBar>& bars) {
        // Spans and bars are stored anew on each call, so the blocks below do not affect one
        // another. The result is keyed by the count text, hence the bars of one block must all
        // have different counts.
        plainSpan(10.0);
        test::PutSheetBars(bars);
        std::map<std::u16string, double> found;
        const std::vector<Entity> d = entities(200);
        for (std::size_t i = 0; i < d.size(); ++i) {
            // Each bar's label group follows its detail polyline; its count text names it.
            if (d[i].kind == EntityKind::Text && d[i].text.find(u'ø') != std::u16string::npos &&
                d[i].alignment == 7) {
                found[d[i].text] = d[i].y;
            }
        }
        return found;
    };
    {
        SCOPED_TRACE("two bars over different stretches share a level");
        // The first bar covers 0 to 3 and the second 5 to 8. They do not meet, so the second needs
        // no row of its own.
        auto l = levels({{u"1", 1, {3.0}, 2, 0.012, false, 0.0, u""},
                         {u"2", 1, {3.0}, 3, 0.012, false, 5.0, u""}});
        EXPECT_NEAR(l[u"2ø12"], l[u"3ø12"], 1e-9);
    }
    {
        SCOPED_TRACE("three bars over one stretch stack 0.5 apart");
        // All three cover 0 to 3 and can share nothing: each goes 0.5 below the one before, in the
        // order of the list.
        auto l = levels({{u"1", 1, {3.0}, 2, 0.012, false, 0.0, u""},
                         {u"2", 1, {3.0}, 3, 0.012, false, 0.0, u""},
                         {u"3", 1, {3.0}, 4, 0.012, false, 0.0, u""}});
        EXPECT_NEAR(l[u"2ø12"] - l[u"3ø12"], 0.5, 1e-9);
        EXPECT_NEAR(l[u"3ø12"] - l[u"4ø12"], 0.5, 1e-9);
    }
    {
        SCOPED_TRACE("ALLINEA to a later bar, with an offset; the code error comes last");
        // The bars with 3 and 6 pieces both point to the fourth bar, which stands later in the
        // list than the first of them, so rows cannot be settled in a single pass from the top.
        // The 0.2 after the comma raises a bar above the level it is aligned to. The bar with 5
        // pieces has an ORDINA out of range; it is still drawn, but after all the others.
        auto l = levels({{u"1", 1, {3.0}, 2, 0.012, false, 0.0, u""},
                         {u"2", 1, {3.0}, 3, 0.012, false, 6.0, u"ALLINEA=4"},
                         {u"3", 1, {3.0}, 5, 0.012, false, 0.0, u"ORDINA=101"},
                         {u"4", 1, {3.0}, 4, 0.012, false, 0.0, u""},
                         {u"5", 1, {3.0}, 6, 0.012, false, 6.0, u"ALLINEA=4,0.2"}});
        EXPECT_NEAR(l[u"3ø12"], l[u"4ø12"], 1e-9);
        EXPECT_NEAR(l[u"6ø12"] - l[u"4ø12"], 0.2, 1e-9);
        // The second row's box reaches 0.2 higher for the offset bar: it moves down 0.7.
        EXPECT_NEAR(l[u"2ø12"] - l[u"4ø12"], 0.7, 1e-9);
        EXPECT_NEAR(l[u"4ø12"] - l[u"5ø12"], 0.5, 1e-9);
    }
}

TEST_F(BeamSheet, DetailLabelsAndDimensionTexts) {
    plainSpan();
    // The legs are 0.4, 500 and 30 cm. The cut length is their sum, 530.4, written as 530.
    test::PutSheetBars({{u"7", 2, {0.004, 5.0, 0.3}, 4, 0.016, true, 0.0, u""}});
    const std::vector<Entity> d = entities(200);
    EXPECT_NE(text(d, u"4ø16"), nullptr);
    EXPECT_NE(text(d, u" L=530 cm"), nullptr);
    EXPECT_NE(text(d, u"500"), nullptr);
    EXPECT_NE(text(d, u" 30"), nullptr); // alignment 2 pads before
    // 0.4 cm rounds to 0 and writes nothing.
    EXPECT_EQ(text(d, u" 0"), nullptr);
    EXPECT_EQ(text(d, u"0 "), nullptr);
    EXPECT_EQ(text(d, u"0"), nullptr);
}

// A bar's mark stands clear of its count where the count is wider than the room the label
// leaves. (The zone texts: StirrupZoneTextsTest.)
TEST_F(BeamSheet, ABarsMarkStandsClearOfItsCount) {
    plainSpan(10.0);
    // A count of two digits and a thick bar make the long text "12ø20", which is what crowds the
    // mark.
    test::PutSheetBars({{u"7", 1, {4.0}, 12, 0.020, false, 1.0, u""}});
    const std::vector<Entity> d = entities(200);
    const auto box = [](const Entity& e) {
        return drawfile::PenEntityBounds(e, graphickind::BeamDrawing);
    };
    // Boxes that only touch do not count as overlapping, since the comparisons are strict.
    const auto overlap = [](const drawfile::Bounds& a, const drawfile::Bounds& b) {
        return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
    };
    // The mark's circle and the count beside it.
    const Entity* mark = aligned(d, u"7", 5);
    const Entity* count = text(d, u"12ø20");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(count, nullptr);
    drawfile::Bounds circle;
    // The circle has a radius of 0.175, half the bubble's size of 0.35. Its enclosing square is
    // used, which is slightly stricter than the circle at the corners.
    circle.include(mark->x - 0.175, mark->y - 0.175);
    circle.include(mark->x + 0.175, mark->y + 0.175);
    EXPECT_FALSE(overlap(circle, box(*count)))
        << "mark at " << mark->x << ", count from " << box(*count).minX;
}

// Bar numbers and the effectiveness overlay are for the screen only.
TEST_F(BeamSheet, BarNumbersAndEffectivenessOnScreenOnly) {
    plainSpan();
    test::PutSheetBars({{u"1", 1, {4.0}, 2, 0.016, false, 0.5, u""}});
    // The stored record is read back, changed and stored again, so that the bar is ordinary in
    // everything but its effectiveness.
    std::vector<RebarRecord> bars = test::StoredList<RebarRecord>();
    const int32_t points = bars[0].pointCount; // a copy: the record is packed
    ASSERT_GE(points, 2);
    // No effectiveness at the first point and a developed length that grows by 1.0 towards the
    // second give the overlay one stretch to mark. The loop below expects exactly one line for it.
    bars[0].effectiveness[0] = 0.0;
    bars[0].developedLength[1] = bars[0].developedLength[0] + 1.0;
    test::PutList(bars);
    for (int32_t screen : {1, 0}) {
        SCOPED_TRACE(screen);
        // Set to 1 for the screen and 0 for other output. The same value serves as the expected
        // count further down: one number and one overlay line, or none.
        Document().drawingPurpose = screen;
        const std::vector<Entity> d = entities(200);
        int32_t numbers = 0;
        int32_t overlay = 0;
        for (const Entity& e : d) {
            // The bar's mark is also "1", so the text alone would not do; colour 17 picks out the
            // number shown on the screen.
            numbers += e.kind == EntityKind::Text && e.colour == 17 && e.text == u"1" ? 1 : 0;
            overlay += e.kind == EntityKind::Line && (e.colour == 13 || e.colour == 18) ? 1 : 0;
        }
        EXPECT_EQ(numbers, screen);
        EXPECT_EQ(overlay, screen);
    }
}

// ---- Steel schedule

TEST_F(BeamSheet, ScheduleRowsMassesAndTotals) {
    test::PutSheetSpans({{5.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"A", false},
                         {5.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"B", false},
                         {0, 0, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0, u"C", false}});
    // The concrete runs from outer face to outer face: 0.15 + 5 + 5 + 0.15 = 10.3 m, times 0.3 x
    // 0.5 gives 1.545. The half supports at both ends are included, and the middle one is not
    // counted twice.
    double volume = 0.0;
    ConcreteVolume(volume);
    EXPECT_NEAR(volume, 1.545, 1e-12);

    // Bar 3 joins bar 2 through UNISCI and so has no row; bar 4 has no pieces but keeps its row.
    // Five bars therefore give four rows in the schedule.
    test::PutSheetBars({{u"1", 1, {5.0}, 4, 0.016, false, 0.0, u""},
                        {u"2", 1, {3.0}, 2, 0.012, true, 0.0, u""},
                        {u"3", 1, {3.0}, 3, 0.012, true, 0.0, u"UNISCI=2"},
                        {u"4", 1, {3.0}, 0, 0.012, true, 0.0, u""},
                        {u"5", 1, {2.0}, 2, 0.010, true, 0.0, u""}});
    test::PutSheetStirrups(
        {{u"S1", {1.0, 2.0}, {0.15, 0.3}, 0.0, u""}, {u"S2", {0.6, 1.2}, {0.2, 0.1}, 0.0, u""}});
    const std::vector<Entity> d = entities(200);
    EXPECT_NE(text(d, u"4ø16"), nullptr);
    EXPECT_NE(text(d, u" L=500 cm"), nullptr);
    const Entity* title = text(d, u"DISTINTA ACCIAIO");
    ASSERT_NE(title, nullptr);
    // The heading lies 0.25 inside the table, so this is the table's left edge, from which the
    // columns are measured.
    const double x0 = title->x - 0.25;
    // Looks a cell up by its position, not by its text, so a value in the wrong row is noticed. A
    // dash stands for a cell where nothing is written.
    const auto value = [&](double column, double level) -> std::u16string {
        for (const Entity& e : d) {
            if (e.kind == EntityKind::Text && Near(e.x, x0 + column) && Near(e.y, level)) {
                return e.text;
            }
        }
        return u"-";
    };
    std::vector<std::u16string> pieces;
    std::vector<std::u16string> masses;
    // The bar rows are 1.0 high, and their figures lie at -2.5, -3.5, -4.5 and -5.5. The piece
    // counts are in the column at 5.8, the masses in the one at 8.5.
    for (int32_t row = 1; row <= 4; ++row) {
        pieces.push_back(value(5.8, -1.5 - row));
        masses.push_back(value(8.5, -1.5 - row));
    }
    // 3 pieces merged into mark 2 by UNISCI; mark 4 has none and keeps its slot blank, so
    // mark 5's values stay beside it.
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"4", u"5", u"-", u"2"}));
    // Four pieces of 5 m are 20 m of 16 mm steel at about 1.578 kg/m, which is 31.57 and rounds to
    // 31.6.
    EXPECT_EQ(masses[0], u"31.6");
    EXPECT_EQ(masses[2], u"-");
    // Stirrups: 1.0 / 0.15 + 2.0 / 0.3 = 6 + 6; 0.6 / 0.2 + 1.2 / 0.1 = 3 + 12.
    const double stirrupRow1 = -2.0 - 4 - 1.5 + 0.75;
    EXPECT_EQ(value(5.8, stirrupRow1), u"12");
    EXPECT_EQ(value(5.8, stirrupRow1 - 1.5), u"15");
    // Totals: the rounded masses over the unrounded volume.
    double total = 0.0;
    // Adds the masses as they are printed, bars and stirrups alike. The limit of -1.8 leaves out
    // the column's heading, which is no number and would make stod throw.
    for (const Entity& e : d) {
        if (e.kind == EntityKind::Text && Near(e.x, x0 + 8.5) && e.y < -1.8) {
            total += std::stod(std::string(e.text.begin(), e.text.end()));
        }
    }
    const Entity* steel = nullptr;
    for (const Entity& e : d) {
        if (e.kind == EntityKind::Text && e.text.rfind(u"Acciaio: ", 0) == 0) {
            steel = &e;
        }
    }
    ASSERT_NE(steel, nullptr);
    char expected[80];
    // The sum of the printed, rounded masses is divided by the exact 1.545, so the totals agree
    // with what a reader can add up on the sheet.
    std::snprintf(expected, sizeof expected, "Acciaio: %.0f kg  (%.0f kg/m", total, total / 1.545);
    const std::string ascii(expected);
    // The raised three is no ASCII character, so it is added as a wide text after the rest has
    // been widened byte by byte.
    EXPECT_EQ(steel->text, std::u16string(ascii.begin(), ascii.end()) + u"³)");
}

TEST_F(BeamSheet, EmptyScheduleIsThreeHigh) {
    plainSpan();
    const std::vector<Entity> d = entities(200);
    const Entity* title = text(d, u"DISTINTA ACCIAIO");
    ASSERT_NE(title, nullptr);
    // As in the full schedule, the left edge lies 0.25 before the heading.
    const double x0 = title->x - 0.25;
    bool outer = false;
    for (const Entity& e : ofKind(d, EntityKind::Line)) {
        // The outer line starts at the top left corner and goes down 3.0, the height that is left
        // when there are no rows.
        outer = outer || (Near(e.x, x0) && Near(e.y, 0.0) && Near(e.tail[0].y, -3.0));
    }
    EXPECT_TRUE(outer);
    EXPECT_NE(text(d, u"Acciaio: 0 kg  (0 kg/m³)"), nullptr);
    // 5 x 0.3 x 0.5 = 0.75: the zero-width supports add nothing. Zero steel over this volume gives
    // 0 kg/m³ in the line above.
    EXPECT_NE(text(d, u"Calcestruzzo: 0.75 m³"), nullptr);
}

// ---- Title block and materials legend

TEST_F(BeamSheet, TitleBlockAndLegendTexts) {
    // The two flags say which packets are left in place, and the two lines are the full texts
    // expected in the legend.
    struct Case {
        const char* name;
        std::u16string concrete;
        bool steel;
        bool heading;
        std::u16string concreteLine;
        std::u16string steelLine;
    };
    // Only the part between the brackets reaches the legend. If the closing bracket comes first
    // there is no such part, and the line ends after its label. The same happens to the steel line
    // without a steel packet: the label remains and its row is not closed up.
    const Case cases[] = {
        {"bracketed class", u"Calcestruzzo classe [C25/30] per travi", true, true,
         u"CALCESTRUZZO: C25/30", u"ACCIAIO: B450C"},
        {"closing bracket first", u"classe ]C25/30[", true, true, u"CALCESTRUZZO: ",
         u"ACCIAIO: B450C"},
        {"no steel, no heading", u"[C30/37]", false, false, u"CALCESTRUZZO: C30/37", u"ACCIAIO: "},
    };
    plainSpan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both packets are dropped first, so that nothing from the case before is left, then all
        // texts are stored, and only after that the unwanted packets are removed. Dropping them
        // before the texts are stored would have no effect, as storing would bring them back.
        dropPacket(MaterialRecord::SteelPacket);
        dropPacket(TitleBlockHeading::Packet);
        test::PutMaterialNames(c.concrete, u"acciaio [B450C]");
        test::PutTitleTexts(50.0);
        if (!c.steel) {
            dropPacket(MaterialRecord::SteelPacket);
        }
        if (!c.heading) {
            dropPacket(TitleBlockHeading::Packet);
        }
        const std::vector<Entity> d = entities(200);
        const Entity* concrete = text(d, c.concreteLine);
        const Entity* steel = text(d, c.steelLine);
        ASSERT_NE(concrete, nullptr);
        ASSERT_NE(steel, nullptr);
        // The lines are 10 mm apart on paper, which is 0.5 at 1:50, with the steel above the
        // concrete.
        EXPECT_NEAR(steel->y - concrete->y, 0.01 * 50, 1e-9);
        EXPECT_NE(text(d, u"1 : 50"), nullptr);
        EXPECT_EQ(text(d, u"STUDIO TECNICO") != nullptr, c.heading);
        // The left field's rectangle is there either way.
        bool field = false;
        for (const Entity& e : ofKind(d, EntityKind::Polyline)) {
            // The field measures 2.8 x 1.4 and must be drawn also when there is no heading to
            // write into it.
            field = field || (e.colour == 25 && e.tail.size() == 4 && Near(e.tail[0].x, 2.8) &&
                              Near(e.tail[1].y, 1.4));
        }
        EXPECT_TRUE(field);
    }
}

TEST_F(BeamSheet, ExtractBracketTextKeepsToTheRoom) {
    char16_t text[8] = u"AB";
    int32_t length = 2;
    const std::u16string source = u"x [C25/30] y";
    // The bracketed part is added behind the text already there, at the given length, and the
    // length is moved on. A capacity of 8 holds seven units and the zero: two are taken by "AB",
    // so five of the six in "C25/30" fit and the last one is cut.
    ExtractBracketText(text, 8, length, source.data(), static_cast<int32_t>(source.size()));
    EXPECT_EQ(std::u16string(text, static_cast<std::size_t>(length)), u"ABC25/3");
    EXPECT_EQ(text[7], 0);
}

// ---- Cross sections

// A cantilever's free end has no label: its section's caption names the one support it has,
// with no dash left hanging; and the captions of short spans side by side do not run
// together.
TEST_F(BeamSheet, ACantileversSectionCaptionHasNoBareDashAndStandsApart) {
    // The spans are 3.0 and 1.2 long, so their middles, where the sections stand, are only 1.5 +
    // 0.6 = 2.1 apart. That makes the two captions likely to meet.
    test::PutSheetSpans({{3.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"P1", true},
                         {1.2, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"P2", true},
                         {0, 0, 0, 0, 0, 0, SpanRecord::SupportFree, 0.0, 0.0, u"", false}});
    const std::vector<Entity> d = entities(200);
    const Entity* span = text(d, u"Sezione campata P1-P2");
    const Entity* cantilever = text(d, u"Sezione campata P2");
    ASSERT_NE(span, nullptr);
    ASSERT_NE(cantilever, nullptr);
    EXPECT_EQ(text(d, u"Sezione campata P2-"), nullptr);
    // Measured with the real letter sizes. The captions may stand clear either sideways or in
    // height; only an overlap in both directions fails.
    const drawfile::Bounds a = drawfile::PenEntityBounds(*span, graphickind::BeamDrawing);
    const drawfile::Bounds b = drawfile::PenEntityBounds(*cantilever, graphickind::BeamDrawing);
    EXPECT_FALSE(a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY)
        << a.minX << ".." << a.maxX << " and " << b.minX << ".." << b.maxX;
}

// A deeper middle span's section reaches lower than its neighbours': where the elevation is
// cut onto a further sheet, each section goes whole, its caption and stirrup sketches with it.
TEST_F(BeamSheet, ASectionKeepsItsCaptionAndSketchesOnItsSheet) {
    // The middle span is 0.9 deep against 0.5 beside it. Drawn at 2.5 times its size it is 2.25
    // high and the others 1.25, so a cut at one level through all three would part a section from
    // its caption.
    test::PutSheetSpans({{4.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"P1", true},
                         {6.0, SectionRecord::TypeRectangle, 0.3, 0.9, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"P2", true},
                         {4.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"P3", true},
                         {0, 0, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0, u"P4", false}});
    test::PutSheetStirrups({{u"S1", {1.0, 2.0, 1.0}, {0.1, 0.2, 0.1}, 0.0, u""},
                            {u"S2", {1.5, 3.0, 1.5}, {0.1, 0.2, 0.1}, 4.0, u""},
                            {u"S3", {1.0, 2.0, 1.0}, {0.1, 0.2, 0.1}, 10.0, u""}});
    // Three rows of bar details push the sections down to where the first sheet ends.
    std::vector<test::SheetBar> bars;
    // Each bar is 13 m long in a beam of 14 m, so no two details can share a level and the three
    // stack up.
    for (char16_t k = 0; k < 3; ++k) {
        bars.push_back({std::u16string(1, static_cast<char16_t>(u'1' + k)),
                        1,
                        {13.0},
                        2,
                        0.016,
                        k % 2 == 0,
                        0.5,
                        u"",
                        RebarRecord::KindStructural,
                        0.2,
                        RebarRecord::ReferenceBarStart,
                        1});
    }
    test::PutSheetBars(bars);
    Document().block.PagedDrawing = 1;
    const std::vector<Entity> d = entities(200);
    const std::vector<Entity> sheets = frames(d);
    ASSERT_GE(sheets.size(), 2u);
    // The sheets lie side by side, so x alone tells which one a point is on. The result is -1 in
    // the gaps between them or outside.
    const auto sheetOf = [&](double x) {
        for (std::size_t k = 0; k < sheets.size(); ++k) {
            if (x >= sheets[k].x && x <= sheets[k].x + sheets[k].tail[0].x) {
                return static_cast<int>(k);
            }
        }
        return -1;
    };
    // The middle of the extent, not the mean of the points, so that an outline with many corners
    // on one side is not pulled towards it.
    const auto centreX = [](const Entity& e) {
        double low = std::numeric_limits<double>::max();
        double high = -low;
        for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
            low = std::min(low, p.x);
            high = std::max(high, p.x);
        }
        return (low + high) / 2;
    };
    for (std::u16string_view caption :
         {u"Sezione campata P1-P2", u"Sezione campata P2-P3", u"Sezione campata P3-P4"}) {
        SCOPED_TRACE(std::string(caption.begin(), caption.end()));
        const Entity* title = text(d, caption);
        ASSERT_NE(title, nullptr);
        const int sheet = sheetOf(title->x);
        // The outline over the caption and the stirrup sketches under it, centred on it.
        int outlines = 0;
        int sketches = 0;
        for (const Entity& e : ofKind(d, EntityKind::Polyline)) {
            // Ties a polyline to a caption by its centre: more than 0.2 off means that it belongs
            // to another section or to the elevation. Polylines outside all the sheets are passed
            // over.
            if (std::fabs(centreX(e) - title->x) > 0.2 || sheetOf(e.x) < 0) {
                continue;
            }
            const drawfile::Bounds b = drawfile::PenEntityBounds(e, graphickind::BeamDrawing);
            // A section outline at 2.5 times its size; the zone boxes are 0.25 high.
            if (e.colour == 22 && e.closed == 1 && b.maxY - b.minY > 1.0) {
                ++outlines;
                EXPECT_EQ(sheetOf(e.x), sheet) << "outline";
                EXPECT_GT(lowestY(e), title->y);
            } else if (e.colour == 23 && e.style == 4) {
                ++sketches;
                EXPECT_EQ(sheetOf(e.x), sheet) << "sketch";
                EXPECT_LT(e.y, title->y);
            }
        }
        // The checks inside the loop run only for polylines that were matched. These counts make
        // sure that there was one outline and one sketch to check for each caption.
        EXPECT_EQ(outlines, 1);
        EXPECT_EQ(sketches, 1);
    }
}

TEST_F(BeamSheet, SectionChainsCaptionLabelsAndStirrups) {
    // Only the second span asks for its section, so all section entities found below belong to
    // B-C.
    test::PutSheetSpans({{4.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"A", false},
                         {5.0, SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0,
                          SpanRecord::SupportColumn, 0.3, 0.0, u"B", true},
                         {0, 0, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0, u"C", false}});
    test::PutSheetBars({{u"T1", 1, {8.0}, 2, 0.016, true, 0.5, u""},
                        {u"T2", 1, {8.0}, 2, 0.014, true, 0.5, u""},
                        {u"T3", 1, {8.0}, 2, 0.012, true, 0.5, u""},
                        {u"B1", 1, {8.0}, 3, 0.016, false, 0.5, u""}});
    // S1 and S3 can be drawn at mid-span; S2 lies there as well but has a spacing of 0. The last
    // has another shape, so the two remaining sketches differ.
    test::PutSheetStirrups({{u"S1", {9.0}, {0.2}, 0.0, u"", 1, 0.008, 1, 1, {0.22, 0.42, 0.1}},
                            {u"S2", {9.0}, {0.0}, 0.0, u"", 1, 0.008, 1, 1, {0.22, 0.42, 0.1}},
                            {u"S3", {9.0}, {0.25}, 0.0, u"", 3, 0.008, 1, 1, {0.22, 0.1, 0}}});
    // One entry for each layout, compact first and extended second, compared after both drawings
    // are done.
    double markY[2] = {};
    for (int32_t extended : {0, 1}) {
        SCOPED_TRACE(extended);
        Document().block.StirrupLayoutExtended = extended;
        const std::vector<Entity> d = entities(200);
        EXPECT_NE(text(d, u"Sezione campata B-C"), nullptr);
        // Height and width chains of 0.3 x 0.5 at 2.5 times.
        std::vector<double> chains;
        for (const Entity& e : ofKind(d, EntityKind::Dimension)) {
            if (e.style == 2) {
                chains.push_back(distances(e).front());
            }
        }
        // Height first, then width: 0.5 x 2.5 and 0.3 x 2.5. Style 2 separates these chains from
        // those of the elevation.
        EXPECT_EQ(chains, (std::vector<double>{1.25, 0.75}));
        // Top labels: left, right, then left again 0.25 higher.
        const Entity* t1 = aligned(d, u"T1", 8);
        const Entity* t2 = aligned(d, u"T2", 2);
        const Entity* t3 = aligned(d, u"T3", 8);
        ASSERT_TRUE(t1 && t2 && t3);
        // The section stands under the middle of its span: the second span starts at 4.0 and is
        // 5.0 long.
        const double mid = 4.0 + 2.5;
        EXPECT_LT(t1->x, mid);
        EXPECT_GT(t2->x, mid);
        EXPECT_LT(t3->x, mid);
        EXPECT_NEAR(t1->y, t2->y, 1e-9);
        EXPECT_NEAR(t3->y - t1->y, 0.25, 1e-9);
        // A stirrup of spacing 0 at mid-span is neither drawn nor sketched: no mark of the
        // section's size.
        for (const Entity& e : d) {
            // The size matters here: 0.9 is the size of marks in a section, whereas the elevation
            // may still name the stirrup S2 in another size.
            EXPECT_FALSE(e.kind == EntityKind::Text && e.text == u"S2" && e.size == 0.9);
        }
        EXPECT_NE(text(d, u" st ø8/20 "), nullptr);
        // The expected text is worked out from StaLength for the same stirrup, so the sketch is
        // checked against the routine that gives the cut length and not against a figure fixed
        // here.
        double cut = 0.0;
        StaLength(
            test::MakeStirrup({u"S1", {9.0}, {0.2}, 0.0, u"", 1, 0.008, 1, 1, {0.22, 0.42, 0.1}}),
            cut);
        const std::string said = "L=" + std::to_string(std::lround(cut * 100)) + " cm";
        EXPECT_NE(text(d, std::u16string(said.begin(), said.end())), nullptr) << said;
        // The two sketches' marks: one level (compact) or stacked (extended).
        const Entity* m1 = nullptr;
        const Entity* m3 = nullptr;
        for (const Entity& e : d) {
            if (e.kind == EntityKind::Text && e.size == 0.9) {
                m1 = e.text == u"S1" ? &e : m1;
                m3 = e.text == u"S3" ? &e : m3;
            }
        }
        ASSERT_TRUE(m1 && m3);
        // Taken from one mark to the other, so the value does not depend on where the section lies
        // in either drawing.
        markY[extended] = m3->y - m1->y;
    }
    // Compact: the second sketch lies where the first does; extended: 0.25 plus the first
    // sketch's height lower (0.42 x 2.5 here, plus the hooks' offsets).
    EXPECT_LT(markY[1], markY[0] - 0.25 - 1.05 + 0.1);
    // A marked span whose section has no type draws no section.
    test::PutSheetSpans({{4.0, SectionRecord::TypeNone, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3,
                          0.0, u"A", true},
                         {0, 0, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0, u"B", false}});
    const std::vector<Entity> untyped = entities(200);
    EXPECT_EQ(text(untyped, u"Sezione campata A-B"), nullptr);
}

// ---- Damaged and hostile data

TEST_F(BeamSheet, HostileRecordsDrawWhatFits) {
    // Each case stores one damaged record and then draws. The coordinates must come out finite;
    // what is still drawn is not laid down here.
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"span packet claiming 25 spans",
         [] {
             // 26 rows, as 25 spans need a closing support. They are cleared as raw bytes and then
             // given a length and the section flag, but no section type, so each span asks for a
             // section that has no shape.
             std::vector<SpanRecord> rows(26);
             std::memset(rows.data(), 0, rows.size() * sizeof(SpanRecord));
             for (SpanRecord& r : rows) {
                 r.length = 1.0;
                 r.flags = SpanRecord::FlagDrawSection;
             }
             BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)), 25,
                          SpanRecord::Packet, 0);
         }},
        {"sheet layout of 100 bytes",
         [] {
             std::vector<std::byte> bytes(100, std::byte{0x01});
             BoxPacketPut(bytes.data(), 100, 1, SheetLayout::Packet, 0);
             Document().block.PagedDrawing = 1;
         }},
        {"no sheet layout at all", [] { dropPacket(SheetLayout::Packet); }},
        {"box on page 7",
         [] {
             // Starts from the valid layout that GetCartPC gives, so the page number is the only
             // thing wrong with it.
             SheetLayout l{};
             GetCartPC(l);
             l.boxes[0].pageNumber = 7;
             BoxPacketPut(&l, sizeof l, 1, SheetLayout::Packet, 0);
             Document().block.PagedDrawing = 1;
         }},
        {"bar of shape 14 and of 20 bars, stirrup of shape 7",
         [] {
             std::vector<RebarRecord> bars{
                 test::MakeBar({u"1", 1, {4.0}, 2, 0.016, false, 0.0, u""}),
                 test::MakeBar({u"2", 1, {4.0}, 2, 0.016, false, 0.0, u""})};
             // The fields are changed after the records are built, since the helpers produce valid
             // ones. The first bar has an unknown shape and the second claims more bars than a
             // valid one; the stirrup has both a wrong shape and nine zones where five are the
             // most.
             bars[0].shape = 14;
             bars[1].barCount = 20;
             test::PutList(bars);
             StirrupRecord s = test::MakeStirrup({u"S", {2.0}, {0.2}, 0.0, u""});
             s.shape = 7;
             s.zoneCount = 9;
             test::PutList(std::vector<StirrupRecord>{s});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the document back in order before each case. The damage has to come last, because
        // plainSpan() would replace a damaged span packet with a good one.
        dropPacket(RebarRecord::Packet);
        dropPacket(StirrupRecord::Packet);
        Document().block.PagedDrawing = 0;
        DefaultTitlePackets();
        plainSpan();
        c.damage();
        for (int32_t kind : {200, 201}) {
            for (const Entity& e : entities(kind)) {
                for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
                    // A division by a zero length or an unset value would show here as infinity or
                    // not-a-number, which no comparison of sizes would report clearly.
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                }
            }
        }
    }
}

// ---- Routines that must give the pens back

TEST_F(BeamSheet, LabelRoutinesGiveThePensBack) {
    plainSpan();
    // A bar of shape 4 has seven legs and so eight points, the most that the routines below are
    // given. The same points serve for the stirrup, whose own shape does not matter here.
    const RebarRecord bar =
        test::MakeBar({u"1", 4, {1, 0.4, 0.3, 2, 0.3, 0.4, 1}, 2, 0.016, false, 0.0, u""});
    const StirrupRecord stirrup = test::MakeStirrup({u"S", {2.0}, {0.2}, 0.0, u""});
    const PlacedPoint points[8] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}};
    const std::function<void()> routines[] = {
        [&] { DrawMarkBubble(0, 0, 0.35, 0.9, u"A", 2); },
        [&] { DrawBarDetailLabel(bar, 1, points); },
        [&] { DrawBarDimTexts(bar, points); },
        [&] { DrawStirrupDimTexts(stirrup, points); },
        [&] { DrawStirrupMark(stirrup, points); },
    };
    for (std::size_t k = 0; k < std::size(routines); ++k) {
        SCOPED_TRACE(k);
        // The state is set anew before each routine, so one that fails to restore a pen does not
        // make the next one fail as well. The value 7 in every pen and in the alignment shows a
        // change to another value, and the size starts at 1.0.
        DrawState& s = TheDrawState();
        s.colourPen = 7;
        s.lineStylePen = 7;
        s.textStylePen = 7;
        s.textAlignment = 7;
        s.textSize = 1.0;
        routines[k]();
        EXPECT_EQ(s.colourPen, 7);
        EXPECT_EQ(s.lineStylePen, 7);
        EXPECT_EQ(s.textStylePen, 7);
        EXPECT_EQ(s.textAlignment, 7);
        EXPECT_EQ(s.textSize, 1.0);
    }
}

// Shapes outside the pages' ranges, as a damaged or foreign document may hold them, are left
// out of the elevation, the details, the sections and the schedule.
TEST_F(BeamSheet, RecordsOfUnknownShapeAreLeftOut) {
    plainSpan();
    // Each bad record stands beside a good one of the same kind. The good marks, K1 and S, prove
    // that the parts concerned were drawn at all; without them the missing X9 and T9 would prove
    // nothing.
    std::vector<RebarRecord> bars{test::MakeBar({u"K1", 1, {4.0}, 2, 0.016, false, 0.5, u""}),
                                  test::MakeBar({u"X9", 1, {4.0}, 2, 0.016, true, 0.5, u""})};
    bars[1].shape = 14;
    test::PutList(bars);
    std::vector<StirrupRecord> stirrups{test::MakeStirrup({u"S", {4.0}, {0.2}, 0.5, u""}),
                                        test::MakeStirrup({u"T9", {4.0}, {0.2}, 0.5, u""})};
    stirrups[1].shape = 7;
    test::PutList(stirrups);
    // The whole sheet is searched, so the marks must be missing from every part of it at once, not
    // just from the elevation.
    const std::vector<Entity> d = entities(200);
    EXPECT_NE(text(d, u"K1"), nullptr);
    EXPECT_NE(text(d, u"S"), nullptr);
    EXPECT_EQ(text(d, u"X9"), nullptr);
    EXPECT_EQ(text(d, u"T9"), nullptr);
}

// The true length of an inclined leg is written in real centimetres in the details and in
// the schedule's scaled sketch alike.
TEST_F(BeamSheet, InclinedLegsKeepTheirTrueLengthInTheSketch) {
    plainSpan(8.0);
    // The second and third lengths, 0.4 and 0.3, are the two sides of an inclined leg, whose true
    // length is the root of 0.16 + 0.09, 0.5 m or 50 cm. The fifth and sixth give the matching leg
    // on the other side. The bar is placed by its middle, at 4.0 in a span of 8.0.
    test::PutSheetBars({{u"4",
                         4,
                         {1.2, 0.4, 0.3, 2.0, 0.3, 0.4, 1.2},
                         1,
                         0.016,
                         true,
                         4.0,
                         u"",
                         RebarRecord::KindStructural,
                         0.0,
                         RebarRecord::ReferenceBarMiddle}});
    int32_t legs = 0;
    for (const Entity& e : entities(200)) {
        // The angle leaves out texts that are not turned, so only figures written along an
        // inclined leg are counted.
        legs += e.kind == EntityKind::Text && e.text == u"50" && e.angle != 0.0 ? 1 : 0;
    }
    // Two legs in the detail and the same two in the schedule's sketch. A sketch that measured its
    // own scaled lines would write another figure, and the count would stop at 2.
    EXPECT_EQ(legs, 4);
}

} // namespace
} // namespace ruv
