// Span table and bar list as the bar and stirrup geometry read them. Records are copied out of
// the packets byte for byte, never addressed in place, and a row count larger than the packet
// is cut to the rows that are really there.
#include "rcdesign/JobTables.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/records/SpanRecord.h"

#include <algorithm>
#include <cstring>

namespace ruv::jobtables {

namespace {

constexpr int32_t SpanRecordBytes = static_cast<int32_t>(sizeof(SpanRecord));
constexpr int32_t RebarRecordBytes = static_cast<int32_t>(sizeof(RebarRecord));

// Rows of a table packet that its bytes really hold: attribute 1 cut to size / record size.
const std::byte* tableRows(int32_t id, int32_t recordSize, int32_t& rows) {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
    rows = 0;
    if (data == nullptr || size <= 0 || attribute1 <= 0) {
        return nullptr;
    }
    // The integer division drops a partial record at the end of the packet: with records of 100
    // bytes, a size of 250 and an attribute 1 of 5 give 2 rows.
    rows = std::min(attribute1, size / recordSize);
    // A packet shorter than one record ends here with 0 rows and null, so a non-null result means
    // at least one whole row can be read.
    return rows > 0 ? data : nullptr;
}

// Spans count from 1. On false the record is left as the caller passed it, so its fields must not
// be read then.
bool spanRecord(int32_t span, SpanRecord& record) {
    int32_t rows = 0;
    const std::byte* data = tableRows(SpanRecord::Packet, SpanRecordBytes, rows);
    if (data == nullptr || span < 1 || span > rows) {
        return false;
    }
    std::memcpy(&record, data + static_cast<std::size_t>(span - 1) * sizeof(SpanRecord),
                sizeof record);
    return true;
}

} // namespace

int32_t spanCount() {
    int32_t rows = 0;
    tableRows(SpanRecord::Packet, SpanRecordBytes, rows);
    return rows;
}

// A span outside the table gives 0.0 rather than an error, the same value as a stored length of
// zero.
double spanLength(int32_t span) {
    SpanRecord record;
    return spanRecord(span, record) ? record.length : 0.0;
}

// Adds up the lengths of the spans before this one. With lengths 4, 5 and 6, span 3 starts at 9,
// and span 4 or any higher number gives the far end, 15; numbers below 1 give 0. An empty table
// clamps to 1, so nothing is added.
double spanStartZ(int32_t span) {
    const int32_t last = std::clamp(span, 1, spanCount() + 1);
    double z = 0.0;
    for (int32_t i = 1; i < last; ++i) {
        z += spanLength(i);
    }
    return z;
}

bool spanSection(int32_t span, SectionRecord& section) {
    SpanRecord record;
    if (!spanRecord(span, record)) {
        // Unlike spanRecord, a failure here overwrites the output, so no section from an earlier
        // call stays in it.
        section = SectionRecord{};
        return false;
    }
    section = record.section;
    return true;
}

void sectionDims(const SectionRecord& section, double& width, double& height, double& secondWidth,
                 double& secondHeight) {
    width = 0.0;
    height = 0.0;
    secondWidth = 0.0;
    secondHeight = 0.0;
    const double b = section.values[SectionRecord::ValueB];
    const double h = section.values[SectionRecord::ValueH];
    switch (section.SectionType) {
    case SectionRecord::TypeRectangle:
        width = b;
        height = h;
        secondWidth = b;
        secondHeight = h;
        return;
    case SectionRecord::TypeT:
    case SectionRecord::TypeInvertedT:
    case SectionRecord::TypeL:
    case SectionRecord::TypeInvertedL:
        width = b;
        height = h;
        secondWidth = section.values[SectionRecord::ValueBan];
        secondHeight = section.values[SectionRecord::ValueHal];
        return;
    default:
        // TypeNone lands here too, whereas sectionYRange accepts it and answers with a zero range.
        FatalStop("*");
    }
}

void sectionYRange(const SectionRecord& section, double& minimum, double& maximum) {
    minimum = 0.0;
    maximum = 0.0;
    const double yo = section.values[SectionRecord::ValueYo];
    const double h = section.values[SectionRecord::ValueH];
    const double hal = section.values[SectionRecord::ValueHal];
    // The distinct heights of the outline's vertices, before the Yo shift.
    double levels[3] = {0.0, h, h};
    switch (section.SectionType) {
    case SectionRecord::TypeNone:
        return;
    case SectionRecord::TypeRectangle:
        break;
    case SectionRecord::TypeT:
    case SectionRecord::TypeInvertedL:
        levels[2] = hal;
        break;
    case SectionRecord::TypeInvertedT:
    case SectionRecord::TypeL:
        // Here hal is measured down from the top, so a hal greater than h puts this level below 0
        // and lowers the minimum.
        levels[2] = h - hal;
        break;
    default:
        FatalStop("GetSezRuvDMtoXY");
    }
    minimum = yo + std::min({levels[0], levels[1], levels[2]});
    maximum = yo + std::max({levels[0], levels[1], levels[2]});
}

std::vector<RebarRecord> barList() {
    int32_t rows = 0;
    const std::byte* data = tableRows(RebarRecord::Packet, RebarRecordBytes, rows);
    std::vector<RebarRecord> records(static_cast<std::size_t>(rows));
    // With no rows the data pointer is null, which memcpy must not be given even for zero bytes;
    // the list is then returned empty.
    if (rows > 0) {
        std::memcpy(records.data(), data, records.size() * sizeof(RebarRecord));
    }
    return records;
}

} // namespace ruv::jobtables
