// The design driver on analysed beams: what it stores, what survives a save, and the property
// that matters: the section checks of the designed beam, as the section-check command runs
// them, find no bending and no shear failure; where the design's own limits stop it short,
// its closing warning says so.
#include "tests/rcdesign/DesignFixture.h"

#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/DrawCodes.h"
#include "model/SectionGeometry.h"
#include "rcdesign/BarCounts.h"

#include <string>

namespace ruv {
namespace {

using test::DesignBeam;
using test::Flanged;
using test::Rectangle;
using test::UniformDesignBeam;

std::vector<SectionRecord> Sections(std::size_t spans, const SectionRecord& s) {
    return std::vector<SectionRecord>(spans, s);
}

struct PropertyCase {
    const char* name;
    DesignBeam beam;
};

// 20 mm bars, so that what these loads ask for fits across the faces.
DesignBeam With20mmBars(DesignBeam b) {
    b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = 0.02;
    return b;
}

std::vector<PropertyCase> PropertyCases() {
    std::vector<PropertyCase> cases;
    {
        DesignBeam b = UniformDesignBeam({6.0}, 2);
        cases.push_back({"one span, rectangle, limit states", b});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 6.0, 5.0}, 1);
        b.params.stirrupZones = RebarDesignParams::ZonesThree;
        b.minLongitudinal = 1;
        b.minStirrupsNational = 1;
        cases.push_back({"three spans, rectangle, allowable stresses, three zones", b});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 6.0, 7.0, 6.0, 5.0}, 2, 25e3, 15e3);
        b.job.combinationKind = 2;
        b.job.variable = {{0.0, 1.5}, {0.0, 0.0}};
        b.sections = Sections(5, Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.4, 0.12));
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.hairpins = RebarDesignParams::HairpinStraight;
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        b.params.stirrupsToDesign =
            RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupInnerWeb;
        b.params.stirrupZones = RebarDesignParams::ZonesFive;
        b.minStirrupsEurocode = 1;
        cases.push_back({"five spans, T, interrupted bars and straight hairpins, five zones", b});
    }
    {
        DesignBeam b = UniformDesignBeam({4.5, 6.0, 4.5}, 1, 30e3, 20e3);
        b.sections = Sections(3, Flanged(SectionRecord::TypeInvertedT, 0.7, 0.7, 0.3, 0.2));
        b.params.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
        b.params.hairpins = RebarDesignParams::HairpinShortBent |
                            RebarDesignParams::HairpinMediumBent |
                            RebarDesignParams::HairpinLongBent;
        b.beamEndLeft = 0.5;
        b.beamEndRight = 0.3;
        b.supportWidths = {0.6, 0.5, 0.5, 0.6};
        b.params.stirrupZones = RebarDesignParams::ZonesThree;
        cases.push_back({"three spans, inverted T, web bars, bent hairpins, beam ends", b});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 5.0, 5.0}, 2);
        b.job.combinationKind = 2;
        b.sections = Sections(3, Flanged(SectionRecord::TypeL, 0.6, 0.6, 0.3, 0.15));
        b.params.webBars = RebarDesignParams::BarsInterrupted;
        b.params.hairpins = RebarDesignParams::HairpinStraight;
        b.params.stirrupsToDesign =
            RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupFlange;
        b.minLongitudinal = 1;
        cases.push_back({"three spans, L, interrupted web bars, flange stirrups", b});
    }
    {
        DesignBeam b = UniformDesignBeam({6.0, 6.0}, 1, 20e3, 10e3);
        b.sections = Sections(2, Flanged(SectionRecord::TypeInvertedL, 0.6, 0.55, 0.3, 0.15));
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        b.params.stirrupZones = RebarDesignParams::ZonesFive;
        b.minStirrupsNational = 1;
        cases.push_back({"two spans, inverted L, interrupted bottom bars", b});
    }
    for (PropertyCase& c : cases) {
        c.beam = With20mmBars(c.beam);
    }
    return cases;
}

