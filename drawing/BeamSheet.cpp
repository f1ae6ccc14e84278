// The beam drawing's sheet: the four boxes (elevation, steel schedule, materials, title block)
// side by side on one unbounded drawing, or placed on at most three framed sheets by the
// sheet layout.
#include "drawing/BeamDrawing.h"
#include "drawing/Drawings.h"

#include "core/Regions.h"
#include "core/records/TitleBlock.h"
#include "drawing/Primitives.h"
#include "drawing/TitleBlockGetters.h"
#include "rcdesign/JobLists.h"

#include <cstring>

namespace ruv {

namespace {

constexpr int32_t PageCount = 3;

bool shown(const SheetBox& box) {
    return (box.flags & SheetBox::FlagDraw) != 0;
}

// Boxes of an imported layout may name a page the pages never allow: they belong to none.
bool onSheet(const SheetBox& box) {
    return box.pageNumber >= 1 && box.pageNumber <= PageCount;
}

void drawBox(int32_t index, double x, double y, double reciprocalScale) {
    switch (index) {
    case SheetLayout::BoxBeam: {
        double rightEnd = 0.0;
        DrawBeamElevation(x, y, rightEnd);
        break;
    }
    case SheetLayout::BoxSteelSchedule: {
        double width = 0.0;
        DrawSteelSchedule(x, y, width);
        break;
    }
    case SheetLayout::BoxMaterials:
        DrawMaterialsBox(x, y, reciprocalScale);
        break;
    default:
        DrawTitleBlock(x, y, reciprocalScale);
        break;
    }
}

void drawSingle(const SheetLayout& layout, double scale, double reciprocalScale) {
    double extent = 0.0;
    double x = 0.0;
    if (shown(layout.boxes[SheetLayout::BoxBeam])) {
        DrawBeamElevation(0.0, 0.0, extent);
    }
    if (shown(layout.boxes[SheetLayout::BoxSteelSchedule])) {
        x = extent + 1.0;
        DrawSteelSchedule(x, 0.0, extent);
    }
    x = x + 1.0 + extent;
    if (shown(layout.boxes[SheetLayout::BoxMaterials])) {
        DrawMaterialsBox(x, -0.5, reciprocalScale);
    }
    if (shown(layout.boxes[SheetLayout::BoxLabel])) {
        DrawTitleBlock(x, -0.5 - 0.1 * scale, reciprocalScale);
    }
}

void drawPaged(const SheetLayout& layout, int32_t page, double scale, double reciprocalScale,
               double firstSupportOffset) {
    double origin[PageCount + 1] = {};
    double x = 0.0;
    DrawState& s = TheDrawState();
    for (int32_t p = 1; p <= PageCount; ++p) {
        bool used = false;
        for (const SheetBox& box : layout.boxes) {
            used = used || box.pageNumber == p;
        }
        if (!used || (page != 0 && page != p)) {
            continue;
        }
        origin[p] = x;
        if ((layout.flags & SheetLayout::FlagFrame) != 0) {
            const double* m = layout.margins;
            s.colourPen = 21;
            s.lineStylePen = 1;
            DrawRectangle(x, 0.0, layout.width * scale, layout.height * scale);
            s.colourPen = 23;
            s.lineStylePen = 4;
            DrawRectangle(
                x + m[SheetLayout::MarginLeft] * scale, m[SheetLayout::MarginBottom] * scale,
                (layout.width - m[SheetLayout::MarginLeft] - m[SheetLayout::MarginRight]) * scale,
                (layout.height - m[SheetLayout::MarginBottom] - m[SheetLayout::MarginTop]) * scale);
        }
        x += (layout.width + 0.01) * scale;
    }
    for (int32_t k = 0; k < SheetLayout::BoxCount; ++k) {
        const SheetBox box = layout.boxes[k];
        if (!shown(box) || !onSheet(box) || (page != 0 && page != box.pageNumber)) {
            continue;
        }
        double ax = origin[box.pageNumber] + box.x * scale;
        if (k == SheetLayout::BoxBeam) {
            ax += firstSupportOffset;
        }
        drawBox(k, ax, box.y * scale, reciprocalScale);
    }
}

} // namespace

void DrawBeamSheet(int32_t page) {
    int32_t spans = 0;
    GetPacketCount(spans, SpanRecord::Packet);
    if (spans == 0) {
        return;
    }
    SpanBuffer spanTable;
    GetCampate(spanTable);
    TitleBlockText texts{};
    GetCartTC(texts);
    // A damaged job without its sheet layout has nothing to lay the drawing on; the input
    // check reports it.
    SheetLayout layout{};
    if (!CopyTitlePacket(&layout, sizeof layout, SheetLayout::Packet)) {
        return;
    }
    const double scale = beamdrawing::UsableScale(texts.drawingScale);
    const double reciprocalScale = 1.0 / scale;

    const DocumentBlock& block = Document().block;
    if (block.PagedDrawing == 0) {
        drawSingle(layout, scale, reciprocalScale);
    } else if (block.PagedDrawing == 1) {
        SpanRecord first{};
        std::memcpy(&first, spanTable.data(), sizeof first);
        const double offset = first.supportWidth / 2 + std::max(double{block.BeamEndLeft}, 0.0);
        drawPaged(layout, page, scale, reciprocalScale, offset);
    }
}

} // namespace ruv
