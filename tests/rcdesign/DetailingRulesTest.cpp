// Detailing rules against hand-worked bars: anchorage by both methods, the bars of the rules
// on small beams, the label and the drawing codes, the sizes of the designed stirrups.
#include "rcdesign/DetailingRules.h"

#include "core/WideText.h"
#include "model/BarGeometry.h"
#include "model/SectionGeometry.h"
#include "tests/rcdesign/StationChecksFixture.h"

#include <cmath>
#include <string>

namespace ruv {
namespace {

using test::MPa;

class DetailingRules : public test::CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        test::ConcreteValues c;
        c.fck = 24.9 * MPa; // fctm 2.558 MPa, fbd 2.686 MPa
        test::PutConcrete(c);
    }

    // Spans of one rectangle on 0.30 m supports.
    void spans(std::initializer_list<double> lengths, double height = 0.5,
               double supportWidth = 0.3) {
        beam(lengths, test::Rectangle(0.3, height));
        int32_t size = 0, n = 0, extra = 0;
        std::byte* data = BoxPacketControl(size, n, SpanRecord::Packet, extra);
        for (int32_t j = 1; j <= n + 1; ++j) {
            SpanRecord r = ReadSpanRecord(data, j);
            r.supportWidth = supportWidth;
            r.support = SpanRecord::SupportColumn << SpanRecord::SupportTypeShift;
            WriteSpanRecord(data, j, r);
        }
        Document().sameSectionFlag = 1;
    }

    static RebarRecord bar(double diameter) {
        RebarRecord r{};
        r.diameter = diameter;
        r.barCount = 4;
        return r;
    }
};

struct AnchorageCase {
    int32_t method;
    double h, y;
    double lb, la, a, r; // lb: lb,rqd or lb, to 3 decimals
};

TEST_F(DetailingRules, AnchorageOfATwelveBarByBothMethods) {
    const AnchorageCase cases[] = {
        {2, 0.50, 0.47, 0.437, 0.44, 0.45, 0.545}, // bottom bar, good bond
        {2, 0.50, 0.03, 0.624, 0.62, 0.45, 0.387}, // top bar, poor bond
        {2, 0.53, 0.50, 0.0, 0.44, 0.45, 0.545},   // the end leg truncates to 0.45 again
        {1, 0.50, 0.47, 0.425, 0.43, 0.20, 0.465}, // allowable stresses, 20 phi rounded down
    };
    for (const AnchorageCase& c : cases) {
        Document().block.CalcMethod = c.method;
        double la = 0.0, a = 0.0, r = 0.0;
        ArmAnchorage(0.012, c.h, c.y, la, a, r);
        EXPECT_DOUBLE_EQ(la, c.la) << c.method << " " << c.h << " " << c.y;
        EXPECT_NEAR(a, c.a, 1e-12);
        EXPECT_NEAR(r, c.r, 0.0005);
        if (c.method == 2 && c.y > 0.25) {
            EXPECT_NEAR(a - r * la, 0.21, 0.0005); // k, the bent end not counted
        }
    }
    // The lengths themselves, from the material values.
    const double fyd = 450.0 / 1.15;
    EXPECT_NEAR(0.003 * fyd / 2.686, 0.437, 0.0005);
    EXPECT_NEAR(0.003 * fyd / 1.880, 0.624, 0.0005);

    Document().block.CalcMethod = 3; // an unknown method leaves the outputs alone
    double la = -1.0, a = -2.0, r = -3.0;
    ArmAnchorage(0.012, 0.5, 0.47, la, a, r);
    EXPECT_EQ(la, -1.0);
    EXPECT_EQ(a, -2.0);
    EXPECT_EQ(r, -3.0);
}

