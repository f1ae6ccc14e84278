// What the bending and the shear checks of the stations both read: the check records of a
// span's stations and the kind of a bar or stirrup record.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StationCheck.h"

#include <cstddef>
#include <cstdint>

namespace ruv::stationparts {

constexpr int32_t Stations = StationCheck::PerMember;

inline int32_t spanCountOf(StationChecks records) {
    return static_cast<int32_t>(records.size() / Stations);
}

inline StationCheck& recordAt(StationChecks records, int32_t span, int32_t station) {
    return records[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
}

inline int32_t kindOf(int32_t positionCodes) {
    return (positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

} // namespace ruv::stationparts
