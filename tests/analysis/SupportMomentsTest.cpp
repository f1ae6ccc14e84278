// Support-moment reduction and rounding: the reduced two-span beam against its statics (the
// node reactions follow the member end forces), cantilever end spans, the parabolic moment
// rounding and the straight shear transition over a support, supports wider than their spans.
#include "analysis/SupportMoments.h"

#include "analysis/ResultBlocks.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"
#include "model/ModelScope.h"
#include "model/ModelTables.h"
#include "tests/analysis/ResultStoreFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace ruv {
namespace {

struct Support {
    double beta = 0.0;
    double width = 0.3;
    bool vertical = true;
    bool rotational = false;
};

class SupportBeam : public test::ResultStore {
protected:
    // Spans of the given lengths between the supports (one more than the spans), and a zero
    // force block.
    void build(const std::vector<double>& lengths, const std::vector<Support>& supports) {
        const auto n = static_cast<int32_t>(lengths.size());
        ASSERT_EQ(supports.size(), lengths.size() + 1);
        std::vector<NodeRecord> nodes;
        std::vector<NodeRestraint> restraints;
        std::vector<SpanRecord> spans(supports.size());
        double z = 0.0;
        for (int32_t i = 1; i <= n + 1; ++i) {
            const Support& s = supports[static_cast<std::size_t>(i - 1)];
            nodes.push_back(NodeRecord{i, 0.0, z});
            restraints.push_back(NodeRestraint{i, s.vertical ? 1 : 0, 1, s.rotational ? 1 : 0});
            SpanRecord& record = spans[static_cast<std::size_t>(i - 1)];
            std::memset(&record, 0, sizeof record);
            record.length = i <= n ? lengths[static_cast<std::size_t>(i - 1)] : 0.0;
            record.reductionCoefficient = s.beta;
            record.supportWidth = s.width;
            record.support = SpanRecord::SupportColumn << SpanRecord::SupportTypeShift;
            if (i <= n) {
                z += lengths[static_cast<std::size_t>(i - 1)];
            }
        }
        std::vector<MemberRecord> members;
        for (int32_t i = 1; i <= n; ++i) {
            members.push_back(MemberRecord{i, i, i + 1, MemberRecord::ClassLinear,
                                           MemberRecord::OrderFirst, i, 0});
        }
        put(nodes, n + 1);
        put(restraints, n + 1);
        put(members, n);
        put(spans, n);
        BoxPacketAlloc(n * 3 * 81 * 8, n, result::MemberForces, 0);
        lengths_ = lengths;
    }

    template <class Row> static void put(const std::vector<Row>& rows, int32_t attribute) {
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)), attribute,
                     Row::Packet, 0);
    }

    double* M(int32_t m) { return row(m) + 2 * 81; }
    double* V(int32_t m) { return row(m); }
    double* row(int32_t m) {
        return StoredResultValues(result::MemberForces).data() + (m - 1) * 243;
    }
    // Abscissa of station k (1-based) of member m.
    double x(int32_t m, int32_t k) const { return (k - 1) * lengths_[m - 1] / 80.0; }

    // Sets the moments and shears of member m from functions of the abscissa or station.
    void setMoments(int32_t m, const std::function<double(double)>& f) {
        for (int32_t k = 1; k <= 81; ++k) {
            M(m)[k - 1] = f(x(m, k));
        }
    }
    void setShears(int32_t m, const std::function<double(int32_t)>& f) {
        for (int32_t k = 1; k <= 81; ++k) {
            V(m)[k - 1] = f(k);
        }
    }

    std::vector<double> lengths_;
};

TEST(StationValueAt, EndsAndMidpointsOfTheTable) {
    std::array<double, 81> v{};
    for (int32_t k = 1; k <= 81; ++k) {
        v[static_cast<std::size_t>(k - 1)] = k * k;
    }
    const double L = 8.0; // intervals of 0.1
    struct Case {
        double z, expected;
    } const cases[] = {
        {0.0, 1.0},  {L, 6561.0},     {0.25, 12.5},  {7.95, (6400.0 + 6561.0) / 2},
        {-1.0, 1.0}, {L + 3, 6561.0}, {4.0, 1681.0},
    };
    for (const Case& c : cases) {
        double value = -1.0;
        StationValueAt(v, value, c.z, L);
        EXPECT_NEAR(value, c.expected, 1e-9 * c.expected) << c.z;
    }
    double value = -1.0;
    StationValueAt(v, value, L, L);
    EXPECT_EQ(value, 6561.0);
}

