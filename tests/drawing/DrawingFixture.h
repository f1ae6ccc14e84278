// Drawings made from jobs analysed in the test: a clean store with the program's start-up
// state, scripted dialogs, the analysis and checks as the analysis command runs them, and the
// bytes of each kind's binary drawing file or intermediate file.
#pragma once

#include "analysis/AnalysisDrivers.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "drawing/DrawState.h"
#include "drawing/GraphicDispatch.h"
#include "drawing/IntermediateFile.h"
#include "drawing/format/DrawingRecords.h"
#include "model/BarGeometry.h"
#include "platform/posix/Files.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "tests/support/BeamJob.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv::test {

// The bytes of an open file from its start.
inline std::string FileBytes(int32_t handle) {
    const int64_t length = posix::FileLength(handle);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    posix::SeekTo(handle, 0);
    posix::ReadFully(handle, bytes.data(), bytes.size());
    return bytes;
}

// Straight structural bars (shape 1) from the start of span 1 over length, at distance below
// the top fibre (fromTop) or above the bottom fibre, spread evenly across width w. Their
// placed geometry comes from the bar routines, as after the bar pages.
inline RebarRecord StraightBars(bool fromTop, double distance, double length, int32_t bars,
                                double diameter, double w) {
    RebarRecord r{};
    r.shape = 1;
    ArmGetNumDim(r.shape, r.dimensionCount, r.vertexCount);
    r.dimensions[0] = length;
    ArmSegmentCodes(r);
    const int32_t vertical =
        fromTop ? RebarRecord::VerticalOriginTop : RebarRecord::VerticalOriginBottom;
    r.positionCodes =
        (vertical << RebarRecord::VerticalOriginShift) |
        (RebarRecord::LongitudinalOriginStart << RebarRecord::LongitudinalOriginShift) |
        (RebarRecord::KindStructural << RebarRecord::KindShift);
    r.transverseReferenceSpan = 1;
    r.longitudinalReferenceSpan = 1;
    r.verticalDistance = fromTop ? distance : -distance;
    r.barCount = bars;
    r.diameter = diameter;
    for (int32_t j = 0; j < bars; ++j) {
        r.transversePositions[j] = bars == 1 ? 0.0 : -w / 2 + w * j / (bars - 1);
    }
    return r;
}

struct DrawingJob {
    const char* name;
    BeamJob job;
    std::vector<RebarRecord> bars;
    bool checks = true;
};

// Two spans of 5 m under two conditions, limit states with guard moments; three spans under
// user combinations checked by allowable stresses.
inline std::vector<DrawingJob> DrawingJobs() {
    DrawingJob two{"two-spans", {}, {}, true};
    two.job.calcMethod = 2;
    two.job.guardMoments = 1;
    two.job.loads = {{1, 1, 20000.0}, {1, 2, 20000.0}, {2, 1, 10000.0}};
    two.bars = {StraightBars(false, 0.04, 10.0, 3, 0.016, 0.22),
                StraightBars(true, 0.04, 10.0, 2, 0.016, 0.22)};
    DrawingJob three{"three-spans", {}, {}, true};
    three.job.spans = {4.0, 6.0, 4.0};
    three.job.calcMethod = 1;
    three.job.combinationKind = 2;
    three.job.variable = {{0.0, 1.0}, {0.0, 0.5}};
    three.job.loads = {{1, 1, 15000.0}, {1, 2, 15000.0}, {1, 3, 15000.0}, {2, 2, 8000.0}};
    three.bars = {StraightBars(false, 0.05, 14.0, 4, 0.014, 0.22),
                  StraightBars(true, 0.05, 14.0, 2, 0.014, 0.22)};
    return {two, three};
}

// The job put into the store, analysed, and checked when asked, as the analysis command does
// it; failures are reported to the test.
inline void AnalyseJob(const DrawingJob& fixture) {
    PutBeamJob(fixture.job);
    // The title texts and sheet layout every new document has; the input check reads them.
    DefaultTitlePackets();
    if (!fixture.bars.empty()) {
        BoxPacketPut(fixture.bars.data(),
                     static_cast<int32_t>(fixture.bars.size() * sizeof(RebarRecord)),
                     static_cast<int32_t>(fixture.bars.size()), RebarRecord::Packet, 0);
        ArmGeometryStore();
    }
    const int32_t members = static_cast<int32_t>(fixture.job.spans.size());
    BoxPacketAlloc(members * StationCheck::PerMember * static_cast<int32_t>(sizeof(StationCheck)),
                   members, StationCheck::Packet, 0);
    int32_t error = 0;
    CheckInput(-1, error);
    EXPECT_EQ(error, 0);
    AnalysisDrive(1, error);
    EXPECT_EQ(error, 0);
    ShiftEnvelope(StoredStationChecks());
    StoreMomentEnvelope(StoredStationChecks());
    StoreShearEnvelope(StoredStationChecks());
    Document().resultsState |= 2;
    if (fixture.checks) {
        int32_t failed = 0;
        if (fixture.job.calcMethod == 1) {
            CheckTA(StoredStationChecks(), failed);
        } else {
            CheckSLU(StoredStationChecks(), failed);
        }
        Document().resultsState |= 4;
    }
}

// Every kind a window can show, in the order of their slots.
inline const std::vector<int32_t>& WindowKinds() {
    static const std::vector<int32_t> kinds{200, 201, 202, 203, 101,    102,    103,
                                            116, 120, 121, 123, 200200, 200300, 200500};
    return kinds;
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
        ASSERT_TRUE(MakeWorkFile(messages));
        ASSERT_TRUE(MakeWorkFile(drawing));
        Interface().MessageFile = messages.handle;
        Interface().currentCombination = 0;
        Interface().currentSpan = 1;
        Interface().currentStation = 41;
        SinkSelector() = 0;
    }
    void TearDown() override {
        Interface().MessageFile = 0;
        DiscardWorkFile(drawing);
        DiscardWorkFile(messages);
        BoxPacketListFree(TheStore());
        SinkSelector() = 0;
    }

    void analyse(const DrawingJob& fixture) { AnalyseJob(fixture); }

    // The binary drawing file of a kind.
    std::string draw(int32_t kind) {
        DrawRequest request{drawing.handle, kind, 1, 640, 480, 96, 96};
        CadFile_Sub(request);
        return FileBytes(drawing.handle);
    }
    std::vector<drawfile::Entity> entities(int32_t kind) {
        std::vector<drawfile::Entity> read;
        std::string error;
        EXPECT_TRUE(drawfile::ReadDrawing(draw(kind), read, error)) << error;
        return read;
    }
    // The intermediate file of a kind, written from the start of an emptied file.
    std::string exportText(int32_t kind) {
        posix::TruncateAt(drawing.handle, 0);
        posix::SeekTo(drawing.handle, 0);
        TextSinkGuard sink;
        EXPECT_EQ(WriteFileCIF(drawing.handle, kind), 1);
        return FileBytes(drawing.handle);
    }

    ScriptedDialogs dialogs;
    WorkFile messages;
    WorkFile drawing;
};

} // namespace ruv::test
