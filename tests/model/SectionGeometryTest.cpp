// Section outlines and properties against the closed forms (b h^3 / 12, parallel axis), the
// effective depth and lever arm, and the station corrections of holes and joist widenings.
#include "model/SectionGeometry.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "model/JobTables.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace ruv {
namespace {

// The absolute tolerance is for results that go through sums and products. Values that are only
// copied or set, such as the dimensions from GetSezDims or a zero result, are compared exactly
// with EXPECT_EQ.
constexpr double Tol = 1e-12;

// Ban and Hal are written for rectangles too, although their valueCount of 4 leaves them out, so a
// test can put stray numbers there and check that they are ignored. Any type but the rectangle
// gets a count of 6, unknown types included.
SectionRecord makeSection(int32_t type, double b, double h, double ban = 0, double hal = 0,
                          double xo = 0, double yo = 0) {
    SectionRecord s{};
    s.SectionType = type;
    s.valueCount = type == SectionRecord::TypeRectangle ? 4 : 6;
    s.values[SectionRecord::ValueXo] = xo;
    s.values[SectionRecord::ValueYo] = yo;
    s.values[SectionRecord::ValueB] = b;
    s.values[SectionRecord::ValueH] = h;
    s.values[SectionRecord::ValueBan] = ban;
    s.values[SectionRecord::ValueHal] = hal;
    return s;
}

// The letters name the coordinate that is integrated, not the axis of the moment: sy is the sum of
// y dA and iyy that of y^2 dA, so iyy is the bending inertia for a vertical load. y runs downwards
// from the top edge.
struct Props {
    double a, sx, sy, ixx, ixy, iyy;
};

// The moments are taken about the origin of the section's coordinates, not about its centroid.
// GetSezRuvProps gives the centroidal inertia instead, so the two differ by sy^2 / a.
Props propsOf(const SectionRecord& s) {
    PolygonVertex v[PolygonCapacity];
    int32_t n = 0;
    GetSezRuvDMtoXY(s, n, v);
    Props p{};
    PolygonProps(p.a, p.sx, p.sy, p.ixx, p.ixy, p.iyy, v, n);
    return p;
}

double widthOf(const SectionRecord& s) {
    return s.values[SectionRecord::ValueB];
}
double webOf(const SectionRecord& s) {
    return s.values[SectionRecord::ValueBan];
}

class SectionGeometry : public ::testing::Test {
protected:
    // The packet store and the document block outlive a single test, so both are put back to a
    // known state here. Otherwise the span table or the BeamType of one test would decide the
    // results of the next.
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        DocumentBlockDefaults(Document().block);
        BoxPacketListInit(TheStore());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }

    // A span table of the given sections and lengths, with its last support row.
    static void putSpans(const std::vector<SectionRecord>& sections,
                         const std::vector<double>& lengths,
                         std::vector<SpanRecord>* rows = nullptr) {
        // One row more than there are sections, for the last support. The lengths are read by the
        // same index as the sections, so there must be at least as many of them.
        std::vector<SpanRecord> table(sections.size() + 1);
        for (std::size_t i = 0; i < sections.size(); ++i) {
            table[i] = SpanRecord{};
            table[i].length = lengths[i];
            table[i].section = sections[i];
        }
        table.back() = SpanRecord{};
        if (rows) {
            *rows = table;
        }
        // The count stored with the packet is the number of spans, one less than the number of
        // rows in its bytes.
        BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)),
                     static_cast<int32_t>(sections.size()), SpanRecord::Packet, 0);
    }
    // The span count is passed apart from the table, so a test can store a count that its rows do
    // not bear out. Tests that change rows and store them again rely on the later packet being the
    // one that is read.
    static void putSpanRows(std::vector<SpanRecord>& table, int32_t spans) {
        BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)), spans,
                     SpanRecord::Packet, 0);
    }

    test::ScriptedDialogs dialogs;
};

TEST_F(SectionGeometry, RectangleAgainstClosedForms) {
    const Props p = propsOf(makeSection(SectionRecord::TypeRectangle, 0.3, 0.5));
    EXPECT_NEAR(p.a, 0.15, Tol);
    EXPECT_NEAR(p.sx, 0.0, Tol);
    EXPECT_NEAR(p.sy, 0.15 * 0.25, Tol);
    EXPECT_NEAR(p.ixx, 0.5 * 0.3 * 0.3 * 0.3 / 12, Tol); // h b^3 / 12 about the symmetry axis
    EXPECT_NEAR(p.iyy, 0.3 * 0.5 * 0.5 * 0.5 / 3, Tol);  // b h^3 / 3 about the top edge
    EXPECT_NEAR(p.ixy, 0.0, Tol);

    putSpans({makeSection(SectionRecord::TypeRectangle, 0.3, 0.5)}, {5.0});
    // The outputs start at -1, so a value the call leaves untouched cannot pass for a result.
    double area = -1, inertia = -1, third = -1;
    GetSezRuvProps(area, inertia, third, 1);
    EXPECT_NEAR(area, 0.15, Tol);
    // The same figure follows from the moments above: 0.0125 - 0.0375^2 / 0.15 = 0.0125 - 0.009375
    // = 0.003125.
    EXPECT_NEAR(inertia, 0.3 * 0.125 / 12, Tol); // b h^3 / 12 = 0.003125
    EXPECT_NEAR(inertia, 0.003125, Tol);
    EXPECT_EQ(third, 0.0);

    double d = 0, z = 0;
    GetSezDZ(makeSection(SectionRecord::TypeRectangle, 0.3, 0.5), d, z);
    // The depth is h less 0.03, 0.5 - 0.03 = 0.47, and the lever arm is nine tenths of that, 0.9 x
    // 0.47 = 0.423.
    EXPECT_NEAR(d, 0.47, Tol);
    EXPECT_NEAR(z, 0.423, Tol);
}

TEST_F(SectionGeometry, TeeSectionWithParallelAxis) {
    const SectionRecord tee = makeSection(SectionRecord::TypeT, 0.6, 0.5, 0.3, 0.1);
    const Props p = propsOf(tee);
    EXPECT_NEAR(p.a, 0.18, Tol);
    // Flange 0.06 at depth 0.05 plus web 0.12 at depth 0.3: 0.003 + 0.036 = 0.039.
    EXPECT_NEAR(p.sy, 0.039, Tol);
    // The tolerance is wider here because the expected value is itself rounded to seven decimals.
    EXPECT_NEAR(p.sy / p.a, 0.2166667, 1e-7); // centroid below the top fibre
    EXPECT_NEAR(p.iyy, 0.0126, Tol);
    EXPECT_NEAR(p.sx, 0.0, Tol);
    EXPECT_NEAR(p.ixy, 0.0, Tol);
    EXPECT_NEAR(p.ixx, 0.0027, Tol);

    // Flange 0.6 x 0.1 and web 0.3 x 0.4, each b h^3 / 12 plus A d^2 about the centroid.
    const double yc = (0.06 * 0.05 + 0.12 * 0.3) / 0.18;
    const double flange = 0.6 * 0.001 / 12 + 0.06 * (yc - 0.05) * (yc - 0.05);
    const double web = 0.3 * 0.064 / 12 + 0.12 * (0.3 - yc) * (0.3 - yc);
    putSpans({tee}, {4.0});
    double area = 0, inertia = 0, third = 0;
    GetSezRuvProps(area, inertia, third, 1);
    EXPECT_NEAR(area, 0.18, Tol);
    EXPECT_NEAR(inertia, flange + web, Tol);
    EXPECT_NEAR(inertia, 0.0126 - 0.039 * 0.039 / 0.18, Tol); // about 0.00415

    double b1, h1, b2, h2;
    GetSezDims(tee, b1, h1, b2, h2);
    EXPECT_EQ(b1, 0.6);
    EXPECT_EQ(h1, 0.5);
    EXPECT_EQ(b2, 0.3);
    EXPECT_EQ(h2, 0.1);
    // A rectangle has no web or flange of its own, so b2 and h2 repeat b and h, and the stray 9s
    // in Ban and Hal must not show.
    GetSezDims(makeSection(SectionRecord::TypeRectangle, 0.3, 0.5, 9, 9), b1, h1, b2, h2);
    EXPECT_EQ(b2, 0.3);
    EXPECT_EQ(h2, 0.5);
}

