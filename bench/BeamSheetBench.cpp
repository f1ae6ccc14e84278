// The beam drawing (kind 200) of the largest job: 20 spans of every section shape, each with
// its cross section, 100 bars of the bent shapes and 100 stirrup runs of five zones, into a
// binary drawing file as the frame's refresh writes it. The entity count is reported.
#include "analysis/DataLayerStart.h"
#include "bench/LargestJob.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "drawing/DrawState.h"
#include "drawing/GraphicDispatch.h"
#include "tests/drawing/BeamSheetFixture.h"
#include "tools/analyse/ConsoleDialogs.h"

#include <benchmark/benchmark.h>

namespace ruv {
namespace {

void putLargestSheetJob() {
    std::vector<test::SheetSpan> spans;
    const int32_t types[] = {SectionRecord::TypeRectangle, SectionRecord::TypeT,
                             SectionRecord::TypeInvertedT, SectionRecord::TypeL,
                             SectionRecord::TypeInvertedL};
    double start = 0.0;
    std::vector<double> starts;
    for (int32_t j = 0; j < SpanRecord::MaxSpans; ++j) {
        const double length = 4.0 + 0.25 * (j % 5);
        starts.push_back(start);
        start += length;
        spans.push_back({length, types[j % 5], 0.6, 0.5 + 0.05 * (j % 3), 0.3, 0.15,
                         j % 2 == 0 ? SpanRecord::SupportColumn : SpanRecord::SupportBeam, 0.3, 0.3,
                         std::u16string(1, char16_t(u'A' + j)), true});
    }
    spans.push_back({0.0, SectionRecord::TypeNone, 0, 0, 0, 0, SpanRecord::SupportColumn, 0.3, 0.0,
                     u"Z", false});
    test::PutSheetSpans(spans);
    Document().block.BeamEndLeft = 0.2;
    Document().block.BeamEndRight = 0.2;
    const std::vector<std::pair<int32_t, std::vector<double>>> shapes = {
        {1, {3.5}},
        {2, {0.3, 3.5, 0.3}},
        {3, {0.25, 3.0, 0.25}},
        {4, {0.8, 0.3, 0.25, 1.5, 0.25, 0.3, 0.8}},
        {6, {0.2, 0.5, 0.2, 0.2, 1.2, 0.2, 0.2, 0.5, 0.2}},
        {10, {0.3, 1.0, 0.3, 0.25, 1.2}},
        {12, {0.3, 2.5}},
    };
    std::vector<test::SheetBar> bars;
    std::vector<test::SheetStirrup> stirrups;
    for (int32_t i = 0; i < 100; ++i) {
        const auto& [shape, dimensions] = shapes[static_cast<std::size_t>(i % 7)];
        const int32_t span = i % SpanRecord::MaxSpans;
        std::u16string label(u"b");
        label.push_back(char16_t(u'0' + i % 10));
        bars.push_back({label, shape, dimensions, 2 + i % 4, 0.012 + 0.002 * (i % 3), i % 2 == 0,
                        starts[static_cast<std::size_t>(span)] + 0.2,
                        i % 9 == 0 ? u"ORDINA=3" : u"", RebarRecord::KindStructural, 0.2,
                        RebarRecord::ReferenceBarStart, span + 1});
        stirrups.push_back({u"s",
                            {0.6, 0.8, 1.0, 0.8, 0.6},
                            {0.075, 0.125, 0.2, 0.125, 0.075},
                            starts[static_cast<std::size_t>(span)] + 0.1 * (i / 20),
                            u"",
                            1 + i % 4,
                            0.008,
                            StirrupRecord::KindStructural,
                            span + 1,
                            {0.22, 0.42, 0.1}});
    }
    test::PutSheetBars(bars);
    test::PutSheetStirrups(stirrups);
    test::PutTitleTexts(50.0);
}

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
    test::PutBeamJob(LargestJob());
    DefaultTitlePackets();
    putLargestSheetJob();
    Document().drawingPurpose = 1;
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
BENCHMARK(BeamSheetKind200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ruv
