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
#include "model/InputDescriptor.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/LoadModel.h"
#include "model/PositionCodes.h"
#include "model/StirrupGeometry.h"
#include "report/DataReport.h"
#include "report/ReportLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Length = 1101;
constexpr int32_t Plain = -1200;
constexpr int32_t Percent = -1300;
constexpr ReportColumn Position{18100, 4};

void heading(int32_t caption, std::initializer_list<int32_t> titles, int32_t flags,
             const std::vector<ReportColumn>& columns) {
    WriteTextIdSpaced(0, 2, 0);
    WriteTableHeading(caption, titles, flags, columns);
}

// The span rows: spans + 1 rows (the last holds only the last support).
std::vector<SpanRecord> spanRows(int32_t& spans) {
    const jobtables::SpanTable table = jobtables::spanTable();
    const PacketRows<SpanRecord> rows = table.records();
    spans = table.spans;
    std::vector<SpanRecord> out;
    for (int32_t r = 1; r <= rows.count(); ++r) {
        out.push_back(*rows.row(r));
    }
    return out;
}

int32_t millimetres(double metres) {
    return static_cast<int32_t>(std::lround(metres * 1000.0));
}

int32_t codeField(int32_t codes, int32_t shift) {
    return (codes >> shift) & RebarRecord::CodeFieldMask;
}

void codeText(ReportRow& row, void (*toCode)(int32_t, char16_t*, int32_t), int32_t value,
              int32_t mode) {
    char16_t code[4] = {};
    toCode(value, code, mode);
    row.wide(code, 4, 14);
}

// The label of a bar or stirrup, copied out of its packed record.
template <class Record> std::array<char16_t, 16> label(const Record& r) {
    std::array<char16_t, 16> text{};
    std::memcpy(text.data(), r.label, sizeof text);
    return text;
}

std::vector<RebarRecord> bars() {
    std::vector<RebarRecord> list(RebarRecord::MaxRecords);
    int32_t count = 0;
    GetArmList(list, count);
    list.resize(static_cast<std::size_t>(std::clamp(count, 0, RebarRecord::MaxRecords)));
    return list;
}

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
    heading(caption, titles, 20, columns);
    ReportRow row;
    int32_t position = 0;
    for (const Record& r : list) {
        row.integer(++position, 4);
        fill(row, r);
        row.write();
    }
}

// The position column and count length columns captioned first, first + 1, ...
std::vector<ReportColumn> numberedColumns(int32_t first, int32_t count, int32_t width) {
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
    row.integer(codeField(r.positionCodes, kindShift) == structural ? 1 : 0, 14);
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
    int32_t mode = 0;
    for (const int32_t shift : shifts) {
        codeText(row, toCode, codeField(r.positionCodes, shift), ++mode);
    }
}

template <class Record> void drawingCodes(int32_t caption, const std::vector<Record>& list) {
    if (list.empty()) {
        return;
    }
    WriteTextIdSpaced(caption, 2, 1);
    ReportRow row;
    int32_t position = 0;
    for (const Record& r : list) {
        char16_t codes[64];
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
    const auto rows = PacketRows<Row>::Stored(packet);
    if (rows.count() == 0) {
        return;
    }
    heading(caption, titles, flags, columns);
    ReportRow line;
    for (int32_t r = 1; r <= rows.count(); ++r) {
        writeRow(line, r, *rows.row(r));
        line.write();
    }
}

// Association coefficients (4130 or 4131): one double per condition, then a description.
void coefficientTable(int32_t packet, int32_t caption, int32_t firstCaption, int32_t flags) {
    int32_t size = 0, rows = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, rows, packet, attribute2);
    if (!data || rows <= 0 || size <= 0) {
        return;
    }
    const int32_t rowSize = size / rows;
    const int32_t conditions =
        std::min((rowSize - association::DescriptionBytes) / 8, MaxLoadConditions);
    if (conditions <= 0) {
        return;
    }
    std::vector<ReportColumn> columns{{firstCaption, 6}};
    for (int32_t k = 1; k <= conditions; ++k) {
        columns.push_back({100100 + k, 8, Percent});
    }
    columns.push_back({18100, 2});
    columns.push_back({18100, 128, 0, align::Left});
    heading(caption, {18100, 11023}, flags, columns);
    ReportRow row;
    for (int32_t r = 1; r <= rows && int64_t{r} * rowSize <= size; ++r) {
        const std::byte* at = data + static_cast<std::size_t>(r - 1) * rowSize;
        row.integer(r, 6);
        for (int32_t k = 0; k < conditions; ++k) {
            double value = 0.0;
            std::memcpy(&value, at + 8 * k, 8);
            row.real(value, 8, Percent);
        }
        row.blank(2);
        char16_t description[association::DescriptionUnits] = {};
        std::memcpy(description, at + rowSize - association::DescriptionBytes, sizeof description);
        row.wide(description, association::DescriptionUnits, 128, align::Left);
        row.write();
    }
}

} // namespace

