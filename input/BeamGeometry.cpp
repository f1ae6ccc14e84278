// The beam geometry wizard. Packets are read only where their bytes lie, whatever their row
// counts claim (a missing row reads as zeros), and a span table of more than 20 spans opens
// no page, so the section list of 20 entries is never overrun.
#include "input/BeamGeometry.h"

#include "core/DialogServices.h"
#include "core/PacketRows.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "input/InputProtocol.h"
#include "input/SectionPage.h"
#include "model/CaptionCodes.h"
#include "model/CheckRegistry.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/SectionGeometry.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

namespace text {
constexpr int32_t Blank = textcode::Blank;
constexpr int32_t Value = textcode::Value;
constexpr int32_t SpanCount = 14305;
constexpr int32_t Length = 14306;
constexpr int32_t GuardCoefficient = 14302;
constexpr int32_t SectionName = 14298;
constexpr int32_t SupportType = 14307;
constexpr int32_t InnerFree = textcode::InnerSupportFree;
constexpr int32_t Reduction = 14301;
constexpr int32_t TransverseWidth = 14292;
constexpr int32_t SupportWidth = 14309;
constexpr int32_t HoleMessages = 14161; // 14161-14166 in field order
constexpr int32_t HolesTooLong = 14167;
constexpr int32_t WideningMessages = 14168; // 14168-14173
constexpr int32_t WideningsTooLong = 14174;
} // namespace text

constexpr int32_t MaxSpans = SpanRecord::MaxSpans;
// The bytes of a span record that lie before its support field, that is, the part that describes
// the span itself. copySpans clears exactly this part in the closing record, which stands for a
// support with no span after it.
constexpr int32_t SpanPartBytes = static_cast<int32_t>(offsetof(SpanRecord, support));
constexpr int32_t NameUnits = 64;
// Three fixed pages, at most one section page per span, and one page of holes or widenings: 3 + 20
// + 1 = 24.
constexpr int32_t MaxPages = 3 + MaxSpans + 1;

#pragma pack(push, 1)
// The rows are packed because the page items address them by byte sizes. Here 8 + 8 + 4 + 128 =
// 148 bytes are covered by the items of buildSpans, and number follows in the last four bytes
// without a column of its own.
struct SpanRow {
    double length;
    double guard;
    int32_t draw;
    char16_t name[NameUnits];
    int32_t number; // the span before editing, 0 for a new row
};
// One row per support, so one more than there are spans. Packing puts reduction at byte 4, right
// after type; with natural alignment it would move to byte 8 and the item sizes of buildSupports
// would no longer fit.
struct SupportRow {
    int32_t type;
    double reduction;
    double width;
    double offset; // carried, not shown
    double height;
    char16_t label[64];
};
// Shared by the hole page and the widening page, which give different meanings to the same six
// stored values.
struct ExtraRow {
    double values[SpanRecord::ExtraGeometryCount];
};
struct EndsRow {
    double left;
    double right;
};
#pragma pack(pop)
static_assert(sizeof(SpanRow) == SpanRowBytes);
static_assert(offsetof(SpanRow, number) == SpanRowNumberOffset);
static_assert(sizeof(SupportRow) == SupportRowBytes);
static_assert(sizeof(ExtraRow) == 48 && sizeof(EndsRow) == 16);

// The four packets the wizard changes and their undo copies.
constexpr std::array<int32_t, 4> Packets = {SpanRecord::Packet, NodeRestraint::Packet,
                                            SpringConstants::Packet, MemberProps::Packet};
// Paired with Packets by index: entry k is the undo copy of Packets[k], so both arrays must keep
// the same order and length.
constexpr std::array<int32_t, 4> UndoPackets = {8801, 8802, 8803, 8804};

// What the wizard holds between pages: the sections with distinct names, of which the first
// sectionCount entries are valid, and the row count each of the four packets had when the wizard
// started.
struct GeometryState {
    std::array<SectionRecord, MaxSpans> sections{};
    int32_t sectionCount = 0;
    std::array<int32_t, 4> marked{};
};

GeometryState& state() {
    static GeometryState s;
    return s;
}
// Registered as a document reset in InstallBeamGeometry, so the section list and marks of one
// document are not taken for those of the next.
void resetState() {
    state() = GeometryState{};
}

DocumentBlock& block() {
    return Document().block;
}

// Replaces the packet by the whole vector; the second attribute is written as 0. The meaning of
// attribute1 is left to the caller: the span table passes its number of spans, the other packets
// their number of rows.
template <class Row> void putRows(int32_t id, const std::vector<Row>& rows, int32_t attribute1) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)), attribute1, id, 0);
}

// The spans the geometry pages show and edit: as many as the table claims (at most MaxSpans),
// so that a table whose last rows are missing shows them empty, to be filled, and is not
// silently shortened; the spans the rest of the program reads are jobtables::spanCount().
int32_t pageSpanCount() {
    // A negative claim gives 0 and a claim above the limit gives 20, so sizes and indexes derived
    // from it stay within the section list.
    return std::clamp(jobtables::spanTable().claimedSpans, 0, MaxSpans);
}