// The other shapes: area and first moments from their rectangles, vertices shifted by Xo, Yo.
TEST_F(SectionGeometry, InvertedTeeAndLShapes) {
    Props p = propsOf(makeSection(SectionRecord::TypeInvertedT, 0.6, 0.5, 0.3, 0.1));
    EXPECT_NEAR(p.a, 0.18, Tol);
    EXPECT_NEAR(p.sy, 0.3 * 0.4 * 0.2 + 0.6 * 0.1 * 0.45, Tol);
    EXPECT_NEAR(p.sx, 0.0, Tol);

    const SectionRecord ell = makeSection(SectionRecord::TypeL, 0.6, 0.5, 0.3, 0.1);
    p = propsOf(ell);
    EXPECT_NEAR(p.a, 0.18, Tol);
    // The web is centred on x = 0 and adds nothing. The flange runs from -0.45 to 0.15, so its
    // centre is at -0.15 and sx = 0.06 x -0.15 = -0.009.
    EXPECT_NEAR(p.sx, -0.009, Tol); // the flange reaches towards negative x
    EXPECT_NEAR(p.sy, 0.051, Tol);

    p = propsOf(makeSection(SectionRecord::TypeInvertedL, 0.6, 0.5, 0.3, 0.1));
    EXPECT_NEAR(p.a, 0.18, Tol);
    EXPECT_NEAR(p.sx, -0.009, Tol);
    // Split here into a web over the full height, 0.3 x 0.5, and the flange's overhang of 0.3 x
    // 0.1 at the top, which gives 0.039 as for the T.
    EXPECT_NEAR(p.sy, 0.15 * 0.25 + 0.03 * 0.05, Tol);

    PolygonVertex plain[PolygonCapacity];
    PolygonVertex shifted[PolygonCapacity];
    int32_t n1 = 0, n2 = 0;
    GetSezRuvDMtoXY(ell, n1, plain);
    GetSezRuvDMtoXY(makeSection(SectionRecord::TypeL, 0.6, 0.5, 0.3, 0.1, 0.2, -0.1), n2, shifted);
    // These have to abort the test rather than just fail, as the loop below reads six vertices of
    // both outlines.
    ASSERT_EQ(n1, 6);
    ASSERT_EQ(n2, 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(shifted[i].x, plain[i].x + 0.2, Tol);
        EXPECT_NEAR(shifted[i].y, plain[i].y - 0.1, Tol);
    }
    double lo, hi;
    GetSezXRange(ell, lo, hi);
    EXPECT_NEAR(lo, 0.15 - 0.6, Tol);
    EXPECT_NEAR(hi, 0.15, Tol);
    GetSezYRange(makeSection(SectionRecord::TypeRectangle, 0.3, 0.5, 0, 0, 0, 0.05), lo, hi);
    EXPECT_NEAR(lo, 0.05, Tol);
    EXPECT_NEAR(hi, 0.55, Tol);
}

TEST_F(SectionGeometry, UnknownShapesStopAndNoShapeGivesZeros) {
    for (int32_t type : {1103, 1101, 1108, -1}) {
        SCOPED_TRACE(type);
        const SectionRecord s = makeSection(type, 0.3, 0.5, 0.2, 0.1);
        PolygonVertex v[PolygonCapacity];
        // A count left over from before must be cleared even when the call stops, so that no
        // caller walks vertices that were not written.
        int32_t n = 5;
        EXPECT_FATAL_STOP(GetSezRuvDMtoXY(s, n, v), "GetSezRuvDMtoXY");
        EXPECT_EQ(n, 0);
        double a, b, c, d;
        EXPECT_FATAL_STOP(GetSezDims(s, a, b, c, d), "*");
        EXPECT_FATAL_STOP(GetSezDZ(s, a, b), "*");
    }
    double lo = 1, hi = 1;
    // An empty record counts as having no shape and gives zeros, unlike the unknown types above,
    // which stop.
    GetSezYRange(SectionRecord{}, lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    GetSezXRange(SectionRecord{}, lo, hi);
    EXPECT_EQ(hi, 0.0);

    putSpans({SectionRecord{}, makeSection(SectionRecord::TypeRectangle, 0.0, 0.5)}, {4.0, 4.0});
    double area = 1, inertia = 1, third = 1;
    GetSezRuvProps(area, inertia, third, 1); // no section
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(inertia, 0.0);
    // Set back to 1, or the zeros of the first call would satisfy the checks on the second.
    area = inertia = 1;
    GetSezRuvProps(area, inertia, third, 2); // zero area
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(inertia, 0.0);

    Props p{1, 1, 1, 1, 1, 1};
    PolygonVertex none[1] = {};
    PolygonProps(p.a, p.sx, p.sy, p.ixx, p.ixy, p.iyy, none, 0);
    EXPECT_EQ(p.a, 0.0);
    EXPECT_EQ(p.iyy, 0.0);
}

TEST_F(SectionGeometry, SpanNumberOutsideTheTableStops) {
    putSpans({makeSection(SectionRecord::TypeRectangle, 0.3, 0.5),
              makeSection(SectionRecord::TypeT, 0.6, 0.5, 0.3, 0.1)},
             {4.0, 5.0});
    SectionRecord s{};
    // Span numbers start at 1. Number 3 would land on the last support row, which is stored but is
    // not a span, so it is refused just like 0.
    GetSezRuv(s, 2);
    EXPECT_EQ(s.SectionType, SectionRecord::TypeT);
    EXPECT_FATAL_STOP(GetSezRuv(s, 0), "GetSezRuv");
    EXPECT_FATAL_STOP(GetSezRuv(s, 3), "GetSezRuv");
    double a, i, t;
    // The stop carries the name GetSezRuv because GetSezRuvProps fetches its section through that
    // function.
    EXPECT_FATAL_STOP(GetSezRuvProps(a, i, t, 3), "GetSezRuv");
}

// A count that the packet's bytes cannot hold (no last support row, or more rows claimed than
// stored) is refused as a whole: nothing is read past the packet.
TEST_F(SectionGeometry, SpanTableWhoseCountDisagreesWithItsSizeIsRefused) {
    std::vector<SpanRecord> rows(3);
    for (auto& r : rows) {
        r = SpanRecord{};
        r.section = makeSection(SectionRecord::TypeRectangle, 0.3, 0.5);
    }
    int32_t spans = -1;
    // Three rows hold two spans and the last support. A claim of 3 needs four rows and 7 needs
    // eight, while -2 is no count at all. Span 1 lies within the bytes in each case and is still
    // refused.
    for (int32_t claimed : {3, 7, -2}) {
        SCOPED_TRACE(claimed);
        putSpanRows(rows, claimed);
        EXPECT_EQ(SpanTableRows(spans), nullptr);
        EXPECT_EQ(spans, 0);
        SectionRecord s{};
        EXPECT_FATAL_STOP(GetSezRuv(s, 1), "GetSezRuv");
    }
    putSpanRows(rows, 2);
    EXPECT_NE(SpanTableRows(spans), nullptr);
    EXPECT_EQ(spans, 2);
}

// The one bounds rule of the span table: rows wholly inside the packet, at most the claimed
// spans + 1; spans at most the claimed count and never below 0.
TEST_F(SectionGeometry, SpanTableCountsOnlyRowsInsideThePacket) {
    constexpr int32_t Row = static_cast<int32_t>(sizeof(SpanRecord));
    struct Case {
        int32_t bytes;
        int32_t claimed;
        int32_t rows;
        int32_t spans;
        bool complete;
    };
    // Rows are the smaller of the whole rows stored and claimed + 1. With 7 claimed in three rows
    // that gives 3 rows and 3 spans, with no support row left over, so the table is incomplete.
    // One byte short of three rows leaves only 2. A claim of 0 finds its support row but is not
    // complete either, since a complete table needs at least one span.
    const Case cases[] = {
        {3 * Row, 2, 3, 2, true},   {3 * Row, 3, 3, 3, false},     {3 * Row, 7, 3, 3, false},
        {3 * Row, -2, 0, 0, false}, {3 * Row - 1, 2, 2, 2, false}, {3 * Row, 0, 1, 0, false},
        {4 * Row, 1, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << c.claimed << " claimed");
        std::vector<std::byte> packet(static_cast<std::size_t>(c.bytes), std::byte{0});
        BoxPacketPut(packet.data(), c.bytes, c.claimed, SpanRecord::Packet, 0);
        const jobtables::SpanTable table = jobtables::spanTable();
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.spans, c.spans);
        EXPECT_EQ(table.complete(), c.complete);
        EXPECT_EQ(table.records().count(), c.rows);
        EXPECT_EQ(jobtables::spanCount(), c.spans);
    }
    BoxPacketListFree(TheStore());
    BoxPacketListInit(TheStore());
    const jobtables::SpanTable absent = jobtables::spanTable();
    EXPECT_EQ(absent.data, nullptr);
    EXPECT_EQ(absent.rows, 0);
    EXPECT_EQ(absent.spans, 0);
}

