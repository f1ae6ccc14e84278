// The concrete (packet 5201) and the steel (packet 5202) of the job: name, description and the
// two stored value blocks whose indices the materials code gives meaning to. It also heads the
// material elements of the database, so its bytes are a file format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct MaterialRecord {
    static constexpr int32_t ConcretePacket = 5201;
    static constexpr int32_t SteelPacket = 5202;
    static constexpr int32_t AllowableStressCount = 12;
    static constexpr int32_t LimitStateCount = 26;

    char16_t name[64]; // the pages keep only the first 21 units
    char16_t description[64];
    int32_t reserved[3]; // 0
    // Concrete: Rck, E, m, allowable compression (negative), allowable tension.
    // Steel: fyk, E (0), m, allowable compression (0), allowable tension.
    double allowableStress[AllowableStressCount];
    // Concrete: 0 Rck, 1 fck, 2 Ecm, 3 gamma_c, 6 eps_c2, 7 eps_cu2, 8 eps_c3, 9 eps_cu3.
    // Steel: 0 fyk, 1 ftk, 2 Es, 3 gamma_s, 4 eps_ud, 5 eps_uk.
    double limitState[LimitStateCount];
};
#pragma pack(pop)

static_assert(sizeof(MaterialRecord) == 572);
static_assert(offsetof(MaterialRecord, name) == 0);
static_assert(offsetof(MaterialRecord, description) == 128);
static_assert(offsetof(MaterialRecord, reserved) == 256);
static_assert(offsetof(MaterialRecord, allowableStress) == 268);
static_assert(offsetof(MaterialRecord, limitState) == 364);
// The model takes Ec and Ecm straight from these places.
static_assert(offsetof(MaterialRecord, allowableStress) + 1 * sizeof(double) == 276);
static_assert(offsetof(MaterialRecord, limitState) + 2 * sizeof(double) == 380);

} // namespace ruv
