// The beam drawing's sheet: the four boxes (elevation, steel schedule, materials, title block)
// side by side on one unbounded drawing, or placed on at most three framed sheets by the
// sheet layout.
#include "drawing/BeamDrawing.h"
#include "drawing/Drawings.h"

#include "core/Regions.h"
#include "core/records/TitleBlock.h"
#include "drawing/Primitives.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/TitleBlockGetters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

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

using beamdrawing::Entities;
using beamdrawing::Rect;

constexpr double Infinity = std::numeric_limits<double>::infinity();
// Room kept between a box and another box of its sheet.
constexpr double BoxGap = 0.25;
// The shortest stretch of beam a sheet is given when even one span is wider than the sheet.
constexpr double ShortestStretch = 1.0;
constexpr double StretchShrink = 0.85;
constexpr double Tolerance = 1e-9;
// The header of the steel schedule: the title row and the column headings.
constexpr double ScheduleHeader = 2.0;
constexpr double ScheduleWidth = 9.0;

// The inner frame of a sheet whose origin is at x.
Rect innerFrame(const SheetLayout& layout, double x, double scale) {
    const double* m = layout.margins;
    return {x + m[SheetLayout::MarginLeft] * scale, m[SheetLayout::MarginBottom] * scale,
            x + (layout.width - m[SheetLayout::MarginRight]) * scale,
            (layout.height - m[SheetLayout::MarginTop]) * scale};
}

Rect rectOf(const drawfile::Bounds& b) {
    return {b.minX, b.minY, b.maxX, b.maxY};
}

bool meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The room of a box anchored at (x, y): the inner frame, less what another box of the sheet
// takes, whichever way (to the right of the box or under it) leaves more room.
Rect roomOf(Rect room, double x, double y, const std::vector<Rect>& others) {
    for (const Rect& o : others) {
        // A box the layout puts over this one's anchor is the layout's choice: it stands.
        const bool overAnchor =
            o.left <= x + BoxGap && x <= o.right && o.bottom <= y && y <= o.top + BoxGap;
        // Only what lies right of the anchor and under it is in the box's way.
        const bool inTheWay = o.right > x && o.bottom < y;
        if (!meets(room, o) || overAnchor || !inTheWay) {
            continue;
        }
        Rect narrower = room;
        narrower.right = o.left - BoxGap;
        Rect shorter = room;
        shorter.bottom = o.top + BoxGap;
        const bool useNarrower = o.left > x;
        const bool useShorter = o.top < y;
        const auto area = [](const Rect& r) {
            return std::max(r.right - r.left, 0.0) * std::max(r.top - r.bottom, 0.0);
        };
        if (useNarrower && (!useShorter || area(narrower) >= area(shorter))) {
            room = narrower;
        } else if (useShorter) {
            room = shorter;
        }
    }
    return room;
}

double heightOf(const drawfile::Bounds& b) {
    return b.maxY - b.minY;
}

// A box's drawing cut into the sheets it needs. The first sheet keeps the box where the
// layout put it, moved only as far as its room asks; the others are laid out from the
// anchor of a sheet at origin 0 with the whole inner frame under and right of it.
struct Sheets {
    std::vector<Entities> sheets;
};