// The span table the pages edit: a row per support of pageSpanCount(), those the packet does
// not hold empty.
std::vector<SpanRecord> pageSpanTable() {
    // With 3 spans the result has 4 records, and with none it still has one. copySpans relies on
    // that when it takes the back of the table.
    return jobtables::spanTable().records().paddedCopy(pageSpanCount() + 1);
}

// Expects the closing support record to be in rows: 4 records are stored with attribute 3, the
// number of spans.
void putSpanTable(const std::vector<SpanRecord>& rows) {
    putRows(SpanRecord::Packet, rows, static_cast<int32_t>(rows.size()) - 1);
}

int32_t supportType(const SpanRecord& record) {
    return (record.support & SpanRecord::SupportTypeMask) >> SpanRecord::SupportTypeShift;
}

// Both limits are allowed. A NaN fails both comparisons, so callers report it as out of range.
bool within(double value, double low, double high) {
    return value >= low && value <= high;
}

// Names compare over their 64 units, ASCII letters folded, ending at a zero or the end.
bool sameName(const char16_t* a, const char16_t* b) {
    // Only a to z are folded; accented letters must match exactly.
    const auto fold = [](char16_t c) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
    };
    for (int32_t i = 0; i < NameUnits; ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
        // Both units are equal at this point, so a zero here ends both names together and whatever
        // lies behind it is ignored.
        if (a[i] == 0) {
            return true;
        }
    }
    return true;
}

// Decides two things: whether InputGeoTra_Sez may replace a listed section by a later one of the
// same name, and whether checkHoles has dimensions from which to derive a width limit.
bool hasKnownShape(const SectionRecord& section) {
    const int32_t t = section.SectionType;
    return t == SectionRecord::TypeRectangle || t == SectionRecord::TypeT ||
           t == SectionRecord::TypeInvertedT || t == SectionRecord::TypeL ||
           t == SectionRecord::TypeInvertedL;
}

// Sets the words the table pages have in common; the callers add their items and the item count. A
// page whose rows are fixed passes the same number for rows and maxRows, while the spans page
// passes MaxSpans to leave room for new rows.
void startMask(InputDescriptor& d, int32_t page, int32_t flags, int32_t rows, int32_t maxRows,
               int32_t rowSize) {
    d[inputword::CaptionId] = page;
    d[inputword::PageId] = page;
    d[inputword::TitleIds] = text::Blank;
    d[inputword::TitleCount] = 1;
    d[inputword::MaskFlags] = flags;
    d[inputword::RowCount] = rows;
    d[inputword::MaxRows] = maxRows;
    d[inputword::RowSize] = rowSize;
}

// The row count is taken from the descriptor and not from the packet, so rebuilding the layout of
// an open page keeps rows that are not stored yet.
void buildSpans(InputDescriptor& d) {
    const DocumentBlock& b = block();
    startMask(d, tableid::Spans, maskflag::OpenTable, d[inputword::RowCount], MaxSpans,
              SpanRowBytes);
    SetItem(d, 1, {60060, 13060, 12, CellType::Real64, 8, 1101, 102});
    if (b.GuardMoments == 1) {
        SetItem(
            d, 2,
            {60061, 13062, 12, CellType::Real64, 8, -1200, b.GuardCoeffAssigned == 1 ? 200 : 101});
    } else {
        // The column is blank when guard moments are off, but the item still accounts for its 8
        // bytes, so draw and name keep their offsets in the row.
        SetItem(d, 2, {text::Blank, 13062, 1, CellType::Real64, 8, -1200, 300});
    }
    SetItem(d, 3, {60062, 13065, 8, CellType::Int32, 4, 0, 0});
    SetItem(d, 4, {text::Blank, text::Blank, 1, CellType::Text16, 0, 0, 300});
    SetItem(d, 5, {60063, 13066, 30, CellType::Text16, 128, 0, 0});
    d[inputword::ItemCount] = 5;
}

void buildSupports(InputDescriptor& d) {
    const DocumentBlock& b = block();
    // Supports follow from the stored spans and not from the descriptor's count: 3 spans give 4
    // rows, and the user can neither add nor remove one.
    const int32_t rows = pageSpanCount() + 1;
    startMask(d, tableid::Supports, maskflag::FixedTable, rows, rows, SupportRowBytes);
    SetItem(d, 1, {60064, 13071, 8, CellType::Int32, 4, 0, 131});
    if (b.SupportMomentReduction == 1) {
        SetItem(d, 2,
                {60065, 13072, 12, CellType::Real64, 8, -1200,
                 b.ReductionCoeffAssigned == 1 ? 200 : 101});
    } else {
        SetItem(d, 2, {text::Blank, 13072, 1, CellType::Real64, 8, -1200, 300});
    }
    // The item spans 16 bytes, the width and the hidden offset behind it, so that the next item
    // starts at the height.
    SetItem(d, 3, {60066, 13074, 12, CellType::Real64, 16, 1101, 101});
    SetItem(d, 4, {60067, 13076, 12, CellType::Real64, 8, 1101, 0});
    SetItem(d, 5, {text::Blank, text::Blank, 1, CellType::Text16, 0, 0, 300});
    SetItem(d, 6, {60068, 13077, 12, CellType::Text16, 18, 0, 0});
    d[inputword::ItemCount] = 6;
}

