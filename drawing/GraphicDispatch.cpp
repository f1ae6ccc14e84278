// The dispatch keeps each handle only for the length of its call: a primitive called outside
// a drawing finds no file and writes nothing, and a drawing never touches the report file.
#include "drawing/GraphicDispatch.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "drawing/DrawState.h"
#include "drawing/Drawings.h"
#include "drawing/format/DrawingRecords.h"
#include "platform/posix/Files.h"

#include <cerrno>
#include <string>

namespace ruv {

namespace {

using namespace graphickind;

// Draws one graphic kind into a file in one of two forms. CadFile_Sub checks the request and hands
// it to writeBinary or writeText; both set the file handles in the shared DrawState, reset the
// drawing state and call drawKind, which runs the page routines. These draw through the
// primitives, which find their file in that state, so the handles must be set before drawKind
// runs. SinkSelector is read separately and has to agree with the chosen form, or no entity
// reaches the file.
void drawKind(int32_t kind) {
    const DocumentBlock& block = Document().block;
    const double displacementScale = block.DisplacementScale;
    const double shearScale = block.ShearScale;
    const double momentScale = block.MomentScale;
    const int32_t combination = Interface().currentCombination;
    switch (kind) {
    // These two kinds draw nothing; without their own cases they would fall to the default and be
    // taken for a beam page.
    case Material:
    case GeometricSection:
        break;
    case SectionWithBars:
        DrawSection(Interface().currentSpan, Interface().currentStation);
        break;
    case Structure:
        DrawStructure(structurepart::All);
        break;
    case DeformedEnvelope:
    case DeformedCombination: {
        const int32_t n = kind == DeformedEnvelope ? 0 : combination;
        DrawStructure(structurepart::NodesAndBars);
        DrawDeformed(n, displacementScale);
        break;
    }
    case ShearEnvelope:
    case ShearCombination: {
        const int32_t n = kind == ShearEnvelope ? 0 : combination;
        DrawResShear(shearScale);
        DrawForceDiagram(n, shearScale, 1);
        DrawStructure(structurepart::NodesAndBars);
        break;
    }
    case MomentEnvelope:
    case MomentCombination: {
        const int32_t n = kind == MomentEnvelope ? 0 : combination;
        DrawResMoment(momentScale);
        DrawGuardMoment(n, momentScale);
        DrawForceDiagram(n, momentScale, 4);
        DrawStructure(structurepart::NodesAndBars);
        break;
    }
    default:
        // The difference is the page number: BeamDrawing itself gives 0, the kind after it 1.
        // CadFile_Sub has already refused kinds beyond the last sheet.
        DrawBeamSheet(kind - BeamDrawing);
        break;
    }
}

void writeBinary(int32_t handle, int32_t kind) {
    DrawState& s = TheDrawState();
    s.binaryFile = handle;
    s.textFile = 0;
    s.entityCounter = 0;
    s.writeFailed = false;
    s.writeError = 0;
    std::string header;
    // The zero count only holds the place: the header is written again once the entities are
    // counted, so its length must not depend on the count.
    drawfile::AppendHeader(header, 0);
    if (posix::SeekTo(handle, 0) != 0 || !posix::WriteFully(handle, header.data(), header.size())) {
        s.writeFailed = true;
        s.writeError = errno;
    }
    ResetDrawState();
    drawKind(kind);
    // Taken before the seek back to 0, as it is also the length to cut to. If a drawing of 5000
    // bytes is overwritten by one ending at 3200, the cut removes the last 1800.
    const int64_t end = posix::SeekBy(handle, 0);
    header.clear();
    drawfile::AppendHeader(header, s.entityCounter);
    // After a failed write the file is cut after its header, counting nothing: the CAD
    // program then shows an empty window rather than half a drawing.
    if (s.writeFailed || end < 0 || posix::SeekTo(handle, 0) != 0) {
        header.clear();
        drawfile::AppendHeader(header, 0);
        posix::SeekTo(handle, 0);
        posix::WriteFully(handle, header.data(), header.size());
        posix::TruncateAt(handle, drawfile::HeaderBytes);
    } else if (!posix::WriteFully(handle, header.data(), header.size()) ||
               !posix::TruncateAt(handle, end)) {
        s.writeFailed = true;
        s.writeError = errno;
    }
    posix::SeekTo(handle, end < 0 ? drawfile::HeaderBytes : end);
    s.binaryFile = 0;
}

// Unlike writeBinary this does not clear writeFailed, so a failure in records written before the
// drawing still counts when the export ends.
void writeText(int32_t handle, int32_t kind) {
    DrawState& s = TheDrawState();
    s.textFile = SinkSelector() == 1 ? handle : 0;
    s.binaryFile = 0;
    ResetCifStyleState(kind);
    ResetDrawState();
    drawKind(kind);
    s.textFile = 0;
}

} // namespace

bool IsDrawnGraphicKind(int32_t kind) {
    switch (kind) {
    case Material:
    case GeometricSection:
    case SectionWithBars:
    case Structure:
    case DeformedEnvelope:
    case ShearEnvelope:
    case MomentEnvelope:
    case DeformedCombination:
    case ShearCombination:
    case MomentCombination:
        return true;
    default:
        return kind >= BeamDrawing && kind <= BeamFurtherSheetLast;
    }
}

void CadFile_Sub(DrawRequest& request) {
    // Returns before the kind is checked, so with a negative technology even an unknown kind does
    // not stop the program.
    if (request.technology < 0) {
        return;
    }
    if (!IsDrawnGraphicKind(request.graphicKind)) {
        FatalStop("CadFile_Sub");
    }
    if (request.technology > 0) {
        writeBinary(request.fileHandle, request.graphicKind);
    } else {
        writeText(request.fileHandle, request.graphicKind);
    }
}

} // namespace ruv
