// Bar shapes from their dimensions, the bar placed in the elevation of the beam, the
// effectiveness profile with its anchorage ramps, cut lengths and the comparison of two bar
// marks. Expected values are worked out by hand from the shapes drawn on paper.
#include "model/BarGeometry.h"

#include "tests/support/JobFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ruv {
namespace {

using test::Bar;
using test::BarCodes;
using test::Rectangle;

constexpr double Tol = 1e-12;

void ExpectVertices(const BarVertices& v, std::initializer_list<BarVertex> expected,
                    const char* what) {
    std::size_t i = 0;
    for (const BarVertex& e : expected) {
        EXPECT_NEAR(v[i].y, e.y, Tol) << what << " vertex " << i;
        EXPECT_NEAR(v[i].z, e.z, Tol) << what << " vertex " << i;
        ++i;
    }
    for (; i < v.size(); ++i) {
        EXPECT_EQ(v[i].y, 0.0) << what << " unused vertex " << i;
        EXPECT_EQ(v[i].z, 0.0) << what << " unused vertex " << i;
    }
}

BarVertices Local(int32_t shape, std::initializer_list<double> dims) {
    BarDimensions d{};
    std::size_t i = 0;
    for (double x : dims) {
        d[i++] = x;
    }
    BarVertices v;
    v.fill({-7, -7});
    ArmYZ(shape, v, d);
    return v;
}

TEST(BarShapes, CountsOfEveryShape) {
    test::ScriptedDialogs dialogs;
    const int32_t dims[] = {1, 3, 3, 7, 7, 9, 9, 6, 6, 5, 5, 2, 2};
    const int32_t vertices[] = {2, 4, 4, 6, 6, 8, 8, 6, 6, 5, 5, 3, 3};
    for (int32_t shape = 1; shape <= 13; ++shape) {
        int32_t d = 0;
        int32_t v = 0;
        ArmGetNumDim(shape, d, v);
        EXPECT_EQ(d, dims[shape - 1]) << shape;
        EXPECT_EQ(v, vertices[shape - 1]) << shape;
    }
    int32_t d = 0;
    int32_t v = 0;
    EXPECT_FATAL_STOP(ArmGetNumDim(0, d, v), "ArmGetNumDim");
    EXPECT_FATAL_STOP(ArmGetNumDim(14, d, v), "ArmGetNumDim");
}

TEST(BarShapes, LocalVerticesFromTheDimensions) {
    test::ScriptedDialogs dialogs;
    ExpectVertices(Local(1, {6}), {{0, 0}, {0, 6}}, "straight");
    // Hooks of 0.3 pointing down (2) or up (3) at both ends of a 3 m run.
    ExpectVertices(Local(2, {0.3, 3, 0.25}), {{0.3, 0}, {0, 0}, {0, 3}, {0.25, 3}}, "shape 2");
    ExpectVertices(Local(3, {0.3, 3, 0.25}), {{-0.3, 0}, {0, 0}, {0, 3}, {-0.25, 3}}, "shape 3");
    // Bent-up bar: ends 0.4 below the 3 m top run, rising over 0.5.
    ExpectVertices(Local(4, {1, 0.5, 0.4, 3, 0.4, 0.5, 1}),
                   {{0.4, -3}, {0.4, -2}, {0, -1.5}, {0, 1.5}, {0.4, 2}, {0.4, 3}}, "shape 4");
    ExpectVertices(Local(5, {1, 0.5, 0.4, 3, 0.4, 0.5, 1}),
                   {{-0.4, -3}, {-0.4, -2}, {0, -1.5}, {0, 1.5}, {-0.4, 2}, {-0.4, 3}}, "shape 5");
    // Double bent bar centred on its lower run of 2: b = -(1 + 0.5 + 1) = -2.5, e = 2.5.
    ExpectVertices(Local(6, {0.2, 1, 0.5, 0.4, 2, 0.4, 0.5, 1, 0.2}),
                   {{-0.2, -2.5},
                    {-0.4, -2.5},
                    {-0.4, -1.5},
                    {0, -1},
                    {0, 1},
                    {-0.4, 1.5},
                    {-0.4, 2.5},
                    {-0.2, 2.5}},
                   "shape 6");
    ExpectVertices(Local(7, {0.2, 1, 0.5, 0.4, 2, 0.4, 0.5, 1, 0.2}),
                   {{0.2, -2.5},
                    {0.4, -2.5},
                    {0.4, -1.5},
                    {0, -1},
                    {0, 1},
                    {0.4, 1.5},
                    {0.4, 2.5},
                    {0.2, 2.5}},
                   "shape 7");
    // Bent down on the left, ends at the origin with a leg up: c = -(1 + 0.5 + 2) = -3.5.
    ExpectVertices(Local(8, {0.2, 1, 0.5, 0.4, 2, 0.3}),
                   {{-0.2, -3.5}, {-0.4, -3.5}, {-0.4, -2.5}, {0, -2}, {0, 0}, {-0.3, 0}},
                   "shape 8");
    ExpectVertices(Local(9, {0.3, 2, 0.5, 0.4, 1, 0.2}),
                   {{-0.3, 0}, {0, 0}, {0, 2}, {-0.4, 2.5}, {-0.4, 3.5}, {-0.2, 3.5}}, "shape 9");
    ExpectVertices(Local(10, {0.3, 2, 0.4, 0.3, 1}),
                   {{0.3, 0}, {0, 0}, {0, 2}, {0.3, 2.4}, {0.3, 3.4}}, "shape 10");
    ExpectVertices(Local(11, {0.3, 0.4, 0.5, 2, 0.2}),
                   {{0.4, -2.8}, {0.4, -2.5}, {0, -2}, {0, 0}, {0.2, 0}}, "shape 11");
    ExpectVertices(Local(12, {0.3, 2}), {{-0.3, 0}, {0, 0}, {0, 2}}, "shape 12");
    ExpectVertices(Local(13, {2, 0.3}), {{0, -2}, {0, 0}, {-0.3, 0}}, "shape 13");

    BarVertices v;
    EXPECT_FATAL_STOP(ArmYZ(14, v, BarDimensions{}), "ArmYZ");
    EXPECT_FATAL_STOP(ArmYZ(0, v, BarDimensions{}), "ArmYZ");
}

TEST(BarShapes, DefaultSegmentCodes) {
    test::ScriptedDialogs dialogs;
    RebarRecord r = Bar(6, {0.2, 1, 0.5, 0.4, 2, 0.4, 0.5, 1, 0.2});
    for (int32_t& code : r.segmentCodes) {
        code = 99;
    }
    ArmSegmentCodes(r);
    const int32_t expected[] = {1, 11, 21, 13, 21, 11, 1};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(r.segmentCodes[i], expected[i]) << i;
    }
    for (int32_t i = 7; i < 16; ++i) {
        EXPECT_EQ(r.segmentCodes[i], 99) << "segment " << i << " is not one of the shape's";
    }