void WriteDaCampate() {
    int32_t spans = 0;
    std::vector<SpanRecord> rows = spanRows(spans);
    if (spans == 0) {
        return;
    }
    rows.resize(static_cast<std::size_t>(spans)); // the last row holds only the last support
    listTable(10045, {},
              {Position,
               {12061, 14, Length},
               {12062, 14, Plain},
               {18100, 4},
               {12064, 64, 0, align::Left}},
              rows, [](ReportRow& row, const SpanRecord& r) {
                  char16_t name[64];
                  std::memcpy(name, r.section.name, sizeof name);
                  row.real(r.length, 14, Length);
                  row.real(r.guardCoefficient, 14, Plain);
                  row.blank(4);
                  row.wide(name, 64, 64, align::Left);
              });
}

void WriteDaAppoggi() {
    int32_t spans = 0;
    const std::vector<SpanRecord> rows = spanRows(spans);
    if (rows.empty()) {
        return;
    }
    listTable(10046, {},
              {Position,
               {12071, 8},
               {12072, 16, Plain},
               {12073, 14, Length},
               {12075, 12, Length},
               {18100, 4},
               {12076, 20, 0, align::Left}},
              rows, [](ReportRow& row, const SpanRecord& r) {
                  char16_t label[64];
                  std::memcpy(label, r.supportLabel, sizeof label);
                  row.integer(
                      (r.support & SpanRecord::SupportTypeMask) >> SpanRecord::SupportTypeShift, 8);
                  row.real(r.reductionCoefficient, 16, Plain);
                  row.real(r.supportWidth, 14, Length);
                  row.real(r.supportHeight, 12, Length);
                  row.blank(4);
                  row.wide(label, 64, 20, align::Left);
              });
}