// Cuts a drawing into bands that fit the room under their top. The first band stays on the
// first sheet; a band after it is put together by next (the header of a table, say) and laid
// out on a further sheet.
void addBands(Entities drawing, bool onFirstSheet, const Rect& firstRoom, const Rect& nextRoom,
              double dx, const std::function<std::vector<double>(const Entities&)>& preferred,
              const std::function<Entities(Entities)>& next, Sheets& out,
              const std::vector<drawfile::Bounds>& groups = {}) {
    bool first = onFirstSheet;
    // A further sheet takes bands side by side while they fit: from here on the current one.
    double along = Infinity;
    for (int32_t guard = 0; guard < 10000 && !drawing.empty(); ++guard) {
        const drawfile::Bounds b = beamdrawing::BoundsOf(drawing);
        if (!b.valid) {
            return;
        }
        const Rect& room = first ? firstRoom : nextRoom;
        const double top = first ? std::min(b.maxY, room.top) : room.top;
        const bool beside = !first && !out.sheets.empty() &&
                            along + (b.maxX - b.minX) <= nextRoom.right + Tolerance;
        const double moveX = first ? dx : (beside ? along : nextRoom.left) - b.minX;
        const double available = top - room.bottom;
        Entities band;
        Entities rest;
        if (heightOf(b) <= available + Tolerance || available <= 0) {
            band = std::move(drawing);
        } else {
            double cut =
                beamdrawing::BandCut(drawing, b.maxY - available, preferred(drawing), groups);
            band = beamdrawing::Clip(drawing, {-Infinity, cut, Infinity, Infinity});
            if (band.empty()) {
                cut = b.maxY - available;
                band = beamdrawing::Clip(drawing, {-Infinity, cut, Infinity, Infinity});
            }
            if (band.empty()) {
                band = std::move(drawing); // nothing can be cut off: the sheet takes it all
            } else {
                rest = beamdrawing::Clip(drawing, {-Infinity, -Infinity, Infinity, cut});
                // The ends of cut lines alone (the support axes under the details) are not
                // worth a sheet.
                rest = beamdrawing::HoldsWholeEntities(rest) ? next(std::move(rest)) : Entities{};
            }
        }
        beamdrawing::Translate(band, moveX, top - b.maxY);
        if (!first) {
            const drawfile::Bounds placed = beamdrawing::BoundsOf(band);
            along = (placed.valid ? placed.maxX : nextRoom.left) + BoxGap;
        }
        if (beside) {
            out.sheets.back().insert(out.sheets.back().end(), band.begin(), band.end());
        } else {
            out.sheets.push_back(std::move(band));
        }
        drawing = std::move(rest);
        first = false;
    }
}

std::vector<double> noLevels(const Entities&) {
    return {};
}
Entities asItIs(Entities e) {
    return e;
}

// Box 1: the beam in stretches between support axes as wide as a sheet holds (a span wider
// than the sheet is cut where the sheet ends), each stretch cut in bands as high as the sheet
// holds; every piece at the scale of the drawing.
Sheets elevationSheets(double x0, double y0, const Rect& firstRoom, const Rect& nextRoom) {
    Sheets out;
    std::vector<double> axes;
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    double along = x0;
    for (int32_t k = 1; rows && k <= std::clamp(spans, 0, SpanRecord::MaxSpans); ++k) {
        along += ReadSpanRecord(rows, k).length;
        axes.push_back(along);
    }
    if (!axes.empty()) {
        axes.pop_back(); // the last support ends the beam: no cut there
    }
    // The sections and the stirrup rows of the stretch last drawn, each kept whole on one sheet.
    std::vector<drawfile::Bounds> wholeGroups;
    const auto record = [&](double from, double to) {
        beamdrawing::ElevationWindow& window = beamdrawing::TheElevationWindow();
        window = {from, to};
        Entities drawn = beamdrawing::Record([&] {
            double rightEnd = 0.0;
            DrawBeamElevation(x0, y0, rightEnd);
        });
        window = {};
        wholeGroups = SectionGroups();
        wholeGroups.insert(wholeGroups.end(), StirrupRowGroups().begin(), StirrupRowGroups().end());
        if (std::isfinite(from) || std::isfinite(to)) {
            drawn = beamdrawing::Clip(drawn, {from, -Infinity, to, Infinity});
        }
        return drawn;
    };
    double from = -Infinity;
    bool first = true;
    for (int32_t guard = 0; guard < 1000; ++guard) {
        const Rect& room = first ? firstRoom : nextRoom;
        const double width = room.right - room.left;
        // The stretch's start on the sheet: the beam's left end on the first sheet.
        const double start = std::isfinite(from) ? from : room.left;
        std::vector<double> ends;
        for (double a : axes) {
            if (a > from + ShortestStretch && a - start <= width) {
                ends.push_back(a);
            }
        }
        Entities piece;
        drawfile::Bounds b;
        double to = Infinity;
        double dx = 0.0;
        const auto fits = [&](const drawfile::Bounds& bounds) {
            dx = first ? std::max(0.0, room.left - bounds.minX) : room.left - bounds.minX;
            return bounds.maxX + dx <= room.right + Tolerance;
        };
        piece = record(from, to);
        b = beamdrawing::BoundsOf(piece);
        while (b.valid && !fits(b)) {
            if (!ends.empty()) {
                to = ends.back();
                ends.pop_back();
            } else {
                const double stretch = (std::isfinite(to) ? to : start + width) - start;
                if (stretch * StretchShrink < ShortestStretch) {
                    break; // nothing narrower can be drawn: the sheet takes what it can
                }
                to = start + stretch * StretchShrink;
            }
            piece = record(from, to);
            b = beamdrawing::BoundsOf(piece);
        }
        if (b.valid) {
            fits(b);
            addBands(std::move(piece), first, firstRoom, nextRoom, dx, noLevels, asItIs, out,
                     wholeGroups);
        }
        if (!std::isfinite(to)) {
            break;
        }
        from = to;
        first = false;
    }
    return out;
}

