// The tables of the data report: spans, supports and sections of the beam; bars and
// stirrups; the structural model; the load conditions, their coefficients and load tables.
// Every row count is bounded by the bytes its packet holds.
#include "report/DataTables.h"
#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/Units.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/CaptionCodes.h"
#include "model/InputDescriptor.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/LoadModel.h"
#include "model/PositionCodes.h"
#include "model/StirrupGeometry.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

// The unit code shared by the lengths in these tables. It appears both in the column list and in
// the call that writes the value, and the two have to agree.
constexpr int32_t Length = 1101;
constexpr int32_t Plain = -1200;
constexpr int32_t Percent = -1300;
// The first column of most tables here. Its width of 4 is repeated where the row number is
// written, in listTable and in the packetTable callbacks, so a new width has to be set there too.
constexpr ReportColumn Position{textcode::Blank, 4};

void heading(int32_t caption, std::initializer_list<int32_t> titles, int32_t flags,
             const std::vector<ReportColumn>& columns) {
    WriteTextIdSpaced(0, 2, 0);
    WriteTableHeading(caption, titles, flags, columns);
}

// The span rows: spans + 1 rows (the last holds only the last support).
std::vector<SpanRecord> spanRows(int32_t& spans) {
    // spans comes from the span table and the length of the result from the rows actually stored.
    // The two are separate numbers, and callers choose the one they need: spans for spans and
    // sections, the rows for supports.
    const jobtables::SpanTable table = jobtables::spanTable();
    const PacketRows<SpanRecord> rows = table.records();
    spans = table.spans;
    std::vector<SpanRecord> out;
    // PacketRows counts its rows from 1. The records are copied, so the result does not depend on
    // the table after the return.
    for (int32_t r = 1; r <= rows.count(); ++r) {
        out.push_back(*rows.row(r));
    }
    return out;
}

// Rounds to the nearest millimetre. A diameter stored as 0.01199999 becomes 11.99999 and prints as
// 12, where a bare cast would cut it to 11.
int32_t millimetres(double metres) {
    return static_cast<int32_t>(std::lround(metres * 1000.0));
}

// Brings the field that begins at bit shift down to bit 0 and clears its neighbours. The mask of
// RebarRecord is applied to stirrup codes too, so both records have to keep the same field width.
int32_t codeField(int32_t codes, int32_t shift) {
    return (codes >> shift) & RebarRecord::CodeFieldMask;
}

// toCode is given no length, so what it writes has to fit in 4 characters. The array starts at
// zero because 4 characters are handed on even when the code is shorter.
void codeText(ReportRow& row, void (*toCode)(int32_t, char16_t*, int32_t), int32_t value,
              int32_t mode) {
    char16_t code[4] = {};
    toCode(value, code, mode);
    row.wide(code, 4, 14);
}

// The label of a bar or stirrup, copied out of its packed record.
template <class Record> std::array<char16_t, 16> label(const Record& r) {
    // Copies 16 characters, with no promise of a terminator, so callers pass the count 16 along.
    // The array is returned by value: label(r).data() is valid until the end of the statement that
    // uses it and must not be kept in a pointer.
    std::array<char16_t, 16> text{};
    std::memcpy(text.data(), r.label, sizeof text);
    return text;
}

// The list is made as long as the maximum before the call so that the getter has room, then cut to
// the reported count. The clamp matters because a negative count would become a huge size, and one
// above the maximum would add empty records.
std::vector<RebarRecord> bars() {
    std::vector<RebarRecord> list(RebarRecord::MaxRecords);
    int32_t count = 0;
    GetArmList(list, count);
    list.resize(static_cast<std::size_t>(std::clamp(count, 0, RebarRecord::MaxRecords)));
    return list;
}

// Follows the same steps as bars, with the limit of the stirrup record.
std::vector<StirrupRecord> stirrups() {
    std::vector<StirrupRecord> list(StirrupRecord::MaxRecords);
    int32_t count = 0;
    GetStaList(list, count);
    list.resize(static_cast<std::size_t>(std::clamp(count, 0, StirrupRecord::MaxRecords)));
    return list;
}

// A table of a record list (spans, supports, bars, stirrups): one row per record, its position
// first.
template <class Record, class Fill>
void listTable(int32_t caption, std::initializer_list<int32_t> titles,
               const std::vector<ReportColumn>& columns, const std::vector<Record>& list,
               Fill fill) {
    // Written without looking at the list, so an empty list would leave a heading with no rows.
    // The callers return early in that case.
    heading(caption, titles, 20, columns);
    ReportRow row;
    int32_t position = 0;
    // The row number is written here, so fill begins with the second column. It has to keep the
    // order of the column list, and it must not call write itself. It may stop before the last
    // column, as the dimension tables do.
    for (const Record& r : list) {
        row.integer(++position, 4);
        fill(row, r);
        row.write();
    }
}