// A single row of two numbers and not a table, so it does not go through startMask and sets
// neither mask flags nor a row limit. isMaskPage leaves this page out too.
void buildEnds(InputDescriptor& d) {
    d[inputword::CaptionId] = tableid::BeamEnds;
    d[inputword::PageId] = tableid::BeamEnds;
    d[inputword::TitleIds] = text::Blank;
    d[inputword::TitleCount] = 1;
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = 16;
    SetItem(d, 1, {captioncode::BeamEndLeft, 13078, 12, CellType::Real64, 8, 1101, 0});
    SetItem(d, 2, {captioncode::BeamEndRight, 13079, 12, CellType::Real64, 8, 1101, 0});
    SetItem(d, 3, {text::Value, text::Blank, 0, CellType::Text16, 0, 0, 0});
    d[inputword::ItemCount] = 3;
}

// One layout serves both pages; only the caption and help numbers differ. Column k counts on from
// the base, so holes use captions 12661 to 12666 and widenings 12667 to 12672.
void buildExtra(InputDescriptor& d, int32_t page) {
    const int32_t rows = pageSpanCount();
    startMask(d, page, maskflag::FixedTable, rows, rows, 48);
    const int32_t caption = page == tableid::HoleGeometry ? 12661 : 12667;
    const int32_t help = page == tableid::HoleGeometry ? 13661 : 13667;
    for (int32_t k = 0; k < 6; ++k) {
        SetItem(d, k + 1, {caption + k, help + k, 12, CellType::Real64, 8, 1101, 101});
    }
    d[inputword::ItemCount] = 6;
}

// Mode 1 fills the rows from the table, mode 2 rebuilds the four packets from the rows. Since rows
// may have been inserted, removed or moved, each row carries the number of the span it came from,
// and that number selects the old records to take along.
void copySpans(InputDescriptor& d, int32_t mode) {
    const int32_t rows = d[inputword::RowCount];
    if (mode == 1) {
        const std::vector<SpanRecord> table = pageSpanTable();
        // The second condition stops before the closing record, which holds a support but no span.
        for (int32_t r = 1; r <= rows && r < static_cast<int32_t>(table.size()); ++r) {
            const SpanRecord& record = table[static_cast<std::size_t>(r - 1)];
            SpanRow row{};
            row.length = record.length;
            row.guard = record.guardCoefficient;
            row.draw = (record.flags & SpanRecord::FlagDrawSection) != 0 ? 1 : 0;
            std::memcpy(row.name, record.section.name, sizeof row.name);
            row.number = r;
            WritePageRow(d, row, r);
        }
        return;
    }
    // The packets are rebuilt from the numbers the rows had, which then become positions, so
    // that a second confirmation of the page rebuilds from what the first one put.
    const int32_t oldSpans = pageSpanCount();
    // from[i] is the old number of the span now at position i + 1, or 0 for a new one. If span 2
    // of three is removed and a row is appended, the rows hold 1, 3, 0: old records 1 and 3 are
    // copied and the third starts as zeros.
    std::vector<int32_t> from(static_cast<std::size_t>(rows));
    for (int32_t r = 1; r <= rows; ++r) {
        SpanRow row = ReadPageRow<SpanRow>(d, r);
        // A number outside the old table counts as a new row, so it cannot index past the old
        // records below.
        from[static_cast<std::size_t>(r - 1)] =
            row.number >= 1 && row.number <= oldSpans ? row.number : 0;
        row.number = r;
        WritePageRow(d, row, r);
    }
    // Read before anything is put: the old records are the source for the moves, and putSpanTable
    // at the end overwrites them.
    const std::vector<SpanRecord> oldTable = pageSpanTable();
    std::vector<SpanRecord> table(static_cast<std::size_t>(rows) + 1);
    for (int32_t r = 0; r < rows; ++r) {
        if (const int32_t old = from[static_cast<std::size_t>(r)]; old > 0) {
            table[static_cast<std::size_t>(r)] = oldTable[static_cast<std::size_t>(old - 1)];
        }
    }
    // The support at the far end of the beam belongs to no span row, so it is carried over
    // separately and remains last however many spans there are now. Its span part is zeroed.
    SpanRecord last = oldTable.back();
    std::memset(static_cast<void*>(&last), 0, SpanPartBytes);
    table.back() = last;
    // The model rows that follow the spans: one per support (2103, 2202), one per span (2222).
    const auto follow = [&](auto sample, int32_t id, bool withLast) {
        using Row = decltype(sample);
        // Padded to one row per old support, so every old number, and the last support at index
        // oldSpans, can be read even from a packet that is short or absent.
        const std::vector<Row> old = PacketRows<Row>::Stored(id).paddedCopy(oldSpans + 1);
        std::vector<Row> rebuilt(static_cast<std::size_t>(rows + (withLast ? 1 : 0)));
        for (int32_t r = 0; r < rows; ++r) {
            if (const int32_t n = from[static_cast<std::size_t>(r)]; n > 0) {
                rebuilt[static_cast<std::size_t>(r)] = old[static_cast<std::size_t>(n - 1)];
            }
        }
        if (withLast) {
            // The end support keeps its restraint and springs in the last row, in step with the
            // closing record of the span table.
            rebuilt.back() = old[static_cast<std::size_t>(oldSpans)];
        }
        // The attribute here is the full row count, unlike in the span table: with 3 spans the
        // restraints and springs get 4 and the member properties get 3.
        putRows(id, rebuilt, static_cast<int32_t>(rebuilt.size()));
    };
    follow(NodeRestraint{}, NodeRestraint::Packet, true);
    follow(SpringConstants{}, SpringConstants::Packet, true);
    follow(MemberProps{}, MemberProps::Packet, false);
    // Only the fields shown on the page are laid over the copied records, so section dimensions,
    // supports and extra geometry of an old span survive the edit.
    for (int32_t r = 1; r <= rows; ++r) {
        const SpanRow row = ReadPageRow<SpanRow>(d, r);
        SpanRecord& record = table[static_cast<std::size_t>(r - 1)];
        record.flags = row.draw == 1 ? SpanRecord::FlagDrawSection : 0;
        record.length = row.length;
        record.guardCoefficient = row.guard;
        char16_t name[NameUnits];
        std::memcpy(name, row.name, sizeof name);
        // Names are stored trimmed because sameName compares blanks like any other unit: a stray
        // blank would make a second section out of the same name.
        TrimUCString(name, NameUnits);
        std::memcpy(record.section.name, name, sizeof name);
    }
    putSpanTable(table);
}