// Box 2: the steel schedule cut between its rows, each further sheet with the title and
// headings again above the rows it carries.
Sheets scheduleSheets(double x, double y, const Rect& firstRoom, const Rect& nextRoom) {
    Sheets out;
    Entities table = beamdrawing::Record([&] {
        double width = 0.0;
        DrawSteelSchedule(x, y, width);
    });
    const Entities header =
        beamdrawing::Clip(table, {-Infinity, y - ScheduleHeader, Infinity, Infinity});
    // The rows' lines: the grid's horizontal lines across the whole table.
    const auto rowLines = [](const Entities& drawing) {
        std::vector<double> levels;
        for (const drawfile::Entity& e : drawing) {
            if (e.kind == drawfile::EntityKind::Line && e.tail.size() == 1 &&
                std::fabs(e.tail[0].y) < Tolerance &&
                std::fabs(std::fabs(e.tail[0].x) - ScheduleWidth) < 1e-6) {
                levels.push_back(e.y);
            }
        }
        return levels;
    };
    const auto underHeader = [&](Entities rest) {
        const drawfile::Bounds b = beamdrawing::BoundsOf(rest);
        if (!b.valid) {
            return Entities{};
        }
        double top = b.maxY;
        for (double level : rowLines(rest)) {
            top = std::max(top, level);
        }
        beamdrawing::Translate(rest, 0.0, y - ScheduleHeader - top);
        Entities page = header;
        page.insert(page.end(), rest.begin(), rest.end());
        return page;
    };
    const drawfile::Bounds b = beamdrawing::BoundsOf(table);
    const double dx = b.valid ? std::max(0.0, firstRoom.left - b.minX) : 0.0;
    addBands(std::move(table), true, firstRoom, nextRoom, dx, rowLines, underHeader, out);
    return out;
}

void drawFrame(const SheetLayout& layout, double x, double scale) {
    if ((layout.flags & SheetLayout::FlagFrame) == 0) {
        return;
    }
    DrawState& s = TheDrawState();
    const double* m = layout.margins;
    s.colourPen = 21;
    s.lineStylePen = 1;
    DrawRectangle(x, 0.0, layout.width * scale, layout.height * scale);
    s.colourPen = 23;
    s.lineStylePen = 4;
    DrawRectangle(x + m[SheetLayout::MarginLeft] * scale, m[SheetLayout::MarginBottom] * scale,
                  (layout.width - m[SheetLayout::MarginLeft] - m[SheetLayout::MarginRight]) * scale,
                  (layout.height - m[SheetLayout::MarginBottom] - m[SheetLayout::MarginTop]) *
                      scale);
}

bool drawnBox(const SheetLayout& layout, int32_t k) {
    const SheetBox box = layout.boxes[k];
    return shown(box) && onSheet(box);
}

std::pair<double, double> anchorOf(const SheetLayout& layout, const double* origin, double scale,
                                   int32_t k) {
    const SheetBox box = layout.boxes[k];
    return {origin[box.pageNumber] + box.x * scale, box.y * scale};
}

// The paged drawing laid out: the origins of the layout's sheets drawn, the beam and the
// schedule cut into their sheets (the first of each on the layout's sheet) and where the next
// sheet would start.
struct PagedPlan {
    double origin[PageCount + 1] = {};
    std::vector<int32_t> used;
    double x = 0.0;
    Sheets beam;
    Sheets schedule;
};