    // The record's vertex count says how many segments get a code, but never more than the
    // shape has.
    RebarRecord hooks = Bar(2, {0.3, 3, 0.3});
    for (int32_t& code : hooks.segmentCodes) {
        code = 99;
    }
    hooks.vertexCount = 500;
    ArmSegmentCodes(hooks);
    EXPECT_EQ(hooks.segmentCodes[0], 1);
    EXPECT_EQ(hooks.segmentCodes[1], 11);
    EXPECT_EQ(hooks.segmentCodes[2], 1);
    EXPECT_EQ(hooks.segmentCodes[3], 99);
    hooks.vertexCount = 1;
    hooks.segmentCodes[0] = 99;
    ArmSegmentCodes(hooks);
    EXPECT_EQ(hooks.segmentCodes[0], 99);
}

// Two spans of 4 and 6 m; span 2's section is 0.6 high with its origin 0.1 lower.
class BarPlacement : public test::JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        test::PutSpans({{4.0, Rectangle(0.3, 0.5)}, {6.0, Rectangle(0.3, 0.6, 0.1)}});
    }
};

TEST_F(BarPlacement, StraightBarFromTheTopEdgeByItsMiddle) {
    // 6 m bar, 0.04 below the top edge, its middle 0.5 from the start of span 1.
    RebarRecord r = Bar(1, {6});
    r.positionCodes = BarCodes(1, 1, 1);
    r.verticalDistance = 0.04;
    r.longitudinalDistance = 0.5;
    ArmYZtr(r);
    EXPECT_NEAR(r.placedY[0], 0.04, Tol);
    EXPECT_NEAR(r.placedY[1], 0.04, Tol);
    EXPECT_NEAR(r.placedZ[0], -2.5, Tol);
    EXPECT_NEAR(r.placedZ[1], 3.5, Tol);
    EXPECT_NEAR(r.originY, 0.04, Tol);
    EXPECT_NEAR(r.originZ, -2.5, Tol);
}

