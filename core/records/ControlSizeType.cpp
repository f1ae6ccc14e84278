// The record-size self-check over the record types of core/records.
#include "core/records/ControlSizeType.h"

#include "core/DialogServices.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StationCheck.h"
#include "core/records/StirrupRecord.h"

namespace ruv {

namespace {

template <typename Record> constexpr RecordSizeEntry Entry(const char* name, int32_t position) {
    return {name, position, static_cast<int32_t>(sizeof(Record))};
}

// The types known at each position. Positions 0 (96), 1 (208), 2 (152), 12 (88), 13 (32), 15 (40)
// and 16 (136) are record types not known here. Positions 14 and 15 are both 40 bytes, and 11 and
// 16 both 136, so which of each pair is which cannot matter.
constexpr std::array<RecordSizeEntry, 10> CheckedRecords = {
    Entry<MaterialRecord>("MaterialRecord", 3), Entry<SectionRecord>("SectionRecord", 4),
    Entry<SpanRecord>("SpanRecord", 5),         Entry<RebarRecord>("RebarRecord", 6),
    Entry<StirrupRecord>("StirrupRecord", 7),   Entry<NodeRecord>("NodeRecord", 8),
    Entry<NodeRestraint>("NodeRestraint", 9),   Entry<RebarDesignParams>("RebarDesignParams", 11),
    Entry<MemberLoadRow>("MemberLoadRow", 14),  Entry<StationCheck>("StationCheck", 10),
};

constexpr bool HasFixedSize(const RecordSizeEntry& entry) {
    return entry.position >= 0 &&
           entry.position < static_cast<int32_t>(ControlledRecordSizes.size()) &&
           ControlledRecordSizes[static_cast<std::size_t>(entry.position)] == entry.size;
}

constexpr bool AllHaveFixedSizes() {
    for (const RecordSizeEntry& entry : CheckedRecords) {
        if (!HasFixedSize(entry)) {
            return false;
        }
    }
    return true;
}
static_assert(AllHaveFixedSizes(), "a record type has lost its fixed size");

} // namespace

void ControlRecordSizes(std::span<const RecordSizeEntry> entries) {
    for (const RecordSizeEntry& entry : entries) {
        if (!HasFixedSize(entry)) {
            FatalStop("ControlSizeType");
        }
    }
}

void ControlSizeType() {
    ControlRecordSizes(CheckedRecords);
}

} // namespace ruv
