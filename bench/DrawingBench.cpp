// The drawing of each diagram kind and of the structure of the largest job, analysed and
// checked once, into a binary drawing file as the frame's refresh writes it.
#include "analysis/AnalysisDrivers.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/StationCheck.h"
#include "drawing/GraphicDispatch.h"
#include "entry/DataLayerStart.h"
#include "jobs/LargestJob.h"
#include "rcdesign/StationChecks.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

namespace ruv {
namespace {

void DrawKind(benchmark::State& state) {
    tool::ConsoleDialogs dialogs;
    InstallDialogServices(&dialogs);
    StartDataLayer();
    WorkFile messages;
    WorkFile drawing;
    MakeWorkFile(messages);
    MakeWorkFile(drawing);
    Interface().MessageFile = messages.handle;
    BoxPacketListInit(TheStore());
    ResetDocumentRegion();
    jobs::PutCheckedLargestJob();
    Interface().currentCombination = 16;
    const auto kind = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        DrawRequest request{drawing.handle, kind, 1, 800, 600, 96, 96};
        CadFile_Sub(request);
        benchmark::ClobberMemory();
    }
    BoxPacketListFree(TheStore());
    Interface().MessageFile = 0;
    DiscardWorkFile(drawing);
    DiscardWorkFile(messages);
}
BENCHMARK(DrawKind)
    ->Arg(116)
    ->Arg(120)
    ->Arg(121)
    ->Arg(123)
    ->Arg(200200)
    ->Arg(200300)
    ->Arg(200500)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv
