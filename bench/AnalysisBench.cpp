// The whole analysis of the largest job the program takes: 20 spans, 8 load conditions with a
// load on every span, 16 variable associations, combined span by span (one permanent and 20
// member cases per combination), with guard moments, the support corrections and the moment
// shift for shear on.
#include "analysis/AnalysisDrivers.h"
#include "analysis/DataLayerStart.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/SpanRecord.h"
#include "core/records/StationCheck.h"
#include "tests/analysis/BeamJob.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace ruv {
namespace {

test::BeamJob largestJob() {
    test::BeamJob job;
    job.spans.clear();
    for (int32_t j = 0; j < SpanRecord::MaxSpans; ++j) {
        job.spans.push_back(4.0 + 0.25 * (j % 5));
    }
    job.calcMethod = 2;
    job.combinationKind = 1;
    job.conditions = MaxLoadConditions;
    job.guardMoments = 1;
    job.supportReduction = 1;
    job.supportSmoothing = 1;
    job.shearShift = 1;
    job.permanent = {1.0, 0, 0, 0, 0, 0, 0, 0};
    job.variable.clear();
    for (int32_t i = 0; i < 16; ++i) {
        std::vector<double> row(8, 0.0);
        for (int32_t k = 1; k < 8; ++k) {
            row[static_cast<std::size_t>(k)] = (i + k) % 3 == 0 ? 0.0 : 1.5 - 0.1 * (i % 4);
        }
        job.variable.push_back(row);
    }
    for (int32_t k = 1; k <= MaxLoadConditions; ++k) {
        for (int32_t m = 1; m <= SpanRecord::MaxSpans; ++m) {
            job.loads.push_back({k, m, 1000.0 * k + 100.0 * m});
        }
    }
    return job;
}

void WholeAnalysis(benchmark::State& state) {
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    StartDataLayer();
    WorkFile messages;
    MakeWorkFile(messages);
    Interface().MessageFile = messages.handle;
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    test::PutBeamJob(largestJob());
    const int32_t members = SpanRecord::MaxSpans;
    for (auto _ : state) {
        int32_t error = 0;
        BoxPacketAlloc(members * StationCheck::PerMember *
                           static_cast<int32_t>(sizeof(StationCheck)),
                       members, StationCheck::Packet, 0);
        CheckInput(-1, error);
        AnalysisDrive(1, error);
        ShiftEnvelope(StoredStationChecks());
        StoreMomentEnvelope(StoredStationChecks());
        StoreShearEnvelope(StoredStationChecks());
        if (error != 0) {
            state.SkipWithError("the analysis failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    BoxPacketListFree(TheStore());
    Interface().MessageFile = 0;
    DiscardWorkFile(messages);
}
BENCHMARK(WholeAnalysis)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv

BENCHMARK_MAIN();
