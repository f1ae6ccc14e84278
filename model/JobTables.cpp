// Span table and bar list as the bar and stirrup geometry read them, on the section routines
// and the bounded row reader, so that a row count larger than the packet is never followed.
#include "model/JobTables.h"

#include "core/PacketRows.h"
#include "core/records/SpanRecord.h"
#include "model/JobLists.h"
#include "model/SectionGeometry.h"

#include <algorithm>

namespace ruv::jobtables {

// Answers questions about the stored spans and bars: count, length, start position, section and
// bar records. The span queries go through spanRows, which rests on the bounds worked out in
// spanTable. Nothing is cached, so each call reads the store afresh.
SpanTable spanTable() {
    int32_t size = 0, claimed = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, claimed, SpanRecord::Packet, attribute2);
    SpanTable table;
    // Set before the early return, so the caller still sees the stored count when the rows are
    // unusable.
    table.claimedSpans = data != nullptr ? claimed : 0;
    if (data == nullptr || size <= 0 || claimed < 0) {
        return table;
    }
    const int32_t fit = size / static_cast<int32_t>(sizeof(SpanRecord));
    table.data = data;
    // rows allows one record beyond the spans if the bytes hold it. With 5 claimed, room for 6
    // records gives rows 6 and spans 5; room for 4 gives 4 and 4.
    table.rows = std::min(claimed + 1, fit);
    table.spans = std::min(claimed, fit);
    return table;
}

namespace {
PacketRows<SpanRecord> spanRows() {
    const SpanTable table = spanTable();
    return PacketRows<SpanRecord>(
        table.data, table.spans * static_cast<int32_t>(sizeof(SpanRecord)), table.spans);
}
} // namespace

int32_t spanCount() {
    return spanRows().count();
}

double spanLength(int32_t span) {
    const auto record = spanRows().row(span);
    return record ? record->length : 0.0;
}

double spanStartZ(int32_t span) {
    const PacketRows<SpanRecord> rows = spanRows();
    // With lengths 4, 5 and 3, span 3 starts at 9, and span 4 or beyond gives the total, 12. The
    // clamp also keeps i within the count, so the row can be dereferenced untested.
    const int32_t last = std::clamp(span, 1, rows.count() + 1);
    double z = 0.0;
    for (int32_t i = 1; i < last; ++i) {
        z += rows.row(i)->length;
    }
    return z;
}

bool spanSection(int32_t span, SectionRecord& section) {
    const auto record = spanRows().row(span);
    // A missing span yields a zeroed section, not the caller's old one.
    section = record ? record->section : SectionRecord{};
    return record.has_value();
}

void sectionDims(const SectionRecord& section, double& width, double& height, double& secondWidth,
                 double& secondHeight) {
    GetSezDims(section, width, height, secondWidth, secondHeight);
}

void sectionYRange(const SectionRecord& section, double& minimum, double& maximum) {
    GetSezYRange(section, minimum, maximum);
}

std::span<const RebarRecord> barsInPlace() {
    int32_t count = 0;
    static_assert(alignof(RebarRecord) == 1, "records read in place at any address");
    const RebarRecord* rows = GetArmListPtr(count);
    return rows != nullptr && count > 0
               ? std::span<const RebarRecord>(rows, static_cast<std::size_t>(count))
               : std::span<const RebarRecord>();
}

std::vector<RebarRecord> barList() {
    const std::span<const RebarRecord> rows = barsInPlace();
    // The copy stays valid when the store changes, unlike the span from barsInPlace.
    return {rows.begin(), rows.end()};
}

} // namespace ruv::jobtables
