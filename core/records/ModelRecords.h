// Rows of the plane model of the beam (nodes, restraints, elastic supports, members and their
// properties), generated from the span table and stored in the document as raw rows.
// Codes are positive, at most MaxModelCode, unique within a table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

constexpr int32_t MaxModelCode = 99999;

#pragma pack(push, 1)

// Packet 2101.
struct NodeRecord {
    static constexpr int32_t Packet = 2101;
    int32_t code;
    double y; // transverse, m
    double z; // along the axis from the first support, m
};

// Packet 2103: one code per degree of freedom.
struct NodeRestraint {
    static constexpr int32_t Packet = 2103;
    static constexpr int32_t Free = 0;       // "libera"
    static constexpr int32_t Fixed = 1;      // "fissa"
    static constexpr int32_t Prescribed = 2; // "cedevole", from the settlement tables
    int32_t nodeCode;
    int32_t dofY;
    int32_t dofZ;
    int32_t dofXX;
};

// Packet 2201: the elastic supports.
struct SpringRecord {
    static constexpr int32_t Packet = 2201;
    static constexpr int32_t ClassLinear = 1;
    int32_t code;
    int32_t nodeCode;
    int32_t springClass;
    int32_t linearCode;    // row code of SpringConstants
    int32_t nonLinearCode; // 0
};

// Packet 2202.
struct SpringConstants {
    static constexpr int32_t Packet = 2202;
    int32_t code;
    double ky;  // always 0
    double kz;  // always 0
    double kxx; // rotational stiffness, N m per radian, at least 0
};

// Packet 2221.
struct MemberRecord {
    static constexpr int32_t Packet = 2221;
    static constexpr int32_t ClassLinear = 1;
    static constexpr int32_t ClassNonLinear = 2; // refused by the input check
    static constexpr int32_t OrderFirst = 1;
    int32_t code;
    int32_t nodeO; // start node code
    int32_t nodeX; // end node code
    int32_t memberClass;
    int32_t order;
    int32_t linearCode;    // row code of MemberProps
    int32_t nonLinearCode; // 0
};

// Packet 2222.
struct MemberProps {
    static constexpr int32_t Packet = 2222;
    int32_t code;
    double area;           // A, m^2
    double inertia;        // J about the bending axis, m^4
    double shearFactor;    // 0 = no shear deformation
    double elasticModulus; // E, N/m^2
    double shearModulus;   // G, N/m^2
    double specificWeight; // ps, N/m^3
    double creep;          // 0
};

#pragma pack(pop)

static_assert(sizeof(NodeRecord) == 20);
static_assert(offsetof(NodeRecord, code) == 0);
static_assert(offsetof(NodeRecord, y) == 4);
static_assert(offsetof(NodeRecord, z) == 12);

static_assert(sizeof(NodeRestraint) == 16);
static_assert(offsetof(NodeRestraint, nodeCode) == 0);
static_assert(offsetof(NodeRestraint, dofY) == 4);
static_assert(offsetof(NodeRestraint, dofZ) == 8);
static_assert(offsetof(NodeRestraint, dofXX) == 12);

static_assert(sizeof(SpringRecord) == 20);
static_assert(offsetof(SpringRecord, code) == 0);
static_assert(offsetof(SpringRecord, nodeCode) == 4);
static_assert(offsetof(SpringRecord, springClass) == 8);
static_assert(offsetof(SpringRecord, linearCode) == 12);
static_assert(offsetof(SpringRecord, nonLinearCode) == 16);

static_assert(sizeof(SpringConstants) == 28);
static_assert(offsetof(SpringConstants, code) == 0);
static_assert(offsetof(SpringConstants, ky) == 4);
static_assert(offsetof(SpringConstants, kz) == 12);
static_assert(offsetof(SpringConstants, kxx) == 20);

static_assert(sizeof(MemberRecord) == 28);
static_assert(offsetof(MemberRecord, code) == 0);
static_assert(offsetof(MemberRecord, nodeO) == 4);
static_assert(offsetof(MemberRecord, nodeX) == 8);
static_assert(offsetof(MemberRecord, memberClass) == 12);
static_assert(offsetof(MemberRecord, order) == 16);
static_assert(offsetof(MemberRecord, linearCode) == 20);
static_assert(offsetof(MemberRecord, nonLinearCode) == 24);

static_assert(sizeof(MemberProps) == 60);
static_assert(offsetof(MemberProps, code) == 0);
static_assert(offsetof(MemberProps, area) == 4);
static_assert(offsetof(MemberProps, inertia) == 12);
static_assert(offsetof(MemberProps, shearFactor) == 20);
static_assert(offsetof(MemberProps, elasticModulus) == 28);
static_assert(offsetof(MemberProps, shearModulus) == 36);
static_assert(offsetof(MemberProps, specificWeight) == 44);
static_assert(offsetof(MemberProps, creep) == 52);

} // namespace ruv