void WriteDaSezioni() {
    int32_t spans = 0;
    const std::vector<SpanRecord> rows = spanRows(spans);
    WriteTextIdSpaced(10080, 2, 0);
    constexpr int32_t valueTexts[6] = {18211, 18212, 18213, 18214, 18215, 18219};
    for (int32_t s = 1; s <= spans; ++s) {
        const SectionRecord section = rows[s - 1u].section;
        bool seen = false;
        for (int32_t before = 1; before < s && !seen; ++before) {
            const SectionRecord other = rows[before - 1u].section;
            char16_t name[64], otherName[64];
            std::memcpy(name, section.name, sizeof name);
            std::memcpy(otherName, other.name, sizeof otherName);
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
        row.writeStd(datatext::SectionName);
        std::memcpy(text, section.description, sizeof text);
        row.wide(text, 64, 64, align::Left);
        row.writeStd(datatext::SectionDescription);
        const int32_t shape = section.SectionType;
        const int32_t shapeText = shape == SectionRecord::TypeRectangle   ? 16509
                                  : shape == SectionRecord::TypeT         ? 16513
                                  : shape == SectionRecord::TypeInvertedT ? 16515
                                  : shape == SectionRecord::TypeL         ? 16517
                                  : shape == SectionRecord::TypeInvertedL ? 16519
                                                                          : 0;
        if (shapeText != 0) {
            WriteTextIdReport(shapeText);
        }
        const int32_t values = std::clamp(section.valueCount, 0, 6);
        for (int32_t v = 0; v < values; ++v) {
            row.real(section.values[v], 12, Length);
            row.writeStd(valueTexts[v]);
        }
    }
}

void WriteDaARM() {
    const std::vector<RebarRecord> list = bars();
    if (list.empty()) {
        return;
    }
    listTable(10101, {18100},
              {Position,
               {12231, 14},
               {12230, 14},
               {12232, 14},
               {12233, 14},
               {18100, 4},
               {12234, 20, 0, align::Left}},
              list, [](ReportRow& row, const RebarRecord& r) {
                  kindColumns(row, r, RebarRecord::KindShift, RebarRecord::KindStructural);
                  row.wide(label(r).data(), 16, 20, align::Left);
              });
    listTable(10105, {18100}, numberedColumns(12251, RebarRecord::MaxDimensions, 10), list,
              [](ReportRow& row, const RebarRecord& r) {
                  for (int32_t d = 0;
                       d < std::clamp(r.dimensionCount, 0, RebarRecord::MaxDimensions); ++d) {
                      row.real(r.dimensions[d], 10, Length);
                  }
              });
    listTable(10107, {18100},
              {Position,
               {12236, 14},
               {12237, 14},
               {12238, 14},
               {12239, 14},
               {12240, 14},
               {12241, 14, Length},
               {12242, 14, Length}},
              list, [](ReportRow& row, const RebarRecord& r) {
                  referenceColumns(row, r, ArmNumToCode,
                                   {RebarRecord::VerticalOriginShift,
                                    RebarRecord::LongitudinalOriginShift,
                                    RebarRecord::ReferencePointShift});
                  row.real(r.verticalDistance, 14, Length);
                  row.real(r.longitudinalDistance, 14, Length);
              });
    listTable(10108, {18100, 11063},
              {Position,
               {12234, 16},
               {12245, 12, Length},
               {12246, 12, Length},
               {12245, 12, Length},
               {12246, 12, Length}},
              list, [](ReportRow& row, const RebarRecord& r) {
                  row.wide(label(r).data(), 16, 16);
                  row.real(r.startNotCounted, 12, Length);
                  row.real(r.startAnchorage, 12, Length);
                  row.real(r.endNotCounted, 12, Length);
                  row.real(r.endAnchorage, 12, Length);
              });
    listTable(10110, {18100}, numberedColumns(12261, RebarRecord::MaxBars, 8), list,
              [](ReportRow& row, const RebarRecord& r) {
                  for (int32_t x = 0; x < std::clamp(r.barCount, 0, RebarRecord::MaxBars); ++x) {
                      row.real(r.transversePositions[x], 8, Length);
                  }
              });
}

void WriteDaCodARM() {
    drawingCodes(10112, bars());
}

void WriteDaSTA() {
    const std::vector<StirrupRecord> list = stirrups();
    if (list.empty()) {
        return;
    }
    listTable(
        10048, {18100},
        {Position, {12431, 14}, {12432, 14}, {12433, 14}, {18100, 4}, {12434, 12, 0, align::Left}},
        list, [](ReportRow& row, const StirrupRecord& r) {
            kindColumns(row, r, StirrupRecord::KindShift, StirrupRecord::KindStructural);
            row.wide(label(r).data(), 16, 12, align::Left);
        });
    listTable(10132, {18100}, numberedColumns(12443, StirrupRecord::MaxDimensions, 12), list,
              [](ReportRow& row, const StirrupRecord& r) {
                  int32_t dimensions = 0;
                  StaGetNumDim(r.shape, dimensions);
                  for (int32_t d = 0; d < std::clamp(dimensions, 0, StirrupRecord::MaxDimensions);
                       ++d) {
                      row.real(r.dimensions[d], 12, Length);
                  }
              });
    listTable(10133, {18100},
              {Position,
               {12435, 14},
               {12436, 14},
               {12437, 14},
               {12438, 14},
               {12439, 14},
               {12440, 14, Length},
               {12441, 14, Length},
               {12442, 14, Length}},
              list, [](ReportRow& row, const StirrupRecord& r) {
                  referenceColumns(row, r, StaNumToCode,
                                   {StirrupRecord::PlacementShift,
                                    StirrupRecord::LongitudinalOriginShift,
                                    StirrupRecord::ZoneReferenceShift});
                  row.real(r.x, 14, Length);
                  row.real(r.y, 14, Length);
                  row.real(r.dz, 14, Length);
              });
    std::vector<ReportColumn> zones = numberedColumns(12451, StirrupRecord::MaxZones, 12);
    zones.push_back({18100, 4});
    for (int32_t z = 0; z < StirrupRecord::MaxZones; ++z) {
        zones.push_back({12456 + z, 14, Length});
    }
    listTable(10134, {18100}, zones, list, [](ReportRow& row, const StirrupRecord& r) {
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
            if (z < used && r.zoneSpacings[z] != 0.0) {
                row.real(r.zoneSpacings[z], 14, Length);
            } else {
                row.blank(14);
            }
        }
    });
}