// The position column and count length columns captioned first, first + 1, ...
std::vector<ReportColumn> numberedColumns(int32_t first, int32_t count, int32_t width) {
    // The captions are consecutive text ids: a first id of 500 and a count of 3 give columns 500,
    // 501 and 502 after the position.
    std::vector<ReportColumn> columns{Position};
    for (int32_t k = 0; k < count; ++k) {
        columns.push_back({first + k, width, Length});
    }
    return columns;
}

// Shape, structural flag, (bar count,) diameter in mm and the spacer before the label.
template <class Record>
void kindColumns(ReportRow& row, const Record& r, int32_t kindShift, int32_t structural) {
    row.integer(r.shape, 14);
    // Printed as 1 when the kind field of the position codes equals the structural value, and as 0
    // for other kinds.
    row.integer(codeField(r.positionCodes, kindShift) == structural ? 1 : 0, 14);
    // Decided at compile time by the record type: a type without a barCount member writes no such
    // field. The bars table has a column for the count and the stirrups table has none, so adding
    // a member of that name to the stirrup record would push its diameter and label 14 characters
    // to the right.
    if constexpr (requires { r.barCount; }) {
        row.integer(r.barCount, 14);
    }
    row.integer(millimetres(r.diameter), 14);
    row.blank(4);
}

// The two reference spans and the three position codes as their two-letter texts.
template <class Record>
void referenceColumns(ReportRow& row, const Record& r, void (*toCode)(int32_t, char16_t*, int32_t),
                      std::initializer_list<int32_t> shifts) {
    row.integer(r.transverseReferenceSpan, 14);
    row.integer(r.longitudinalReferenceSpan, 14);
    // Counts the codes from 1 to 3 and is passed to toCode with each of them. The order of shifts
    // therefore sets the column of a code and also the mode in which it is turned into text.
    int32_t mode = 0;
    for (const int32_t shift : shifts) {
        codeText(row, toCode, codeField(r.positionCodes, shift), ++mode);
    }
}

// Serves bars and stirrups alike, as both records have a drawingCodes field. The empty list is
// turned away first so that the caption is not printed alone.
template <class Record> void drawingCodes(int32_t caption, const std::vector<Record>& list) {
    if (list.empty()) {
        return;
    }
    WriteTextIdSpaced(caption, 2, 1);
    ReportRow row;
    int32_t position = 0;
    for (const Record& r : list) {
        char16_t codes[64];
        // Takes 64 characters, 128 bytes, out of the record. The field must be at least that long.
        std::memcpy(codes, r.drawingCodes, sizeof codes);
        row.integer(++position, 4);
        row.blank(3);
        row.wide(codes, 64, 64, align::Left);
        row.write();
    }
}

// The rows of a packet of Row records under a heading; nothing when there are none.
template <class Row, class WriteRow>
void packetTable(int32_t packet, int32_t caption, std::initializer_list<int32_t> titles,
                 int32_t flags, const std::vector<ReportColumn>& columns, WriteRow writeRow) {
    // The packet number is passed in because load tables have one packet per condition, while the
    // tables of the model have a fixed one.
    const auto rows = PacketRows<Row>::Stored(packet);
    if (rows.count() == 0) {
        return;
    }
    heading(caption, titles, flags, columns);
    ReportRow line;
    for (int32_t r = 1; r <= rows.count(); ++r) {
        // The pointer from row is used without a test, which relies on r staying within 1 and
        // rows.count(). The callback gets r and writes it itself, because the first column is not
        // equally wide in all tables. The line is written after it returns, so a callback may
        // leave early and still get its line.
        writeRow(line, r, *rows.row(r));
        line.write();
    }
}

// Association coefficients (4130 or 4131): one double per condition, then a description.
void coefficientTable(int32_t packet, int32_t caption, int32_t firstCaption, int32_t flags) {
    int32_t size = 0, rows = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, rows, packet, attribute2);
    // Ends here without output when there is no packet or no row. This also protects the division
    // below from a row count of 0.
    if (!data || rows <= 0 || size <= 0) {
        return;
    }
    // The row length is not fixed, it follows from the number of conditions when the packet was
    // stored. Taking off the description leaves 8 bytes per condition: a row 24 bytes longer than
    // its description holds 3 coefficients. The result is capped at MaxLoadConditions.
    const int32_t rowSize = size / rows;
    const int32_t conditions =
        std::min((rowSize - association::DescriptionBytes) / 8, MaxLoadConditions);
    // A row with no room for a coefficient beside its description gives no table.
    if (conditions <= 0) {
        return;
    }
    std::vector<ReportColumn> columns{{firstCaption, 6}};
    for (int32_t k = 1; k <= conditions; ++k) {
        // Captions 100101, 100102 and so on, one for each condition.
        columns.push_back({100100 + k, 8, Percent});
    }
    columns.push_back({textcode::Blank, 2});
    columns.push_back({textcode::Blank, 128, 0, align::Left});
    heading(caption, {textcode::Blank, textcode::LoadApplication}, flags, columns);
    ReportRow row;
    // The end of row r is worked out in 64 bits, so a large packet cannot overflow the product. A
    // row is read when it ends inside the packet.
    for (int32_t r = 1; r <= rows && int64_t{r} * rowSize <= size; ++r) {
        const std::byte* at = data + static_cast<std::size_t>(r - 1) * rowSize;
        row.integer(r, 6);
        for (int32_t k = 0; k < conditions; ++k) {
            double value = 0.0;
            // Copied byte by byte, because a row may begin at an address that is not aligned for a
            // double.
            std::memcpy(&value, at + 8 * k, 8);
            row.real(value, 8, Percent);
        }
        row.blank(2);
        char16_t description[association::DescriptionUnits] = {};
        // Found from the end of the row, not from the last coefficient printed. If the number of
        // conditions was capped, the coefficients beyond it are passed over and the text is still
        // read from its right place.
        std::memcpy(description, at + rowSize - association::DescriptionBytes, sizeof description);
        row.wide(description, association::DescriptionUnits, 128, align::Left);
        row.write();
    }
}

} // namespace

