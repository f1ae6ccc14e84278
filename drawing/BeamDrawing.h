// The routines of the beam's construction drawing: the sheet and its pages, the elevation with
// its chains, bars and stirrup rows, the bar details, the steel schedule, the title block and
// the materials legend, and the cross sections; with the small helpers they share.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "drawing/DrawState.h"
#include "drawing/format/EntityBounds.h"
#include "model/BarGeometry.h"
#include "model/DrawCodes.h"
#include "model/StirrupGeometry.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ruv {

namespace zonetexts {
struct Placement;
}

// Work copy of the span table: 20 spans and the closing support.
constexpr int32_t SpanBufferRecords = SpanRecord::MaxSpans + 1;
constexpr int32_t SpanBufferBytes = SpanBufferRecords * static_cast<int32_t>(sizeof(SpanRecord));
static_assert(SpanBufferBytes == 14028);
using SpanBuffer = std::array<std::byte, SpanBufferBytes>;

// Zero-fills the buffer and copies at most its size of packet 5001 into it.
void GetCampate(SpanBuffer& buffer);

// Left x, bottom y, right x, top y.
struct DrawBox {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

// The sheet (box entries laid out in the single or the paged form).
void DrawBeamSheet(int32_t page);

// Box 1: the elevation with everything under it; gives the largest right x drawn.
void DrawBeamElevation(double x0, double y0, double& rightEnd);
void DrawBeamOutline(double x0, DrawBox& box, double y0, const SpanBuffer& spans,
                     int32_t spanCount);

void DrawBarsElevation(double x0, double y0);
void DrawStirrupZones(double x0, DrawBox& box, double y);
// One stirrup's zones on the row at y, with the texts that stand in their boxes: texts holds a
// place for each of its zones (ZoneTexts.h), and those on lines over or under the row are
// drawn with their lines.
void DrawStirrupZoneRow(const StirrupRecord& stirrup, double y, double x0,
                        const zonetexts::Placement* texts);
// What each row drawn by the last DrawStirrupZones covers, its lines of texts with it: a sheet
// cut through the elevation keeps each whole.
const std::vector<drawfile::Bounds>& StirrupRowGroups();
// The texts of those rows wider than the room between the support axes around their zone: the
// axes are broken behind them.
const std::vector<drawfile::Bounds>& StirrupTextsOverAxes();

// Bar details. The placed row boxes are xmin, ymin, xmax, ymax.
struct RowBox {
    double xmin = 0.0;
    double ymin = 0.0;
    double xmax = 0.0;
    double ymax = 0.0;
};
struct PlacedPoint {
    double x;
    double y;
};
void DrawBarDetails(double x0, double y, DrawBox& box);
// False when no bar could lead a row: nothing was changed, and a further call with the same
// order forms none either.
bool DrawBarDetailRow(double x0, double y, int32_t order, std::vector<RowBox>& placed,
                      const RebarRecord* bars, int32_t barCount, ArmDrawCodeTable& entries);
void DrawBarDetailLabel(const RebarRecord& bar, int32_t barNumber, const PlacedPoint* points);
void DrawBarDimTexts(const RebarRecord& bar, const PlacedPoint* points);
void DrawMarkBubble(double x, double y, double diameter, double textSize, const char16_t* label,
                    int32_t capacity);
void DrawIntLabelPadded(double x, double y, double angle, int32_t value);
RowBox DetailRowBox(const PlacedPoint* points, int32_t count);
void PlaceDetailRow(std::vector<RowBox>& placed, RowBox box, double& shift);

// Steel schedule (box 2).
void DrawSteelSchedule(double x0, double y0, double& width);
void DrawRealLabel(double x, double y, double angle, double value, int32_t format,
                   int32_t decimals);
void ConcreteVolume(double& volume);
void DrawStirrupDimTexts(const StirrupRecord& stirrup, const PlacedPoint* points);

// Boxes 3 and 4, anchored at their lower-left corner in model units.
void DrawTitleBlock(double x, double y, double reciprocalScale);
// The scale the title block states, 1 : ratio, for a sheet printed at another scale than its
// own; 0 (or anything but a positive number) for the drawing scale.
void StateSheetScale(double ratio);
void DrawMaterialsBox(double x, double y, double reciprocalScale);
void ExtractBracketText(char16_t* text, int32_t capacity, int32_t& length, const char16_t* source,
                        int32_t sourceLength);

// Cross sections under the elevation.
void DrawSpanSection(double x, double y, int32_t span, double abscissa);
void DrawSectionOutline(double x, const SectionRecord& section, double y, double s);
void DrawSectionBars(double x, const SectionRecord& section, double y, double abscissa, double s);
// Forgets the captions and sections placed before: called before the sections of an elevation.
void BeginSectionCaptions();
// What each section drawn since covers, outline, caption and stirrup sketches: a sheet cut
// through the elevation keeps each whole.
const std::vector<drawfile::Bounds>& SectionGroups();
void DrawSectionCaption(double x, int32_t span, double y);
void DrawStirrupMark(const StirrupRecord& stirrup, const PlacedPoint* points);
void StaZoneAt(const StirrupRecord& stirrup, int32_t& zone, double abscissa);

namespace beamdrawing {

// Whole centimetres, whole millimetres: rounded half away from zero (0 for what is not a
// finite number or does not fit).
int32_t RoundToInt(double value);
// Truncation that forgives the last bits of a quotient: 0.29 m is 29 cm, 0.6 / 0.2 is 3.
int32_t TruncateToInt(double value);
// The drawing scale N as the drawing uses it: not finite or not positive counts as 25.
double UsableScale(double scale);

int32_t BarKind(const RebarRecord& bar);
int32_t StirrupKind(const StirrupRecord& stirrup);
// Shapes a document may carry outside the range the pages allow: such records are left out
// of the drawing and the schedule.
bool DrawableBar(const RebarRecord& bar);
bool DrawableStirrup(const StirrupRecord& stirrup);

// Pieces of one stirrup record: zone length over spacing, truncated zone by zone.
int32_t StirrupPieces(const StirrupRecord& stirrup);

// Placed bar or stirrup points (for the label routines), at most as many as a shape has.
using BarPoints = std::array<PlacedPoint, BarMaxShapeVertices>;
using StirrupPoints = std::array<PlacedPoint, StirrupMaxVertices>;

// The parsed drawing codes of the stored lists, with the lists themselves.
struct BarList {
    std::vector<RebarRecord> records;
    ArmDrawCodeTable codes{};
};
struct StirrupList {
    std::vector<StirrupRecord> records;
    StaDrawCodeTable codes{};
};
BarList ReadBarList();
StirrupList ReadStirrupList();
// While one lives, each list is read and parsed once and handed out as copies: a drawing
// changes nothing in the store. Scopes nest; the outermost one holds the lists.
class ListsReadOnce {
public:
    ListsReadOnce();
    ~ListsReadOnce();
    ListsReadOnce(const ListsReadOnce&) = delete;
    ListsReadOnce& operator=(const ListsReadOnce&) = delete;

private:
    bool outermost_;
};

// A whole number as text, without blanks.
std::u16string Digits(int32_t value);
// The parts one after the other.
std::u16string Joined(std::initializer_list<std::u16string_view> parts);

// How wide a text of the beam drawing is, as its pages are laid out: characters of the given
// text pen and size (the drawing's own measure of a text, EntityBounds).
double TextWidth(int32_t textPen, double size, std::size_t characters);

// The x of every support axis, from the first: x0 and each span after it.
std::vector<double> SupportAxes(double x0);

// Draws a text of capacity units up to its end.
void DrawWide(double x, double y, double angle, const char16_t* text, int32_t capacity);

// A text field of a packed record, copied out whole so that no pointer to a packed member
// is formed: FieldText<64> label(record, offsetof(SpanRecord, supportLabel)).
template <int32_t Units> struct FieldText {
    char16_t text[Units + 1] = {};
    template <typename Record> FieldText(const Record& record, std::size_t offset) {
        static_assert(sizeof(Record) >= Units * sizeof(char16_t));
        std::memcpy(text, reinterpret_cast<const std::byte*>(&record) + offset,
                    Units * sizeof(char16_t));
    }
    void draw(double x, double y, double angle) const { DrawWide(x, y, angle, text, Units); }
};

// The stretch of the beam, in model x, that one sheet of a continued elevation shows: the
// stirrup rows, the bar details and the sections take only what lies in it, and the outline
// gets a break line where the stretch cuts it. The whole beam unless a sheet sets it.
struct ElevationWindow {
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
    bool cutsLeft() const { return std::isfinite(from); }
    bool cutsRight() const { return std::isfinite(to); }
    // Whether [left, right] reaches into the stretch.
    bool overlaps(double left, double right) const {
        return right > from + WindowTolerance && left < to - WindowTolerance;
    }
    bool holds(double x) const { return x >= from - WindowTolerance && x < to - WindowTolerance; }
    static constexpr double WindowTolerance = 1e-9;
};
ElevationWindow& TheElevationWindow();

// Entities kept in memory: recorded from the page routines, measured, cut and placed.
using Entities = std::vector<drawfile::Entity>;
struct Rect {
    double left = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    double right = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
};
// What the routine draws, kept instead of written.
Entities Record(void (*draw)(void*), void* context);
template <typename F> Entities Record(F&& draw) {
    return Record([](void* f) { (*static_cast<F*>(f))(); }, &draw);
}
// The bounds of what the entities cover, texts and figures included.
drawfile::Bounds BoundsOf(const Entities& entities);
// The part of the entities inside the rectangle: lines and polylines are cut at its edges,
// texts and points kept by their anchor, each distance of a dimension by its start (so that a
// distance cut in two is written whole, once).
Entities Clip(const Entities& entities, const Rect& rect);
void Translate(Entities& entities, double dx, double dy);
void Emit(const Entities& entities);
// Whether anything but cut tall lines is left.
bool HoldsWholeEntities(const Entities& entities);
// The lowest level at or above limit that cuts through no text, mark, dimension or short line
// (tall lines such as the support axes may be cut); one of the preferred levels when one of
// them qualifies. Gives limit itself when nothing qualifies. Each of the groups (a section
// with its caption and sketches) is kept whole as a text is, unless nothing whole would then
// stay above the cut.
double BandCut(const Entities& entities, double limit, const std::vector<double>& preferred,
               const std::vector<drawfile::Bounds>& groups = {});

// Saves the pens, the alignment, the text size and the coordinate scale of the drawing state
// and puts them back when it goes, whatever way the routine ends.
class PenGuard {
public:
    PenGuard() : saved_(TheDrawState()) {}
    ~PenGuard() {
        DrawState& s = TheDrawState();
        s.colourPen = saved_.colourPen;
        s.lineStylePen = saved_.lineStylePen;
        s.textStylePen = saved_.textStylePen;
        s.dimensionStylePen = saved_.dimensionStylePen;
        s.pointStylePen = saved_.pointStylePen;
        s.textAlignment = saved_.textAlignment;
        s.textSize = saved_.textSize;
        s.coordinateScale = saved_.coordinateScale;
    }
    PenGuard(const PenGuard&) = delete;
    PenGuard& operator=(const PenGuard&) = delete;

private:
    DrawState saved_;
};

} // namespace beamdrawing

} // namespace ruv