class DesignDriver : public test::DesignTest {
protected:
    // The drawing-code parser reads every designed line without an error: each record is
    // ordered or aligned to an earlier one, and merged only into an earlier record that has
    // its label.
    void expectCodesParse() {
        const std::vector<RebarRecord> bars = test::StoredBars();
        MessageList list;
        MessageListInit(list);
        ArmDrawCodeTable barCodes{};
        ParseArmDrawCodes(list, bars.data(), barCodes, static_cast<int32_t>(bars.size()));
        const PacketRows<StirrupRecord> rows = PacketRows<StirrupRecord>::Stored();
        std::vector<StirrupRecord> stirrups;
        for (int32_t r = 1; r <= rows.count(); ++r) {
            stirrups.push_back(*rows.row(r));
        }
        StaDrawCodeTable stirrupCodes{};
        ParseStaDrawCodes(list, stirrups.data(), stirrupCodes,
                          static_cast<int32_t>(stirrups.size()));
        EXPECT_EQ(MessageListCount(list), 0);
        MessageListFree(list);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const ArmDrawCodeEntry& e = barCodes[i];
            EXPECT_EQ(e.error, 0) << "bar " << i + 1;
            EXPECT_TRUE(e.order > 0 || (e.alignBar > 0 && e.alignBar <= static_cast<int32_t>(i)))
                << "bar " << i + 1;
            if (std::u16string(bars[i].drawingCodes).find(u',') != std::u16string::npos) {
                EXPECT_NEAR(e.alignOffset, -0.1, 1e-12) << "bar " << i + 1;
            }
            if (e.mergeBar != 0) {
                ASSERT_LE(e.mergeBar, static_cast<int32_t>(i));
                EXPECT_EQ(std::u16string(bars[i].label),
                          std::u16string(bars[static_cast<std::size_t>(e.mergeBar - 1)].label));
            }
        }
        for (std::size_t i = 0; i < stirrups.size(); ++i) {
            const StaDrawCodeEntry& e = stirrupCodes[i];
            EXPECT_EQ(e.error, 0) << "stirrup " << i + 1;
            EXPECT_TRUE(e.order > 0 || e.alignStirrup > 0) << "stirrup " << i + 1;
        }
    }

    // The texts of the warning boxes shown.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const test::MessageBoxCall& call : dialogs.messageBoxes) {
            out.push_back(call.text);
        }
        for (const test::ErrorReportCall& call : dialogs.errorReports) {
            out.push_back(call.content);
        }
        return out;
    }
};

TEST_F(DesignDriver, DesignedBeamsPassTheSectionChecks) {
    for (const PropertyCase& c : PropertyCases()) {
        SCOPED_TRACE(c.name);
        fresh();
        const DesignSummary s = design(c.beam);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_GT(s.bars, 0);
        EXPECT_GT(s.stirrups, 0);
        EXPECT_EQ(s.moment.message, 0) << s.moment.span << "/" << s.moment.station;
        EXPECT_EQ(s.shear.message, 0) << s.shear.span << "/" << s.shear.station;
        EXPECT_TRUE(s.success);
        EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);
        CheckOutcome moment, shear;
        checkAsCommand(moment, shear);
        EXPECT_EQ(moment.message, 0) << moment.span << "/" << moment.station;
        EXPECT_EQ(shear.message, 0) << shear.span << "/" << shear.station;
        expectCodesParse();
    }
}

// Twenty spans with every option fill both lists; every line the design wrote parses.
TEST_F(DesignDriver, EveryDesignedRecordOfFullListsParses) {
    DesignBeam b = UniformDesignBeam(std::vector<double>(20, 4.5), 2);
    b.sections = Sections(20, Flanged(SectionRecord::TypeT, 1.0, 0.7, 0.3, 0.15));
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    b.params.hairpins = RebarDesignParams::HairpinShortBent | RebarDesignParams::HairpinMediumBent |
                        RebarDesignParams::HairpinLongBent | RebarDesignParams::HairpinStraight;
    b.params.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
    b.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb |
                                RebarDesignParams::StirrupInnerWeb |
                                RebarDesignParams::StirrupFlange;
    const DesignSummary s = designAsLaid(b);
    EXPECT_EQ(s.bars, RebarRecord::MaxRecords);
    EXPECT_EQ(s.stirrups, 60);
    expectCodesParse();
}

// Two 6 m spans under 40 + 30 kN/m: the top bars over the middle support fill their layer and
// the shear exceeds the concrete limit there; the findings close the design as warnings, the
// same that the section checks then report, with the face that is full.
TEST_F(DesignDriver, LimitsOfTheDesignEndInItsClosingWarnings) {
    DesignBeam b = UniformDesignBeam({6.0, 6.0}, 1, 40e3, 30e3);
    b.sections = Sections(2, Flanged(SectionRecord::TypeInvertedL, 0.6, 0.55, 0.3, 0.15));
    b.params.bottomBars = RebarDesignParams::BarsInterrupted;
    b.params.stirrupZones = RebarDesignParams::ZonesFive;
    const DesignSummary s = design(b);
    int32_t most = 0;
    for (const RebarRecord& r : test::StoredBars()) {
        most = std::max(most, r.barCount);
    }
    // 0.55 m of inverted-L flange less the cover: 9 bars of 12 mm at 32 mm centres.
    EXPECT_EQ(most, 9);
    EXPECT_FALSE(s.success);
    EXPECT_TRUE(std::any_of(s.findings.begin(), s.findings.end(), [](const DesignFinding& f) {
        return f.message == finding::TopBarsDoNotFit && f.span == 1;
    }));
    EXPECT_EQ(s.moment.message, 14816);
    EXPECT_EQ(s.shear.message, 14817);
    EXPECT_EQ(s.shear.code, outcome::ShearStrutLimit);
    ASSERT_EQ(dialogs.errorReports.size(), 1u); // two findings: the list viewer
    const std::string& shown = dialogs.errorReports[0].content;
    EXPECT_NE(shown.find("Momento resistente insufficiente: campata " +
                         std::to_string(s.moment.span) + ", sezione " +
                         std::to_string(s.moment.station) + " di 81"),
              std::string::npos)
        << shown;
    EXPECT_NE(
        shown.find("Taglio resistente insufficiente: campata " + std::to_string(s.shear.span)),
        std::string::npos);
    CheckOutcome moment, shear;
    checkAsCommand(moment, shear);
    EXPECT_EQ(moment.span, s.moment.span);
    EXPECT_EQ(moment.station, s.moment.station);
    EXPECT_EQ(shear.span, s.shear.span);
    EXPECT_EQ(shear.station, s.shear.station);
}

