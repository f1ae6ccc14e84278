// The check of the bar list on the largest job: 20 spans, 100 records of 19 bars each along
// the whole beam, every bar inside the section; then the same with ten records outside the
// section everywhere, which gives about 300,000 warnings.
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "input/Bars.h"
#include "jobs/BeamJob.h"
#include "model/BarGeometry.h"
#include "rcdesign/BarLists.h"
#include "tests/support/ReinforcementRecords.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

namespace ruv {
namespace {

// The fixture's straight bar along the whole beam with its 19 bars across the width.
RebarRecord longBar(double beamLength, double x0, double step, int32_t n) {
    const char16_t label[] = {static_cast<char16_t>(u'A' + n % 26),
                              static_cast<char16_t>(u'A' + n / 26)};
    RebarRecord r = test::ValidBar(std::u16string_view(label, 2));
    r.barCount = RebarRecord::MaxBars;
    r.dimensions[0] = beamLength;
    for (int32_t k = 0; k < RebarRecord::MaxBars; ++k) {
        r.transversePositions[k] = x0 + step * k;
    }
    return r;
}

void checkBars(benchmark::State& state, int32_t outside) {
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    jobs::BeamJob job;
    job.spans.clear();
    for (int32_t j = 0; j < SpanRecord::MaxSpans; ++j) {
        job.spans.push_back(4.0 + 0.25 * (j % 5));
    }
    jobs::PutBeamJob(job);
    const double length = std::accumulate(job.spans.begin(), job.spans.end(), 0.0);
    std::vector<RebarRecord> bars;
    for (int32_t n = 0; n < RebarRecord::MaxRecords; ++n) {
        // Inside: x from -0.135 to 0.135 in a 0.3 m wide section; outside: from 0.2.
        bars.push_back(n < outside ? longBar(length, 0.2, 0.01, n)
                                   : longBar(length, -0.135, 0.015, n));
    }
    ArmGeometryBends(bars.data(), static_cast<int32_t>(bars.size()));
    BoxPacketPut(bars.data(), static_cast<int32_t>(bars.size() * sizeof(RebarRecord)),
                 static_cast<int32_t>(bars.size()), RebarRecord::Packet, 0);
    int32_t warnings = 0;
    for (auto _ : state) {
        MessageList list;
        MessageListInit(list);
        ControlARM(list, 0);
        warnings = MessageListCount(list);
        MessageListFree(list);
        benchmark::ClobberMemory();
    }
    state.counters["findings"] = warnings;
    BoxPacketListFree(TheStore());
}

void ControlARMInside(benchmark::State& state) {
    checkBars(state, 0);
}
void ControlARMTenOutside(benchmark::State& state) {
    checkBars(state, 10);
}
BENCHMARK(ControlARMInside)->Unit(benchmark::kMillisecond);
BENCHMARK(ControlARMTenOutside)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv
