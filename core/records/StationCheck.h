// The check values of one station (packet 21004): 81 records per member, members in order.
// The analysis writes the design envelopes into them; the section checks write everything else.
#pragma once

#include "core/PacketStore.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace ruv {

#pragma pack(push, 1)
struct StationCheck {
    static constexpr int32_t Packet = 21004; // attribute 1 = members
    static constexpr int32_t PerMember = 81;

    // Governing side of a resisting moment.
    static constexpr int32_t GovernsConcrete = 1; // printed "C"
    static constexpr int32_t GovernsSteel = 2;    // printed "T"
    static constexpr int32_t StressFailed = -1;   // allowable stresses only

    double momentMin;            // 0 M(InvMin)
    double momentMax;            // 1 M(InvMax)
    double resistingHogging;     // 2 M-, a positive magnitude
    double resistingSagging;     // 3 M+
    int32_t governsHogging;      // 4, first half
    int32_t governsSagging;      // 4, second half
    double shearMin;             // 5 T(InvMin)
    double shearMax;             // 6 T(InvMax)
    double resistingShearMin;    // 7 T- / Vrd-, a positive magnitude
    double resistingShearMax;    // 8 T+ / Vrd+
    double concreteStressMin;    // 9 Sc(InvMin)
    double concreteStressMax;    // 10 Sc(InvMax)
    double steelStressMin;       // 11 Ss(InvMin)
    double steelStressMax;       // 12 Ss(InvMax)
    double shearTauC0;           // 13 T(tco) = tau_c0 b z
    double shearTauC1;           // 14 T(tc1) = tau_c1 b z
    double shearStirrupsTA;      // 15 stirrups at the allowable steel stress
    double tauMin;               // 16 tc(InvMin)
    double tauMax;               // 17 tc(InvMax)
    double vrdc;                 // 18 concrete struts
    double vrdw;                 // 19 stirrups
    double vrdpMin;              // 20 bent-up bars, side of value 5
    double vrdpMax;              // 21 bent-up bars, side of value 6
    double vrdwpMin;             // 22 Vrdw + min(Vrdp-, Vrdw)
    double vrdwpMax;             // 23 Vrdw + min(Vrdp+, Vrdw)
    double webWidth;             // 24 b
    double effectiveDepth;       // 25 d
    double leverArm;             // 26 z
    double stirrupAreaPerLength; // 27 Asw/s
    double cotTheta;             // 28 Cotg(teta)
};
#pragma pack(pop)

static_assert(sizeof(StationCheck) == 232);
static_assert(offsetof(StationCheck, governsHogging) == 32);
static_assert(offsetof(StationCheck, governsSagging) == 36);
static_assert(offsetof(StationCheck, shearMin) == 40);
static_assert(offsetof(StationCheck, vrdc) == 144);
static_assert(offsetof(StationCheck, cotTheta) == 224);

// Record (member, station) of the packet, both 1-based.
constexpr int32_t StationCheckIndex(int32_t member, int32_t station) {
    return (member - 1) * StationCheck::PerMember + station;
}

// The records of packet 21004 as the section checks and the drivers take them: only the
// records that lie wholly inside the packet (none when it is absent).
using StationChecks = std::span<StationCheck>;

inline StationChecks StoredStationChecks() {
    int32_t size = 0, members = 0, attribute2 = 0;
    std::byte* data = BoxPacketControl(size, members, StationCheck::Packet, attribute2);
    if (!data || size <= 0 || members <= 0) {
        return {};
    }
    const std::size_t fit = static_cast<std::size_t>(size) / sizeof(StationCheck);
    const std::size_t claimed = static_cast<std::size_t>(members) * StationCheck::PerMember;
    return {reinterpret_cast<StationCheck*>(data), claimed < fit ? claimed : fit};
}

} // namespace ruv