void WriteDaCodSTA() {
    drawingCodes(10142, stirrups());
}

void WriteDaCN() {
    packetTable<NodeRecord>(NodeRecord::Packet, 10000, {18100}, 21,
                            {Position, {12096, 11}, {12111, 13, Length}, {12112, 13, Length}},
                            [](ReportRow& row, int32_t r, const NodeRecord& n) {
                                row.integer(r, 4);
                                row.integer(n.code, 11);
                                row.real(n.y, 13, Length);
                                row.real(n.z, 13, Length);
                            });
}

void WriteDaVN() {
    packetTable<NodeRestraint>(NodeRestraint::Packet, 10002,
                               {18100, 11104, 11105, 11106, 11107, 18100}, 21,
                               {Position, {12096, 11}, {12118, 13}, {12120, 13}},
                               [](ReportRow& row, int32_t r, const NodeRestraint& n) {
                                   row.integer(r, 4);
                                   row.integer(n.nodeCode, 11);
                                   row.integer(n.dofY, 13);
                                   row.integer(n.dofXX, 13);
                               });
}

void WriteDaSupports() {
    packetTable<SpringConstants>(SpringConstants::Packet, 10005, {18100}, 21,
                                 {Position, {12105, 11}, {12126, 14, 1408}},
                                 [](ReportRow& row, int32_t r, const SpringConstants& k) {
                                     row.integer(r, 4);
                                     row.integer(k.code, 11);
                                     row.real(k.kxx, 14, 1408);
                                 });
}