PagedPlan planPaged(const SheetLayout& layout, int32_t page, double scale, double reciprocalScale,
                    double firstSupportOffset) {
    PagedPlan plan;
    double* origin = plan.origin;
    std::vector<int32_t>& used = plan.used;
    double& x = plan.x;
    for (int32_t p = 1; p <= PageCount; ++p) {
        bool named = false;
        for (const SheetBox& box : layout.boxes) {
            named = named || box.pageNumber == p;
        }
        if (!named || (page != 0 && page != p)) {
            continue;
        }
        origin[p] = x;
        used.push_back(p);
        x += (layout.width + 0.01) * scale;
    }
    // What the boxes of a sheet take, for the room of the others.
    const auto takenBy = [&](int32_t k) {
        const std::pair<double, double> anchor = anchorOf(layout, origin, scale, k);
        Entities drawn =
            beamdrawing::Record([&] { drawBox(k, anchor.first, anchor.second, reciprocalScale); });
        return beamdrawing::BoundsOf(drawn);
    };
    const auto othersOn = [&](int32_t k, const std::vector<std::pair<int32_t, Rect>>& known) {
        std::vector<Rect> others;
        for (const auto& [j, rect] : known) {
            if (j != k && layout.boxes[j].pageNumber == layout.boxes[k].pageNumber) {
                others.push_back(rect);
            }
        }
        return others;
    };
    std::vector<std::pair<int32_t, Rect>> taken;
    for (int32_t k : {SheetLayout::BoxMaterials, SheetLayout::BoxLabel}) {
        if (drawnBox(layout, k)) {
            const drawfile::Bounds b = takenBy(k);
            if (b.valid) {
                taken.push_back({k, rectOf(b)});
            }
        }
    }
    Sheets& beam = plan.beam;
    Sheets& schedule = plan.schedule;
    const auto nextRoom = [&](int32_t k) {
        const SheetBox box = layout.boxes[k];
        Rect room = innerFrame(layout, 0.0, scale);
        room.left = std::max(room.left, box.x * scale);
        room.top = std::min(room.top, box.y * scale);
        return room;
    };
    if (drawnBox(layout, SheetLayout::BoxSteelSchedule)) {
        // Only its first sheet shares the layout's sheet with the others.
        const drawfile::Bounds b = takenBy(SheetLayout::BoxSteelSchedule);
        if (b.valid) {
            Rect rect = rectOf(b);
            rect.bottom = std::max(rect.bottom, innerFrame(layout, 0.0, scale).bottom);
            taken.push_back({SheetLayout::BoxSteelSchedule, rect});
        }
    }
    if (drawnBox(layout, SheetLayout::BoxBeam)) {
        const auto [ax, ay] = anchorOf(layout, origin, scale, SheetLayout::BoxBeam);
        const SheetBox box = layout.boxes[SheetLayout::BoxBeam];
        const Rect room = roomOf(innerFrame(layout, origin[box.pageNumber], scale), ax, ay,
                                 othersOn(SheetLayout::BoxBeam, taken));
        beam = elevationSheets(ax + firstSupportOffset, ay, room, nextRoom(SheetLayout::BoxBeam));
        if (!beam.sheets.empty()) {
            const drawfile::Bounds b = beamdrawing::BoundsOf(beam.sheets.front());
            if (b.valid) {
                taken.push_back({SheetLayout::BoxBeam, rectOf(b)});
            }
        }
    }
    if (drawnBox(layout, SheetLayout::BoxSteelSchedule)) {
        const auto [ax, ay] = anchorOf(layout, origin, scale, SheetLayout::BoxSteelSchedule);
        const SheetBox box = layout.boxes[SheetLayout::BoxSteelSchedule];
        const Rect room = roomOf(innerFrame(layout, origin[box.pageNumber], scale), ax, ay,
                                 othersOn(SheetLayout::BoxSteelSchedule, taken));
        schedule = scheduleSheets(ax, ay, room, nextRoom(SheetLayout::BoxSteelSchedule));
    }
    return plan;
}

