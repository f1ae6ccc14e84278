// Stirrup outlines placed in sections, cut lengths, draw offsets of overlapping ends, where a
// zone run starts, and the comparison of two stirrup marks. Expected values are worked out
// from the outline drawn by hand.
#include "model/StirrupGeometry.h"

#include "tests/support/JobFixture.h"

#include <gtest/gtest.h>

namespace ruv {
namespace {

using test::Flanged;
using test::Rectangle;
using test::StirrupCodes;

constexpr double Tol = 1e-12;

StirrupRecord Stirrup(int32_t shape, double d1, double d2, double d3) {
    StirrupRecord s{};
    s.shape = shape;
    s.dimensionCount = 3;
    s.diameter = 0.008;
    s.dimensions[0] = d1;
    s.dimensions[1] = d2;
    s.dimensions[2] = d3;
    s.positionCodes = StirrupCodes(StirrupRecord::PlacementWeb, 0, 0);
    return s;
}

void ExpectOutline(const StirrupOutline& v, int32_t count,
                   std::initializer_list<StirrupVertex> expected) {
    ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
    std::size_t i = 0;
    for (const StirrupVertex& e : expected) {
        EXPECT_NEAR(v[i].x, e.x, Tol) << "vertex " << i;
        EXPECT_NEAR(v[i].y, e.y, Tol) << "vertex " << i;
        ++i;
    }
}

TEST(StirrupGeometry, LocalOutlinesOfTheFourShapes) {
    test::ScriptedDialogs dialogs;
    StirrupOutline v;
    int32_t n = 0;
    // Closed stirrup 0.25 x 0.45 with 0.10 hooks: the ends overlap at the top right corner
    // (shape 1) or at the bottom right corner (shape 2).
    StaVertices(Stirrup(1, 0.25, 0.45, 0.10), v, n);
    ExpectOutline(v, n,
                  {{0.15, 0}, {0.25, 0}, {0.25, 0.45}, {0, 0.45}, {0, 0}, {0.25, 0}, {0.25, 0.10}});
    StaVertices(Stirrup(2, 0.25, 0.45, 0.10), v, n);
    ExpectOutline(
        v, n,
        {{0.25, 0.35}, {0.25, 0.45}, {0, 0.45}, {0, 0}, {0.25, 0}, {0.25, 0.45}, {0.15, 0.45}});
    // Open stirrups: both hooks on the top side, or both on the bottom side.
    StaVertices(Stirrup(3, 0.25, 0.45, 0.10), v, n);
    ExpectOutline(v, n, {{0.15, 0}, {0.25, 0}, {0.25, 0.45}, {0, 0.45}, {0, 0}, {0.10, 0}});
    StaVertices(Stirrup(4, 0.25, 0.45, 0.10), v, n);
    ExpectOutline(v, n, {{0.10, 0.45}, {0, 0.45}, {0, 0}, {0.25, 0}, {0.25, 0.45}, {0.15, 0.45}});

    EXPECT_FATAL_STOP(StaVertices(Stirrup(5, 0.25, 0.45, 0.10), v, n), "*");
    EXPECT_FATAL_STOP(StaVertices(Stirrup(0, 0.25, 0.45, 0.10), v, n), "*");
}

TEST(StirrupGeometry, CentredOnTheWebOfARectangle) {
    test::ScriptedDialogs dialogs;
    StirrupOutline v;
    int32_t n = 0;
    // 0.25 x 0.45 on the web of a 0.3 x 0.5 rectangle: centred on (0, 0.25), so the local
    // origin lands at (-0.125, 0.025). The section's origin shift is not applied.
    SectionRecord section = Rectangle(0.3, 0.5, 0.7);
    section.values[SectionRecord::ValueXo] = 0.2;
    StaYZ(section, Stirrup(1, 0.25, 0.45, 0.10), v, n);
    ExpectOutline(v, n,
                  {{0.025, 0.025},
                   {0.125, 0.025},
                   {0.125, 0.475},
                   {-0.125, 0.475},
                   {-0.125, 0.025},
                   {0.125, 0.025},
                   {0.125, 0.125}});
}

TEST(StirrupGeometry, CentreOfEachPlacementByShapeOfSection) {
    test::ScriptedDialogs dialogs;
    // Flange 0.6 wide and 0.1 high, web 0.3 wide, height 0.5. The L flanges reach from the
    // web face at x = 0.15 to x = -0.45: their centre is at x = -0.15.
    struct Case {
        SectionRecord section;
        int32_t placement;
        double centreX;
        double centreY;
    };
    const Case cases[] = {
        {Flanged(SectionRecord::TypeT, 0.6, 0.5, 0.3, 0.1), 1, 0.0, 0.05},
        {Flanged(SectionRecord::TypeInvertedL, 0.6, 0.5, 0.3, 0.1), 1, -0.15, 0.05},
        {Flanged(SectionRecord::TypeInvertedT, 0.6, 0.5, 0.3, 0.1), 1, 0.0, 0.25},
        {Flanged(SectionRecord::TypeInvertedT, 0.6, 0.5, 0.3, 0.1), 3, 0.0, 0.45},
        {Flanged(SectionRecord::TypeL, 0.6, 0.5, 0.3, 0.1), 3, -0.15, 0.45},
        {Flanged(SectionRecord::TypeT, 0.6, 0.5, 0.3, 0.1), 3, 0.0, 0.25},
        {Flanged(SectionRecord::TypeL, 0.6, 0.5, 0.3, 0.1), 2, 0.0, 0.25},
        {Rectangle(0.3, 0.5), 1, 0.0, 0.25},
        {Rectangle(0.3, 0.5), 3, 0.0, 0.25},
        {Rectangle(0.3, 0.5), 5, 0.0, 0.0}, // not a placement: centred on (0, 0)
    };
    for (const Case& c : cases) {
        StirrupRecord s = Stirrup(3, 0.5, 0.06, 0.05);
        s.positionCodes = StirrupCodes(c.placement, 0, 0);
        StirrupOutline v;
        int32_t n = 0;
        StaYZ(c.section, s, v, n);
        // Vertex 4 is the local origin (0, 0), d1/2 left of and d2/2 above the centre.
        EXPECT_NEAR(v[4].x, c.centreX - 0.25, Tol)
            << "type " << c.section.SectionType << " placement " << c.placement;
        EXPECT_NEAR(v[4].y, c.centreY - 0.03, Tol)
            << "type " << c.section.SectionType << " placement " << c.placement;
    }
}

TEST(StirrupGeometry, ManualPlacementAndSectionWithoutShape) {
    test::ScriptedDialogs dialogs;
    StirrupRecord s = Stirrup(4, 0.2, 0.4, 0.05);
    s.positionCodes = StirrupCodes(StirrupRecord::PlacementManual, 0, 0);
    s.x = -0.1;
    s.y = 0.03;
    StirrupOutline v;
    int32_t n = 0;
    StaYZ(Rectangle(0.3, 0.5), s, v, n);
    ExpectOutline(
        v, n, {{-0.05, 0.43}, {-0.1, 0.43}, {-0.1, 0.03}, {0.1, 0.03}, {0.1, 0.43}, {0.05, 0.43}});
    EXPECT_FATAL_STOP(StaYZ(SectionRecord{}, s, v, n), "*");
}

TEST(StirrupGeometry, CutLengthFromDimensionsInWholeCentimetres) {
    test::ScriptedDialogs dialogs;
    struct Case {
        int32_t shape;
        double d1, d2, d3;
        double length;
    };
    const Case cases[] = {
        {1, 0.25, 0.45, 0.10, 1.60}, // 2 (0.25 + 0.45 + 0.10)
        {2, 0.25, 0.45, 0.10, 1.60},
        {3, 0.25, 0.45, 0.10, 1.35}, // 0.25 + 2 (0.45 + 0.10)
        {4, 0.25, 0.45, 0.10, 1.35},
        {1, 0.254, 0.446, 0.096, 1.60}, // each rounded first: 0.25, 0.45, 0.10
        {3, 0.256, 0.444, 0.104, 1.34}, // 0.26 + 2 (0.44 + 0.10)
    };
    for (const Case& c : cases) {
        double length = -1;
        StaLength(Stirrup(c.shape, c.d1, c.d2, c.d3), length);
        EXPECT_NEAR(length, c.length, 1e-12) << "shape " << c.shape << " d1 " << c.d1;
    }
    double length = 0;
    EXPECT_FATAL_STOP(StaLength(Stirrup(7, 0.25, 0.45, 0.10), length), "*");
}

TEST(StirrupGeometry, LegsAndDimensionCounts) {
    for (int32_t shape = -1; shape <= 6; ++shape) {
        int32_t legs = -1;
        int32_t dims = -1;
        StaNumLegs(shape, legs);
        StaGetNumDim(shape, dims);
        const bool known = shape >= 1 && shape <= 4;
        EXPECT_EQ(legs, known ? 2 : 0) << shape;
        EXPECT_EQ(dims, known ? 3 : 0) << shape;
    }
}

TEST(StirrupGeometry, DrawOffsetMovesOnlyOverlappingEnds) {
    test::ScriptedDialogs dialogs;
    const double scale = 50; // a = 0.001
    StirrupOutline v;
    int32_t n = 0;

    // Open stirrup with hooks along the top: 0.2 < 2 x 0.08 + 0.05 = 0.21, so the second
    // hook is lifted; with 0.07 hooks (0.19) nothing moves.
    StirrupRecord overlapping = Stirrup(3, 0.2, 0.4, 0.08);
    StaVertices(overlapping, v, n);
    StirrupOutline moved = v;
    StaDrawOffset(overlapping, moved, scale);
    for (int32_t i = 0; i < n; ++i) {
        const double lift = (i == 4 || i == 5) ? 0.001 : 0.0;
        EXPECT_NEAR(moved[i].x, v[i].x, Tol) << i;
        EXPECT_NEAR(moved[i].y, v[i].y - lift, Tol) << i;
    }
    StirrupRecord apart = Stirrup(3, 0.2, 0.4, 0.07);
    StaVertices(apart, v, n);
    moved = v;
    StaDrawOffset(apart, moved, scale);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(moved[i].x, v[i].x);
        EXPECT_EQ(moved[i].y, v[i].y);
    }
    // Bottom hooks are pushed down instead.
    StirrupRecord bottom = Stirrup(4, 0.2, 0.4, 0.08);
    StaVertices(bottom, v, n);
    moved = v;
    StaDrawOffset(bottom, moved, scale);
    EXPECT_NEAR(moved[4].y, 0.401, Tol);
    EXPECT_NEAR(moved[5].y, 0.401, Tol);
    EXPECT_NEAR(moved[3].y, 0.0, Tol);