void WriteDaCampate() {
    int32_t spans = 0;
    std::vector<SpanRecord> rows = spanRows(spans);
    // Ends before the heading when the beam has no span.
    if (spans == 0) {
        return;
    }
    rows.resize(static_cast<std::size_t>(spans)); // the last row holds only the last support
    listTable(tableid::Spans, {},
              {Position,
               {12061, 14, Length},
               {12062, 14, Plain},
               {textcode::Blank, 4},
               {12064, 64, 0, align::Left}},
              rows, [](ReportRow& row, const SpanRecord& r) {
                  char16_t name[64];
                  std::memcpy(name, r.section.name, sizeof name);
                  row.real(r.length, 14, Length);
                  // Written with the code for plain numbers because it is a coefficient, unlike
                  // the length beside it.
                  row.real(r.guardCoefficient, 14, Plain);
                  row.blank(4);
                  row.wide(name, 64, 64, align::Left);
              });
}

void WriteDaAppoggi() {
    int32_t spans = 0;
    const std::vector<SpanRecord> rows = spanRows(spans);
    // Tests the rows and not spans, because the table keeps the last row that WriteDaCampate
    // drops: a beam of 3 spans lists 4 supports.
    if (rows.empty()) {
        return;
    }
    listTable(tableid::Supports, {},
              {Position,
               {12071, 8},
               {12072, 16, Plain},
               {12073, 14, Length},
               {12075, 12, Length},
               {textcode::Blank, 4},
               {12076, 20, 0, align::Left}},
              rows, [](ReportRow& row, const SpanRecord& r) {
                  char16_t label[64];
                  std::memcpy(label, r.supportLabel, sizeof label);
                  // The support type shares its word with other bits. The mask is applied before
                  // the shift, since it is defined for the type's place inside the whole word.
                  row.integer(
                      (r.support & SpanRecord::SupportTypeMask) >> SpanRecord::SupportTypeShift, 8);
                  row.real(r.reductionCoefficient, 16, Plain);
                  row.real(r.supportWidth, 14, Length);
                  row.real(r.supportHeight, 12, Length);
                  row.blank(4);
                  // The stored label is 64 characters long, while its column is 20 wide.
                  row.wide(label, 64, 20, align::Left);
              });
}

// Prints one block per section name instead of one per span. A span whose section name was already
// met, ignoring case, is passed over, so the values shown are those of the first span with that
// name, even if a later one differs.
void WriteDaSezioni() {
    int32_t spans = 0;
    const std::vector<SpanRecord> rows = spanRows(spans);
    // Written before the spans are looked at, so the heading appears for a beam without spans too.
    WriteTextIdSpaced(10080, 2, 0);
    // In the order of the values array of the section record: the text at index v describes
    // values[v].
    constexpr int32_t valueTexts[6] = {captioncode::OriginX,      captioncode::OriginY,
                                       captioncode::SectionWidth, captioncode::SectionHeight,
                                       captioncode::WebWidth,     captioncode::FlangeHeight};
    for (int32_t s = 1; s <= spans; ++s) {
        const SectionRecord section = rows[s - 1u].section;
        bool seen = false;
        // Compares with the earlier spans and stops at the first match. For sections A, B, a the
        // third span matches the first and is skipped.
        for (int32_t before = 1; before < s && !seen; ++before) {
            const SectionRecord other = rows[before - 1u].section;
            char16_t name[64], otherName[64];
            std::memcpy(name, section.name, sizeof name);
            std::memcpy(otherName, other.name, sizeof otherName);
            // Reset for each comparison. A value of 1 reports equal names.
            int32_t equal = 0;
            CompareUCStringNoCase(name, otherName, 64, equal);
            seen = equal == 1;
        }
        if (seen) {
            continue;
        }
        WriteTextIdSpaced(0, 1, 0);
        char16_t text[64];
        ReportRow row;
        std::memcpy(text, section.name, sizeof text);
        row.wide(text, 64, 64, align::Left);
        row.writeStd(captioncode::SectionName);
        std::memcpy(text, section.description, sizeof text);
        row.wide(text, 64, 64, align::Left);
        row.writeStd(captioncode::SectionDescription);
        const int32_t shape = section.SectionType;
        // A type outside this list gives 0, and the shape line is then left out. The dimensions
        // below are printed all the same.
        const int32_t shapeText =
            shape == SectionRecord::TypeRectangle   ? captioncode::RectangularSection
            : shape == SectionRecord::TypeT         ? captioncode::TSection
            : shape == SectionRecord::TypeInvertedT ? captioncode::InvertedTSection
            : shape == SectionRecord::TypeL         ? captioncode::LSection
            : shape == SectionRecord::TypeInvertedL ? captioncode::InvertedLSection
                                                    : 0;
        if (shapeText != 0) {
            WriteTextIdReport(shapeText);
        }
        // The limit of 6 is the length of valueTexts, so a damaged count cannot read past either
        // array. A count of 4 prints the two origins, the width and the height; a negative one
        // prints nothing.
        const int32_t values = std::clamp(section.valueCount, 0, 6);
        for (int32_t v = 0; v < values; ++v) {
            row.real(section.values[v], 12, Length);
            row.writeStd(valueTexts[v]);
        }
    }
}