void copySupports(InputDescriptor& d, int32_t mode) {
    // Mode 2 also starts from the stored table, since the page holds just the support fields and
    // the span fields beside them must be put back unchanged.
    std::vector<SpanRecord> table = pageSpanTable();
    const int32_t rows = std::min(d[inputword::RowCount], static_cast<int32_t>(table.size()));
    for (int32_t r = 1; r <= rows; ++r) {
        SpanRecord& record = table[static_cast<std::size_t>(r - 1)];
        if (mode == 1) {
            SupportRow row{};
            // A zero width marks a support that has not been filled in yet; it is offered as type
            // 1 and not with the type bits of its record.
            row.type = record.supportWidth != 0.0 ? supportType(record) : 1;
            row.reduction = record.reductionCoefficient;
            row.width = record.supportWidth;
            row.offset = record.supportOffset;
            row.height = record.supportHeight;
            std::memcpy(row.label, record.supportLabel, sizeof row.label);
            WritePageRow(d, row, r);
        } else {
            const SupportRow row = ReadPageRow<SupportRow>(d, r);
            // The type is cut to three bits before it is shifted into place, so 9 would become 1.
            // Values 3 to 7 still fit and are left for checkSupports to report.
            record.support = (row.type & 7) << SpanRecord::SupportTypeShift;
            record.reductionCoefficient = row.reduction;
            record.supportWidth = row.width;
            record.supportHeight = row.height;
            std::memcpy(record.supportLabel, row.label, sizeof row.label);
            // Confirming the page clears both values; the offset carried in the row is not written
            // back.
            record.supportTransverseWidth = 0.0;
            record.supportOffset = 0.0;
        }
    }
    if (mode == 2) {
        putSpanTable(table);
    }
}

void copyExtra(InputDescriptor& d, int32_t mode) {
    std::vector<SpanRecord> table = pageSpanTable();
    // One less than the records, because the closing record has no span and so no holes or
    // widenings.
    const int32_t rows = std::min(d[inputword::RowCount], static_cast<int32_t>(table.size()) - 1);
    for (int32_t r = 1; r <= rows; ++r) {
        SpanRecord& record = table[static_cast<std::size_t>(r - 1)];
        if (mode == 1) {
            ExtraRow row{};
            std::memcpy(row.values, record.extraGeometry, sizeof row.values);
            WritePageRow(d, row, r);
        } else {
            const ExtraRow row = ReadPageRow<ExtraRow>(d, r);
            std::memcpy(record.extraGeometry, row.values, sizeof row.values);
        }
    }
    if (mode == 2) {
        putSpanTable(table);
    }
}

// Mode 2 writes straight into the settings block and not into a packet, so the undo packets cannot
// take it back. InputGeoTra keeps its own copies of both values for that.
void copyEnds(InputDescriptor& d, int32_t mode) {
    DocumentBlock& b = block();
    if (mode == 1) {
        WritePageRow(d, EndsRow{b.BeamEndLeft, b.BeamEndRight});
    } else {
        const EndsRow row = ReadPageRow<EndsRow>(d);
        b.BeamEndLeft = row.left;
        b.BeamEndRight = row.right;
    }
}

// The rule of the supports page: the block's reduction coefficient on every row when it is
// assigned.
void supportRowRule(InputDescriptor& d) {
    const DocumentBlock& b = block();
    if (b.SupportMomentReduction != 1 || b.ReductionCoeffAssigned != 1) {
        return;
    }
    for (int32_t r = 1; r <= d[inputword::RowCount]; ++r) {
        SupportRow row = ReadPageRow<SupportRow>(d, r);
        row.reduction = b.ReductionCoeff;
        WritePageRow(d, row, r);
    }
}

// ---- checks ------------------------------------------------------------------------------