void WriteDaGE2L() {
    packetTable<MemberProps>(MemberProps::Packet, 10009, {18100}, 21,
                             {Position,
                              {12097, 11},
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

void WriteDaDCCS() {
    packetTable<LoadConditionRecord>(LoadConditionRecord::Packet, 10016, {}, 5,
                                     {{12181, 6}, {18100, 2}, {12101, 128, 0, align::Left}},
                                     [](ReportRow& row, int32_t r, const LoadConditionRecord& c) {
                                         char16_t description[128];
                                         std::memcpy(description, c.description,
                                                     sizeof description);
                                         row.integer(r, 6);
                                         row.blank(2);
                                         row.wide(description, 128, 128, align::Left);
                                     });
}

void WriteDaCACP() {
    coefficientTable(association::PermanentPacket, 10028, 18100, 21);
}

void WriteDaCACV() {
    coefficientTable(association::VariablePacket, 10029, 12182, 5);
}

void WriteDaPartialCoefficients() {
    using namespace inputword;
    InputDescriptor d{};
    d[CaptionId] = 10025;
    d[TitleIds] = 18100;
    d[TitleCount] = 1;
    d[MaskFlags] = 0;
    const int32_t captions[6] = {12611, 12612, 12613, 12614, 12615, 12616};
    for (int32_t k = 1; k <= 6; ++k) {
        const bool empty = k == 1 || k == 4;
        SetItem(d, k,
                {captions[k - 1], 18100, empty ? 0 : 7, empty ? CellType::Text16 : CellType::Real64,
                 empty ? 0 : 8, empty ? 0 : Plain, align::Right});
    }
    d[ItemCount] = 6;
    double row[4];
    std::memcpy(row, Document().block.PartialCoefficients, sizeof row);
    int32_t block = 0;
    Allocate(block, sizeof row);
    std::memcpy(BlockAddress(block), row, sizeof row);
    d[RowBuffer] = block;
    d[RowCount] = 1;
    d[RowSize] = sizeof row;
    WriteTextIdSpaced(0, 2, 0);
    WriteTableReport(d);
    Deallocate(block);
}

void WriteDaRA(int32_t k) {
    const auto rows =
        PacketRows<AccelerationRatioRow>::Stored(AccelerationRatioRow::PacketBase + k);
    if (rows.count() == 0) {
        return;
    }
    heading(10019, {}, 20, {{12154, 12, Percent}});
    ReportRow row;
    row.real(rows.row(1)->ratioY, 12, Percent);
    row.write();
}

void WriteDaQN(int32_t k) {
    packetTable<NodeLoadRow>(NodeLoadRow::PacketBase + k, 10020, {18100, 11141, 11142, 18100}, 21,
                             {Position, {12096, 11}, {12156, 12, 1401}, {12159, 12, 1403}},
                             [](ReportRow& row, int32_t r, const NodeLoadRow& l) {
                                 row.integer(r, 4);
                                 row.integer(l.nodeCode, 11);
                                 row.real(l.fy, 12, 1401);
                                 row.real(l.mxx, 12, 1403);
                             });
}

void WriteDaQ(int32_t k) {
    packetTable<MemberLoadRow>(
        MemberLoadRow::PacketBase + k, 10021,
        {18100, 11210, 11220, 11230, 11240, 18100, 11141, 11142, 18100}, 20,
        {Position,
         {12097, 11},
         {12172, 7},
         {12171, 7},
         {12173, 7},
         {12175, 12, Length},
         {12176, 12, Length},
         {12177, 12},
         {12178, 12}},
        [](ReportRow& row, int32_t r, const MemberLoadRow& l) {
            // Codes outside their sets (a damaged document) print blank fields.
            const int32_t direction = l.direction == 2 ? 11212 : l.direction == 4 ? 11214 : 0;
            const int32_t type = l.type >= 1 && l.type <= 3 ? 11220 + l.type : 0;
            const int32_t mode = l.mode >= 1 && l.mode <= 3 ? 11230 + l.mode : 0;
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
            const bool distributed = l.type == 2 || l.type == 3;
            row.real(l.z1, 12, Length);
            if (distributed) {
                row.real(l.z2, 12, Length);
            } else {
                row.blank(12);
            }
            if (direction == 0 || type == 0) {
                row.blank(12);
                row.blank(12);
                row.blank(5);
                row.blank(20);
                return;
            }
            int32_t unit = 0;
            GetCodeUdMspecialiValue(unit, 2001, l.direction, l.type);
            row.real(l.q1, 12, unit);
            if (distributed) {
                row.real(l.q2, 12, unit);
            } else {
                row.blank(12);
            }
            const bool moment = l.direction >= 4;
            row.text(
                LoadAnsiString(distributed ? (moment ? 11244 : 11243) : (moment ? 11242 : 11241)),
                5, align::Left);
            char16_t symbol[20] = {};
            GetCodeUdMAbbr(unit, symbol, 20);
            row.wide(symbol, 20, 20, align::Left);
        });
}

void WriteDaQAN(int32_t k) {
    packetTable<NodeSettlementRow>(NodeSettlementRow::PacketBase + k, 10022,
                                   {18100, 11143, 11144, 18100}, 21,
                                   {Position, {12096, 11}, {12162, 14, 1106}, {12165, 14, 1001}},
                                   [](ReportRow& row, int32_t r, const NodeSettlementRow& s) {
                                       row.integer(r, 4);
                                       row.integer(s.nodeCode, 11);
                                       row.real(s.sy, 14, 1106);
                                       row.real(s.sxx, 14, 1001);
                                   });
}

void WriteDaQA0(int32_t k) {
    packetTable<SpringDistortionRow>(SpringDistortionRow::PacketBase + k, 10023, {18100}, 21,
                                     {Position, {12096, 11}, {12165, 14, 1001}},
                                     [](ReportRow& row, int32_t r, const SpringDistortionRow& s) {
                                         row.integer(r, 4);
                                         row.integer(s.nodeCode, 11);
                                         row.real(s.dxx, 14, 1001);
                                     });
}

void WriteDaQA2(int32_t k) {
    packetTable<MemberDistortionRow>(MemberDistortionRow::PacketBase + k, 10024, {18100}, 21,
                                     {Position, {12097, 11}, {12170, 14, -2451}},
                                     [](ReportRow& row, int32_t r, const MemberDistortionRow& d) {
                                         row.integer(r, 4);
                                         row.integer(d.memberCode, 11);
                                         row.real(d.curvature, 14, -2451);
                                     });
}

} // namespace ruv