// Five tables are written from a single copy of the list, so a position number means the same bar
// in each of them. Reordering or filtering the list for one table would break that link.
void WriteDaARM() {
    const std::vector<RebarRecord> list = bars();
    if (list.empty()) {
        return;
    }
    listTable(tableid::Bars, {textcode::Blank},
              {Position,
               {captioncode::BarType, 14},
               {captioncode::StructuralBar, 14},
               {captioncode::BarCount, 14},
               {captioncode::BarDiameter, 14},
               {textcode::Blank, 4},
               {captioncode::BarLabel, 20, 0, align::Left}},
              list, [](ReportRow& row, const RebarRecord& r) {
                  kindColumns(row, r, RebarRecord::KindShift, RebarRecord::KindStructural);
                  // The label has 16 characters and its column 20, which leaves a gap at the
                  // right.
                  row.wide(label(r).data(), 16, 20, align::Left);
              });
    // There is a column for each dimension a bar can have. A row stops after the dimensions of its
    // own bar and the columns beyond stay empty.
    listTable(tableid::BarDimensions, {textcode::Blank},
              numberedColumns(captioncode::BarDimension, RebarRecord::MaxDimensions, 10), list,
              [](ReportRow& row, const RebarRecord& r) {
                  // The clamp keeps the index inside the dimensions array, and so within the
                  // columns made from the same maximum.
                  for (int32_t d = 0;
                       d < std::clamp(r.dimensionCount, 0, RebarRecord::MaxDimensions); ++d) {
                      row.real(r.dimensions[d], 10, Length);
                  }
              });
    listTable(tableid::BarPlacement, {textcode::Blank},
              {Position,
               {captioncode::BarSpanY, 14},
               {captioncode::BarSpanZ, 14},
               {captioncode::BarOriginY, 14},
               {captioncode::BarOriginZ, 14},
               {captioncode::BarShapeOrigin, 14},
               {captioncode::BarDistanceY, 14, Length},
               {captioncode::BarDistanceZ, 14, Length}},
              list, [](ReportRow& row, const RebarRecord& r) {
                  // Fills the first five columns after the position: two spans, then three codes
                  // in the order of this list. It has to match the order of the vertical origin,
                  // longitudinal origin and shape origin captions above.
                  referenceColumns(row, r, ArmNumToCode,
                                   {RebarRecord::VerticalOriginShift,
                                    RebarRecord::LongitudinalOriginShift,
                                    RebarRecord::ReferencePointShift});
                  row.real(r.verticalDistance, 14, Length);
                  row.real(r.longitudinalDistance, 14, Length);
              });
    // The same two captions appear twice. The first pair belongs to the start of the bar and the
    // second to its end, in the order the callback writes them.
    listTable(tableid::BarAnchorage, {textcode::Blank, 11063},
              {Position,
               {captioncode::BarLabel, 16},
               {captioncode::UnanchoredLength, 12, Length},
               {captioncode::AnchorageLength, 12, Length},
               {captioncode::UnanchoredLength, 12, Length},
               {captioncode::AnchorageLength, 12, Length}},
              list, [](ReportRow& row, const RebarRecord& r) {
                  row.wide(label(r).data(), 16, 16);
                  row.real(r.startNotCounted, 12, Length);
                  row.real(r.startAnchorage, 12, Length);
                  row.real(r.endNotCounted, 12, Length);
                  row.real(r.endAnchorage, 12, Length);
              });
    listTable(tableid::BarTransverse, {textcode::Blank},
              numberedColumns(captioncode::BarAbscissa, RebarRecord::MaxBars, 8), list,
              [](ReportRow& row, const RebarRecord& r) {
                  // Positions are printed for MaxBars bars at most, although the first table shows
                  // the stored bar count as it is.
                  for (int32_t x = 0; x < std::clamp(r.barCount, 0, RebarRecord::MaxBars); ++x) {
                      row.real(r.transversePositions[x], 8, Length);
                  }
              });
}