void checkSpans(MessageList& list, const std::vector<SpanRecord>& table, int32_t spans) {
    const bool guard = block().GuardMoments == 1;
    for (int32_t n = 1; n <= spans; ++n) {
        const SpanRecord& record = table[static_cast<std::size_t>(n - 1)];
        // A length that is not a finite positive number cannot be analysed.
        if (!(record.length > 0.0) || !std::isfinite(record.length)) {
            AddError(list, text::Length, n);
        }
        // Tested only with guard moments on, since otherwise the column is blank and cannot be
        // corrected. 8 and 24 pass; 7.9 is reported.
        if (guard && !within(record.guardCoefficient, 8.0, 24.0)) {
            AddError(list, text::GuardCoefficient, n);
        }
        // Trimmed in a local copy, so the check leaves the record alone and a name made of blanks
        // counts as missing.
        char16_t name[NameUnits];
        std::memcpy(name, record.section.name, sizeof name);
        TrimUCString(name, NameUnits);
        if (name[0] == 0) {
            AddError(list, text::SectionName, n);
        }
    }
}

// Runs to spans + 1, as the closing record holds the last support.
void checkSupports(MessageList& list, const std::vector<SpanRecord>& table, int32_t spans) {
    const bool reduction = block().SupportMomentReduction == 1;
    for (int32_t n = 1; n <= spans + 1; ++n) {
        const SpanRecord& record = table[static_cast<std::size_t>(n - 1)];
        const int32_t type = supportType(record);
        if (type > 2) {
            AddError(list, text::SupportType, n);
        }
        // Inner supports only: with 3 spans these are 2 and 3, while 1 and 4 may be free.
        if (n >= 2 && n <= spans && type == SpanRecord::SupportFree) {
            AddError(list, text::InnerFree, n);
        }
        if (reduction && !within(record.reductionCoefficient, 0.0, 0.3)) {
            AddError(list, text::Reduction, n);
        }
        // Widths that are no finite number cannot be drawn nor reach the checks.
        if (!(record.supportTransverseWidth >= 0.0) ||
            !std::isfinite(record.supportTransverseWidth)) {
            AddError(list, text::TransverseWidth, n);
        }
        // Zero is refused here, unlike for the transverse width above, which the supports page
        // itself stores as zero.
        if (!(record.supportWidth > 0.0) || !std::isfinite(record.supportWidth)) {
            AddError(list, text::SupportWidth, n);
        }
    }
}

// The six values form two groups of three, one per side: width, length, distance. The message
// follows the same order, so the length of the second side is v[4] and reports 14161 + 4 = 14165.
void checkHoles(MessageList& list, const std::vector<SpanRecord>& table, int32_t spans) {
    for (int32_t n = 1; n <= spans; ++n) {
        const SpanRecord& record = table[static_cast<std::size_t>(n - 1)];
        double v[SpanRecord::ExtraGeometryCount];
        std::memcpy(v, record.extraGeometry, sizeof v);
        // The width limit needs a shape; a section without one is reported by its own check.
        const bool limited = hasKnownShape(record.section);
        double limit = 0.0;
        if (limited) {
            double b = 0, h = 0, b2 = 0, h2 = 0;
            GetSezDims(record.section, b, h, b2, h2);
            // The width must stay strictly below this limit. For a shape other than the rectangle,
            // b = 60 and b2 = 20 give 40, so a hole of 40 is reported.
            limit = record.section.SectionType == SectionRecord::TypeRectangle ? b : b - b2;
        }
        for (int32_t side = 0; side < 2; ++side) {
            const double width = v[3 * side], length = v[3 * side + 1], distance = v[3 * side + 2];
            // The comparisons are written negated so that a NaN, for which they are false, is
            // reported as well.
            if (!(width >= 0.0) || (limited && !(width < limit))) {
                AddError(list, text::HoleMessages + 3 * side, n);
            }
            if (!(length >= 0.0)) {
                AddError(list, text::HoleMessages + 3 * side + 1, n);
            }
            if (!(distance >= 0.0)) {
                AddError(list, text::HoleMessages + 3 * side + 2, n);
            }
        }
        // Lengths and distances of both sides together must leave part of the span over: 1.0 + 0.5
        // + 1.0 + 0.5 in a span of 3.0 is already too long.
        if (!(v[1] + v[2] + v[4] + v[5] < record.length)) {
            AddError(list, text::HolesTooLong, n);
        }
    }
}

// Reads the same six values as checkHoles but in another sense, so only one of the two checks fits
// a given beam type. Each value has its own message, 14168 + k.
void checkWidenings(MessageList& list, const std::vector<SpanRecord>& table, int32_t spans) {
    for (int32_t n = 1; n <= spans; ++n) {
        const SpanRecord& record = table[static_cast<std::size_t>(n - 1)];
        double v[SpanRecord::ExtraGeometryCount];
        std::memcpy(v, record.extraGeometry, sizeof v);
        for (int32_t k = 0; k < SpanRecord::ExtraGeometryCount; ++k) {
            if (!(v[k] >= 0.0)) {
                AddError(list, text::WideningMessages + k, n);
            }
        }
        // Only the third value of each group counts against the span: 2.0 and 3.0 in a span of 5.0
        // are reported, because the sum must be smaller.
        if (!(v[2] + v[5] < record.length)) {
            AddError(list, text::WideningsTooLong, n);
        }
    }
}

