// The results report with its check tables and the data report of the largest job, analysed
// and checked once, with every station printed, written into a file as the analysis command
// writes its output file.
#include "analysis/AnalysisDrivers.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/records/StationCheck.h"
#include "entry/DataLayerStart.h"
#include "jobs/LargestJob.h"
#include "rcdesign/StationChecks.h"
#include "report/DataReport.h"
#include "report/ReportWriters.h"
#include "report/ResultsReport.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

namespace ruv {
namespace {

void report(benchmark::State& state, void (*write)(int32_t)) {
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    InstallReportWriters(&FrontReportWriters());
    StartDataLayer();
    InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
    WorkFile messages, output;
    MakeWorkFile(messages);
    MakeWorkFile(output);
    Interface().MessageFile = messages.handle;
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    jobs::PutCheckedLargestJob();
    Document().block.PrintStationStep = 1;
    Interface().ReportFile = output.handle;
    int32_t size = 0;
    for (auto _ : state) {
        SetFilePointer(output.handle, 1);
        write(1);
        benchmark::ClobberMemory();
    }
    GetFileSize(output.handle, size);
    state.counters["bytes"] = size;
    Interface().ReportFile = 0;
    BoxPacketListFree(TheStore());
    Interface().MessageFile = 0;
    DiscardWorkFile(output);
    DiscardWorkFile(messages);
}

void ResultsReportWithChecks(benchmark::State& state) {
    report(state, WriteResultsReport);
}
void DataReport(benchmark::State& state) {
    report(state, WriteDataReport);
}
BENCHMARK(ResultsReportWithChecks)->Unit(benchmark::kMillisecond);
BENCHMARK(DataReport)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv
BENCHMARK_MAIN();