TEST_F(DetailingRules, OneSpanBottomBarReachesBothBeamEnds) {
    spans({5.0});
    Document().block.BeamEndLeft = 0.4;
    Document().block.BeamEndRight = 0.25;
    RebarRecord r = bar(0.012);
    ArmRuleBottomPassing(r, 1, 1, 0.03);
    double la = 0.0, a = 0.0, ratio = 0.0;
    ArmAnchorage(0.012, 0.5, 0.47, la, a, ratio);
    // The 0.45 m leg of the rule would end 2 cm below the top; it stops at the top's cover.
    EXPECT_DOUBLE_EQ(a, 0.45);
    a = 0.44;
    EXPECT_EQ(r.shape, 3);
    EXPECT_EQ(r.positionCodes, barcodes::BottomStartStart);
    EXPECT_DOUBLE_EQ(r.dimensions[0], a);
    EXPECT_NEAR(r.dimensions[1], 0.4 + 0.25 - 0.06 + 5.0 + 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(r.dimensions[2], a);
    EXPECT_NEAR(r.longitudinalDistance, -(0.4 - 0.03 + 0.15), 1e-12);
    EXPECT_DOUBLE_EQ(r.verticalDistance, -0.03);
    EXPECT_NEAR(r.startNotCounted, a - ratio * la, 1e-12);
    EXPECT_NEAR(r.endNotCounted, a - ratio * la, 1e-12);
    EXPECT_EQ(r.dimensionCount, 3);
    EXPECT_EQ(r.vertexCount, 4);
    EXPECT_EQ(std::u16string(r.label), u"1");
    EXPECT_EQ(r.transverseReferenceSpan, 1);
    EXPECT_EQ(r.longitudinalReferenceSpan, 1);
}

// Two 5 m spans, the second 0.10 m deeper: its bottom bars turn up at the middle support, past
// the runs of the first span's, which pass into it. Where the layout asks, the leg stops a
// pitch of 16 mm bars (36 mm) below those runs, in whole centimetres, and anchors as it then
// lies; a step smaller than the pitch leaves no leg.
TEST_F(DetailingRules, ALegUpAtAStepStopsBelowTheRunsThatPassItWhereAsked) {
    for (const double deeper : {0.6, 0.52}) {
        SCOPED_TRACE(deeper);
        spans({5.0, 5.0});
        int32_t size = 0, n = 0, extra = 0;
        std::byte* data = BoxPacketControl(size, n, SpanRecord::Packet, extra);
        SpanRecord second = ReadSpanRecord(data, 2);
        second.section = test::Rectangle(0.3, deeper);
        WriteSpanRecord(data, 2, second);
        Document().sameSectionFlag = 0;
        RebarRecord deep = bar(0.016);
        ArmRuleBottomPassing(deep, 2, 2, 0.03);
        ASSERT_EQ(deep.shape, 3);
        EXPECT_GT(deep.dimensions[0], deeper - 0.5);
        {
            const DetailingAsked legs({false, true}); // legs below runs
            RebarRecord below = bar(0.016);
            ArmRuleBottomPassing(below, 2, 2, 0.03);
            EXPECT_DOUBLE_EQ(below.dimensions[0], deeper == 0.6 ? 0.06 : 0.0);
            EXPECT_DOUBLE_EQ(below.startNotCounted, 0.0);
            EXPECT_DOUBLE_EQ(below.dimensions[2], deep.dimensions[2]); // the beam end's leg
            RebarRecord shallow = bar(0.016);
            ArmRuleBottomPassing(shallow, 1, 1, 0.03);
            EXPECT_EQ(shallow.shape, 3);
            EXPECT_DOUBLE_EQ(shallow.dimensions[2], 0.0); // no leg where it passes on
        }
        RebarRecord again = bar(0.016);
        ArmRuleBottomPassing(again, 2, 2, 0.03);
        EXPECT_DOUBLE_EQ(again.dimensions[0], deep.dimensions[0]);
    }
}

TEST_F(DetailingRules, InnerTopBarOfThreeEqualSpansIsStraight) {
    spans({5.0, 5.0, 5.0});
    RebarRecord r = bar(0.012);
    ArmRuleTopPassing(r, 2, 2);
    double la = 0.0, a = 0.0, ratio = 0.0;
    ArmAnchorage(0.012, 0.5, 0.03, la, a, ratio);
    EXPECT_EQ(r.shape, 1);
    EXPECT_EQ(r.positionCodes, barcodes::TopMiddleMiddle);
    EXPECT_NEAR(r.dimensions[0], std::round(100 * (5.0 + 2 * (5.0 / 6 + la))) / 100, 1e-12);
    EXPECT_DOUBLE_EQ(r.longitudinalDistance, 0.0);
    EXPECT_DOUBLE_EQ(r.verticalDistance, 0.03);

    // The end spans get their leg at the beam end only.
    RebarRecord first = bar(0.012);
    ArmRuleTopPassing(first, 1, 1);
    EXPECT_EQ(first.shape, 2);
    EXPECT_EQ(first.positionCodes, barcodes::TopStartStart);
    EXPECT_DOUBLE_EQ(first.dimensions[2], 0.0);
    RebarRecord last = bar(0.012);
    ArmRuleTopPassing(last, 3, 3);
    EXPECT_EQ(last.positionCodes, barcodes::TopEndEnd);
    EXPECT_DOUBLE_EQ(last.dimensions[0], 0.0);
    // The leg stops at the bottom's cover less the bottom bars it stands beside (no design
    // options stored: bottom bars of no diameter, half this bar's diameter).
    EXPECT_DOUBLE_EQ(last.dimensions[2], 0.43);
}

TEST_F(DetailingRules, ShortBentHairpinReachesBeyondTheSupportFaces) {
    spans({5.0, 5.0}, 0.5);
    Document().sameSectionFlag = 0; // g = 1
    RebarRecord r = bar(0.012);
    ArmRuleBentHairpin(r, 1, 2, 1);
    EXPECT_EQ(r.shape, 4);
    EXPECT_EQ(r.positionCodes, barcodes::TopStartMiddle);
    // Top run: 0.094 beyond each support face, 0.2 x (0.50 - 0.03) rounded to 0.09 + 0.3 + 0.09.
    EXPECT_NEAR(0.2 * (0.5 - 0.03), 0.094, 1e-12);
    EXPECT_NEAR(r.dimensions[3], 0.49, 1e-12);
    // H - 2 cD less a bar pitch above the bottom bars (none stored: 0.006 + 0.02), the
    // bottom run clear of them wherever they stand: 0.414, rounded down to 0.41.
    EXPECT_NEAR(r.dimensions[4], 0.41, 1e-12);
    EXPECT_DOUBLE_EQ(r.verticalDistance, 0.03);
    EXPECT_NEAR(r.longitudinalDistance, 0.0, 1e-12);

    double la = 0.0, a = 0.0, ratio = 0.0;
    ArmAnchorage(0.012, 0.5, 0.47, la, a, ratio);
    EXPECT_DOUBLE_EQ(r.startAnchorage, la);
    EXPECT_DOUBLE_EQ(r.endAnchorage, la);

    // Reach factors of the three kinds with g = 1: 0.2, 1.4, 2.6 (top run 0.3 + 2 f 0.47).
    for (const auto& [kind, f] : {std::pair{2, 1.4}, std::pair{3, 2.6}}) {
        RebarRecord k = bar(0.012);
        ArmRuleBentHairpin(k, 1, 2, kind);
        EXPECT_NEAR(k.dimensions[3], std::round(100 * (2 * f * 0.47 + 0.3)) / 100, 1e-12);
    }
}

// A top leg cut to the room of a flange anchors by what is left of it: its whole length then
// counts, so the part not counted is 0, never a rounding below it, which the bar checks would
// refuse as a negative anchorage length.
TEST_F(DetailingRules, ALegCutToAFlangeLeavesNoNegativeLengthNotCounted) {
    int32_t cut = 0;
    for (double hal = 0.10; hal < 0.205; hal += 0.02) {
        beam({5.0, 5.0}, test::Flanged(SectionRecord::TypeT, 0.75, 0.45, 0.3, hal));
        for (double cover = 0.020; cover < 0.0505; cover += 0.001) {
            Document().block.BarCover = cover;
            for (double diameter : {0.012, 0.016, 0.020}) {
                for (int32_t support : {1, 3}) {
                    for (int32_t kind : {1, 2, 3}) {
                        RebarRecord r = bar(diameter);
                        ArmRuleBentHairpin(r, 1, support, kind);
                        SCOPED_TRACE(testing::Message()
                                     << "Hal " << hal << ", cover " << cover << ", ø" << diameter
                                     << ", support " << support << ", kind " << kind);
                        EXPECT_GE(r.startNotCounted, 0.0);
                        EXPECT_GE(r.endNotCounted, 0.0);
                        cut += r.dimensions[support == 1 ? 0 : 4] < hal - 2 * cover + 1e-9;
                    }
                }
            }
        }
    }
    EXPECT_GT(cut, 0); // legs were cut to the flange
}

TEST_F(DetailingRules, WebLayerOfAnInnerSpan) {
    spans({5.0, 5.0, 5.0}, 0.7);
    RebarRecord r = bar(0.008);
    ArmRuleWebPassing(r, 4, 2, 0.233);
    double la = 0.0, a = 0.0, ratio = 0.0;
    ArmAnchorage(0.008, 0.7, 0.0, la, a, ratio);
    EXPECT_NEAR(r.dimensions[0], std::round(100 * (5.0 + la)) / 100, 1e-12);
    EXPECT_DOUBLE_EQ(r.verticalDistance, 0.233);
    EXPECT_EQ(r.positionCodes, barcodes::TopMiddleMiddle);
    // With la = 0.40 the bar is 5.40 long, as the rule reads.
    EXPECT_NEAR(std::round(100 * (5.0 + 0.40)) / 100, 5.40, 1e-12);
}

TEST_F(DetailingRules, InterruptedBarsStopShortOfTheSupportFaces) {
    spans({5.0, 5.0});
    RebarRecord r = bar(0.012);
    ArmRuleTopInterrupted(r, 1, 1);
    EXPECT_NEAR(r.dimensions[0], 5.0 - 0.05 - 0.3, 1e-12);
    EXPECT_NEAR(r.longitudinalDistance, 0.0, 1e-12);
    RebarRecord j = bar(0.01);
    ArmRuleJoist(j, 2, 1, 0.03, 16);
    EXPECT_NEAR(j.dimensions[0], 5.0 - 0.3 + 0.4, 1e-12);
}

TEST_F(DetailingRules, LabelsAreTheNumber) {
    const std::pair<int32_t, std::u16string> cases[] = {
        {7, u"7"}, {100, u"100"}, {999, u"999"}, {1000, u""}, {0, u""}};
    for (const auto& [number, label] : cases) {
        RebarRecord r{};
        r.label[0] = u'x';
        ArmLabel(r, number);
        EXPECT_EQ(std::u16string(r.label), label) << number;
    }
}

TEST_F(DetailingRules, StringCodesAppendAfterASeparator) {
    char16_t text[64] = {};
    StringCodes(text, 3, 0.0, drawcode::Order);
    EXPECT_EQ(std::u16string(text), u"ORDINA=3");
    StringCodes(text, 2, 0.0, drawcode::Merge);
    EXPECT_EQ(std::u16string(text), u"ORDINA=3; UNISCI=2");
    char16_t offset[64] = {};
    StringCodes(offset, 12, -0.1, drawcode::AlignOffset);
    EXPECT_EQ(std::u16string(offset), u"ALLINEA=12,-0.10");

    EXPECT_FATAL_STOP(StringCodes(text, 1, 0.0, 7031), "StringCodes");
    char16_t full[64] = {};
    std::fill(full, full + 51, u'x'); // 51 + 2 leaves 11 units: "UNISCI=[§V]" needs 12
    EXPECT_FATAL_STOP(StringCodes(full, 1, 0.0, drawcode::Merge), "StringCodes1");
    full[50] = 0;
    StringCodes(full, 1, 0.0, drawcode::Merge);
    EXPECT_EQ(LengthUCString(full, 64), 50 + 2 + 8);
}

TEST_F(DetailingRules, StirrupSizes) {
    beam({5.0}, test::Rectangle(0.3, 0.5));
    StirrupRecord s{};
    s.shape = 1;
    StaRuleWebOuter(s, 1);
    EXPECT_EQ(s.dimensionCount, 3);
    EXPECT_NEAR(s.dimensions[0], 0.27, 1e-12);
    EXPECT_NEAR(s.dimensions[1], 0.47, 1e-12);
    EXPECT_NEAR(s.dimensions[2], 0.1, 1e-12);
    s.shape = 3;
    StaRuleWebInner(s, 1);
    EXPECT_NEAR(s.dimensions[0], 0.15, 1e-12);
    EXPECT_NEAR(s.dimensions[2], 0.15, 1e-12); // min(0.5 d1 + 0.1, d1)

    StirrupRecord flange{};
    flange.shape = 1;
    StaRuleFlange(flange, 1);
    EXPECT_EQ(flange.dimensionCount, 0); // a rectangle has no flange

    beam({5.0}, test::Flanged(SectionRecord::TypeInvertedT, 0.8, 0.6, 0.3, 0.15));
    StaRuleFlange(flange, 1);
    EXPECT_EQ((flange.positionCodes >> StirrupRecord::PlacementShift) & 7,
              StirrupRecord::PlacementBottomFlange);
    EXPECT_NEAR(flange.dimensions[0], 0.77, 1e-12);
    EXPECT_NEAR(flange.dimensions[1], 0.12, 1e-12);

    flange.shape = 5;
    EXPECT_FATAL_STOP(StaRuleWebOuter(flange, 1), "*");
}

} // namespace
} // namespace ruv
