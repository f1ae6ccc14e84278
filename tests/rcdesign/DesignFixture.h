// An analysed beam ready for the reinforcement design: a whole job (spans, sections, support
// widths, beam ends, loads, materials, design options) put into the store, solved as the
// design command solves it, and the station records holding its envelopes.
#pragma once

#include "analysis/AnalysisDrivers.h"
#include "analysis/BeamModel.h"
#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/Styles.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/StationCheck.h"
#include "rcdesign/CheckOutcomes.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "tests/support/BeamJob.h"
#include "tests/support/JobFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace ruv::test {

inline RebarDesignParams DesignDefaults() {
    RebarDesignParams p{};
    p.topDiameter = 0.012;
    p.bottomDiameter = 0.012;
    p.webDiameter = 0.008;
    p.hairpinDiameter = 0.012;
    p.joistSupportDiameter = 0.010;
    p.group14Diameter = 0.005;
    p.joistShortDiameter = 0.010;
    p.joistLongDiameter = 0.010;
    p.stirrupZones = RebarDesignParams::ZonesOne;
    for (int32_t k = 0; k < RebarDesignParams::StirrupKindCount; ++k) {
        p.stirrupTypes[k] = 1;
        p.stirrupDiameters[k] = 0.008;
    }
    p.maxStirrupSpacing = 0.3;
    return p;
}

struct DesignBeam {
    BeamJob job;
    std::vector<SectionRecord> sections; // per span; empty: the job's rectangle
    std::vector<double> supportWidths;   // per support; empty: 0.3 each
    std::vector<int32_t> supportTypes;   // per support; empty: columns
    double beamEndLeft = 0.0;
    double beamEndRight = 0.0;
    int32_t beamType = 0;
    int32_t minLongitudinal = 0;
    int32_t minStirrupsNational = 0;
    int32_t minStirrupsEurocode = 0;
    double barCover = 0.03;
    RebarDesignParams params = DesignDefaults();
};

// Uniform loads on every span: permanent g, variable q (N/m); passing top and bottom bars and
// one zone of outer web stirrups.
inline DesignBeam UniformDesignBeam(std::vector<double> spans, int32_t method, double g = 20e3,
                                    double q = 10e3) {
    DesignBeam beam;
    beam.job.spans = spans;
    beam.job.calcMethod = method;
    beam.job.loads.clear();
    for (int32_t i = 1; i <= static_cast<int32_t>(spans.size()); ++i) {
        beam.job.loads.push_back({1, i, g});
        beam.job.loads.push_back({2, i, q});
    }
    if (method == 2) {
        beam.job.permanent = {1.3, 0.0};
        beam.job.variable = {{0.0, 1.5}};
    }
    beam.params.topBars = RebarDesignParams::BarsPassing;
    beam.params.bottomBars = RebarDesignParams::BarsPassing;
    beam.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    return beam;
}

// Three spans of 5, 6 and 5 m under two load conditions, the design asked for interrupted top
// bars, straight hairpins, passing bottom bars and three zones of outer web stirrups.
inline DesignBeam ThreeSpanDesignBeam() {
    DesignBeam beam;
    beam.job.spans = {5.0, 6.0, 5.0};
    beam.job.calcMethod = 2;
    beam.job.permanent = {1.3, 0.0};
    beam.job.variable = {{0.0, 1.5}};
    beam.job.loads.clear();
    for (int32_t i = 1; i <= 3; ++i) {
        beam.job.loads.push_back({1, i, 20e3});
        beam.job.loads.push_back({2, i, 10e3});
    }
    beam.params.topBars = RebarDesignParams::BarsInterrupted;
    beam.params.hairpins = RebarDesignParams::HairpinStraight;
    beam.params.bottomBars = RebarDesignParams::BarsPassing;
    beam.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    beam.params.stirrupZones = RebarDesignParams::ZonesThree;
    return beam;
}

// The three spans in a web too narrow for their steel: one layer of 0.20 m cannot hold the
// 12 mm bars the 6 m span needs, however they are laid.
inline DesignBeam UndersizedThreeSpanBeam() {
    DesignBeam beam = ThreeSpanDesignBeam();
    beam.job.width = 0.2;
    return beam;
}

// Spans of the job get the given sections, widths and support types; the model follows.
// The texts of the faces a design laid otherwise than the options ask, for a table.
inline std::string Notices(const DesignSummary& s) {
    std::string out;
    for (int32_t text : s.notices) {
        out += " " + std::to_string(text);
    }
    return out;
}

