// A load acting along one bar in the load case being solved, as the closed-form bar solutions
// take it: the combined member-load row without its member code, reference system and mode
// (the abscissae are already those of the load's own stretch of the bar).
#pragma once

#include <cstdint>

namespace ruv {

// Direction codes of a member load. The plane bar takes Y, Z and XX; the others are carried
// in the rows but ignored by every bar solution.
enum class LoadDirection : uint8_t { X = 1, Y = 2, Z = 3, XX = 4, YY = 5, ZZ = 6 };

// Concentrated at a; uniform q1 over a..b; linear from q1 at a to q2 at b.
enum class LoadType : uint8_t { Concentrated = 1, Uniform = 2, Linear = 3 };

// One load without its direction: what the single-load routines receive.
// a, b in m from the start node; q1, q2 in N (concentrated), N/m, N·m or N·m/m.
struct BarLoad {
    LoadType type = LoadType::Concentrated;
    double a = 0.0;
    double b = 0.0;
    double q1 = 0.0;
    double q2 = 0.0;
};

// One item of a bar's load list.
struct MemberLoadItem {
    LoadDirection direction = LoadDirection::Y;
    BarLoad load;
};

// The item of one combined member-load row (its fields in row order, member code and mode
// left out). Loads are only given in the bar's relative system (code 2); any other code ends
// the program naming "CarichiCombinatiQQE2", the routine that builds the lists.
MemberLoadItem CombinedRowToItem(uint8_t reference, uint8_t direction, uint8_t type, double z1,
                                 double z2, double q1, double q2);

} // namespace ruv