// Reads the bars again through the same getter as WriteDaARM, so that the position numbers agree
// with those of its tables. The list is passed on even when empty, as drawingCodes checks for
// that.
void WriteDaCodARM() {
    drawingCodes(tableid::BarDrawingCodes, bars());
}

// Built like WriteDaARM: one copy of the list feeds four tables, and the position number ties
// their rows together.
void WriteDaSTA() {
    const std::vector<StirrupRecord> list = stirrups();
    if (list.empty()) {
        return;
    }
    listTable(tableid::Stirrups, {textcode::Blank},
              {Position,
               {captioncode::StirrupType, 14},
               {captioncode::StructuralStirrup, 14},
               {captioncode::StirrupDiameter, 14},
               {textcode::Blank, 4},
               {captioncode::StirrupLabel, 12, 0, align::Left}},
              list, [](ReportRow& row, const StirrupRecord& r) {
                  // The same call as for bars, but it writes one field less here because the
                  // stirrup has no bar count. That is why this column list goes from the
                  // structural flag straight to the diameter.
                  kindColumns(row, r, StirrupRecord::KindShift, StirrupRecord::KindStructural);
                  row.wide(label(r).data(), 16, 12, align::Left);
              });
    listTable(tableid::StirrupDimensions, {textcode::Blank},
              numberedColumns(captioncode::StirrupDimension, StirrupRecord::MaxDimensions, 12),
              list, [](ReportRow& row, const StirrupRecord& r) {
                  // The number of dimensions is asked from the shape and not read from the record
                  // as it is for bars. Starting from 0 means that no dimension is printed if the
                  // call leaves the number unchanged.
                  int32_t dimensions = 0;
                  StaGetNumDim(r.shape, dimensions);
                  for (int32_t d = 0; d < std::clamp(dimensions, 0, StirrupRecord::MaxDimensions);
                       ++d) {
                      row.real(r.dimensions[d], 12, Length);
                  }
              });
    listTable(tableid::StirrupPlacement, {textcode::Blank},
              {Position,
               {captioncode::StirrupSpanXY, 14},
               {captioncode::StirrupSpanZ, 14},
               {captioncode::StirrupPositionXY, 14},
               {captioncode::StirrupOriginZ, 14},
               {captioncode::ZoningOrigin, 14},
               {captioncode::StirrupX, 14, Length},
               {captioncode::StirrupY, 14, Length},
               {captioncode::StirrupDistanceZ, 14, Length}},
              list, [](ReportRow& row, const StirrupRecord& r) {
                  // The three codes fill the columns for the position in the section, the
                  // longitudinal origin and the zoning origin, in this order. StaNumToCode
                  // replaces the function used for bars, as stirrups have their own texts.
                  referenceColumns(row, r, StaNumToCode,
                                   {StirrupRecord::PlacementShift,
                                    StirrupRecord::LongitudinalOriginShift,
                                    StirrupRecord::ZoneReferenceShift});
                  row.real(r.x, 14, Length);
                  row.real(r.y, 14, Length);
                  row.real(r.dz, 14, Length);
              });
    // Two groups of MaxZones columns, lengths and then spacings, with a gap of 4 between them. The
    // rows have to fill the whole first group, with blanks where a zone is not used, or the
    // spacings would slide under the captions for the lengths.
    std::vector<ReportColumn> zones =
        numberedColumns(captioncode::ZoneLength, StirrupRecord::MaxZones, 12);
    zones.push_back({textcode::Blank, 4});
    for (int32_t z = 0; z < StirrupRecord::MaxZones; ++z) {
        zones.push_back({captioncode::ZoneSpacing + z, 14, Length});
    }
    listTable(tableid::StirrupZones, {textcode::Blank}, zones, list,
              [](ReportRow& row, const StirrupRecord& r) {
                  // Zones past the stirrup's count, and spacings of 0, print blank.
                  const int32_t used = std::clamp(r.zoneCount, 0, StirrupRecord::MaxZones);
                  for (int32_t z = 0; z < StirrupRecord::MaxZones; ++z) {
                      if (z < used) {
                          row.real(r.zoneLengths[z], 12, Length);
                      } else {
                          row.blank(12);
                      }
                  }
                  row.blank(4);
                  for (int32_t z = 0; z < StirrupRecord::MaxZones; ++z) {
                      // The count is tested first and then the spacing. A zone in use with spacing
                      // 0 therefore shows its length in the first group and a blank here.
                      if (z < used && r.zoneSpacings[z] != 0.0) {
                          row.real(r.zoneSpacings[z], 14, Length);
                      } else {
                          row.blank(14);
                      }
                  }
              });
}

