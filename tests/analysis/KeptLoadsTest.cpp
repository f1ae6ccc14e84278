// The loads of a case as an analysis keeps them (load conditions read once, combined tables in
// memory, member data and node terms once per case) give the bits that the tables of the store
// give: node loads, settlements, support and member distortions, self-weight and axial loads,
// every selector and coefficients of both signs, zero, not finite.
#include "analysis/AnalysisDrivers.h"
#include "analysis/CombinedLoads.h"
#include "analysis/ResultBlocks.h"
#include "core/Messages.h"
#include "core/Styles.h"
#include "model/ModelScope.h"
#include "model/ModelTables.h"
#include "tests/analysis/LoadsReference.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/support/BeamJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ruv {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The bytes of values, one after the other: equal strings are equal bits.
class Bits {
public:
    template <class T> void add(const T& value) {
        text_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void add(const MemberLoadItem& item) {
        add(item.direction);
        add(item.load.type);
        for (const double v : {item.load.a, item.load.b, item.load.q1, item.load.q2}) {
            add(v);
        }
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

struct Case {
    LoadCoefficients c;
    int32_t nodes;
    int32_t members;
};

class KeptLoads : public test::AnalysedModelStore {
protected:
    template <class Row> static void putRows(int32_t id, const std::vector<Row>& rows) {
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                     static_cast<int32_t>(rows.size()), id, 0);
    }
    // Four spans on rotational springs, two settling supports, three load conditions with
    // loads of every kind: member loads across, along and about the axis, node loads (one on
    // a code that is no node), support and member distortions, and self-weight both ways.
    void putBeam() {
        test::BeamJob job;
        job.spans = {4.0, 5.5, 3.0, 4.5};
        job.conditions = 3;
        job.permanent = {1.0, 0.0, 0.0};
        job.variable = {{0.0, 1.5, 0.0}};
        job.loads = {{1, 1, 9000.0}, {1, 2, 9000.0},  {1, 3, 9000.0},
                     {1, 4, 9000.0}, {2, 2, 15000.0}, {3, 4, -4000.0}};
        const auto row = [](int32_t member, uint8_t direction, uint8_t type, uint8_t mode,
                            double z1, double z2, double q1, double q2) {
            return MemberLoadRow{
                member, MemberLoadRow::ReferenceRelative, direction, type, mode, z1, z2, q1, q2};
        };
        job.memberLoads = {
            {2, row(2, MemberLoadRow::DirectionY, MemberLoadRow::TypeLinear,
                    MemberLoadRow::ModeFromTo, 0.5, 3.5, 2e3, 9e3)},
            {1, row(3, MemberLoadRow::DirectionXX, MemberLoadRow::TypeConcentrated, 0, 1.0, 0.0,
                    2e4, 0.0)},
            {2, row(1, MemberLoadRow::DirectionZ, MemberLoadRow::TypeUniform,
                    MemberLoadRow::ModeWholeMember, 0.0, 0.0, 5e3, 5e3)},
            {3, row(4, MemberLoadRow::DirectionY, MemberLoadRow::TypeConcentrated, 0, 2.0, 0.0,
                    -0.0, 0.0)},
            {3, row(1, MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform,
                    MemberLoadRow::ModeFromTo, 1.0, 2.5, 3e3, 3e3)},
            {3, row(2, MemberLoadRow::DirectionZ, MemberLoadRow::TypeConcentrated, 0, 2.0, 0.0,
                    -7e3, 0.0)},
            {1, row(9, MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform,
                    MemberLoadRow::ModeWholeMember, 0.0, 0.0, 1.0, 1.0)}, // no such member
        };
        job.settlements = {{1, 3, 0.002}, {3, 1, -0.001}};
        job.rotationalSprings = {1.0e7, 0.0, 2.0e8, 0.0, 5.0e6};
        test::PutBeamJob(job);
        putRows<NodeLoadRow>(NodeLoadRow::PacketBase + 1,
                             {{2, 1000.0, -500.0, 2000.0}, {4, 0.0, 300.0, -0.0}});
        putRows<NodeLoadRow>(NodeLoadRow::PacketBase + 3,
                             {{2, -200.0, 0.0, 100.0}, {5, 50.0, 60.0, 70.0}, {99, 1.0, 1.0, 1.0}});
        putRows<SpringDistortionRow>(SpringDistortionRow::PacketBase + 2,
                                     {{1, 0.0, 0.0, 0.001}, {3, 0.0, 0.0, -0.0005}});
        putRows<MemberDistortionRow>(MemberDistortionRow::PacketBase + 1, {{2, 1e-4, 3e-4}});
        // A distortion of a member that its condition does not load.
        putRows<MemberDistortionRow>(MemberDistortionRow::PacketBase + 2, {{3, 2e-5, -2e-4}});
        putRows<MemberDistortionRow>(MemberDistortionRow::PacketBase + 3,
                                     {{4, -5e-5, 0.0}, {2, 0.0, -1e-4}});
        putRows<AccelerationRatioRow>(AccelerationRatioRow::PacketBase + 1, {{1.0, 0.0}});
        putRows<AccelerationRatioRow>(AccelerationRatioRow::PacketBase + 2, {{0.0, 0.1}});
        int32_t error = -1;
        AnalysisDrive(2, error); // keeps the profile addresses
        ASSERT_EQ(error, 0);
    }

    // Every case the drivers and the guard moments form, and selectors and coefficients
    // beyond them.
    static std::vector<Case> cases() {
        std::vector<Case> all = {{{1.0, 0.0, 0.0}, combined::AllRows, combined::AllRows},
                                 {{1.0, 1.5, 1.2}, combined::AllRows, combined::AllRows},
                                 {{-0.0, 2.0, -1.0}, combined::AllRows, combined::AllRows},
                                 {{0.0, 0.0, 0.0}, combined::AllRows, combined::AllRows},
                                 {{1.0, 1.0, 1.0}, 0, 0},
                                 {{1.0, 1.0, 1.0}, 7, 9},
                                 {{Inf, 1.0, 0.0}, combined::AllRows, combined::AllRows},
                                 {{NaN, 0.0, 1.0}, combined::AllRows, combined::AllRows}};
        for (int32_t k = 1; k <= 5; ++k) {
            all.push_back({{0.0, 1.5, 1.2}, k, 0});
        }
        for (int32_t k = 1; k <= 4; ++k) {
            all.push_back({{0.3, 1.5, 1.2}, 0, k});
            all.push_back({{-0.0, 0.0, -2.0}, 0, k});
            all.push_back({{0.0, 1.5, 0.0}, 0, k});
        }
        return all;
    }

    // What every reader of the combined loads gives for the case combined last.
    static std::string readings(const LoadCoefficients& c, int32_t nonEmpty) {
        const bool finite =
            std::all_of(c.begin(), c.end(), [](double v) { return std::isfinite(v); });
        Bits bits;
        bits.add(nonEmpty);
        const auto members = PacketRows<MemberRecord>::Stored();
        const auto springs = PacketRows<SpringRecord>::Stored();
        for (int32_t m = 0; m <= members.count() + 1; ++m) {
            std::vector<MemberLoadItem> list;
            int32_t count = -1;
            CarichiCombinatiQQE2(list, count, members, m);
            bits.add(count);
            for (const MemberLoadItem& item : list) {
                bits.add(item);
            }
            if (finite) { // the fixed-end forces of loads that are no numbers stop
                std::array<double, 6> forces{};
                int32_t found = -1;
                MemberFixedEndForces(members, forces, m, found);
                bits.add(found);
                bits.add(forces);
            }
        }
        for (int32_t n = 0; n <= 6; ++n) {
            std::array<double, 3> force{};
            int32_t found = -1;
            NodeLoad(force, n, found);
            bits.add(found);
            bits.add(force);
            SpringDistortionForces(springs, force, n, found);
            bits.add(found);
            bits.add(force);
            for (int32_t component = 0; component <= 3; ++component) {
                double value = -1.0;
                PrescribedValue(value, component, n);
                bits.add(value);
            }
        }
        for (const bool loaded : NodeCasesWithLoads(c)) {
            bits.add(loaded);
        }
        if (finite) {
            std::vector<double> terms(15, 0.0);
            NodeLoadTerms(terms);
            for (const double t : terms) {
                bits.add(t);
            }
        }
        return bits.text();
    }

public:
    // The seven case blocks after the solution of the case combined last.
    std::string solveCase() {
        const int32_t error = solveStoredCase();
        Bits bits;
        bits.add(error);
        for (const ResultBlock& kind : ResultBlocks) {
            for (const double v : StoredResultValues(kind.base)) {
                bits.add(v);
            }
        }
        return bits.text();
    }
};

// The five combined tables of the store, byte for byte.
std::string storedTables() {
    std::string bytes;
    for (const int32_t id :
         {combined::Settlements, combined::NodeLoads, combined::SpringDistortions,
          combined::MemberLoads, combined::MemberDistortions}) {
        const std::vector<std::byte> rows = test::StoredRows<std::byte>(id);
        bytes += std::to_string(rows.size()) + ":";
        bytes.append(reinterpret_cast<const char*>(rows.data()), rows.size());
    }
    return bytes;
}

TEST_F(KeptLoads, TablesCombinedFromTheKeptConditionsAreThoseOfTheStoredOnes) {
    putBeam();
    const std::vector<Case> all = cases();
    std::vector<std::string> plain;
    for (const Case& c : all) {
        int32_t nonEmpty = -1;
        test::reference::CombineLoads(c.c, c.nodes, c.members, nonEmpty);
        const std::string tables = storedTables();
        plain.push_back(readings(c.c, nonEmpty));
        int32_t kept = -1;
        CombineLoads(c.c, c.nodes, c.members, kept);
        EXPECT_EQ(kept, nonEmpty);
        EXPECT_EQ(storedTables(), tables);
    }
    // Every kind of row is there to be read: the second case has them all.
    int32_t nonEmpty = -1;
    CombineLoads(all[1].c, combined::AllRows, combined::AllRows, nonEmpty);
    for (const int32_t id :
         {combined::Settlements, combined::NodeLoads, combined::SpringDistortions,
          combined::MemberLoads, combined::MemberDistortions}) {
        EXPECT_GT(test::StoredRows<std::byte>(id).size(), 0u) << id;
    }
    // Inside a scope the readers take the tables kept in memory.
    const ModelScope scope;
    for (std::size_t i = 0; i < all.size(); ++i) {
        CombineLoads(all[i].c, all[i].nodes, all[i].members, nonEmpty);
        EXPECT_EQ(readings(all[i].c, nonEmpty), plain[i]) << i;
        // Only the analysis reads them: they stay out of the store.
        EXPECT_EQ(storedTables(), "0:0:0:0:0:");
    }
}

TEST_F(KeptLoads, EveryCaseSolvedWithTheKeptLoadsGivesTheBitsOfTheStoredOnes) {
    putBeam();
    std::vector<Case> all = cases();
    all.resize(6); // the solvable ones; the others fail alike in both
    all.push_back({{0.0, 1.5, 1.2}, 3, 0});
    all.push_back({{0.3, 1.5, 1.2}, 0, 1});
    all.push_back({{0.3, 1.5, 1.2}, 0, 2});
    all.push_back({{0.0, 1.5, 0.0}, 0, 3}); // a distortion alone
    std::vector<std::string> plain;
    for (const Case& c : all) {
        int32_t nonEmpty = 0;
        test::reference::CombineLoads(c.c, c.nodes, c.members, nonEmpty);
        plain.push_back(solveCase());
    }
    const ModelScope scope;
    for (std::size_t i = 0; i < all.size(); ++i) {
        int32_t nonEmpty = 0;
        CombineLoads(all[i].c, all[i].nodes, all[i].members, nonEmpty);
        EXPECT_EQ(solveCase(), plain[i]) << i;
    }
}

// Two members with one code: a case of either member row keeps the rows of both, and the
// kept path finds both (in row order) for the combined tables, their readers and the solution.
TEST_F(KeptLoads, MembersSharingACodeAreKeptTogetherAsInTheStoredTables) {
    putBeam();
    std::vector<MemberRecord> members = test::StoredRows<MemberRecord>(MemberRecord::Packet);
    ASSERT_EQ(members.size(), 4u);
    members[1].code = members[3].code; // the loads of code 2 then name no member
    putRows(MemberRecord::Packet, members);
    std::vector<Case> all = {{{0.3, 1.5, 1.2}, combined::AllRows, combined::AllRows}};
    for (int32_t k = 1; k <= 4; ++k) {
        all.push_back({{0.3, 1.5, 1.2}, 0, k});
        all.push_back({{0.0, 1.5, 0.0}, 0, k}); // a distortion alone
    }
    const auto tablesOfEveryCase = [&all] {
        std::vector<std::string> tables;
        for (const Case& c : all) {
            int32_t nonEmpty = -1;
            test::reference::CombineLoads(c.c, c.nodes, c.members, nonEmpty);
            tables.push_back(storedTables());
            int32_t kept = -1;
            CombineLoads(c.c, c.nodes, c.members, kept);
            EXPECT_EQ(kept, nonEmpty);
            EXPECT_EQ(storedTables(), tables.back());
        }
        return tables;
    };
    std::vector<std::string> tables = tablesOfEveryCase();
    // The shared code's cases keep the rows of both members: its distortion twice.
    EXPECT_EQ(tables[3], tables[7]);
    EXPECT_NE(tables[3], tables[1]);
    // Node terms added onto values that round: the members' order at a node shows.
    const auto termsOntoThirds = [] {
        std::vector<double> terms(15, 1.0 / 3.0);
        NodeLoadTerms(terms);
        Bits bits;
        for (const double t : terms) {
            bits.add(t);
        }
        return bits.text();
    };
    std::vector<std::string> plain, solved, thirds;
    for (const Case& c : all) {
        int32_t nonEmpty = -1;
        test::reference::CombineLoads(c.c, c.nodes, c.members, nonEmpty);
        plain.push_back(readings(c.c, nonEmpty));
        solved.push_back(solveCase());
        thirds.push_back(termsOntoThirds());
    }
    {
        const ModelScope scope;
        for (std::size_t i = 0; i < all.size(); ++i) {
            int32_t nonEmpty = -1;
            CombineLoads(all[i].c, all[i].nodes, all[i].members, nonEmpty);
            EXPECT_EQ(readings(all[i].c, nonEmpty), plain[i]) << i;
            EXPECT_EQ(solveCase(), solved[i]) << i;
            EXPECT_EQ(termsOntoThirds(), thirds[i]) << i;
        }
    }
    // With a weight each member row of the code adds its own self-weight rows (whose lengths
    // the other member's loads could not take: only the tables are compared).
    std::vector<MemberProps> props = test::StoredRows<MemberProps>(MemberProps::Packet);
    for (MemberProps& p : props) {
        p.specificWeight = 25000.0;
    }
    putRows(MemberProps::Packet, props);
    const std::vector<std::string> weighted = tablesOfEveryCase();
    EXPECT_EQ(weighted[3], weighted[7]);
    EXPECT_NE(weighted[3], tables[3]);
}

// Within a case the node terms are formed once and copied for a start of +0 everywhere; any
// other start (a -0, a tiny value) has them added as without a case.
TEST_F(KeptLoads, NodeTermsOfACaseAreCopiedOnlyOntoPlusZeros) {
    putBeam();
    const ModelScope scope;
    int32_t nonEmpty = 0;
    CombineLoads({1.0, 1.5, 1.2}, combined::AllRows, combined::AllRows, nonEmpty);
    const auto terms = [](std::vector<double> start) {
        NodeLoadTerms(start);
        Bits bits;
        for (const double t : start) {
            bits.add(t);
        }
        return bits.text();
    };
    std::vector<std::vector<double>> starts(4, std::vector<double>(15, 0.0));
    starts[1][4] = -0.0;
    starts[2][0] = 1e-300;
    starts[3][14] = -0.0;
    starts.emplace_back(15, 1.0);
    std::vector<std::string> plain;
    for (const std::vector<double>& start : starts) {
        plain.push_back(terms(start));
    }
    EXPECT_NE(plain[0], plain[4]);
    const CaseMemberData data;
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(terms(starts[i]), plain[i]) << i;
        }
    }
}

