// What the count steps, the station table and the give-back at a full layer all use
// (BarCounts.cpp, StationTable.cpp, GiveBack.cpp): the entries of a station, the columns the
// records' segments enter, and two steps of their own.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"
#include "rcdesign/BarCounts.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/StationChecks.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruv::countparts {

constexpr int32_t Stations = StationCheck::PerMember;

inline int32_t entryIndex(int32_t column, int32_t entry) {
    return (column - 1) * 2 + (entry - 1);
}

inline int32_t& entryOf(std::array<int32_t, StationEntries>& entries, int32_t column,
                        int32_t entry) {
    return entries[static_cast<std::size_t>(entryIndex(column, entry))];
}

inline int32_t kindOf(const RebarRecord& record) {
    return (record.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

// Column of a segment of a record, 0 when the segment enters none.
inline int32_t columnOf(int32_t group, int32_t code) {
    const bool upper = code == RebarRecord::SegmentUpperStraight;
    switch (group) {
    case 1:
    case 2:
        return upper || code == RebarRecord::SegmentStraight ? 1 : 0;
    case 3:
        // The run of a hairpin over an end support is an upper straight part (its leg bends
        // down at the beam end): it covers its stations as the inner hairpins' runs do.
        return upper || code == RebarRecord::SegmentStraight ? 2 : 0;
    // A bent hairpin laid straight (where its bend would leave the beam, or would stand in
    // the place of the bent hairpin beside it) covers its stations with its straight run.
    case 4:
        return upper || code == RebarRecord::SegmentStraight ? 3 : 0;
    case 5:
        return upper || code == RebarRecord::SegmentStraight ? 4 : 0;
    case 6:
        return upper || code == RebarRecord::SegmentStraight ? 5 : 0;
    default:
        return 0;
    }
}

inline std::size_t areaIndex(int32_t span, int32_t station) {
    return static_cast<std::size_t>((span - 1) * Stations + station - 1);
}

// The most bars record number may carry: 19, or what its layers still hold.
int32_t mostBars(const LayerMap* layers, const RebarRecord* records, int32_t number);

// The bending check of the method (none for another method); false when it reports an error.
bool runBending(StationChecks checks, BendingMemo* memo);

} // namespace ruv::countparts