void drawPaged(const SheetLayout& layout, int32_t page, double scale, double reciprocalScale,
               double firstSupportOffset) {
    PagedPlan plan = planPaged(layout, page, scale, reciprocalScale, firstSupportOffset);
    const double* origin = plan.origin;
    double& x = plan.x;
    Sheets& beam = plan.beam;
    Sheets& schedule = plan.schedule;
    // The sheets after the layout's: the rest of the beam, then the rest of the schedule.
    std::vector<Entities> further;
    for (Sheets* sheets : {&beam, &schedule}) {
        for (std::size_t k = 1; k < sheets->sheets.size(); ++k) {
            further.push_back(std::move(sheets->sheets[k]));
        }
    }
    // Further sheets are numbered after the layout's three.
    std::vector<double> furtherOrigin(further.size(), 0.0);
    for (std::size_t k = 0; k < further.size(); ++k) {
        const auto number = static_cast<int32_t>(PageCount + 1 + k);
        if (page == 0 || page == number) {
            furtherOrigin[k] = page == 0 ? x : 0.0;
            x += (layout.width + 0.01) * scale;
        }
    }

    for (int32_t p : plan.used) {
        drawFrame(layout, origin[p], scale);
    }
    for (std::size_t k = 0; k < further.size(); ++k) {
        if (page == 0 || page == static_cast<int32_t>(PageCount + 1 + k)) {
            drawFrame(layout, furtherOrigin[k], scale);
        }
    }
    for (int32_t k = 0; k < SheetLayout::BoxCount; ++k) {
        const SheetBox box = layout.boxes[k];
        if (!drawnBox(layout, k) || (page != 0 && page != box.pageNumber)) {
            continue;
        }
        if (k == SheetLayout::BoxBeam || k == SheetLayout::BoxSteelSchedule) {
            const Sheets& sheets = k == SheetLayout::BoxBeam ? beam : schedule;
            if (!sheets.sheets.empty()) {
                beamdrawing::Emit(sheets.sheets.front());
            }
            continue;
        }
        const auto [ax, ay] = anchorOf(layout, origin, scale, k);
        drawBox(k, ax, ay, reciprocalScale);
    }
    for (std::size_t k = 0; k < further.size(); ++k) {
        if (page == 0 || page == static_cast<int32_t>(PageCount + 1 + k)) {
            Entities placed = further[k];
            beamdrawing::Translate(placed, furtherOrigin[k], 0.0);
            beamdrawing::Emit(placed);
        }
    }
}

// What the beam drawing is laid out from: the sheet layout and the drawing scale. False for a
// job without spans, and for a damaged job without its sheet layout (the input check reports
// it): there is nothing to lay the drawing on.
struct SheetInputs {
    SheetLayout layout{};
    SpanBuffer spans{};
    double scale = 0.0;
};

bool sheetInputs(SheetInputs& in) {
    if (jobtables::spanCount() == 0) {
        return false;
    }
    GetCampate(in.spans);
    TitleBlockText texts{};
    GetCartTC(texts);
    if (!CopyTitlePacket(&in.layout, sizeof in.layout, SheetLayout::Packet)) {
        return false;
    }
    in.scale = beamdrawing::UsableScale(texts.drawingScale);
    return true;
}

double firstSupportOffset(const SpanBuffer& spans) {
    SpanRecord first{};
    std::memcpy(&first, spans.data(), sizeof first);
    return first.supportWidth / 2 + std::max(double{Document().block.BeamEndLeft}, 0.0);
}

} // namespace

void DrawBeamSheet(int32_t page) {
    const beamdrawing::ListsReadOnce lists;
    SheetInputs in;
    if (!sheetInputs(in)) {
        return;
    }
    const double reciprocalScale = 1.0 / in.scale;
    const DocumentBlock& block = Document().block;
    if (block.PagedDrawing == 0) {
        drawSingle(in.layout, in.scale, reciprocalScale);
    } else if (block.PagedDrawing == 1) {
        drawPaged(in.layout, page, in.scale, reciprocalScale, firstSupportOffset(in.spans));
    }
}

void BeamFurtherSheets(int32_t page, int32_t& first, int32_t& count) {
    first = 0;
    count = 0;
    const beamdrawing::ListsReadOnce lists;
    SheetInputs in;
    if (Document().block.PagedDrawing != 1 || page < 1 || page > PageCount || !sheetInputs(in)) {
        return;
    }
    const PagedPlan plan =
        planPaged(in.layout, 0, in.scale, 1.0 / in.scale, firstSupportOffset(in.spans));
    // Numbered as drawPaged numbers them: the beam's, then the schedule's.
    int32_t next = PageCount + 1;
    for (const auto& [k, sheets] : {std::pair{SheetLayout::BoxBeam, &plan.beam},
                                    std::pair{SheetLayout::BoxSteelSchedule, &plan.schedule}}) {
        const auto more = static_cast<int32_t>(std::max<std::size_t>(sheets->sheets.size(), 1) - 1);
        if (more > 0 && in.layout.boxes[k].pageNumber == page) {
            first = count == 0 ? next : first;
            count += more;
        }
        next += more;
    }
}

} // namespace ruv