// The minima and maxima of combination 1 after a whole analysis in the mode, and after its
// cases combined outside a scope, solved and folded as the drivers do: equal strings.
std::pair<std::string, std::string> wholeRunAndStoredCases(KeptLoads& test, int32_t mode) {
    Document().block.CombinationKind = mode;
    const auto envelope = [] {
        Bits bits;
        for (const ResultBlock& kind : ResultBlocks) {
            for (const int32_t id :
                 {result::MinimaId(kind.base, 1), result::MaximaId(kind.base, 1)}) {
                for (const double v : StoredResultValues(id)) {
                    bits.add(v);
                }
            }
        }
        return bits.text();
    };
    int32_t error = -1;
    AnalysisDrive(2, error); // keeps the profile for the cases below
    EXPECT_EQ(error, 0);
    const std::string kept = envelope();
    AllocResultBlocks();
    int32_t nonEmpty = 0;
    if (mode == 2) {
        test::reference::CombineLoads({1.0, 1.5, 0.0}, combined::AllRows, combined::AllRows,
                                      nonEmpty);
        test.solveCase();
        StoreCaseResults(2, 1);
        return {kept, envelope()};
    }
    test::reference::CombineLoads({1.0, 0.0, 0.0}, combined::AllRows, combined::AllRows, nonEmpty);
    test.solveCase();
    StoreCaseResults(2, 1);
    for (const bool byNode : {true, false}) {
        for (int32_t k = 1; k <= 5; ++k) {
            test::reference::CombineLoads({0.0, 1.5, 0.0}, byNode ? k : 0, byNode ? 0 : k,
                                          nonEmpty);
            if (nonEmpty != 0) {
                test.solveCase();
                StoreCaseResults(3, 1);
            }
        }
    }
    return {kept, envelope()};
}

TEST_F(KeptLoads, UserCombinationsGiveTheBitsOfTheStoredLoads) {
    putBeam();
    const auto [kept, stored] = wholeRunAndStoredCases(*this, 2);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept, stored);
}

TEST_F(KeptLoads, SpanBySpanRunsGiveTheBitsOfTheStoredLoads) {
    putBeam();
    const auto [kept, stored] = wholeRunAndStoredCases(*this, 1);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept, stored);
}

} // namespace
} // namespace ruv