// Position numbers agree with those of WriteDaSTA, since both number the list from stirrups in its
// own order.
void WriteDaCodSTA() {
    drawingCodes(tableid::StirrupDrawingCodes, stirrups());
}

// Prints the row number and the code of the node side by side. The restraint, node load and
// settlement tables name a node by its code, so that column is the one to look up.
void WriteDaCN() {
    packetTable<NodeRecord>(
        NodeRecord::Packet, tableid::Nodes, {textcode::Blank}, 21,
        {Position, {captioncode::NodeNumber, 11}, {12111, 13, Length}, {12112, 13, Length}},
        [](ReportRow& row, int32_t r, const NodeRecord& n) {
            row.integer(r, 4);
            row.integer(n.code, 11);
            row.real(n.y, 13, Length);
            row.real(n.z, 13, Length);
        });
}

// The title lines carry the legend of the restraint codes, because the two components are printed
// as bare integers.
void WriteDaVN() {
    packetTable<NodeRestraint>(NodeRestraint::Packet, tableid::Restraints,
                               {textcode::Blank, captioncode::RestraintLegend,
                                captioncode::RestraintFree, captioncode::RestraintFixed,
                                captioncode::RestraintYielding, textcode::Blank},
                               21,
                               {Position,
                                {captioncode::NodeNumber, 11},
                                {captioncode::ComponentY, 13},
                                {captioncode::ComponentXX, 13}},
                               [](ReportRow& row, int32_t r, const NodeRestraint& n) {
                                   row.integer(r, 4);
                                   row.integer(n.nodeCode, 11);
                                   row.integer(n.dofY, 13);
                                   row.integer(n.dofXX, 13);
                               });
}

// Writes the spring constants of the structural model. The supports of the beam, with their widths
// and labels, are written by WriteDaAppoggi.
void WriteDaSupports() {
    packetTable<SpringConstants>(SpringConstants::Packet, tableid::SpringConstants,
                                 {textcode::Blank}, 21,
                                 {Position, {12105, 11}, {captioncode::SpringStiffness, 14, 1408}},
                                 [](ReportRow& row, int32_t r, const SpringConstants& k) {
                                     row.integer(r, 4);
                                     row.integer(k.code, 11);
                                     row.real(k.kxx, 14, 1408);
                                 });
}

// The columns use different unit codes, and each code stands in the column list and again in the
// row. The two must agree, or a value would be written in another unit than its column declares.
void WriteDaGE2L() {
    packetTable<MemberProps>(MemberProps::Packet, tableid::MemberProperties, {textcode::Blank}, 21,
                             {Position,
                              {captioncode::MemberNumber, 11},
                              {12129, 12, 1102},
                              {12136, 12, 1105},
                              {12139, 12, Percent},
                              {12130, 12, 1406},
                              {12131, 12, 1406},
                              {12134, 12, 1405}},
                             [](ReportRow& row, int32_t r, const MemberProps& p) {
                                 row.integer(r, 4);
                                 row.integer(p.code, 11);
                                 row.real(p.area, 12, 1102);
                                 row.real(p.inertia, 12, 1105);
                                 row.real(p.shearFactor, 12, Percent);
                                 row.real(p.elasticModulus, 12, 1406);
                                 row.real(p.shearModulus, 12, 1406);
                                 row.real(p.specificWeight, 12, 1405);
                             });
}

// The number printed is the row's place in the packet, counted from 1. The same number selects the
// packets of a condition in the load tables. There is no Position column here, so the first field
// is 6 wide and not 4.
void WriteDaDCCS() {
    packetTable<LoadConditionRecord>(
        LoadConditionRecord::Packet, tableid::LoadConditions, {}, 5,
        {{12181, 6}, {textcode::Blank, 2}, {captioncode::Description, 128, 0, align::Left}},
        [](ReportRow& row, int32_t r, const LoadConditionRecord& c) {
            // Copies 128 characters, the length that is also given as the source count and as the
            // width of the column.
            char16_t description[128];
            std::memcpy(description, c.description, sizeof description);
            row.integer(r, 6);
            row.blank(2);
            row.wide(description, 128, 128, align::Left);
        });
}

// Shares its layout with WriteDaCACV, so a change to the rows in coefficientTable reaches both
// packets. The two differ in the packet, the captions and the heading flags.
void WriteDaCACP() {
    coefficientTable(association::PermanentPacket, tableid::PermanentAssociations, textcode::Blank,
                     21);
}

void WriteDaCACV() {
    coefficientTable(association::VariablePacket, tableid::VariableAssociations,
                     captioncode::AssociationNumber, 5);
}