TEST_F(SectionGeometry, HoleReducesTheWidthInsideItsLength) {
    Document().block.BeamType = 1;
    std::vector<SpanRecord> rows;
    putSpans({makeSection(SectionRecord::TypeRectangle, 0.3, 0.5)}, {5.0}, &rows);
    rows[0].extraGeometry[hole::LeftWidth] = 0.1;
    rows[0].extraGeometry[hole::LeftLength] = 1.0;
    rows[0].extraGeometry[hole::LeftDistance] = 0.5;
    putSpanRows(rows, 1);

    // m = (k - 1) 0.0625: the hole covers 0.5 < m < 1.5, stations 10 to 24.
    for (int32_t k = 1; k <= 81; ++k) {
        // SezForStation changes the section in place, so it is fetched anew for every station;
        // otherwise the reductions would add up.
        SectionRecord s{};
        GetSezRuv(s, 1);
        SezForStation(s, 1, k);
        // The span of 5 m is cut into 80 steps of 0.0625, which binary fractions hold exactly. The
        // strict comparisons at 0.5 and 1.5 are therefore free of rounding, and both edge
        // stations, 9 and 25, keep the full width.
        const double m = (k - 1) * 0.0625;
        const double expected = (m > 0.5 && m < 1.5) ? 0.2 : 0.3;
        EXPECT_NEAR(widthOf(s), expected, Tol) << k;
    }
    SectionRecord s{};
    GetSezRuv(s, 1);
    SezForStation(s, 1, 9); // m = 0.5 exactly: unchanged
    EXPECT_EQ(widthOf(s), 0.3);

    // Overlapping holes: the right one wins.
    rows[0].extraGeometry[hole::RightWidth] = 0.05;
    rows[0].extraGeometry[hole::RightLength] = 4.0;
    rows[0].extraGeometry[hole::RightDistance] = 0.5;
    putSpanRows(rows, 1);
    GetSezRuv(s, 1);
    // Measured from the right end, the second hole covers 0.5 < m < 4.5. The width is 0.3 - 0.05 =
    // 0.25, so the two reductions are not summed, which would give 0.15.
    SezForStation(s, 1, 17); // m = 1.0, inside both
    EXPECT_NEAR(widthOf(s), 0.25, Tol);
}

TEST_F(SectionGeometry, JoistWideningNearTheSupports) {
    for (int32_t beamType : {2, 3}) {
        SCOPED_TRACE(beamType);
        Document().block.BeamType = beamType;
        std::vector<SpanRecord> rows;
        putSpans({makeSection(SectionRecord::TypeT, 0.5, 0.24, 0.1, 0.04),
                  makeSection(SectionRecord::TypeRectangle, 0.1, 0.24)},
                 {4.0, 4.0}, &rows);
        // The slots of extraGeometry are read according to BeamType: as holes for type 1 and as
        // widenings for types 2 and 3.
        for (int32_t span = 0; span < 2; ++span) {
            rows[span].extraGeometry[widening::LeftInner] = 0.0;
            rows[span].extraGeometry[widening::LeftSupport] = 0.2;
            rows[span].extraGeometry[widening::LeftLength] = 1.0;
            rows[span].extraGeometry[widening::RightInner] = 0.05;
            rows[span].extraGeometry[widening::RightSupport] = 0.15;
            rows[span].extraGeometry[widening::RightLength] = 0.5;
        }
        putSpanRows(rows, 2);
        struct Case {
            int32_t station;
            double increment;
        };
        // m = (k - 1) 0.05: left widening 0.2 -> 0 over 1 m, right 0.15 -> 0.05 over 0.5 m.
        const Case cases[] = {{1, 0.2},  {11, 0.1}, {21, 0.0}, {41, 0.0},
                              {71, 0.0}, {76, 0.1}, {81, 0.15}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.station);
            SectionRecord tee{};
            GetSezRuv(tee, 1);
            SezForStation(tee, 1, c.station);
            // A T grows by the same amount in flange and web, so its overhangs stay as they are. A
            // rectangle grows in B alone and its Ban stays 0.
            EXPECT_NEAR(widthOf(tee), 0.5 + c.increment, Tol);
            EXPECT_NEAR(webOf(tee), 0.1 + c.increment, Tol);
            SectionRecord rect{};
            GetSezRuv(rect, 2);
            SezForStation(rect, 2, c.station);
            EXPECT_NEAR(widthOf(rect), 0.1 + c.increment, Tol);
            EXPECT_EQ(webOf(rect), 0.0);
        }
    }
}

TEST_F(SectionGeometry, StationCorrectionStopsOnUnknownTypes) {
    putSpans({makeSection(SectionRecord::TypeRectangle, 0.3, 0.5)}, {5.0});
    SectionRecord s{};
    GetSezRuv(s, 1);
    Document().block.BeamType = 0; // standard beams never change, whatever the section
    SectionRecord odd = makeSection(1103, 0.3, 0.5);
    // Neither the unknown section type nor span 7 of a one-span table matters here, as nothing is
    // checked for this beam type.
    SezForStation(odd, 7, 1);
    EXPECT_EQ(widthOf(odd), 0.3);

    Document().block.BeamType = 4;
    // Section and span are both valid here, so the beam type alone causes the stop. The next two
    // calls likewise have one wrong argument each: the section type, then the span number.
    EXPECT_FATAL_STOP(SezForStation(s, 1, 1), "*");
    Document().block.BeamType = 2;
    EXPECT_FATAL_STOP(SezForStation(odd, 1, 1), "*");
    EXPECT_FATAL_STOP(SezForStation(s, 2, 1), "SezForStation");
}

} // namespace
} // namespace ruv
