// The station pages of the largest job: the list of the 1,620 stations of 20 spans, and the
// three pages at a station that every bar of a full bar list (100 records) crosses, the
// dialogs answering at once.
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "input/InputTables.h"
#include "input/ModelPages.h"
#include "input/SectionAtStation.h"
#include "model/ModelTables.h"
#include "tests/support/StationBeam.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ruv {
namespace {

// Every page moves on at once; the list chooses the entry it is given.
class InstantDialogs : public WindowlessDialogs {
public:
    int32_t choice = 0;
    [[noreturn]] void FatalStop(std::string_view routine) override {
        std::fprintf(stderr, "stopped in %.*s\n", static_cast<int>(routine.size()), routine.data());
        std::abort();
    }
    int32_t ShowMessageBox(int32_t, std::string_view, std::string_view, uint32_t) override {
        return 1;
    }
    void ShowInputDialog(InputDescriptor&, int32_t flags, int32_t& result) override {
        result = (flags & 16) != 0 ? 5 : 4;
    }
    void ShowMaskDialog(InputDescriptor&, int32_t flags, int32_t& result) override {
        result = (flags & 16) != 0 ? 5 : 4;
    }
    void ShowSelectList(const char16_t*, int32_t, int32_t, int32_t, int32_t& chosen) override {
        chosen = choice;
    }
};

void largestBeam() {
    InstallInputTables(); // the section page of the first of the three pages
    BoxPacketListFree(TheStore());
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    test::PutStationBeam(std::vector<double>(SpanRecord::MaxSpans, 5.0));
    std::vector<RebarRecord> bars;
    for (int32_t b = 0; b < RebarRecord::MaxRecords; ++b) {
        bars.push_back(test::StraightBar(0.03 + 0.0044 * b, 100.0));
    }
    test::PutBars(bars);
}

void StationList(benchmark::State& state) {
    InstantDialogs dialogs;
    InstallDialogServices(&dialogs);
    largestBeam();
    for (auto _ : state) {
        int32_t span = 0, station = 0, answer = 0;
        InputSezArmSelect(span, station, answer);
        benchmark::DoNotOptimize(answer);
    }
    InstallDialogServices(nullptr);
}
BENCHMARK(StationList)->Unit(benchmark::kMillisecond);

void PagesAtAStationOfEveryBar(benchmark::State& state) {
    InstantDialogs dialogs;
    InstallDialogServices(&dialogs);
    largestBeam();
    for (auto _ : state) {
        int32_t confirmed = 0;
        InputSezArm(11, 41, confirmed);
        benchmark::DoNotOptimize(confirmed);
    }
    // How many bars the pages listed.
    double z = 0.0;
    GetStationZ(z, 11, 41);
    std::vector<BarLayer> layers;
    int32_t count = 0;
    GetArmRuvXYA(layers, count, z, 0.0, 0.5);
    state.counters["bars"] = count;
    InstallDialogServices(nullptr);
}
BENCHMARK(PagesAtAStationOfEveryBar)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv

BENCHMARK_MAIN();