// Prints its single row through a table descriptor and WriteTableReport, not through ReportRow.
// The descriptor refers to its data by a block number, so the values have to be copied into an
// allocated block first.
void WriteDaPartialCoefficients() {
    using namespace inputword;
    // Starts at zero, so words that are not set below have a defined value.
    InputDescriptor d{};
    d[CaptionId] = tableid::PartialCoefficients;
    d[TitleIds] = textcode::Blank;
    d[TitleCount] = 1;
    d[MaskFlags] = 0;
    const int32_t captions[6] = {
        captioncode::PermanentCoefficients, captioncode::PermanentFavourable,
        captioncode::PermanentUnfavourable, captioncode::VariableCoefficients,
        captioncode::VariableFavourable,    captioncode::VariableUnfavourable};
    for (int32_t k = 1; k <= 6; ++k) {
        // Items 1 and 4 are group captions and take no data, hence width 0 and 0 bytes. The other
        // four take 8 bytes each, 32 in total, which is the size of the row below. An item that
        // claims bytes without a value in the row would shift the ones after it.
        const bool empty = k == 1 || k == 4;
        SetItem(d, k,
                {captions[k - 1], textcode::Blank, empty ? 0 : 7,
                 empty ? CellType::Text16 : CellType::Real64, empty ? 0 : 8, empty ? 0 : Plain,
                 align::Right});
    }
    d[ItemCount] = 6;
    // Four values in the order of the items that hold data: they fall under captions 2, 3, 5 and
    // 6, the favourable and unfavourable values of the permanent loads and then of the variable
    // ones.
    double row[4];
    std::memcpy(row, Document().block.PartialCoefficients, sizeof row);
    int32_t block = 0;
    Allocate(block, sizeof row);
    // The block is filled through its address, while the descriptor receives its number.
    std::memcpy(BlockAddress(block), row, sizeof row);
    d[RowBuffer] = block;
    d[RowCount] = 1;
    d[RowSize] = sizeof row;
    WriteTextIdSpaced(0, 2, 0);
    WriteTableReport(d);
    // Released after the table is written, since until then the descriptor still points to this
    // block.
    Deallocate(block);
}

// k is the condition number, from 1, and is added to the base to find that condition's packet. The
// first row is the one printed, which is why this table has no position column and does not use
// packetTable.
void WriteDaRA(int32_t k) {
    const auto rows =
        PacketRows<AccelerationRatioRow>::Stored(AccelerationRatioRow::PacketBase + k);
    if (rows.count() == 0) {
        return;
    }
    heading(tableid::AccelerationRatios, {}, 20, {{captioncode::AccelerationRatio, 12, Percent}});
    ReportRow row;
    row.real(rows.row(1)->ratioY, 12, Percent);
    row.write();
}

// A condition without node loads has no rows, and packetTable then leaves out the heading as well.
// The other load tables rely on the same behaviour.
void WriteDaQN(int32_t k) {
    packetTable<NodeLoadRow>(
        NodeLoadRow::PacketBase + k, tableid::NodeLoads,
        {textcode::Blank, captioncode::ForceSign, captioncode::MomentSign, textcode::Blank}, 21,
        {Position,
         {captioncode::NodeNumber, 11},
         {captioncode::NodeForce, 12, 1401},
         {captioncode::NodeMoment, 12, 1403}},
        [](ReportRow& row, int32_t r, const NodeLoadRow& l) {
            // r numbers the loads of this condition. Several rows may carry the same node code, so
            // the code alone does not identify a load.
            row.integer(r, 4);
            row.integer(l.nodeCode, 11);
            row.real(l.fy, 12, 1401);
            row.real(l.mxx, 12, 1403);
        });
}