TEST_F(BarPlacement, VerticalOriginsTakeTheReferenceSpansSection) {
    struct Case {
        int32_t vertical;
        int32_t span;
        double distance;
        double y;
    };
    const Case cases[] = {
        {1, 2, 0.05, 0.15},  // top of span 2 lies at its Yo = 0.1
        {2, 2, -0.05, 0.65}, // bottom at 0.1 + 0.6; stored negated, so it points inside
        {2, 1, -0.04, 0.46}, // bottom of span 1
        {0, 2, 0.3, 0.3},    // axes origin: the distance alone
        {2, 0, -0.04, 0.46}, // span 0 falls back to span 1
        {2, 7, -0.04, 0.46}, // so does a span past the last
        {5, 2, 0.3, 0.3},    // unknown code adds nothing
    };
    for (const Case& c : cases) {
        RebarRecord r = Bar(1, {2});
        r.positionCodes = BarCodes(c.vertical, 0, 0);
        r.transverseReferenceSpan = c.span;
        r.verticalDistance = c.distance;
        ArmYZtr(r);
        EXPECT_NEAR(r.placedY[0], c.y, Tol) << "code " << c.vertical << " span " << c.span;
        EXPECT_EQ(r.transverseReferenceSpan, c.span) << "the record keeps what was entered";
    }
}

TEST_F(BarPlacement, LongitudinalOriginsAndReferencePoints) {
    struct Case {
        int32_t origin;
        int32_t span;
        int32_t reference;
        double start; // z of the bar's start
    };
    // A 2 m straight bar, distance 0.25.
    const Case cases[] = {
        {0, 2, 0, 0.25},  {1, 2, 0, 4.25}, {2, 2, 0, 7.25},
        {3, 2, 0, 10.25}, {3, 1, 2, 2.25}, // its end at the end of span 1 plus 0.25
        {2, 1, 1, 1.25},                   // its middle at mid span 1 plus 0.25
        {1, 9, 0, 0.25},                   // span 9 falls back to span 1
        {6, 2, 0, 0.25},                   // unknown origin: nothing added
        {1, 2, 3, 4.25},                   // unknown reference: nothing shifted
    };
    for (const Case& c : cases) {
        RebarRecord r = Bar(1, {2});
        r.positionCodes = BarCodes(0, c.origin, c.reference);
        r.longitudinalReferenceSpan = c.span;
        r.longitudinalDistance = 0.25;
        ArmYZtr(r);
        EXPECT_NEAR(r.placedZ[0], c.start, Tol)
            << "origin " << c.origin << " span " << c.span << " reference " << c.reference;
        EXPECT_NEAR(r.placedZ[1], c.start + 2, Tol);
    }
}

