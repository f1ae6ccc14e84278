// The shared drawing state and its resets.
#include "drawing/DrawState.h"

#include "core/Regions.h"

#include <cstring>

namespace ruv {

namespace {
// Keeps one drawing state and one style record for the whole program and hands out references, so
// whatever one caller sets stays in force for the next until a reset.
DrawState state;
CifStyleState styles{};
} // namespace

DrawState& TheDrawState() {
    return state;
}

CifStyleState& TheCifStyleState() {
    return styles;
}

int32_t& SinkSelector() {
    return Interface().drawingSink;
}

// A failed-write flag, the capture target and the section extent also survive this reset.
void ResetDrawState() {
    state.textSize = 1.0;
    state.coordinateScale = 1.0;
    state.angleFactor = 1.0;
    state.colourPen = 1;
    state.lineStylePen = 1;
    state.textStylePen = 1;
    state.dimensionStylePen = 1;
    state.fillStylePen = 1;
    state.pointStylePen = 1;
}

void ResetCifStyleState(int32_t graphicKind) {
    // Must come before the assignments below; it also zeroes every slotUsed entry, which nothing
    // else here sets.
    std::memset(&styles, 0, sizeof styles);
    styles.drawingKind = graphicKind;
    styles.moduleHandle = 1;
    styles.ownerHandle = 0;
    styles.colourBase = drawstyle::HandleBase(drawstyle::Family::Colour);
    styles.lineBase = drawstyle::HandleBase(drawstyle::Family::Line);
    styles.textBase = drawstyle::HandleBase(drawstyle::Family::Text);
    styles.dimensionBase = drawstyle::HandleBase(drawstyle::Family::Dimension);
    styles.fillBase = drawstyle::HandleBase(drawstyle::Family::Fill);
    styles.pointBase = drawstyle::HandleBase(drawstyle::Family::Point);
}

TextSinkGuard::TextSinkGuard() {
    SinkSelector() = 1;
}

TextSinkGuard::~TextSinkGuard() {
    // Writes 0 rather than the value found on construction, so an inner guard's end also ends text
    // output for an outer one.
    SinkSelector() = 0;
}

} // namespace ruv