bool isMaskPage(int32_t page) {
    return page == tableid::Spans || page == tableid::Supports || page == tableid::HoleGeometry ||
           page == tableid::JoistGeometry;
}

} // namespace

// Zero until the spans page has been confirmed once in the current document; afterwards the count
// of the last list that was built.
int32_t GeometrySectionCount() {
    return state().sectionCount;
}

// A page id starts the descriptor afresh with the stored number of spans. Page 0 rebuilds the
// layout of the page the descriptor already shows and keeps its row count.
void InputGeoTra_Mask(InputDescriptor& descriptor, int32_t page) {
    const int32_t shown = page != 0 ? page : descriptor[inputword::PageId];
    if (page != 0) {
        descriptor.fill(0);
        // Must follow the fill and precede the switch: buildSpans takes its row count from this
        // word.
        descriptor[inputword::RowCount] = pageSpanCount();
    }
    switch (shown) {
    case tableid::Spans:
        buildSpans(descriptor);
        break;
    case tableid::Supports:
        buildSupports(descriptor);
        break;
    case tableid::BeamEnds:
        buildEnds(descriptor);
        break;
    case tableid::HoleGeometry:
    case tableid::JoistGeometry:
        buildExtra(descriptor, shown);
        break;
    case SectionPage:
        InputSezRuv_Mask(descriptor, 0);
        break;
    default:
        FatalStop("InputGeoTra_Mask");
    }
}

// The page is found from the descriptor, so InputGeoTra_Mask must have run on it. The section
// number, counted from 1, matters only for the section page; other pages may pass any value.
void InputGeoTra_Copy(InputDescriptor& descriptor, int32_t section, int32_t mode) {
    switch (descriptor[inputword::PageId]) {
    case tableid::Spans:
        copySpans(descriptor, mode);
        break;
    case tableid::Supports:
        copySupports(descriptor, mode);
        break;
    case tableid::BeamEnds:
        copyEnds(descriptor, mode);
        break;
    case tableid::HoleGeometry:
    case tableid::JoistGeometry:
        copyExtra(descriptor, mode);
        break;
    case SectionPage: {
        GeometryState& s = state();
        if (section < 1 || section > s.sectionCount) {
            FatalStop("*");
        }
        SectionRecord& listed = s.sections[static_cast<std::size_t>(section - 1)];
        if (mode == 1) {
            // CurrentSection is the work copy the section page edits. Mode 1 loads it from the
            // list before the page is filled; mode 2 first reads the page into it and then saves
            // it to the list. The spans themselves change only in InputGeoTra_Sez.
            CurrentSection() = listed;
            InputSezRuv_Copy(descriptor, 1);
        } else {
            InputSezRuv_Copy(descriptor, 2);
            listed = CurrentSection();
        }
        break;
    }
    default:
        FatalStop("InputGeoTra_Copy");
    }
}

// Brings the spans page up to date after a row appeared: the guard coefficients of the whole page,
// then the defaults of the given row if it is new.
void InputGeoTra_Row(InputDescriptor& descriptor, int32_t row) {
    const DocumentBlock& b = block();
    const int32_t rows = descriptor[inputword::RowCount];
    if (b.GuardMoments == 1 && b.GuardCoeffAssigned == 1) {
        // Every row is set again because a new row changes which ones are at the ends. With 3
        // rows, 1 and 3 take the end value; after a fourth is appended, row 3 takes the inner one.
        for (int32_t r = 1; r <= rows; ++r) {
            SpanRow span = ReadPageRow<SpanRow>(descriptor, r);
            span.guard = r == 1 || r == rows ? b.GuardCoeffEnd : b.GuardCoeffInner;
            WritePageRow(descriptor, span, r);
        }
    }
    // Read after the loop above, so that writing the row back keeps the guard coefficient just
    // assigned.
    SpanRow span = ReadPageRow<SpanRow>(descriptor, row);
    if (span.number != 0) {
        return; // an existing span keeps its own values
    }
    span.draw = 1;
    if (span.length == 0.0) {
        span.length = Document().newSpanLength;
    }
    if (rows > 1) {
        // The first row takes the name from the row below, any other from the row above, so a new
        // span starts with the section of its neighbour. A single row has none to copy from.
        const SpanRow neighbour = ReadPageRow<SpanRow>(descriptor, row == 1 ? 2 : row - 1);
        std::memcpy(span.name, neighbour.name, sizeof span.name);
    }
    WritePageRow(descriptor, span, row);
}

