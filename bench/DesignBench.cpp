// The reinforcement design of the largest job: 20 spans of a T section under 8 load
// conditions and 16 variable associations, analysed once, then designed with every design
// option on (interrupted top bars, all four hairpin kinds, interrupted structural web bars,
// interrupted bottom bars, three stirrup kinds in five zones, all minima), which fills the
// list of 100 bars before the bottom bars; and with the passing bars and two hairpin kinds,
// whose 82 bars the counts then size.
#include "analysis/AnalysisDrivers.h"
#include "analysis/BeamModel.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/SpanRecord.h"
#include "core/records/StationCheck.h"
#include "jobs/BeamJob.h"
#include "jobs/LargestJob.h"
#include "model/JobTables.h"
#include "rcdesign/DesignDriver.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace ruv {
namespace {

// Builds a synthetic beam job in the packet store, analyses it once and times only the
// reinforcement design that follows. putJob fills the store in a fixed order: the job itself, then
// the T section patched into the stored span rows, the document's minimum and beam end settings,
// and the design parameter packet. WholeDesign must set up the store and the document region
// before putJob writes to them, and needs the analysis done before the design reads the station
// checks. The counters it reports come from the summary the design fills.
void putJob(bool everyOption) {
    jobs::BeamJob job;
    job.spans.assign(SpanRecord::MaxSpans, 0.0);
    // Lengths repeat in groups of five: 4.0, 4.25, 4.5, 4.75, 5.0, then 4.0 again at j = 5.
    for (std::size_t j = 0; j < job.spans.size(); ++j) {
        job.spans[j] = 4.0 + 0.25 * static_cast<double>(j % 5);
    }
    job.height = 0.7;
    job.calcMethod = 2;
    job.conditions = MaxLoadConditions;
    job.guardMoments = 1;
    job.shearShift = 1;
    job.permanent = {1.3, 0, 0, 0, 0, 0, 0, 0};
    job.variable.assign(16, std::vector<double>(8, 0.0));
    // Column 0 stays zero because the permanent row already carries condition 1 with 1.3. The
    // zeros shift with the row, so neighbouring associations differ: row 0 drops k = 3 and 6, row
    // 1 drops 2 and 5, row 2 drops 1, 4 and 7.
    for (std::size_t i = 0; i < job.variable.size(); ++i) {
        for (std::size_t k = 1; k < 8; ++k) {
            job.variable[i][k] = (i + k) % 3 == 0 ? 0.0 : 1.5;
        }
    }
    // Conditions and spans are numbered from 1 here. The load grows with the condition, from 5000
    // for k = 1 upward, and is the same on every span.
    for (int32_t k = 1; k <= MaxLoadConditions; ++k) {
        for (int32_t m = 1; m <= SpanRecord::MaxSpans; ++m) {
            job.loads.push_back({k, m, 5000.0 * k});
        }
    }
    jobs::PutBeamJob(job);

    // The section shape is patched after PutBeamJob, since the rows being edited are the ones the
    // job put there.
    const jobtables::SpanTable table = jobtables::spanTable();
    std::byte* rows = table.data;
    for (int32_t i = 0; i < table.spans; ++i) {
        SpanRecord r;
        // Rows are raw bytes, so each is copied into a typed record, changed and copied back;
        // without the second copy the change would stay in the local.
        std::memcpy(&r, rows + static_cast<std::size_t>(i) * sizeof r, sizeof r);
        r.section.SectionType = SectionRecord::TypeT;
        r.section.valueCount = SectionRecord::FlangedValueCount;
        r.section.values[SectionRecord::ValueB] = 1.0;
        r.section.values[SectionRecord::ValueBan] = 0.3;
        r.section.values[SectionRecord::ValueHal] = 0.15;
        std::memcpy(rows + static_cast<std::size_t>(i) * sizeof r, &r, sizeof r);
    }
    DocumentBlock& block = Document().block;
    block.MinLongitudinal = 1;
    block.MinStirrupsNational = 1;
    block.MinStirrupsEurocode = 1;
    block.BeamEndLeft = 0.3;
    block.BeamEndRight = 0.3;

    // Zero-initialised, so a field that a branch leaves out stays 0, such as webBars with the
    // passing bars.
    RebarDesignParams p{};
    if (!everyOption) {
        p.topBars = RebarDesignParams::BarsPassing;
        p.bottomBars = RebarDesignParams::BarsPassing;
        p.hairpins = RebarDesignParams::HairpinShortBent | RebarDesignParams::HairpinStraight;
    } else {
        p.topBars = RebarDesignParams::BarsInterrupted;
        p.bottomBars = RebarDesignParams::BarsInterrupted;
        p.webBars = RebarDesignParams::BarsInterrupted | RebarDesignParams::WebStructural;
        p.hairpins = RebarDesignParams::HairpinShortBent | RebarDesignParams::HairpinMediumBent |
                     RebarDesignParams::HairpinLongBent | RebarDesignParams::HairpinStraight;
    }
    p.topDiameter = p.bottomDiameter = p.hairpinDiameter = 0.014;
    p.webDiameter = 0.010;
    p.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupInnerWeb |
                         RebarDesignParams::StirrupFlange;
    p.stirrupZones = RebarDesignParams::ZonesFive;
    for (int32_t k = 0; k < RebarDesignParams::StirrupKindCount; ++k) {
        p.stirrupTypes[k] = 1;
        p.stirrupDiameters[k] = 0.008;
    }
    p.maxStirrupSpacing = 0.3;
    BoxPacketPut(&p, sizeof p, 1, RebarDesignParams::Packet, 0);
    // Comes last, once the job, the document settings and the parameter packet are all in place.
    UpdateAfterInput();
}

void WholeDesign(benchmark::State& state) {
    const bool everyOption = state.range(0) == 1;
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    WorkFile messages;
    MakeWorkFile(messages);
    Interface().MessageFile = messages.handle;
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    putJob(everyOption);
    const int32_t error = jobs::AnalyseStoredJob();
    if (error != 0) {
        // There is no return here: after SkipWithError the loop below runs no iteration, and
        // control still reaches the clean-up at the end.
        state.SkipWithError("the analysis failed");
    }
    // Declared outside the loop so that the counters can read it after the last iteration.
    DesignSummary summary;
    for (auto _ : state) {
        ProgettoArmature(StoredStationChecks(), &summary);
        benchmark::ClobberMemory();
    }
    state.counters["bars"] = summary.bars;
    state.counters["stirrups"] = summary.stirrups;
    state.counters["count_iterations"] = summary.countIterations;
    state.counters["shear_passes"] = summary.shearPasses;
    // These two flags turn a message code into 0 or 1: 1 means the design ended with a message for
    // that check.
    state.counters["moment_left"] = summary.moment.message != 0 ? 1 : 0;
    state.counters["shear_left"] = summary.shear.message != 0 ? 1 : 0;
    state.counters["sections_analysed"] = summary.sectionsAnalysed;
    state.counters["sections_reused"] = summary.sectionsReused;
    BoxPacketListFree(TheStore());
    // The handle is cleared before the file is discarded, so the interface does not keep a handle
    // to a discarded file.
    Interface().MessageFile = 0;
    DiscardWorkFile(messages);
}
// Argument 1 selects every option, argument 0 the passing bars.
BENCHMARK(WholeDesign)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv

BENCHMARK_MAIN();