TEST_F(BarPlacement, ReferenceVertexLandsOnTheOrigin) {
    // Bent-up bar placed by its end at (0.5, 10): the last vertex is exactly there and the
    // shape's local origin sits at (0.5 - 0.4, 10 - 3).
    RebarRecord r = Bar(4, {1, 0.5, 0.4, 3, 0.4, 0.5, 1});
    r.positionCodes = BarCodes(0, 0, 2);
    r.verticalDistance = 0.5;
    r.longitudinalDistance = 10;
    ArmYZtr(r);
    EXPECT_NEAR(r.placedY[5], 0.5, 1e-15);
    EXPECT_NEAR(r.placedZ[5], 10.0, 1e-15);
    EXPECT_NEAR(r.placedY[0], 0.5, Tol);
    EXPECT_NEAR(r.placedZ[0], 4.0, Tol);
    EXPECT_NEAR(r.originY, 0.1, Tol);
    EXPECT_NEAR(r.originZ, 7.0, Tol);

    struct Case {
        int32_t shape;
        std::initializer_list<double> dims;
        int32_t reference;
        int32_t vertex; // that lands on (0.5, 10)
    };
    const Case cases[] = {
        {4, {1, 0.5, 0.4, 3, 0.4, 0.5, 1}, 0, 0},
        {6, {0.2, 1, 0.5, 0.4, 2, 0.4, 0.5, 1, 0.2}, 0, 1},
        {7, {0.2, 1, 0.5, 0.4, 2, 0.4, 0.5, 1, 0.2}, 2, 6},
        {8, {0.2, 1, 0.5, 0.4, 2, 0.3}, 0, 1},
        {8, {0.2, 1, 0.5, 0.4, 2, 0.3}, 2, 4}, // the local origin is the end
        {9, {0.3, 2, 0.5, 0.4, 1, 0.2}, 2, 4},
        {10, {0.3, 2, 0.4, 0.3, 1}, 2, 4},
        {11, {0.3, 0.4, 0.5, 2, 0.2}, 0, 0},
        {12, {0.3, 2}, 2, 2},
        {13, {2, 0.3}, 0, 0},
        {13, {2, 0.3}, 1, 1}, // middle placed like the local origin
        {2, {0.3, 3, 0.3}, 2, 2},
    };
    for (const Case& c : cases) {
        RebarRecord b = Bar(c.shape, c.dims);
        b.positionCodes = BarCodes(0, 0, c.reference);
        b.verticalDistance = 0.5;
        b.longitudinalDistance = 10;
        ArmYZtr(b);
        EXPECT_NEAR(b.placedY[c.vertex], 0.5, Tol) << "shape " << c.shape;
        EXPECT_NEAR(b.placedZ[c.vertex], 10.0, Tol) << "shape " << c.shape;
    }
}

TEST_F(BarPlacement, UnknownShapeStopsAndCountsStayInsideTheArrays) {
    RebarRecord bad = Bar(1, {2});
    bad.shape = 14;
    EXPECT_FATAL_STOP(ArmYZtr(bad), "ArmYZtr");

    // A vertex count beyond the shape's places only the shape's vertices.
    RebarRecord r = Bar(1, {2});
    r.vertexCount = 1000;
    for (double& y : r.placedY) {
        y = -7;
    }
    ArmYZtr(r);
    EXPECT_EQ(r.placedY[0], 0.0);
    EXPECT_EQ(r.placedY[1], 0.0);
    EXPECT_EQ(r.placedY[2], -7.0);
    ArmProfile(r);
    EXPECT_EQ(r.pointCount, 4); // both ends and the two 2 mm anchorage breakpoints
    r.vertexCount = -5;
    ArmYZtr(r);
    ArmProfile(r);
    EXPECT_EQ(r.pointCount, 0);
}

class BarNoSpans : public test::JobTest {};

TEST_F(BarNoSpans, OriginsOfMissingSpansAddNothing) {
    RebarRecord r = Bar(1, {2});
    r.positionCodes = BarCodes(2, 3, 0);
    r.verticalDistance = -0.04;
    r.longitudinalDistance = 0.25;
    ArmYZtr(r);
    EXPECT_NEAR(r.placedY[0], -0.04, Tol);
    EXPECT_NEAR(r.placedZ[0], 0.25, Tol);
}

// A placed straight bar of the given length from z = 0 at y = 0.46, ready for the profile.
RebarRecord Straight(double length, double p1, double a1, double p2, double a2) {
    RebarRecord r = Bar(1, {length});
    r.verticalDistance = 0.46;
    r.startNotCounted = p1;
    r.startAnchorage = a1;
    r.endNotCounted = p2;
    r.endAnchorage = a2;
    ArmYZtr(r);
    return r;
}

struct ProfileRow {
    double s;
    double u;
};

void ExpectProfile(const RebarRecord& r, std::initializer_list<ProfileRow> expected,
                   const char* what) {
    ASSERT_EQ(r.pointCount, static_cast<int32_t>(expected.size())) << what;
    int32_t i = 0;
    for (const ProfileRow& e : expected) {
        EXPECT_NEAR(r.developedLength[i], e.s, 1e-12) << what << " point " << i;
        EXPECT_NEAR(r.effectiveness[i], e.u, 1e-12) << what << " point " << i;
        ++i;
    }
    for (; i < RebarRecord::MaxPlacedPoints; ++i) {
        EXPECT_EQ(r.developedLength[i], 0.0) << what << " slot " << i << " after the last";
    }
}