// Mode 1 collects one section per distinct name from the span table, mode 2 gives each span the
// listed section of its name. Editing a section once therefore changes all the spans that use it.
void InputGeoTra_Sez(int32_t& count, int32_t mode) {
    GeometryState& s = state();
    std::vector<SpanRecord> table = pageSpanTable();
    const int32_t spans = static_cast<int32_t>(table.size()) - 1;
    if (mode == 1) {
        s.sectionCount = 0;
        for (int32_t n = 0; n < spans; ++n) {
            const SectionRecord& section = table[static_cast<std::size_t>(n)].section;
            // Names are matched without regard to case, in span order: A, b, B, a give a list of
            // two, A and b.
            const auto listed =
                std::find_if(s.sections.begin(), s.sections.begin() + s.sectionCount,
                             [&section](const SectionRecord& other) {
                                 return sameName(other.name, section.name);
                             });
            if (listed == s.sections.begin() + s.sectionCount) {
                if (s.sectionCount < MaxSpans) {
                    s.sections[static_cast<std::size_t>(s.sectionCount++)] = section;
                }
            } else if (!hasKnownShape(*listed) && hasKnownShape(section)) {
                // A new span has the name but no section yet: the section comes from the
                // first span of the name that has one, the spelling from the first span.
                char16_t name[NameUnits];
                std::memcpy(name, listed->name, sizeof name);
                *listed = section;
                std::memcpy(listed->name, name, sizeof name);
            }
        }
        count = s.sectionCount;
        return;
    }
    for (int32_t n = 0; n < spans; ++n) {
        SectionRecord& section = table[static_cast<std::size_t>(n)].section;
        const auto listed = std::find_if(
            s.sections.begin(), s.sections.begin() + s.sectionCount,
            [&section](const SectionRecord& other) { return sameName(other.name, section.name); });
        // A name can be absent only if the table changed after the list was built, so mode 1 has
        // to run again whenever names change. Closing the spans page does this.
        if (listed == s.sections.begin() + s.sectionCount) {
            FatalStop("InputGeoTra_Sez");
        }
        // The whole section is copied, name included, so all spans of one section also end up with
        // the same spelling.
        section = *listed;
    }
    putSpanTable(table);
    count = s.sectionCount;
}

// Complements InputGeoTra_Backup, which cannot restore a packet that had no data. Mode 1 notes the
// row counts at the start; mode 2 deletes packets that were empty then and have rows now.
void InputGeoTra_Mark(int32_t mode) {
    GeometryState& s = state();
    for (std::size_t k = 0; k < Packets.size(); ++k) {
        int32_t rows = 0;
        GetPacketCount(rows, Packets[k]);
        if (mode == 1) {
            s.marked[k] = rows;
        } else if (mode == 2 && s.marked[k] <= 0 && rows > 0) {
            BoxPacketDelete(Packets[k]);
        }
    }
}

// Mode 1 saves the packets under their undo ids, mode 2 copies them back. Both attributes travel
// with the data, so the span table gets its span count back too.
void InputGeoTra_Backup(int32_t mode) {
    for (std::size_t k = 0; k < Packets.size(); ++k) {
        const int32_t from = mode == 1 ? Packets[k] : UndoPackets[k];
        const int32_t to = mode == 1 ? UndoPackets[k] : Packets[k];
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, from, attribute2);
        // In mode 2 an undo packet without data leaves the target as it is; removing what the
        // wizard created there is left to InputGeoTra_Mark.
        if (data && size > 0) {
            BoxPacketPut(data, size, attribute1, to, attribute2);
        } else if (mode == 1 && BoxPacketControl(size, attribute1, to, attribute2)) {
            // An undo copy of an earlier run must not come back in this one.
            BoxPacketDelete(to);
        }
    }
}

