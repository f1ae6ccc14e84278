// The whole analysis of the largest job the program takes (bench/LargestJob.h).
#include "analysis/AnalysisDrivers.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "drawing/GraphicDispatch.h"
#include "entry/AnalysisEntry.h"
#include "entry/DataLayerStart.h"
#include "jobs/LargestJob.h"
#include "report/ReportWriters.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace ruv {
namespace {

void WholeAnalysis(benchmark::State& state) {
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    StartDataLayer();
    WorkFile messages;
    MakeWorkFile(messages);
    Interface().MessageFile = messages.handle;
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    jobs::PutBeamJob(jobs::LargestJob());
    // The analysis command's own steps, up to the envelopes in the station records.
    for (auto _ : state) {
        if (jobs::AnalyseStoredJob() != 0) {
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

// "Calcolo + Verifica" as the menu runs it, up to the viewer: the analysis entry with its
// report into the output file, then the drawing file of the graphic it asks for.
void AnalysisCommand(benchmark::State& state) {
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    InstallReportWriters(&FrontReportWriters());
    StartDataLayer();
    // The shipped units, as the program starts with them: the report's values in their formats.
    InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
    WorkFile messages, output, drawing;
    MakeWorkFile(messages);
    MakeWorkFile(output);
    MakeWorkFile(drawing);
    Interface().MessageFile = messages.handle;
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    jobs::PutBeamJob(jobs::LargestJob());
    for (auto _ : state) {
        ViewRequest request{};
        request[viewrequest::OutputFile] = output.handle;
        Analisi(analysiscode::AnalysisAndChecks, request);
        const int32_t kind = request[static_cast<std::size_t>(viewrequest::Kind(12))];
        if (request[viewrequest::PaneLayout] == 0 || kind == 0) {
            state.SkipWithError("the command answered nothing");
            break;
        }
        DrawRequest draw{drawing.handle, kind, 1, 1200, 800, 96, 96};
        CadFile_Sub(draw);
        benchmark::ClobberMemory();
    }
    BoxPacketListFree(TheStore());
    Interface().MessageFile = 0;
    DiscardWorkFile(messages);
    DiscardWorkFile(output);
    DiscardWorkFile(drawing);
    InstallReportWriters(nullptr);
}
BENCHMARK(AnalysisCommand)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv

BENCHMARK_MAIN();
