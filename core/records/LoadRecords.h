// The load data of the job: the load conditions (packet 4111), the association coefficients
// (4130, 4131) and the six load tables that each condition k has (packet family base + k).
// Rows are stored in the document as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

constexpr int32_t MaxLoadConditions = 8;

#pragma pack(push, 1)

// Packet 4111: condition k in row k.
struct LoadConditionRecord {
    static constexpr int32_t Packet = 4111;
    static constexpr int32_t MaxRows = MaxLoadConditions;
    char16_t description[128];
};

// Packet family 2301000 + k: only the first row is read.
struct AccelerationRatioRow {
    static constexpr int32_t PacketBase = 2301000;
    double ratioY; // AY/g, positive downwards
    double ratioZ; // not shown by the mask
};

// Packet family 2302000 + k.
struct NodeLoadRow {
    static constexpr int32_t PacketBase = 2302000;
    int32_t nodeCode;
    double fy;  // positive downwards
    double fz;  // not shown by the mask
    double mxx; // positive anticlockwise
};

// Packet family 2321000 + k.
struct MemberLoadRow {
    static constexpr int32_t PacketBase = 2321000;

    static constexpr uint8_t ReferenceRelative = 2; // the only reference written

    static constexpr uint8_t DirectionX = 1;
    static constexpr uint8_t DirectionY = 2;
    static constexpr uint8_t DirectionZ = 3;
    static constexpr uint8_t DirectionXX = 4;
    static constexpr uint8_t DirectionYY = 5;
    static constexpr uint8_t DirectionZZ = 6;

    static constexpr uint8_t TypeConcentrated = 1; // "C"
    static constexpr uint8_t TypeUniform = 2;      // "DC"
    static constexpr uint8_t TypeLinear = 3;       // "DL"

    static constexpr uint8_t ModeWholeMember = 1;  // "A", 0 to L
    static constexpr uint8_t ModeFromTo = 2;       // "I", z1 to z2
    static constexpr uint8_t ModeEndDistances = 3; // "E", distances d1, d2

    int32_t memberCode;
    uint8_t reference;
    uint8_t direction;
    uint8_t type;
    uint8_t mode;
    double z1; // z, z1 or d1
    double z2; // z2 or d2
    double q1; // q1, w1, Q or W
    double q2; // q2 or w2
};

// Packet family 2401000 + k.
struct NodeSettlementRow {
    static constexpr int32_t PacketBase = 2401000;
    int32_t nodeCode;
    double sy;  // positive downwards
    double sz;  // not shown by the mask
    double sxx; // positive anticlockwise
};

// Packet family 2402000 + k: imposed distortions of an elastic support.
struct SpringDistortionRow {
    static constexpr int32_t PacketBase = 2402000;
    int32_t nodeCode; // node of the elastic support; the model numbers spring i at node i
    double dy;        // not shown by the mask
    double dz;        // not shown by the mask
    double dxx;
};

// Packet family 2421000 + k.
struct MemberDistortionRow {
    static constexpr int32_t PacketBase = 2421000;
    int32_t memberCode;
    double axialStrain; // not shown by the mask
    double curvature;   // in the yz plane, positive when it lengthens the bottom fibres
};

#pragma pack(pop)

static_assert(sizeof(LoadConditionRecord) == 256);
static_assert(offsetof(LoadConditionRecord, description) == 0);

static_assert(sizeof(AccelerationRatioRow) == 16);
static_assert(offsetof(AccelerationRatioRow, ratioY) == 0);
static_assert(offsetof(AccelerationRatioRow, ratioZ) == 8);

static_assert(sizeof(NodeLoadRow) == 28);
static_assert(offsetof(NodeLoadRow, nodeCode) == 0);
static_assert(offsetof(NodeLoadRow, fy) == 4);
static_assert(offsetof(NodeLoadRow, fz) == 12);
static_assert(offsetof(NodeLoadRow, mxx) == 20);

static_assert(sizeof(MemberLoadRow) == 40);
static_assert(offsetof(MemberLoadRow, memberCode) == 0);
static_assert(offsetof(MemberLoadRow, reference) == 4);
static_assert(offsetof(MemberLoadRow, direction) == 5);
static_assert(offsetof(MemberLoadRow, type) == 6);
static_assert(offsetof(MemberLoadRow, mode) == 7);
static_assert(offsetof(MemberLoadRow, z1) == 8);
static_assert(offsetof(MemberLoadRow, z2) == 16);
static_assert(offsetof(MemberLoadRow, q1) == 24);
static_assert(offsetof(MemberLoadRow, q2) == 32);

static_assert(sizeof(NodeSettlementRow) == 28);
static_assert(offsetof(NodeSettlementRow, nodeCode) == 0);
static_assert(offsetof(NodeSettlementRow, sy) == 4);
static_assert(offsetof(NodeSettlementRow, sz) == 12);
static_assert(offsetof(NodeSettlementRow, sxx) == 20);

static_assert(sizeof(SpringDistortionRow) == 28);
static_assert(offsetof(SpringDistortionRow, nodeCode) == 0);
static_assert(offsetof(SpringDistortionRow, dy) == 4);
static_assert(offsetof(SpringDistortionRow, dz) == 12);
static_assert(offsetof(SpringDistortionRow, dxx) == 20);

static_assert(sizeof(MemberDistortionRow) == 20);
static_assert(offsetof(MemberDistortionRow, memberCode) == 0);
static_assert(offsetof(MemberDistortionRow, axialStrain) == 4);
static_assert(offsetof(MemberDistortionRow, curvature) == 12);

// Association rows (packets 4130, 4131) hold one double per load condition and then a
// 128-unit description, so their size follows the condition count and no struct fits them.
namespace association {
constexpr int32_t PermanentPacket = 4130;
constexpr int32_t VariablePacket = 4131;
constexpr int32_t MaxPermanentRows = 1;
constexpr int32_t MaxVariableRows = 16;
constexpr int32_t DescriptionUnits = 128;
constexpr int32_t DescriptionBytes = 256;
constexpr int32_t DescriptionOffset(int32_t conditions) {
    return conditions * static_cast<int32_t>(sizeof(double));
}
constexpr int32_t RowSize(int32_t conditions) {
    return DescriptionOffset(conditions) + DescriptionBytes;
}
} // namespace association

} // namespace ruv