class BarProfile : public test::JobTest {};

TEST_F(BarProfile, AnchorageRampsOfStraightBars) {
    {
        // 4 m with 1 m anchorages: 0 at the ends, full from 1 to 3 m.
        RebarRecord r = Straight(4, 0, 1, 0, 1);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {1, 1}, {3, 1}, {4, 0}}, "4 m");
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(r.placedZ[i], r.developedLength[i], Tol);
            EXPECT_NEAR(r.placedY[i], 0.46, Tol);
        }
        // The breakpoints carry the code of the segment they lie on.
        EXPECT_EQ(r.placedSegmentCodes[0], 12);
        EXPECT_EQ(r.placedSegmentCodes[1], 12);
        EXPECT_EQ(r.placedSegmentCodes[2], 12);
    }
    {
        // 1.5 m is too short for two 1 m anchorages: r = 1.5 / 2, one peak at 0.75 m.
        RebarRecord r = Straight(1.5, 0, 1, 0, 1);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {0.75, 0.75}, {1.5, 0}}, "1.5 m");
    }
    {
        // Unequal anchorages on a short bar: r = 2 / (1 + 3) = 0.5, peak at 1 x 0.5.
        RebarRecord r = Straight(2, 0, 1, 0, 3);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {0.5, 0.5}, {2, 0}}, "2 m");
    }
    {
        // Zero anchorage counts as 2 mm.
        RebarRecord r = Straight(4, 0, 0, 0, 0);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {0.002, 1}, {3.998, 1}, {4, 0}}, "no anchorage");
    }
    {
        // Ends not counted: effectiveness starts after them.
        RebarRecord r = Straight(4, 0.5, 1, 0.5, 1);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {0.5, 0}, {1.5, 1}, {2.5, 1}, {3.5, 0}, {4, 0}}, "ends");
    }
    {
        // Ends not counted covering the whole bar: ineffective everywhere, no breakpoint.
        RebarRecord r = Straight(4, 2.5, 1, 1.5, 1);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {4, 0}}, "covered");
    }
    {
        // Breakpoints 0.5 mm apart (A at 1 m, B at 1.0005 m): only the later one stays.
        RebarRecord r = Straight(4, 1, 0.0005, 0, 1);
        ArmProfile(r);
        ExpectProfile(r, {{0, 0}, {1.0005, 1}, {3, 1}, {4, 0}}, "merged");
    }
}

TEST_F(BarProfile, BentUpBarRampsLieOnTheInclinedParts) {
    // Shape 4 placed by its start at (0, 0): runs of 1, 0.5 (rising 0.3 over 0.4), 2, 0.5
    // and 1, developed length 5. With 1.2 m anchorages the full strength starts 0.2 up the
    // first incline and ends 0.3 up the second.
    RebarRecord r = Bar(4, {1, 0.4, 0.3, 2, 0.3, 0.4, 1});
    r.startAnchorage = 1.2;
    r.endAnchorage = 1.2;
    ArmYZtr(r);
    EXPECT_NEAR(r.placedY[0], 0.0, Tol);
    EXPECT_NEAR(r.placedZ[0], 0.0, Tol);
    ArmProfile(r);
    const double ramp = 1.0 / 1.2;
    ExpectProfile(r, {{0, 0}, {1, ramp}, {1.2, 1}, {1.5, 1}, {3.5, 1}, {3.8, 1}, {4, ramp}, {5, 0}},
                  "bent-up");
    // Breakpoint B: 0.4 of the way along the incline from (0, 1) to (-0.3, 1.4).
    EXPECT_NEAR(r.placedY[2], -0.12, 1e-12);
    EXPECT_NEAR(r.placedZ[2], 1.16, 1e-12);
    EXPECT_EQ(r.placedSegmentCodes[2], 21);
    // Breakpoint C: 0.6 of the way from (-0.3, 3.4) to (0, 3.8).
    EXPECT_NEAR(r.placedY[5], -0.12, 1e-12);
    EXPECT_NEAR(r.placedZ[5], 3.64, 1e-12);
    EXPECT_EQ(r.placedSegmentCodes[5], 21);
    // Vertices keep their own segment codes in order.
    EXPECT_EQ(r.placedSegmentCodes[0], 1);
    EXPECT_EQ(r.placedSegmentCodes[1], 21);
    EXPECT_EQ(r.placedSegmentCodes[3], 11);
    EXPECT_EQ(r.placedSegmentCodes[4], 21);
    EXPECT_EQ(r.placedSegmentCodes[6], 1);
}

