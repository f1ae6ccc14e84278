// Check outcomes: the peak smoothing of the resistance diagrams, the first station that is not
// covered in bending and in shear, the bottom bars at the beam ends, and the messages the
// drivers show for them.
#include "rcdesign/CheckOutcomes.h"

#include "analysis/ResultBlocks.h"
#include "core/PacketRows.h"
#include "core/records/ModelRecords.h"
#include "rcdesign/StationChecks.h"
#include "tests/rcdesign/StationChecksFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::CheckTest;
using test::Rectangle;
using test::StraightBar;

TEST(SmoothPeaks, CutsPeaksOfOneOrTwoStationsAndLeavesDips) {
    struct Case {
        const char* what;
        std::vector<double> before, after;
    };
    const Case cases[] = {
        {"spike", {5, 5, 9, 5, 5}, {5, 5, 5, 5, 5}},
        {"spike to the higher neighbour", {5, 4, 9, 7, 7}, {5, 4, 7, 7, 7}},
        {"two-station plateau", {5, 9, 9, 6, 6}, {5, 6, 6, 6, 6}},
        {"dip", {5, 5, 1, 5, 5}, {5, 5, 1, 5, 5}},
        {"ends are only neighbours", {9, 5, 5, 5, 9}, {9, 5, 5, 5, 9}},
        {"a rise is no peak", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"station 2 only above stations 1 and 4", {5, 7, 6, 6}, {5, 6, 6, 6}},
        {"station 2 not above station 4", {5, 7, 6, 8}, {5, 7, 6, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> v = c.before;
        SmoothPeaks(v, static_cast<int32_t>(v.size()));
        EXPECT_EQ(v, c.after);
    }
    // Only the first count values take part.
    std::vector<double> v = {5, 5, 5, 9, 5};
    SmoothPeaks(v, 4);
    EXPECT_EQ(v, (std::vector<double>{5, 5, 5, 9, 5}));
}

class Outcomes : public CheckTest {
protected:
    // Two spans of covered stations: resistances 100 against design values of 50.
    void coveredBeam() {
        records.assign(2 * StationCheck::PerMember, StationCheck{});
        for (StationCheck& r : records) {
            r.momentMin = -50;
            r.momentMax = 50;
            r.resistingHogging = r.resistingSagging = 100;
            r.governsHogging = StationCheck::GovernsConcrete;
            r.governsSagging = StationCheck::GovernsSteel;
            r.shearMin = -50;
            r.shearMax = 50;
            r.resistingShearMin = r.resistingShearMax = 100;
            r.vrdc = r.shearTauC1 = 200;
        }
    }
};

TEST_F(Outcomes, SmoothingTouchesTheFourResistancesOfEachSpanApart) {
    coveredBeam();
    at(1, 10).resistingHogging = 300;
    at(1, 20).resistingSagging = 300;
    at(2, 30).resistingShearMin = 300;
    at(2, 40).resistingShearMax = 300;
    at(1, 50).vrdc = 900;
    // Station 81 of span 1 and station 1 of span 2 are ends of their own series.
    at(1, 81).resistingSagging = 300;
    at(2, 1).resistingSagging = 300;
    SmoothCheckPeaks(records);
    EXPECT_EQ(at(1, 10).resistingHogging, 100);
    EXPECT_EQ(at(1, 20).resistingSagging, 100);
    EXPECT_EQ(at(2, 30).resistingShearMin, 100);
    EXPECT_EQ(at(2, 40).resistingShearMax, 100);
    EXPECT_EQ(at(1, 50).vrdc, 900);
    EXPECT_EQ(at(1, 81).resistingSagging, 300);
    EXPECT_EQ(at(2, 1).resistingSagging, 300);
}

TEST_F(Outcomes, MomentSearchFindsTheFirstUncoveredStationInOrder) {
    struct Case {
        const char* what;
        int32_t span, station;
        double momentMin, momentMax, hogging, sagging;
        int32_t message, code;
    };
    const Case cases[] = {
        {"covered", 1, 5, -50, 50, 100, 100, 0, 0},
        {"hogging exceeded", 2, 7, -150, 50, 100, 100, 14816, StationCheck::GovernsConcrete},
        {"sagging exceeded", 1, 9, -50, 150, 100, 100, 14816, StationCheck::GovernsSteel},
        {"zero hogging resistance under a positive minimum", 1, 3, 20, 50, 0, 100, 14816,
         StationCheck::GovernsConcrete},
        {"positive minimum never fails the hogging test", 1, 3, 200, 50, 100, 100, 0, 0},
        {"negative maximum never fails the sagging test", 1, 3, -50, -200, 100, 100, 0, 0},
        {"zero sagging resistance", 2, 81, -50, -60, 100, 0, 14816, StationCheck::GovernsSteel},
        {"resistance that is no number", 1, 4, -50, 50, std::nan(""), 100, 14816,
         StationCheck::GovernsConcrete},
        {"design value that is no number", 1, 4, -50, std::nan(""), 100, 100, 14816,
         StationCheck::GovernsSteel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coveredBeam();
        StationCheck& r = at(c.span, c.station);
        r.momentMin = c.momentMin;
        r.momentMax = c.momentMax;
        r.resistingHogging = c.hogging;
        r.resistingSagging = c.sagging;
        CheckOutcome found;
        CheckMomentOutcome(records, found);
        EXPECT_EQ(found.message, c.message);
        EXPECT_EQ(found.code, c.code);
        if (c.message != 0) {
            EXPECT_EQ(found.span, c.span);
            EXPECT_EQ(found.station, c.station);
        }
    }
}

TEST_F(Outcomes, ShearSearchReportsTheEarlierStationWhateverItsKind) {
    coveredBeam();
    at(1, 40).shearMax = 150;  // above the resisting shear only
    at(1, 60).shearMin = -250; // above the strut limit
    CheckOutcome found;
    CheckShearOutcome(records, found);
    EXPECT_EQ(found.message, 14817);
    EXPECT_EQ(found.span, 1);
    EXPECT_EQ(found.station, 40);
    EXPECT_EQ(found.code, outcome::ShearResistance);

    at(1, 40).shearMax = 50;
    CheckShearOutcome(records, found);
    EXPECT_EQ(found.station, 60);
    EXPECT_EQ(found.code, outcome::ShearStrutLimit);

    // Allowable stresses take tau_c1 b z as the limit instead of Vrdc.
    at(1, 60).shearMin = -50;
    at(2, 2).shearTauC1 = 40;
    CheckShearOutcome(records, found);
    EXPECT_EQ(found.message, 0);
    Document().block.CalcMethod = 1;
    CheckShearOutcome(records, found);
    EXPECT_EQ(found.span, 2);
    EXPECT_EQ(found.station, 2);
    EXPECT_EQ(found.code, outcome::ShearStrutLimit);

    // A resisting shear that is no number does not pass.
    at(2, 2).shearTauC1 = 200;
    at(2, 5).resistingShearMax = std::nan("");
    CheckShearOutcome(records, found);
    EXPECT_EQ(found.station, 5);
    EXPECT_EQ(found.code, outcome::ShearResistance);
}

// The drivers show each insufficient resistance in a box of its own.
TEST_F(Outcomes, DriversShowTheInsufficientResistances) {
    beam({6.0}, Rectangle(0.3, 0.5));
    test::PutBars({StraightBar(0.46, 0.0, 6.0, 2, 0.012), StraightBar(0.04, 0.0, 6.0, 2, 0.012)});
    designEverywhere(-10e3, 300e3, -80e3, 80e3); // no stirrups: no resisting shear
    int32_t error = 0;
    CheckSLU(records, error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(dialogs.messageBoxes.size(), 2u);
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "Momento resistente insufficiente: campata 1, sezione 1 di 81");
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Errore");
    EXPECT_EQ(dialogs.messageBoxes[1].text,
              "Taglio resistente insufficiente: campata 1, sezione 1 di 81");
}

// A 6 m span 0.3 x 0.5 (stations 0.075 m apart, bottom quarter below y = 0.375): 2 bars of
// 16 mm at the bottom over the span, 2 more from z = 0.5 on, 2 lying exactly at y = 0.375.
class EndBars : public Outcomes {
protected:
    void SetUp() override {
        Outcomes::SetUp();
        beam({6.0}, Rectangle(0.3, 0.5));
        test::PutBars({StraightBar(0.46, 0.0, 6.0, 2, 0.016), StraightBar(0.44, 0.5, 6.0, 2, 0.016),
                       StraightBar(0.375, 0.0, 6.0, 2, 0.016)});
        at(1, 1).cotTheta = 2.5;
        at(1, 81).cotTheta = 2.5;
        holdEnds(true, true);
    }
    // The span table above has no support types: the ends are held here.
    static void holdEnds(bool left, bool right) {
        const auto stored = PacketRows<NodeRestraint>::Stored();
        ASSERT_EQ(stored.count(), 2);
        std::vector<NodeRestraint> restraints = {*stored.row(1), *stored.row(2)};
        restraints[0].dofY = left ? NodeRestraint::Fixed : NodeRestraint::Free;
        restraints[1].dofY = right ? NodeRestraint::Fixed : NodeRestraint::Free;
        BoxPacketPut(restraints.data(),
                     static_cast<int32_t>(restraints.size() * sizeof(NodeRestraint)), 2,
                     NodeRestraint::Packet, 0);
    }
    static void reactions(double left, double right) {
        const std::vector<double> minima = {-left, 0, 0, -right, 0, 0};
        const std::vector<double> maxima = {0, 0, 0, 0, 0, 0};
        BoxPacketPut(minima.data(), 48, 2, result::EnvelopeMinimaId(result::NodeReactions), 0);
        BoxPacketPut(maxima.data(), 48, 2, result::EnvelopeMaximaId(result::NodeReactions), 0);
    }
    std::vector<std::u16string> findings() {
        MessageList list;
        MessageListInit(list);
        CheckEndBars(records, list);
        std::vector<std::u16string> texts;
        for (int32_t i = 0; i < MessageListCount(list); ++i) {
            texts.push_back(MessageListText(list, i));
            EXPECT_EQ(MessageListEntryAt(list, i).severity, i % 2 == 0 ? msg::Error : msg::Heading);
        }
        MessageListFree(list);
        return texts;
    }
};

const std::u16string LeftText =
    u"Armatura inferiore estremo sinistro trave insufficiente ad assorbire lo sforzo di "
    u"trazione pari al taglio massimo (Circolare 617 \u00a7 C4.1.6.1.1)";
const std::u16string RightText =
    u"Armatura inferiore estremo destro trave insufficiente ad assorbire lo sforzo di "
    u"trazione pari al taglio massimo  (Circolare 617 \u00a7 C4.1.6.1.1)  ";

// Allowable stresses: As >= R / 255 MPa. Left R = 120 kN needs 4.71 cm^2 against the 4.02 of
// the two bars at stations 1-7 (the bars at the level itself do not count); right R = 150 kN
// needs 5.88 against 8.04.
TEST_F(EndBars, AllowableStressesCompareWithTheReactionOverTheSteelStress) {
    Document().block.CalcMethod = 1;
    reactions(120e3, 150e3);
    EXPECT_EQ(findings(), (std::vector<std::u16string>{LeftText, u"Sezione numero: 1 (di 81)"}));
}

// Limit states: As >= cot(theta) R / fyd; stations 1..18 and 64..81 (cot H / step = 16.7).
// Among equal areas the station nearest the end is named: 1 on the left, 81 on the right.
TEST_F(EndBars, LimitStatesTakeTheStrutAngle) {
    Document().block.CalcMethod = 2;
    reactions(120e3, 150e3); // 7.67 and 9.58 cm^2 needed
    EXPECT_EQ(findings(), (std::vector<std::u16string>{LeftText, u"Sezione numero: 1 (di 81)",
                                                       RightText, u"Sezione numero: 81 (di 81)"}));
    // Where cot(theta) was never written (0) only stations 1-2 and 80-81 are examined, and
    // the required area cot(theta) R / fyd is 0.
    at(1, 1).cotTheta = 0.0;
    at(1, 81).cotTheta = 0.0;
    EXPECT_TRUE(findings().empty());
}

TEST_F(EndBars, NoReactionNeedsNoBars) {
    for (int32_t method : {1, 2}) {
        Document().block.CalcMethod = method;
        reactions(0.0, 0.0);
        EXPECT_TRUE(findings().empty());
    }
}

// A free end is not checked, whatever its envelopes hold; on a held end a reaction that is
// rounding beside the beam's largest (a cantilever's 4.7e-10 N) asks for nothing.
TEST_F(EndBars, AFreeEndAndARoundingReactionAskForNothing) {
    for (int32_t method : {1, 2}) {
        SCOPED_TRACE(method);
        Document().block.CalcMethod = method;
        reactions(120e3, 4.7e-10);
        EXPECT_EQ(findings(),
                  (std::vector<std::u16string>{LeftText, u"Sezione numero: 1 (di 81)"}));
    }
    holdEnds(false, true);
    Document().block.CalcMethod = 2;
    reactions(120e3, 150e3);
    EXPECT_EQ(findings(), (std::vector<std::u16string>{RightText, u"Sezione numero: 81 (di 81)"}));
}

// The limit-state driver writes both ends' findings into the message file for the text
// viewer under "CONTROLLO RISULTATI DELLA VERIFICA", without the count of errors.
TEST_F(EndBars, DriverShowsTheEndBarFindingsAsAReport) {
    test::PutBars({StraightBar(0.46, 0.0, 6.0, 2, 0.016), StraightBar(0.44, 0.5, 6.0, 2, 0.016),
                   StraightBar(0.04, 0.0, 6.0, 2, 0.016)});
    Document().block.CalcMethod = 2;
    reactions(120e3, 150e3);
    int32_t error = 0;
    CheckSLU(records, error); // no design values: only the ends fail
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_EQ(dialogs.errorReports[0].captionId, 14026);
    const std::string& content = dialogs.errorReports[0].content;
    EXPECT_NE(content.find("Sezione numero: 1 (di 81)\r\n"), std::string::npos);
    EXPECT_NE(content.find("estremo destro"), std::string::npos);
    EXPECT_NE(content.find("Sezione numero: 81 (di 81)\r\n"), std::string::npos);
    EXPECT_EQ(content.find("Riscontrati"), std::string::npos);
}

} // namespace
} // namespace ruv