// The heading ends with the two load values, but the rows go on with a type text and the unit
// symbol. The two value columns carry no unit code because the unit changes from row to row with
// the direction and type of the load.
void WriteDaQ(int32_t k) {
    packetTable<MemberLoadRow>(
        MemberLoadRow::PacketBase + k, tableid::MemberLoads,
        {textcode::Blank, captioncode::LoadDirectionLegend, captioncode::LoadTypeLegend,
         captioncode::LoadModeLegend, 11240, textcode::Blank, captioncode::ForceSign,
         captioncode::MomentSign, textcode::Blank},
        20,
        {Position,
         {captioncode::MemberNumber, 11},
         {captioncode::LoadDirection, 7},
         {captioncode::LoadType, 7},
         {captioncode::LoadMode, 7},
         {captioncode::LoadStart, 12, Length},
         {captioncode::LoadEnd, 12, Length},
         {captioncode::LoadValueStart, 12},
         {captioncode::LoadValueEnd, 12}},
        [](ReportRow& row, int32_t r, const MemberLoadRow& l) {
            // Codes outside their sets (a damaged document) print blank fields.
            const int32_t direction = l.direction == 2 ? 11212 : l.direction == 4 ? 11214 : 0;
            // The texts follow their legend by number: type 2 uses LoadTypeLegend + 2. A result of
            // 0 stands for a code outside 1 to 3 and is tested below.
            const int32_t type =
                l.type >= 1 && l.type <= 3 ? captioncode::LoadTypeLegend + l.type : 0;
            const int32_t mode =
                l.mode >= 1 && l.mode <= 3 ? captioncode::LoadModeLegend + l.mode : 0;
            // Hides the function of the same name at the top of the file within this callback.
            // Both branches fill 7 characters, so an unknown code leaves the later columns in
            // place.
            const auto codeField = [&row](int32_t text) {
                if (text == 0) {
                    row.blank(7);
                    return;
                }
                row.text(LoadAnsiString(text), 7);
            };
            row.integer(r, 4);
            row.integer(l.memberCode, 11);
            codeField(direction);
            codeField(type);
            codeField(mode);
            // Types 2 and 3 have an end position and an end value. Type 1 has a single position
            // and value, and its two end fields are left blank.
            const bool distributed = l.type == 2 || l.type == 3;
            row.real(l.z1, 12, Length);
            if (distributed) {
                row.real(l.z2, 12, Length);
            } else {
                row.blank(12);
            }
            // Without a known direction and type there is no unit in which to write the values.
            // The four blanks, 12, 12, 5 and 20 wide, stand for the two values, the type text and
            // the symbol. The return leaves the callback, and packetTable still writes the line
            // with the fields filled so far.
            if (direction == 0 || type == 0) {
                row.blank(12);
                row.blank(12);
                row.blank(5);
                row.blank(20);
                return;
            }
            int32_t unit = 0;
            // The unit depends on the direction and type, so it is asked for in each row. Both
            // values and the symbol at the end of the line use the same code.
            GetCodeUdMspecialiValue(unit, 2001, l.direction, l.type);
            row.real(l.q1, 12, unit);
            if (distributed) {
                row.real(l.q2, 12, unit);
            } else {
                row.blank(12);
            }
            // Directions other than 2 and 4 have already left above, so this is true for direction
            // 4 and false for direction 2.
            const bool moment = l.direction >= 4;
            // Picks one of four texts: direction 2 with type 1 gives 11241, direction 4 with type
            // 1 gives 11242, direction 2 with type 3 gives 11243 and direction 4 with type 3 gives
            // 11244.
            row.text(
                LoadAnsiString(distributed ? (moment ? 11244 : 11243) : (moment ? 11242 : 11241)),
                5, align::Left);
            // Starts at zero, and its 20 characters are the limit given to GetCodeUdMAbbr. A
            // shorter symbol is followed by zeros.
            char16_t symbol[20] = {};
            GetCodeUdMAbbr(unit, symbol, 20);
            row.wide(symbol, 20, 20, align::Left);
        });
}

// Displacement and rotation need separate unit codes. The settlement uses 1106 and not the Length
// code of the other tables, so changing Length does not affect it.
void WriteDaQAN(int32_t k) {
    packetTable<NodeSettlementRow>(NodeSettlementRow::PacketBase + k, tableid::Settlements,
                                   {textcode::Blank, 11143, 11144, textcode::Blank}, 21,
                                   {Position,
                                    {captioncode::NodeNumber, 11},
                                    {captioncode::Settlement, 14, 1106},
                                    {captioncode::Rotation, 14, 1001}},
                                   [](ReportRow& row, int32_t r, const NodeSettlementRow& s) {
                                       row.integer(r, 4);
                                       row.integer(s.nodeCode, 11);
                                       row.real(s.sy, 14, 1106);
                                       row.real(s.sxx, 14, 1001);
                                   });
}

// Has one value per row, a rotation, written with the same unit code as the rotations in
// WriteDaQAN.
void WriteDaQA0(int32_t k) {
    packetTable<SpringDistortionRow>(
        SpringDistortionRow::PacketBase + k, tableid::SpringDistortions, {textcode::Blank}, 21,
        {Position, {captioncode::NodeNumber, 11}, {captioncode::Rotation, 14, 1001}},
        [](ReportRow& row, int32_t r, const SpringDistortionRow& s) {
            row.integer(r, 4);
            row.integer(s.nodeCode, 11);
            row.real(s.dxx, 14, 1001);
        });
}

// Goes by member code, where the two tables before it go by node code, so its rows are to be read
// with the table from WriteDaGE2L.
void WriteDaQA2(int32_t k) {
    packetTable<MemberDistortionRow>(
        MemberDistortionRow::PacketBase + k, tableid::MemberDistortions, {textcode::Blank}, 21,
        {Position, {captioncode::MemberNumber, 11}, {captioncode::Curvature, 14, -2451}},
        [](ReportRow& row, int32_t r, const MemberDistortionRow& d) {
            row.integer(r, 4);
            row.integer(d.memberCode, 11);
            row.real(d.curvature, 14, -2451);
        });
}

} // namespace ruv
