// Guard span moments: the maximum moments of a span in a load combination are not left below
// the span's moment as a simply supported bar scaled by 8/C (C its guard coefficient). The
// raised diagrams go into one packet per combination and one over all combinations.
#pragma once

#include "model/ModelTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ruv {

// A guard packet holds, for m members, m int32 flags (1: the member has a diagram here), then
// m rows of 81 doubles; the rows start at byte 4m, so they may lie unaligned. This view reads
// and writes them by copy and only inside the packet.
class GuardBlock {
public:
    static constexpr int32_t MemberBytes = 4 + StationCount * 8;

    // The packet of id as stored: members = its attribute 1, bounded by its size.
    static GuardBlock Stored(int32_t id);

    int32_t members() const { return members_; }
    // 0 for a member outside the packet.
    int32_t flag(int32_t member) const;
    void setFlag(int32_t member, int32_t flag);
    // Zeros for a member outside the packet.
    std::array<double, StationCount> diagram(int32_t member) const;
    void setDiagram(int32_t member, const std::array<double, StationCount>& values);

private:
    std::byte* data_ = nullptr;
    int32_t members_ = 0;
};

// The guard diagram of one span in one combination from its scaled simply supported moments
// and the combination's maximum moments: the maxima raised by the smallest multiple u of the
// scaled diagram (at most 100) that makes them reach the scaled diagram's peak at one station.
// false, with guard untouched, when the peak is not positive or u is not (the maxima reach
// the guard moment already), or when a value of either diagram is no finite number.
bool GuardDiagram(const std::array<double, StationCount>& scaled,
                  const std::array<double, StationCount>& maxima,
                  std::array<double, StationCount>& guard);

// Creates the guard packet of every combination 1..nV, zero-filled, and with the guard-moment
// option on fills the diagrams. A span table whose span count differs from the member count
// stops with "MomentiDiGuardiaB".
void MomentiDiGuardiaB();

// MomentiDiGuardiaB, then the packet over all combinations: per member the largest flag and
// at every station the largest value of the combinations (a member without a diagram in a
// combination counts with zeros there).
void GuardMomentEnvelope();

} // namespace ruv