void InputGeoTra(int32_t& answer) {
    // Set first, so that refusing to open the wizard looks to the caller like a cancelled one.
    answer = 0;
    // The raw claim is tested, because pageSpanCount would cut 25 spans to 20 without a word. Zero
    // is accepted here, as a new beam has no spans yet; ControlGeoTra does not accept it.
    const int32_t claimed = jobtables::spanTable().claimedSpans;
    if (claimed < 0 || claimed > MaxSpans) {
        MessageBoxText(text::SpanCount, 1);
        return;
    }
    SectionPageMode() = sectionmode::Geometry;
    SectionPageTitle() = text::Blank;
    // Both calls must come before the first page opens, since closing a page already writes to the
    // packets.
    InputGeoTra_Backup(1);
    InputGeoTra_Mark(1);
    // The beam ends live in the settings block, which the packet copies do not cover.
    const double endLeft = block().BeamEndLeft, endRight = block().BeamEndRight;

    // The list starts with the fixed pages only. Section pages are added when the spans page
    // closes and its names are known.
    std::vector<int32_t> pages = {tableid::Spans, tableid::Supports, tableid::BeamEnds};
    const auto rebuildList = [&pages] {
        int32_t count = 0;
        InputGeoTra_Sez(count, 1);
        // Cut back to the fixed pages first, so that confirming the spans page again replaces the
        // section pages and does not add to them. Two distinct sections with beam type 1 give 3 +
        // 2 + 1 = 6 pages.
        pages.resize(3);
        pages.insert(pages.end(), static_cast<std::size_t>(count), SectionPage);
        const int32_t type = block().BeamType;
        if (type == 1) {
            pages.push_back(tableid::HoleGeometry);
        } else if (type == 2 || type == 3) {
            pages.push_back(tableid::JoistGeometry);
        }
    };
    // Section pages start at index 3, so index 3 is section 1. For the other pages the result is
    // meaningless and InputGeoTra_Copy ignores it.
    const auto sectionOf = [](int32_t index) { return index - 2; };
    WizardPages wizard;
    // Asked through the live list, so the wizard sees the pages that closing the spans page adds
    // or removes.
    wizard.size = [&pages] { return static_cast<int32_t>(pages.size()); };
    wizard.applies = [](int32_t) { return true; };
    wizard.isMask = [&pages](int32_t index) {
        return isMaskPage(pages[static_cast<std::size_t>(index)]);
    };
    wizard.open = [&](InputDescriptor& d, int32_t index) {
        if (index >= MaxPages) {
            FatalStop("*");
        }
        const int32_t page = pages[static_cast<std::size_t>(index)];
        if (page == SectionPage) {
            // The page's layout follows the shape of the section it shows.
            const int32_t k = sectionOf(index);
            if (k < 1 || k > state().sectionCount) {
                FatalStop("*");
            }
            CurrentSection() = state().sections[static_cast<std::size_t>(k - 1)];
        }
        // The layout comes first because it fixes the row count and row size that the allocation
        // and the copy depend on.
        InputGeoTra_Mask(d, page);
        AllocatePageRows(d, [&](InputDescriptor& rows, int32_t mode) {
            InputGeoTra_Copy(rows, sectionOf(index), mode);
        });
        if (page == tableid::Spans) {
            // The stored spans were numbered by the copy, so this applies the guard coefficients
            // but leaves their names and lengths alone.
            for (int32_t r = 1; r <= d[inputword::RowCount]; ++r) {
                InputGeoTra_Row(d, r);
            }
        } else if (page == tableid::Supports) {
            supportRowRule(d);
        }
    };
    // Stores the page first and then updates what depends on it: the spans page can change names
    // and so the page list, and a section page must be spread over the spans that share it.
    wizard.close = [&](InputDescriptor& d, int32_t index) {
        const int32_t page = pages[static_cast<std::size_t>(index)];
        InputGeoTra_Copy(d, sectionOf(index), 2);
        if (page == tableid::Spans) {
            rebuildList();
        } else if (page == SectionPage) {
            int32_t count = 0;
            InputGeoTra_Sez(count, 2);
        }
    };
    answer = RunWizard(wizard, "InputGeoTra");
    // On cancel, packets that had data are restored, those that were empty are deleted, and the
    // beam ends are put back from the local copies.
    if (answer == 0) {
        InputGeoTra_Backup(2);
        InputGeoTra_Mark(2);
        block().BeamEndLeft = endLeft;
        block().BeamEndRight = endRight;
    }
}

void ControlGeoTra(MessageList& list, int32_t page) {
    const int32_t spans = jobtables::spanTable().claimedSpans;
    // Stops at a bad count, zero included, since the checks index the table up to spans + 1.
    if (spans < 1 || spans > MaxSpans) {
        AddError(list, text::SpanCount);
        return;
    }
    HeadedFindings findings(list);
    findings.heading(text::Blank);
    findings.heading(tableid::BeamGeometry);
    // Records the packet lacks are padded with zeros, so a missing row shows up as a zero length
    // or width and is not passed over.
    const std::vector<SpanRecord> table = pageSpanTable();
    const auto checkPage = [&](int32_t id) {
        switch (id) {
        case tableid::Spans:
            checkSpans(list, table, spans);
            break;
        case tableid::Supports:
            checkSupports(list, table, spans);
            break;
        case tableid::HoleGeometry:
            checkHoles(list, table, spans);
            break;
        case tableid::JoistGeometry:
            checkWidenings(list, table, spans);
            break;
        // A page without a check of its own, such as the beam ends, adds no finding.
        default:
            break;
        }
    };
    if (page == 0) {
        checkPage(tableid::Spans);
        checkPage(tableid::Supports);
        // The extra geometry is checked in one sense only, chosen by the beam type; for other
        // types its values are not looked at.
        const int32_t type = block().BeamType;
        if (type == 1) {
            checkPage(tableid::HoleGeometry);
        } else if (type == 2 || type == 3) {
            checkPage(tableid::JoistGeometry);
        }
    } else {
        checkPage(page);
    }
    findings.close();
}

void InstallBeamGeometry() {
    RegisterDocumentReset(resetState);
    PageFamily family;
    family.build = InputGeoTra_Mask;
    // Section 0 would stop on the section page, but that page is not among those installed here.
    family.copy = [](InputDescriptor& d, int32_t mode) { InputGeoTra_Copy(d, 0, mode); };
    family.check = [](MessageList& list, const InputDescriptor& d) {
        ControlGeoTra(list, d[inputword::PageId]);
    };
    InstallPageFamily(tableid::BeamEnds, family);
    InstallPageFamily(tableid::HoleGeometry, family);
    InstallPageFamily(tableid::JoistGeometry, family);
    InstallPageFamily(tableid::Supports, family);
    // Set just before the spans page, the one table here that accepts new rows. InputGeoTra_Row
    // reads every row as a SpanRow, so it must not be given to pages with another row layout.
    family.initializeRow = InputGeoTra_Row;
    InstallPageFamily(tableid::Spans, family);
    InstallTableCheck(tableid::BeamGeometry, [](MessageList& list) { ControlGeoTra(list, 0); });
}

} // namespace ruv