// Two equal spans under a uniform load q: the elastic moments and shears.
constexpr double q = 10000.0, L = 6.0;
double elasticM1(double x) {
    return 3 * q * L * x / 8 - q * x * x / 2;
}
double elasticM2(double x) {
    return -q * L * L / 8 + 5 * q * L * x / 8 - q * x * x / 2;
}

TEST_F(SupportBeam, ReducedTwoSpanBeamAgreesWithItsStatics) {
    const double beta = 0.15;
    build({L, L}, {Support{}, Support{beta}, Support{}});
    setMoments(1, elasticM1);
    setMoments(2, elasticM2);
    for (int32_t m : {1, 2}) {
        for (int32_t k = 1; k <= 81; ++k) {
            V(m)[k - 1] = (m == 1 ? 3 * q * L / 8 : 5 * q * L / 8) - q * x(m, k);
        }
    }
    Document().block.SupportMomentReduction = 1;

    double ends[2][4];
    for (int32_t m : {1, 2}) {
        double* e = ends[m - 1];
        SupportMomentReductionEnds(e[0], e[1], e[2], e[3], m);
    }
    SupportMomentReduction();

    const double supportMoment = -q * L * L / 8;
    const double tolerance = 1e-9 * q * L * L;
    EXPECT_NEAR(M(1)[80], (1 - beta) * supportMoment, tolerance);
    EXPECT_NEAR(M(2)[0], (1 - beta) * supportMoment, tolerance);
    EXPECT_NEAR(M(1)[0], 0.0, tolerance);
    EXPECT_NEAR(M(2)[80], 0.0, tolerance);
    for (int32_t k = 1; k <= 81; ++k) {
        const double x1 = x(1, k), x2 = x(2, k);
        // The straight line between the end reductions added to each span.
        EXPECT_NEAR(M(1)[k - 1], elasticM1(x1) - beta * supportMoment * x1 / L, tolerance);
        EXPECT_NEAR(M(2)[k - 1], elasticM2(x2) - beta * supportMoment * (1 - x2 / L), tolerance);
        EXPECT_NEAR(V(1)[k - 1], 3 * q * L / 8 - q * x1 - beta * supportMoment / L, 1e-9 * q * L);
        EXPECT_NEAR(V(2)[k - 1], 5 * q * L / 8 - q * x2 + beta * supportMoment / L, 1e-9 * q * L);
    }

    // Reactions in the sense of the load, three ways: the statics of the spans with the
    // reduced support moment; the jumps of the reduced shears; the elastic reactions
    // corrected by the end reductions as the node reactions take them (start row y += dV,
    // end row y -= dV, then every row negated).
    const double reduced = (1 - beta) * supportMoment;
    const double statics[3] = {q * L / 2 + reduced / L, q * L - 2 * reduced / L,
                               q * L / 2 + reduced / L};
    const double fromShears[3] = {V(1)[0], V(2)[0] - V(1)[80], -V(2)[80]};
    double corrected[3] = {3 * q * L / 8, 10 * q * L / 8, 3 * q * L / 8};
    for (int32_t m : {1, 2}) {
        const double dV = ends[m - 1][2];
        corrected[m - 1] -= dV;
        corrected[m] += dV;
    }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(fromShears[i], statics[i], 1e-9 * q * L) << "support " << i + 1;
        EXPECT_NEAR(corrected[i], statics[i], 1e-9 * q * L) << "support " << i + 1;
    }
    EXPECT_NEAR(ends[0][0], 0.0, tolerance);
    EXPECT_NEAR(ends[0][1], beta * supportMoment, tolerance);
    EXPECT_EQ(ends[0][2], ends[0][3]);
    EXPECT_NEAR(ends[1][0], beta * supportMoment, tolerance);
    EXPECT_NEAR(ends[1][1], 0.0, tolerance);
}

