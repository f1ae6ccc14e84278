// Helpers shared by the pages of the beam drawing: rounding and truncation of the printed
// values, the kinds and shapes of the records, and the lists with their parsed drawing codes.
#include "drawing/BeamDrawing.h"

#include "core/GraphicKinds.h"
#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/WideText.h"
#include "drawing/Primitives.h"
#include "drawing/format/EntityBounds.h"
#include "drawing/format/StyleTables.h"
#include "model/JobLists.h"
#include "model/JobTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace ruv {

void GetCampate(SpanBuffer& buffer) {
    buffer.fill(std::byte{0});
    const jobtables::SpanTable table = jobtables::spanTable();
    const int32_t rows = std::min(table.rows, SpanBufferRecords);
    if (rows > 0) {
        std::memcpy(buffer.data(), table.data, static_cast<std::size_t>(rows) * sizeof(SpanRecord));
    }
}

namespace beamdrawing {

namespace {
// A quotient or a product that should be whole may miss it by the last bits.
constexpr double TruncationTolerance = 1e-6;
constexpr double DefaultScale = 25.0;

bool fitsInt(double value) {
    return std::isfinite(value) && std::fabs(value) < 2.0e9;
}
} // namespace

int32_t RoundToInt(double value) {
    return fitsInt(value) ? static_cast<int32_t>(std::lround(value)) : 0;
}

int32_t TruncateToInt(double value) {
    if (!fitsInt(value)) {
        return 0;
    }
    return static_cast<int32_t>(
        std::trunc(value + (value >= 0 ? TruncationTolerance : -TruncationTolerance)));
}

double UsableScale(double scale) {
    return std::isfinite(scale) && scale > 0 ? scale : DefaultScale;
}

int32_t BarKind(const RebarRecord& bar) {
    return (bar.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

int32_t StirrupKind(const StirrupRecord& stirrup) {
    return (stirrup.positionCodes >> StirrupRecord::KindShift) & StirrupRecord::CodeFieldMask;
}

bool DrawableBar(const RebarRecord& bar) {
    return bar.shape >= RebarRecord::MinShape && bar.shape <= RebarRecord::MaxShape;
}

bool DrawableStirrup(const StirrupRecord& stirrup) {
    return stirrup.shape >= StirrupRecord::MinShape && stirrup.shape <= StirrupRecord::MaxShape;
}

int32_t StirrupPieces(const StirrupRecord& stirrup) {
    const int32_t zoneCount = stirrup.zoneCount; // a copy: the record is packed
    const int32_t zones = std::clamp(zoneCount, 0, StirrupRecord::MaxZones);
    int32_t pieces = 0;
    for (int32_t k = 0; k < zones; ++k) {
        const double spacing = stirrup.zoneSpacings[k];
        if (spacing > 0) {
            pieces += std::max(TruncateToInt(stirrup.zoneLengths[k] / spacing), 0);
        }
    }
    return pieces;
}

namespace {

// A stored list (at most 100 rows) and its drawing codes parsed into a message list that is
// dropped at once: the pages report code errors, the drawing only reads the entries.
template <typename List, typename Record, typename Table>
List readList(void (*get)(std::span<Record>, int32_t&),
              int32_t (*parse)(MessageList&, const Record*, Table&, int32_t)) {
    List list;
    list.records.resize(Record::MaxRecords);
    int32_t count = 0;
    get(list.records, count);
    list.records.resize(static_cast<std::size_t>(std::clamp(count, 0, Record::MaxRecords)));
    if (!list.records.empty()) {
        MessageList messages;
        MessageListInit(messages);
        parse(messages, list.records.data(), list.codes, static_cast<int32_t>(list.records.size()));
        MessageListFree(messages);
    }
    return list;
}

// The lists of the outermost ListsReadOnce, each read at its first use.
struct ListsOnce {
    bool active = false;
    std::optional<BarList> bars;
    std::optional<StirrupList> stirrups;
};

ListsOnce& listsOnce() {
    static ListsOnce lists;
    return lists;
}

} // namespace

ListsReadOnce::ListsReadOnce() : outermost_(!listsOnce().active) {
    listsOnce().active = true;
}

ListsReadOnce::~ListsReadOnce() {
    if (outermost_) {
        listsOnce() = ListsOnce{};
    }
}

namespace {

// The list as read now, or as the outermost ListsReadOnce read it first.
template <typename List, typename Read> List readOnce(std::optional<List>& kept, Read read) {
    if (!listsOnce().active) {
        return read();
    }
    if (!kept) {
        kept = read();
    }
    return *kept;
}

} // namespace

BarList ReadBarList() {
    return readOnce(listsOnce().bars,
                    [] { return readList<BarList>(GetArmList, ParseArmDrawCodes); });
}

StirrupList ReadStirrupList() {
    return readOnce(listsOnce().stirrups,
                    [] { return readList<StirrupList>(GetStaList, ParseStaDrawCodes); });
}

std::u16string Digits(int32_t value) {
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

double TextWidth(int32_t textPen, double size, std::size_t characters) {
    const int32_t slot =
        drawstyle::StyleSlot(textPen, drawstyle::Family::Text, graphickind::BeamDrawing);
    return drawfile::CharacterWidth * drawfile::EmOfLinePitch * size *
           drawstyle::SlotTextHeight(slot) * static_cast<double>(characters);
}

std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
    std::u16string text;
    for (std::u16string_view part : parts) {
        text.append(part.data(), part.size());
    }
    return text;
}

void DrawWide(double x, double y, double angle, const char16_t* text, int32_t capacity) {
    DrawText(x, y, angle, text, LengthUCString(text, capacity));
}

} // namespace beamdrawing

} // namespace ruv