inline void PutDesignBeam(const DesignBeam& beam) {
    PutBeamJob(beam.job);
    int32_t size = 0, spans = 0, extra = 0;
    std::byte* data = BoxPacketControl(size, spans, SpanRecord::Packet, extra);
    std::vector<SpanRecord> rows(static_cast<std::size_t>(spans + 1));
    std::memcpy(rows.data(), data, rows.size() * sizeof(SpanRecord));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < beam.sections.size()) {
            SectionRecord s = beam.sections[i];
            s.name[0] = u'S';
            s.name[1] = static_cast<char16_t>(u'0' + i);
            rows[i].section = s;
        }
        if (i < beam.supportWidths.size()) {
            rows[i].supportWidth = beam.supportWidths[i];
        }
        if (i < beam.supportTypes.size()) {
            rows[i].support = beam.supportTypes[i] << SpanRecord::SupportTypeShift;
        }
    }
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)), spans,
                 SpanRecord::Packet, 0);
    DocumentBlock& block = Document().block;
    block.BeamEndLeft = beam.beamEndLeft;
    block.BeamEndRight = beam.beamEndRight;
    block.BeamType = beam.beamType;
    block.MinLongitudinal = beam.minLongitudinal;
    block.MinStirrupsNational = beam.minStirrupsNational;
    block.MinStirrupsEurocode = beam.minStirrupsEurocode;
    block.BarCover = beam.barCover;
    BoxPacketPut(&beam.params, sizeof beam.params, 1, RebarDesignParams::Packet, 0);
    UpdateAfterInput();
}

class DesignTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        ASSERT_TRUE(MakeWorkFile(messageFile));
        Interface().MessageFile = messageFile.handle;
    }
    void TearDown() override {
        Interface().MessageFile = 0;
        DiscardWorkFile(messageFile);
        JobTest::TearDown();
    }

    // An empty store and no dialog calls, for the next job of a table of cases.
    void fresh() {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
        Interface().MessageFile = messageFile.handle;
        dialogs.messageBoxes.clear();
        dialogs.errorReports.clear();
    }

    // The design command without its options pages: checks, analysis, envelopes.
    void analyse(const DesignBeam& beam) {
        PutDesignBeam(beam);
        const int32_t members = PacketRows<SpanRecord>::Stored().count();
        BoxPacketAlloc(members * StationCheck::PerMember *
                           static_cast<int32_t>(sizeof(StationCheck)),
                       members, StationCheck::Packet, 0);
        int32_t error = -1;
        CheckInput(-1, error);
        ASSERT_EQ(error, 0);
        AnalysisDrive(1, error);
        ASSERT_EQ(error, 0);
        EnvelopesIntoChecks(StoredStationChecks());
    }

    DesignSummary design(const DesignBeam& beam, const DesignOptions& options = {}) {
        analyse(beam);
        DesignSummary summary;
        if (!HasFatalFailure()) {
            ProgettoArmature(StoredStationChecks(), &summary, options);
        }
        return summary;
    }
    // The design of the options' own layout, never laid with passing bars instead.
    DesignSummary designAsLaid(const DesignBeam& beam) {
        DesignOptions options;
        options.otherLayoutsWhereLayersFail = false;
        return design(beam, options);
    }

    // The section checks as the section-check command runs them, on the stored records.
    void checkAsCommand(CheckOutcome& moment, CheckOutcome& shear) {
        int32_t error = 0;
        if (Document().block.CalcMethod == 1) {
            CheckTA(StoredStationChecks(), error);
        } else {
            CheckSLU(StoredStationChecks(), error);
        }
        CheckMomentOutcome(StoredStationChecks(), moment);
        CheckShearOutcome(StoredStationChecks(), shear);
    }

    // The stored records are those of the bars as they finally lie: the bending and shear
    // checks of the method, run again from scratch on a copy, give every value bit for bit.
    // Value k of a record is its k-th 8 bytes (value 4 holds both governing codes).
    void expectChecksOfTheLaidBars() {
        const StationChecks stored = StoredStationChecks();
        std::vector<StationCheck> again(stored.begin(), stored.end());
        int32_t error = 0, span = 0, station = 0;
        if (Document().block.CalcMethod == 1) {
            BendingTA(again, error, span, station);
            ShearTA(again);
        } else if (Document().block.CalcMethod == 2) {
            BendingSLU(again, error, span, station);
            ShearSLU(again);
        }
        int32_t differing = 0;
        for (std::size_t i = 0; i < again.size() && differing < 10; ++i) {
            std::array<double, 29> was{}, is{};
            static_assert(sizeof was == sizeof(StationCheck));
            std::memcpy(was.data(), &stored[i], sizeof was);
            std::memcpy(is.data(), &again[i], sizeof is);
            for (std::size_t k = 0; k < was.size(); ++k) {
                if (std::memcmp(&was[k], &is[k], sizeof(double)) != 0) {
                    ADD_FAILURE() << "span " << i / StationCheck::PerMember + 1 << " station "
                                  << i % StationCheck::PerMember + 1 << " value " << k
                                  << ": stored " << was[k] << ", the bars give " << is[k];
                    ++differing;
                }
            }
        }
    }

    WorkFile messageFile;
};

} // namespace ruv::test