// A recognisable diagram of member m: its moment and shear at station k.
double someMoment(int32_t m, int32_t k) {
    return -20000.0 * m + 300.0 * k - 4.0 * k * k;
}
double someShear(int32_t m, int32_t k) {
    return 5000.0 * m - 90.0 * k;
}

TEST_F(SupportBeam, CantileverEndSpansKeepTheirMomentsAndSpareTheSupportBeside) {
    const double beta = 0.2;
    struct Case {
        const char* name;
        std::vector<Support> supports;
        // Expected end reductions of each member as fractions of its end moments.
        std::vector<std::pair<double, double>> fractions;
    } const cases[] = {
        {"first span a cantilever",
         {Support{beta, 0.3, false}, Support{beta}, Support{beta}, Support{beta}},
         {{0, 0}, {0, beta}, {beta, beta}}},
        {"last span a cantilever",
         {Support{beta}, Support{beta}, Support{beta}, Support{beta, 0.3, false}},
         {{beta, beta}, {beta, 0}, {0, 0}}},
        {"no cantilever",
         {Support{beta}, Support{beta}, Support{beta}, Support{beta}},
         {{beta, beta}, {beta, beta}, {beta, beta}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({4.0, 5.0, 6.0}, c.supports);
        for (int32_t m = 1; m <= 3; ++m) {
            for (int32_t k = 1; k <= 81; ++k) {
                M(m)[k - 1] = someMoment(m, k);
                V(m)[k - 1] = someShear(m, k);
            }
        }
        Document().block.SupportMomentReduction = 1;
        SupportMomentReduction();
        for (int32_t m = 1; m <= 3; ++m) {
            const double Lm = lengths_[m - 1];
            const double dMs = c.fractions[m - 1].first * someMoment(m, 1);
            const double dMe = c.fractions[m - 1].second * someMoment(m, 81);
            for (int32_t k = 1; k <= 81; ++k) {
                const double xk = x(m, k);
                EXPECT_NEAR(M(m)[k - 1], someMoment(m, k) - (dMs + xk * (dMe - dMs) / Lm), 1e-7)
                    << m << " " << k;
                EXPECT_NEAR(V(m)[k - 1], someShear(m, k) - (dMe - dMs) / Lm, 1e-9) << m << " " << k;
            }
        }
    }
}

TEST_F(SupportBeam, OptionsOffLeaveTheBlockAsItIs) {
    build({L, L}, {Support{0.3}, Support{0.3, 0.4}, Support{0.3}});
    for (int32_t m : {1, 2}) {
        for (int32_t k = 1; k <= 81; ++k) {
            M(m)[k - 1] = someMoment(m, k);
            V(m)[k - 1] = someShear(m, k);
            row(m)[81 + k - 1] = 7.0 * k; // N
        }
    }
    const std::vector<double> before = values(result::MemberForces);
    SupportMomentReduction();
    RaccordoMomenti();
    EXPECT_EQ(values(result::MemberForces), before);
    double a = 1, b = 1, c = 1, d = 1;
    SupportMomentReductionEnds(a, b, c, d, 1);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(d, 0.0);

    // Both on: the axial forces are never touched.
    Document().block.SupportMomentReduction = 1;
    Document().block.SupportSmoothing = 1;
    SupportMomentReduction();
    RaccordoMomenti();
    for (int32_t m : {1, 2}) {
        for (int32_t k = 1; k <= 81; ++k) {
            EXPECT_EQ(row(m)[81 + k - 1], 7.0 * k);
        }
    }
}

TEST_F(SupportBeam, RoundingOfASymmetricInteriorSupport) {
    // Supports 0.32, 0.40 and 0.32 m wide: within 0.16 m there are trunc(0.16/0.075) = 2
    // station intervals, within 0.20 m trunc(0.20/0.075) = 2.
    build({L, L}, {Support{0, 0.32}, Support{0, 0.40}, Support{0, 0.32}});
    const double MB = -45000.0;
    setMoments(1, [&](double x) { return MB * x / L; });
    setMoments(2, [&](double x) { return MB * (1 - x / L); });
    setShears(1, [](int32_t k) { return 1000.0 + 10.0 * k; });
    setShears(2, [](int32_t k) { return -3000.0 + 20.0 * k; });
    Document().block.SupportSmoothing = 1;
    RaccordoMomenti();

    // Moments: a parabola from the face value at d = w to the mean of the face value and the
    // support moment at the axis; the linear diagram is left beyond w and at the simple ends.
    const double w = 0.20;
    const double face = MB * (L - w) / L;
    auto rounded = [&](double d) { return face + (1 - (d / w) * (d / w)) * (MB - face) / 2; };
    const double tolerance = 1e-9 * std::abs(MB);
    EXPECT_NEAR(M(1)[80], (face + MB) / 2, tolerance);
    EXPECT_NEAR(M(1)[80], MB * (1 - w / (2 * L)), tolerance);
    EXPECT_NEAR(M(2)[0], MB * (1 - w / (2 * L)), tolerance);
    for (int32_t i = 0; i <= 2; ++i) {
        const double d = i * L / 80;
        EXPECT_NEAR(M(1)[80 - i], rounded(d), tolerance) << i;
        EXPECT_NEAR(M(2)[i], rounded(d), tolerance) << i;
    }
    EXPECT_NEAR(M(1)[77], MB * x(1, 78) / L, tolerance);
    EXPECT_NEAR(M(2)[3], MB * (1 - x(2, 4) / L), tolerance);
    EXPECT_EQ(M(1)[0], 0.0);
    EXPECT_NEAR(M(1)[1], MB * x(1, 2) / L, tolerance);

    // Shears: a straight line from the left value two stations before the axis to the right
    // value two stations after it, through their mean at the axis.
    const double b = 1000.0 + 10.0 * 79, a = -3000.0 + 20.0 * 3;
    EXPECT_NEAR(V(1)[78], b, 1e-9);
    EXPECT_NEAR(V(1)[79], (3 * b + a) / 4, 1e-9);
    EXPECT_NEAR(V(1)[80], (a + b) / 2, 1e-9);
    EXPECT_NEAR(V(2)[0], (a + b) / 2, 1e-9);
    EXPECT_NEAR(V(2)[1], (b + 3 * a) / 4, 1e-9);
    EXPECT_NEAR(V(2)[2], a, 1e-9);
    // Simple ends: the shear runs down to 0 outside the beam.
    const double start = 1000.0 + 10.0 * 3, end = -3000.0 + 20.0 * 79;
    EXPECT_NEAR(V(1)[0], start / 2, 1e-9);
    EXPECT_NEAR(V(1)[1], 3 * start / 4, 1e-9);
    EXPECT_NEAR(V(1)[2], start, 1e-9);
    EXPECT_NEAR(V(2)[80], end / 2, 1e-9);
    EXPECT_NEAR(V(2)[79], 3 * end / 4, 1e-9);
    EXPECT_NEAR(V(1)[40], 1000.0 + 10.0 * 41, 1e-9);
}

TEST_F(SupportBeam, RoundingKeepsAJumpOfTheMomentAtTheSupport) {
    build({L, 5.0}, {Support{0, 0.32}, Support{0, 0.40}, Support{0, 0.32}});
    const double MB = -45000.0, MC = -38000.0; // a couple at the support makes the jump
    setMoments(1, [&](double x) { return MB * x / L; });
    setMoments(2, [&](double x) { return MC * (1 - x / 5.0); });
    Document().block.SupportSmoothing = 1;
    RaccordoMomenti();
    EXPECT_NEAR(M(2)[0] - M(1)[80], MC - MB, 1e-9 * std::abs(MB));
    // Both axes lie between their face values and the support moments.
    EXPECT_GT(M(1)[80], MB);
    EXPECT_GT(M(2)[0], MC);
}

TEST_F(SupportBeam, RoundingOfAFixedEndTakesItsOwnFaceValue) {
    build({L, L}, {Support{0, 0.32, true, true}, Support{0, 0.40}, Support{0, 0.32}});
    const double MA = -30000.0, MB = -45000.0;
    setMoments(1, [&](double x) { return MA + (MB - MA) * x / L + 60000.0 * x * (L - x) / 36; });
    // A diagram that is linear within the support width, so that the face value is exact.
    for (int32_t k = 1; k <= 5; ++k) {
        M(1)[k - 1] = MA + 2000.0 * x(1, k);
    }
    setMoments(2, [&](double x) { return MB * (1 - x / L); });
    Document().block.SupportSmoothing = 1;
    RaccordoMomenti();
    const double w = 0.16;
    const double face = MA + 2000.0 * w;
    EXPECT_NEAR(M(1)[0], (face + MA) / 2, 1e-9 * std::abs(MA));
    for (int32_t k = 1; k <= 3; ++k) {
        const double t = x(1, k) / w;
        EXPECT_NEAR(M(1)[k - 1], face + (1 - t * t) * (MA - face) / 2, 1e-9 * std::abs(MA)) << k;
    }
    EXPECT_NEAR(M(1)[3], MA + 2000.0 * x(1, 4), 1e-9 * std::abs(MA));
}

TEST_F(SupportBeam, InteriorSupportWithoutVerticalRestraintStopsTheRounding) {
    build({L, L}, {Support{}, Support{0, 0.4, false}, Support{}});
    Document().block.SupportSmoothing = 1;
    EXPECT_FATAL_STOP(RaccordoMomenti(), "RaccordoMomenti");
}

TEST_F(SupportBeam, SupportsWiderThanTheirSpansStayInsideTheMembers) {
    build({L, 2.0},
          {Support{0.3, 20.0, true, true}, Support{0.3, 30.0}, Support{0.3, 9.0, true, true}});
    for (int32_t m : {1, 2}) {
        for (int32_t k = 1; k <= 81; ++k) {
            M(m)[k - 1] = someMoment(m, k);
            V(m)[k - 1] = someShear(m, k);
        }
    }
    Document().block.SupportMomentReduction = 1;
    Document().block.SupportSmoothing = 1;
    SupportMomentReduction();
    double low = 0.0, high = 0.0;
    for (int32_t m : {1, 2}) {
        for (int32_t k = 1; k <= 81; ++k) {
            low = std::min(low, V(m)[k - 1]);
            high = std::max(high, V(m)[k - 1]);
        }
    }
    RaccordoMomenti();
    for (int32_t m : {1, 2}) {
        for (int32_t k = 1; k <= 81; ++k) {
            EXPECT_TRUE(std::isfinite(M(m)[k - 1])) << m << " " << k;
            ASSERT_TRUE(std::isfinite(V(m)[k - 1])) << m << " " << k;
        }
    }
    // Every station of the short span lies within the wide supports: its shear is one straight
    // transition between values of the diagrams beside it.
    for (int32_t k = 1; k <= 81; ++k) {
        EXPECT_GE(V(2)[k - 1], low - 1e-9);
        EXPECT_LE(V(2)[k - 1], high + 1e-9);
    }
}

// The corrections as first written, on a copy of the block: the reduction station by station,
// the rounding from copies of the whole moment and shear components taken before it.
struct ReferenceBeam {
    std::vector<double> lengths; // as the model gives them
    std::vector<Support> supports;
    std::vector<double> block;

    int32_t members() const { return static_cast<int32_t>(lengths.size()); }
    double L(int32_t m) const { return lengths[static_cast<std::size_t>(m - 1)]; }
    const Support& support(int32_t i) const { return supports[static_cast<std::size_t>(i - 1)]; }
    double half(int32_t i) const { return support(i).width / 2.0; }
    double* M(int32_t m) { return block.data() + (m - 1) * 243 + 162; }
    double* V(int32_t m) { return block.data() + (m - 1) * 243; }

    void reduce() {
        const int32_t n = members();
        for (int32_t m = 1; m <= n; ++m) {
            double start = 0.0, end = 0.0, shear = 0.0;
            const bool cantilever =
                (m == 1 && !support(1).vertical) || (m == n && !support(n + 1).vertical);
            if (!(L(m) <= 0.0 || cantilever)) {
                const double betaStart = m == 2 && !support(1).vertical ? 0.0 : support(m).beta;
                const double betaEnd =
                    m + 1 == n && !support(n + 1).vertical ? 0.0 : support(m + 1).beta;
                start = betaStart * M(m)[0];
                end = betaEnd * M(m)[80];
                shear = (end - start) / L(m);
            }
            if (L(m) <= 0.0) {
                continue;
            }
            std::array<double, 81> x{};
            StationAbscissae(x, L(m), 81);
            for (std::size_t k = 0; k < 81; ++k) {
                M(m)[k] -= start + x[k] * (end - start) / L(m);
                V(m)[k] -= shear;
            }
        }
    }

    static int32_t within(double w, double length) {
        if (!(w > 0.0) || !(length > 0.0)) {
            return 0;
        }
        const double intervals = w / (length / 80);
        return intervals < 80 ? static_cast<int32_t>(intervals) : 80;
    }

    static void roundMoments(double* M, const std::array<double, 81>& x, double length, double w,
                             double face, double meanFace, double axis, bool fromStart) {
        const double h = 0.5 * (axis - meanFace);
        const int32_t step = fromStart ? 1 : -1;
        for (int32_t k = fromStart ? 0 : 80; k >= 0 && k < 81; k += step) {
            const double d = fromStart ? x[static_cast<std::size_t>(k)]
                                       : length - x[static_cast<std::size_t>(k)];
            if (!(d <= w)) {
                break;
            }
            const double t = d / w;
            M[k] = meanFace + (face - meanFace) * t + (1.0 - t * t) * h;
        }
    }

    void round() {
        const int32_t n = members();
        std::vector<double> moments, shears;
        for (int32_t m = 1; m <= n; ++m) {
            moments.insert(moments.end(), M(m), M(m) + 81);
            shears.insert(shears.end(), V(m), V(m) + 81);
        }
        const auto table = [](const std::vector<double>& copy, int32_t m) {
            return std::span<const double, 81>(copy.data() + (m - 1) * 81, 81);
        };
        const auto valueAt = [&](int32_t m, double z) {
            double value = 0.0;
            StationValueAt(table(moments, m), value, z, L(m));
            return value;
        };
        for (int32_t m = 1; m <= n; ++m) {
            std::array<double, 81> x{};
            StationAbscissae(x, L(m), 81);
            const auto own = table(moments, m);
            const bool start = m > 1 || (support(1).vertical && support(1).rotational);
            double w = half(m);
            if (start && w > 0.0 && L(m) > 0.0) {
                const double face = valueAt(m, w);
                double meanFace = face;
                if (m > 1) {
                    meanFace = 0.5 * (face + valueAt(m - 1, L(m - 1) - w) + own[0] -
                                      table(moments, m - 1)[80]);
                }
                roundMoments(M(m), x, L(m), w, face, meanFace, own[0], true);
            }
            const bool end = m < n || (support(n + 1).vertical && support(n + 1).rotational);
            w = half(m + 1);
            if (end && w > 0.0 && L(m) > 0.0) {
                const double face = valueAt(m, L(m) - w);
                double meanFace = face;
                if (m < n) {
                    meanFace =
                        0.5 * (face + valueAt(m + 1, w) + own[80] - table(moments, m + 1)[0]);
                }
                roundMoments(M(m), x, L(m), w, face, meanFace, own[80], false);
            }
        }
        for (int32_t m = 1; m <= n; ++m) {
            const auto own = table(shears, m);
            if (m > 1 || support(1).vertical) {
                const int32_t k = within(half(m), L(m));
                const double a = own[static_cast<std::size_t>(k)];
                const double b =
                    m > 1 ? table(shears, m - 1)[static_cast<std::size_t>(80 - k)] : 0.0;
                for (int32_t j = 1; j <= k; ++j) {
                    V(m)[j - 1] = (a + b) / 2.0 + (j - 1) * (a - b) / (2.0 * k);
                }
            }
            if (m < n || support(n + 1).vertical) {
                const int32_t k = within(half(m + 1), L(m));
                const double a = own[static_cast<std::size_t>(80 - k)];
                const double b = m < n ? table(shears, m + 1)[static_cast<std::size_t>(k)] : 0.0;
                for (int32_t i = 1; i <= k; ++i) {
                    V(m)[81 - i] = (a + b) / 2.0 - (i - 1) * (b - a) / (2.0 * k);
                }
            }
        }
    }
};

// The reduction in vector passes (skipped where it is ±0) and the rounding without copies of
// the components give the bits of the loops they replace: beams with and without reduction
// coefficients, cantilever ends, fixed ends, supports wider than their spans, moments and
// shears with signed zeros, infinities and NaNs, both options alone and together, inside a
// model scope (what the model fixes kept from case to case) and outside it.
TEST_F(SupportBeam, CorrectionsInVectorPassesAreTheLoopsToTheBit) {
    struct Case {
        std::vector<double> lengths;
        std::vector<Support> supports;
    };
    const Case cases[] = {
        {{4.0, 4.25, 4.5, 4.75}, {{}, {0.15}, {0.15}, {0.15}, {}}},
        {{5.0, 6.0, 3.5}, {{0.15}, {0.0}, {0.2, 0.4}, {0.15}}},
        {{2.0, 6.0, 6.0, 1.5}, {{0.1, 0.3, false}, {0.15}, {0.15, 0.5}, {0.15}, {0.1, 0.3, false}}},
        {{6.0, 2.0}, {{0.3, 20.0, true, true}, {0.3, 30.0}, {0.3, 9.0, true, true}}},
        {{3.0, 3.0}, {{0.0, 0.0, true, true}, {0.0, 0.0}, {0.0, 0.6, true, true}}},
    };
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> value(-2e5, 2e5);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : cases) {
        build(c.lengths, c.supports);
        ReferenceBeam reference;
        for (const MemberLength& length : MemberLengths()) {
            reference.lengths.push_back(length.flag == 0 ? length.length : 0.0);
        }
        reference.supports = c.supports;
        const auto n = static_cast<int32_t>(c.lengths.size());
        std::optional<ModelScope> scope;
        const std::pair<int, int> options[] = {{1, 1}, {1, 0}, {0, 1}, {1, 1}, {0, 1}};
        for (std::size_t pass = 0; pass < std::size(options); ++pass) {
            const auto [reduction, rounding] = options[pass];
            // The last two passes: values that are not finite, in a scope opened for both.
            const bool special = pass >= 3;
            if (special && !scope) {
                scope.emplace();
            }
            for (int32_t m = 1; m <= n; ++m) {
                for (int32_t k = 0; k < 243; ++k) {
                    // Signed zeros throughout, a negative end moment at the odd members.
                    row(m)[k] = k % 5 == 0 ? (k % 2 ? -0.0 : 0.0) : value(random);
                    if (special && (k + 3 * m + static_cast<int32_t>(pass)) % 13 == 0) {
                        const double specials[] = {inf, -inf, nan};
                        row(m)[k] = specials[static_cast<std::size_t>(k % 3)];
                    }
                }
                M(m)[0] = m % 2 ? -std::abs(M(m)[0]) : M(m)[0];
            }
            const std::span<double> block = StoredResultValues(result::MemberForces);
            reference.block.assign(block.begin(), block.end());
            Document().block.SupportMomentReduction = reduction;
            Document().block.SupportSmoothing = rounding;
            if (reduction) {
                reference.reduce();
            }
            if (rounding) {
                reference.round();
            }
            SupportMomentReduction();
            RaccordoMomenti();
            EXPECT_EQ(std::memcmp(block.data(), reference.block.data(), block.size() * 8), 0)
                << c.lengths.size() << " " << reduction << rounding;
        }
    }
}

} // namespace
} // namespace ruv