    // Closed shape 1: the first end rises, the last moves right.
    StirrupRecord closed = Stirrup(1, 0.25, 0.45, 0.10);
    StaVertices(closed, v, n);
    moved = v;
    StaDrawOffset(closed, moved, scale);
    EXPECT_NEAR(moved[0].y, -0.001, Tol);
    EXPECT_NEAR(moved[1].y, -0.001, Tol);
    EXPECT_NEAR(moved[5].x, 0.251, Tol);
    EXPECT_NEAR(moved[6].x, 0.251, Tol);
    EXPECT_NEAR(moved[2].x, 0.25, Tol);
    // Closed shape 2: the first end moves right, the last down.
    StirrupRecord closed2 = Stirrup(2, 0.25, 0.45, 0.10);
    StaVertices(closed2, v, n);
    moved = v;
    StaDrawOffset(closed2, moved, scale);
    EXPECT_NEAR(moved[0].x, 0.251, Tol);
    EXPECT_NEAR(moved[1].x, 0.251, Tol);
    EXPECT_NEAR(moved[5].y, 0.451, Tol);
    EXPECT_NEAR(moved[6].y, 0.451, Tol);

    EXPECT_FATAL_STOP(StaDrawOffset(Stirrup(9, 0.2, 0.4, 0.08), moved, scale), "*");
}

class StirrupZones : public test::JobTest {};

TEST_F(StirrupZones, StartOfTheZoneRunByOriginAndReference) {
    test::PutSpans({{4.0, Rectangle(0.3, 0.5)}, {6.0, Rectangle(0.3, 0.5)}});
    StirrupRecord s = Stirrup(1, 0.25, 0.45, 0.1);
    s.zoneCount = 3;
    s.zoneLengths[0] = 1;
    s.zoneLengths[1] = 2;
    s.zoneLengths[2] = 1;
    s.zoneLengths[3] = 100; // beyond the zone count: not part of the run
    struct Case {
        int32_t origin;
        int32_t reference;
        int32_t span;
        double dz;
        double start;
    };
    const Case cases[] = {
        {2, 1, 2, 0.0, 5.0}, // middle of span 2 at 4 + 3, run of 4 centred there
        {1, 0, 2, 0.5, 4.5}, // start of span 2, plus 0.5
        {3, 2, 2, 0.0, 6.0}, // end of span 2 at 10, run ends there
        {3, 0, 1, 0.0, 4.0}, // end of span 1
        {0, 0, 2, 1.5, 1.5}, // axes origin: the distance alone
        {2, 0, 0, 0.0, 2.0}, // span 0 falls back to span 1
        {2, 0, 3, 0.0, 2.0}, // so does a span past the last
        {5, 4, 2, 0.3, 0.3}, // unknown origin and reference codes shift nothing
    };
    for (const Case& c : cases) {
        s.positionCodes = StirrupCodes(2, c.origin, c.reference);
        s.longitudinalReferenceSpan = c.span;
        s.dz = c.dz;
        double x = -99;
        StaZoneStartX(s, x);
        EXPECT_NEAR(x, c.start, Tol)
            << "origin " << c.origin << " reference " << c.reference << " span " << c.span;
    }
}

TEST_F(StirrupZones, ZoneCountOutsideItsFiveZonesIsBounded) {
    test::PutSpans({{4.0, Rectangle(0.3, 0.5)}});
    StirrupRecord s = Stirrup(1, 0.25, 0.45, 0.1);
    s.positionCodes = StirrupCodes(2, 0, StirrupRecord::ZoneReferenceEnd);
    for (int32_t i = 0; i < StirrupRecord::MaxZones; ++i) {
        s.zoneLengths[i] = 1.0;
    }
    s.zoneCount = 1000; // all five zones, never more
    double x = 0;
    StaZoneStartX(s, x);
    EXPECT_NEAR(x, -5.0, Tol);
    s.zoneCount = -3; // no zone at all
    StaZoneStartX(s, x);
    EXPECT_NEAR(x, 0.0, Tol);
}

TEST_F(StirrupZones, NoSpanTableGivesTheDistanceAlone) {
    StirrupRecord s = Stirrup(1, 0.25, 0.45, 0.1);
    s.positionCodes = StirrupCodes(2, StirrupRecord::LongitudinalOriginEnd, 0);
    s.longitudinalReferenceSpan = 1;
    s.dz = 0.7;
    double x = 0;
    StaZoneStartX(s, x);
    EXPECT_NEAR(x, 0.7, Tol);
}

TEST(StirrupCompare, SameMarksMirrorsAndDifferences) {
    test::ScriptedDialogs dialogs;
    StirrupRecord a = Stirrup(1, 0.25, 0.45, 0.10);
    test::SetLabel(a.label, u"S1");
    StirrupRecord b = a;
    int32_t result = -1;

    StaTestUguali(a, b, result);
    EXPECT_EQ(result, 0);

    b.shape = 2; // mirror of shape 1
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, 0);

