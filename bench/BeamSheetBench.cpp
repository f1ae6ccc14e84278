// The beam drawing (kind 200) of the largest job: 20 spans of every section shape, each with
// its cross section, 100 bars of the bent shapes and 100 stirrup runs of five zones, into a
// binary drawing file as the frame's refresh writes it. The entity count is reported.
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "drawing/DrawState.h"
#include "drawing/GraphicDispatch.h"
#include "entry/DataLayerStart.h"
#include "jobs/LargestJob.h"
#include "tests/support/BeamSheetFixture.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

namespace ruv {
namespace {

void BeamSheetKind200(benchmark::State& state) {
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
    DocumentRegionDefaults();
    jobs::PutBeamJob(jobs::LargestJob());
    DefaultTitlePackets();
    test::PutLargestSheetJob();
    Document().drawingPurpose = 1;
    // Argument 1: the paged form, the beam and the schedule continued on further sheets.
    Document().block.PagedDrawing = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        DrawRequest request{drawing.handle, 200, 1, 800, 600, 96, 96};
        CadFile_Sub(request);
        benchmark::ClobberMemory();
    }
    state.counters["entities"] = TheDrawState().entityCounter;
    BoxPacketListFree(TheStore());
    Interface().MessageFile = 0;
    DiscardWorkFile(drawing);
    DiscardWorkFile(messages);
}
BENCHMARK(BeamSheetKind200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv
