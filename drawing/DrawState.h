// The state every drawing shares: the sinks (binary drawing file or graphic intermediate
// file), the scales and pens that the page routines set before they draw, and the style
// bookkeeping of a text export. One drawing is made at a time.
#pragma once

#include "drawing/format/DrawingRecords.h"
#include "drawing/format/StyleTables.h"

#include <cstdint>
#include <vector>

namespace ruv {

struct DrawState {
    // The sink selector is the interface region's drawing sink (0 binary, 1 text, other
    // values nothing); see SinkSelector().
    int32_t textFile = 0;   // graphic intermediate file, during a call with technology 0
    int32_t binaryFile = 0; // binary drawing file, during a call with technology > 0
    int32_t entityCounter = 0;
    double textSize = 1.0;
    double coordinateScale = 1.0;
    double angleFactor = 1.0;
    int32_t colourPen = 1;
    int32_t lineStylePen = 1;
    int32_t textStylePen = 1;
    int32_t dimensionStylePen = 1;
    int32_t fillStylePen = 1;
    int32_t pointStylePen = 1;
    int32_t textAlignment = 0; // low byte written; not reset
    // Extent of the section drawing: minimum x, maximum x, minimum y, maximum y.
    double sectionExtent[4] = {};
    // A write to the current sink failed: nothing more is written until the next drawing.
    bool writeFailed = false;
    // While set, the primitives keep their entities here instead of writing them: a page
    // measures what it draws before it places it.
    std::vector<drawfile::Entity>* capture = nullptr;
    int writeError = 0; // the system's error number of the first failed write of the file
};

#pragma pack(push, 1)
struct CifStyleState {
    int32_t drawingKind;
    int32_t moduleHandle;
    int32_t ownerHandle;
    int32_t colourBase;
    int32_t lineBase;
    int32_t textBase;
    int32_t dimensionBase;
    int32_t fillBase;
    int32_t pointBase;
    int32_t slotUsed[drawstyle::FamilyCount][drawstyle::SlotCount];
};
#pragma pack(pop)
static_assert(sizeof(CifStyleState) == 516);

DrawState& TheDrawState();
CifStyleState& TheCifStyleState();

// The drawing sink of the interface region.
int32_t& SinkSelector();

// Scales to 1.0 and the six pens to 1; the handles, the counter and the alignment stay.
void ResetDrawState();
// Cleared, then the drawing kind, the module handle 1 and the six handle bases.
void ResetCifStyleState(int32_t graphicKind);

// Makes the text sink current for its lifetime and gives the binary one back afterwards,
// whatever way the export ends.
class TextSinkGuard {
public:
    TextSinkGuard();
    ~TextSinkGuard();
    TextSinkGuard(const TextSinkGuard&) = delete;
    TextSinkGuard& operator=(const TextSinkGuard&) = delete;
};

} // namespace ruv