TEST(BarLength, SegmentsRoundedToWholeCentimetres) {
    test::ScriptedDialogs dialogs;
    struct Case {
        int32_t shape;
        std::initializer_list<double> dims;
        double length;
    };
    const Case cases[] = {
        {2, {0.255, 3.0, 0.255}, 3.52},                   // 0.26 + 3.00 + 0.26
        {2, {0.254, 1.0, 0.254}, 1.50},                   // each hook 0.25: not 1.51
        {4, {1, 0.4, 0.3, 2, 0.3, 0.4, 1}, 5.0},          // 1 + 0.5 + 2 + 0.5 + 1
        {10, {0.3, 2, 0.42, 0.3, 1}, 0.3 + 2 + 0.52 + 1}, // incline sqrt(0.42^2 + 0.3^2)
        {1, {6.004}, 6.0},
    };
    for (const Case& c : cases) {
        RebarRecord r = Bar(c.shape, c.dims);
        double length = -1;
        ArmLength(r, length);
        EXPECT_NEAR(length, c.length, 1e-9) << "shape " << c.shape;
    }
    RebarRecord none = Bar(2, {0.3, 3, 0.3});
    none.vertexCount = 1;
    double length = -1;
    ArmLength(none, length);
    EXPECT_EQ(length, 0.0);
}

TEST(BarCompare, MirrorShapesReversedDimensionsAndDifferences) {
    test::ScriptedDialogs dialogs;
    RebarRecord a = Bar(8, {0.2, 1, 0.5, 0.4, 2, 0.3});
    test::SetLabel(a.label, u"A12");
    RebarRecord b = Bar(9, {0.3, 2, 0.4, 0.5, 1, 0.2}); // a's dimensions reversed
    test::SetLabel(b.label, u"A12");
    int32_t result = -1;
    ArmTestUguali(a, b, result);
    EXPECT_EQ(result, 0);

    RebarRecord c = Bar(2, {0.3, 3, 0.3});
    RebarRecord d = Bar(3, {0.3, 3, 0.3});
    ArmTestUguali(c, d, result);
    EXPECT_EQ(result, MarkShapeDiffers);
    ArmTestUguali(d, c, result);
    EXPECT_EQ(result, MarkShapeDiffers);

    // Same order or reverse order only: a shuffled set differs.
    RebarRecord e = Bar(8, {0.2, 1, 0.5, 0.4, 0.3, 2});
    test::SetLabel(e.label, u"A12");
    ArmTestUguali(a, e, result);
    EXPECT_EQ(result, MarkSizeDiffers);

    RebarRecord f = a;
    f.diameter = 0.02;
    test::SetLabel(f.label, u"A13");
    ArmTestUguali(a, f, result);
    EXPECT_EQ(result, MarkLabelDiffers | MarkSizeDiffers);

    RebarRecord g = a;
    g.dimensions[4] = 2.00004; // rounds to the same tenth of a millimetre
    ArmTestUguali(a, g, result);
    EXPECT_EQ(result, 0);

    // Labels filling all 16 units have no end and count as empty, as the document stores them.
    RebarRecord full1 = a;
    RebarRecord full2 = a;
    test::SetLabel(full1.label, u"ABCDEFGHIJKLMNOP");
    test::SetLabel(full2.label, u"ZYXWVUTSRQPONMLK");
    ArmTestUguali(full1, full2, result);
    EXPECT_EQ(result, 0);
    ArmTestUguali(full1, a, result);
    EXPECT_EQ(result, MarkLabelDiffers);

    RebarRecord bad = a;
    bad.shape = 0;
    EXPECT_FATAL_STOP(ArmTestUguali(bad, a, result), "ArmTestUguali");
    ArmTestUguali(a, bad, result);
    EXPECT_EQ(result, MarkShapeDiffers);
}

} // namespace
} // namespace ruv
