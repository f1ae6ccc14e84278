// Beam models with load conditions for the tests of one load case: straight beams built by hand
// (one member per span, restraints and elastic supports per node), load-condition tables, and
// the system of the case assembled as the analysis assembles it, with a dense reference solve.
#pragma once

#include "analysis/CombinedLoads.h"
#include "analysis/Stiffness.h"
#include "core/records/LoadRecords.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/analysis/SpanFixture.h"

#include <cmath>
#include <vector>

namespace ruv::test {

// A straight beam: node i at the sum of the first i - 1 spans, member i from node i to i + 1.
struct Beam {
    std::vector<double> spans;
    std::vector<NodeRestraint> restraints; // one per node, codes 1..n
    double E = 30.0e9;
    double G = 12.5e9;
    double A = 0.15;
    double J = 0.003125;
    double shearFactor = 0.0;
    double specificWeight = 25000.0;
    double springKxx = 0.0; // every node has an elastic support (KY, KZ 0) as the model has
    double springKy = 0.0;
};

// y and z fixed, rotation free: a simple support.
inline NodeRestraint pinned(int32_t node) {
    return NodeRestraint{node, NodeRestraint::Fixed, NodeRestraint::Fixed, NodeRestraint::Free};
}
inline NodeRestraint clamped(int32_t node) {
    return NodeRestraint{node, NodeRestraint::Fixed, NodeRestraint::Fixed, NodeRestraint::Fixed};
}
inline NodeRestraint restraint(int32_t node, int32_t y, int32_t z, int32_t xx) {
    return NodeRestraint{node, y, z, xx};
}

// The system of one case as the solution forms it: stiffness, load vector, settlements.
struct CaseSystem {
    FormedProfile formed;
    std::vector<double> profile;
    std::vector<double> rhs;
    std::vector<double> x; // K x = -rhs, by the dense reference solve
};

class CaseStore : public ModelStore {
protected:
    void putBeam(const Beam& beam) {
        std::vector<double> zs{0.0};
        for (double span : beam.spans) {
            zs.push_back(zs.back() + span);
        }
        putNodes(zs);
        put(beam.restraints);
        std::vector<int32_t> nodeCodes;
        for (std::size_t i = 0; i < zs.size(); ++i) {
            nodeCodes.push_back(static_cast<int32_t>(i + 1));
        }
        putSprings(nodeCodes, beam.springKy, 0.0, beam.springKxx);
        std::vector<std::pair<int32_t, int32_t>> ends;
        std::vector<MemberProps> props;
        for (std::size_t i = 0; i < beam.spans.size(); ++i) {
            ends.emplace_back(static_cast<int32_t>(i + 1), static_cast<int32_t>(i + 2));
            props.push_back(MemberProps{static_cast<int32_t>(i + 1), beam.A, beam.J,
                                        beam.shearFactor, beam.E, beam.G, beam.specificWeight,
                                        0.0});
        }
        putMembers(ends, props);
    }

    // n load conditions (packet 4111 with n rows).
    void putConditions(int32_t n) {
        put(std::vector<LoadConditionRecord>(static_cast<std::size_t>(n), LoadConditionRecord{}));
    }
    template <class Row> void putLoads(int32_t condition, const std::vector<Row>& rows) {
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                     static_cast<int32_t>(rows.size()), Row::PacketBase + condition, 0);
    }

    static MemberLoadRow memberLoad(int32_t member, uint8_t direction, uint8_t type, double z1,
                                    double z2, double q1, double q2) {
        return MemberLoadRow{member,
                             MemberLoadRow::ReferenceRelative,
                             direction,
                             type,
                             MemberLoadRow::ModeFromTo,
                             z1,
                             z2,
                             q1,
                             q2};
    }
    static MemberLoadRow uniformY(int32_t member, double length, double q) {
        return memberLoad(member, MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform, 0.0,
                          length, q, q);
    }

    // Numbering, profile, assembly, load vector and settlements of the current case.
    CaseSystem formSystem() {
        CaseSystem system;
        system.formed = formProfile();
        const int32_t neq = system.formed.neq;
        system.profile.assign(static_cast<std::size_t>(system.formed.addresses.back()), 0.0);
        system.rhs.assign(static_cast<std::size_t>(neq), 0.0);
        int32_t error = -1;
        AssembleStiffness(system.profile, error);
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(LoadVector(system.rhs));
        ApplyPrescribed(system.profile, system.rhs);
        system.x = denseSolve(expand(system.profile, system.formed.addresses), system.rhs);
        return system;
    }

    // K x = -b by Gauss elimination with partial pivoting on the full matrix.
    static std::vector<double> denseSolve(Dense k, std::vector<double> b) {
        const std::size_t n = b.size();
        for (double& v : b) {
            v = -v;
        }
        for (std::size_t col = 0; col < n; ++col) {
            std::size_t pivot = col;
            for (std::size_t r = col + 1; r < n; ++r) {
                if (std::abs(k[r][col]) > std::abs(k[pivot][col])) {
                    pivot = r;
                }
            }
            std::swap(k[col], k[pivot]);
            std::swap(b[col], b[pivot]);
            for (std::size_t r = col + 1; r < n; ++r) {
                const double f = k[r][col] / k[col][col];
                for (std::size_t c = col; c < n; ++c) {
                    k[r][c] -= f * k[col][c];
                }
                b[r] -= f * b[col];
            }
        }
        std::vector<double> x(n, 0.0);
        for (std::size_t i = n; i-- > 0;) {
            double s = b[i];
            for (std::size_t c = i + 1; c < n; ++c) {
                s -= k[i][c] * x[c];
            }
            x[i] = s / k[i][i];
        }
        return x;
    }
};

} // namespace ruv::test