    b.shape = 3;
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, MarkShapeDiffers);

    b = a;
    b.label[2] = u'x'; // "S1x" against "S1"
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, MarkLabelDiffers);

    b = a;
    b.label[5] = u'z'; // behind the zero that ends "S1": ignored
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, 0);

    b = a;
    b.diameter = 0.010;
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, MarkSizeDiffers);

    // Dimensions in reverse order are the same mark; within half a tenth of a millimetre
    // they are equal, beyond it they differ.
    b = a;
    b.dimensions[0] = 0.10;
    b.dimensions[2] = 0.25;
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, 0);
    b = a;
    b.dimensions[1] = 0.45004;
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, 0);
    b.dimensions[1] = 0.45006;
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, MarkSizeDiffers);

    b = a;
    test::SetLabel(b.label, u"S2");
    b.shape = 4;
    b.diameter = 0.01;
    StaTestUguali(a, b, result);
    EXPECT_EQ(result, MarkLabelDiffers | MarkShapeDiffers | MarkSizeDiffers);
}

TEST(StirrupCompare, UnknownShapeOfTheFirstMarkStops) {
    test::ScriptedDialogs dialogs;
    StirrupRecord a = Stirrup(5, 0.25, 0.45, 0.10);
    StirrupRecord b = Stirrup(1, 0.25, 0.45, 0.10);
    int32_t result = 0;
    EXPECT_FATAL_STOP(StaTestUguali(a, b, result), "StaTestUguali");
    // The other way round the second mark's shape is just different.
    StaTestUguali(b, a, result);
    EXPECT_EQ(result, MarkShapeDiffers);
    // Same unknown shape on both: nothing to compare shapes on.
    StaTestUguali(a, a, result);
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace ruv