TEST_F(DesignDriver, NoBarsStillDesignsTheStirrups) {
    DesignBeam b = UniformDesignBeam({5.0, 5.0}, 2);
    b.params.topBars = 0;
    b.params.bottomBars = 0;
    const DesignSummary s = design(b);
    int32_t size = -1, rows = -1, extra = -1;
    ASSERT_NE(BoxPacketControl(size, rows, RebarRecord::Packet, extra), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(s.stirrups, 2);
    EXPECT_EQ(PacketRows<StirrupRecord>::Stored().count(), 2);
    // Without bars no section resists bending; the closing warning says where first.
    EXPECT_EQ(s.moment.message, 14816);
    EXPECT_EQ(s.moment.span, 1);
    EXPECT_EQ(s.moment.station, 1);
    ASSERT_EQ(dialogs.errorReports.size(), 1u); // the ends have no bottom bars either
    EXPECT_NE(dialogs.errorReports[0].content.find(
                  "Momento resistente insufficiente: campata 1, sezione 1 di 81"),
              std::string::npos);
}

TEST_F(DesignDriver, BarsWithoutDiameterKeepTheirCountAndTheFailureIsShown) {
    DesignBeam b = UniformDesignBeam({5.0}, 2);
    b.params.bottomDiameter = 0.0;
    const DesignSummary s = design(b);
    // The count rule keeps 4 bars; the increases add bars of no area until the layer is
    // full: 13 at the least pitch of 20 mm across 0.24 m.
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup == 10) {
            EXPECT_EQ(r.barCount, 13);
        }
    }
    EXPECT_EQ(s.countIterations, 10);
    EXPECT_EQ(s.moment.message, 14816);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_NE(dialogs.errorReports[0].content.find("Momento resistente insufficiente: campata 1"),
              std::string::npos);
}

TEST_F(DesignDriver, PrecastJoistsKeepTheirJoistBars) {
    DesignBeam b = UniformDesignBeam({4.0, 4.0}, 2, 3e3, 2e3);
    b.beamType = static_cast<int32_t>(BeamType::PrecastJoists);
    b.sections = Sections(2, Flanged(SectionRecord::TypeT, 0.5, 0.24, 0.12, 0.04));
    b.params.bottomBars = RebarDesignParams::BarsInterrupted;
    b.params.joistScheme = RebarDesignParams::JoistSchemeInterrupted;
    const DesignSummary s = design(b);
    std::vector<int32_t> groups;
    for (const RebarRecord& r : test::StoredBars()) {
        groups.push_back(r.designGroup);
        if (r.designGroup >= 14) {
            EXPECT_EQ(r.barCount, r.designGroup == 14 ? 2 : 1); // the joist's own, never sized
        } else if (r.designGroup == 13) {
            // The stitching bars at the end supports take the end reaction's tension: one 10 mm
            // bar, its leg up to the top cover of the 0.24 m joist (0.16 m), anchors too little.
            EXPECT_EQ(r.barCount, r.designSpan == 2 ? 1 : 2) << "support " << r.designSpan;
        }
    }
    EXPECT_EQ(groups, (std::vector<int32_t>{1, 1, 11, 11, 13, 13, 13, 16, 16, 15, 15, 14, 14}));
    EXPECT_TRUE(s.success);
    EXPECT_EQ(s.stirrups, 2);
    expectCodesParse();
}

TEST_F(DesignDriver, CountIterationsAndPhasesOfARun) {
    // Under limit states the first estimates fall short at the supports: the pairs of top bars
    // that overlap there grow in phase 2 until the check passes.
    const DesignSummary s = design(With20mmBars(UniformDesignBeam({5.0, 6.0, 5.0}, 2, 30e3, 20e3)));
    EXPECT_EQ(s.moment.message, 0);
    EXPECT_GE(s.countIterations, 1);
    EXPECT_LE(s.countIterations, MaxCountIterations);
    EXPECT_EQ(static_cast<int32_t>(s.phases.size()), s.countIterations - 1);
    for (int32_t phase : s.phases) {
        EXPECT_TRUE(phase == -1 || phase == 1 || phase == 2) << phase;
    }
}

} // namespace
} // namespace ruv
