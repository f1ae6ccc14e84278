// A case solved inside a model scope, where the combined tables, the member data and the
// element matrices are kept, gives the bits of the same case solved through the store: on a
// beam whose conditions hold every kind of row (node loads, settlements, support and member
// distortions, axial and couple loads, signed zeros), for cases of all rows, of one node and
// of one member, and for cases that fail on loads that are not finite.
#include "analysis/AnalysisDrivers.h"
#include "analysis/CombinedLoads.h"
#include "analysis/ModelScope.h"
#include "analysis/ResultBlocks.h"
#include "core/PacketStore.h"
#include "core/records/LoadRecords.h"
#include "tests/analysis/BeamJob.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ruv {
namespace {

template <class Row> void putConditionRows(const std::vector<Row>& rows, int32_t id) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                 static_cast<int32_t>(rows.size()), id, 0);
}

class KeptCaseData : public test::AnalysedModelStore {
protected:
    // Three spans on rotational springs, node 3 settling; analysed once so that the profile
    // addresses are formed, then given rows of every family.
    void putBeam() {
        test::BeamJob job;
        job.spans = {4.0, 5.5, 3.0};
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 1.5}};
        job.loads = {{1, 1, 9000.0}, {1, 2, 9000.0}, {2, 2, 15000.0}};
        job.memberLoads = {
            {2,
             {1, MemberLoadRow::ReferenceRelative, MemberLoadRow::DirectionZ,
              MemberLoadRow::TypeUniform, MemberLoadRow::ModeWholeMember, 0.0, 4.0, 3e3, 3e3}},
            {1,
             {3, MemberLoadRow::ReferenceRelative, MemberLoadRow::DirectionXX,
              MemberLoadRow::TypeConcentrated, 0, 1.0, 0.0, 2e4, 0.0}},
            {2,
             {3, MemberLoadRow::ReferenceRelative, MemberLoadRow::DirectionY,
              MemberLoadRow::TypeLinear, MemberLoadRow::ModeFromTo, 0.5, 2.5, -0.0, 7e3}},
        };
        job.settlements = {{1, 3, 0.002}};
        job.rotationalSprings = {1.0e7, 2.0e7, 0.0, 1.0e7};
        test::PutBeamJob(job);
        int32_t error = -1;
        AnalysisDrive(2, error);
        ASSERT_EQ(error, 0);
        putConditionRows<NodeLoadRow>({{2, 5000.0, -0.0, 1e3}, {4, -0.0, 0.0, -0.0}},
                                      NodeLoadRow::PacketBase + 2);
        putConditionRows<NodeLoadRow>({{2, -800.0, 0.0, 0.0}}, NodeLoadRow::PacketBase + 1);
        putConditionRows<SpringDistortionRow>({{1, 0.0, 0.0, 1e-3}, {4, -0.0, 0.0, -2e-3}},
                                              SpringDistortionRow::PacketBase + 2);
        putConditionRows<MemberDistortionRow>({{2, 1e-4, 2e-4}},
                                              MemberDistortionRow::PacketBase + 1);
        putConditionRows<MemberDistortionRow>({{3, -0.0, 0.0}},
                                              MemberDistortionRow::PacketBase + 2);
    }

    struct Outcome {
        int32_t error = 0;
        std::vector<double> blocks;
        std::string boxes;
    };
    // The case's loads combined, the case solved, with what it left in the seven base blocks
    // and the boxes it showed.
    static Outcome solve(const LoadCoefficients& c, int32_t nodes, int32_t members) {
        test::ScriptedDialogs dialogs;
        int32_t nonEmpty = 0;
        CombineLoads(c, nodes, members, nonEmpty);
        Outcome out;
        MessageList list;
        MessageListInit(list);
        SolveLoadSet(list, StoredProfileAddresses(), Document().equationCount, 1, out.error);
        MessageListFree(list);
        for (const ResultBlock& kind : ResultBlocks) {
            const std::span<double> values = StoredResultValues(kind.base);
            out.blocks.insert(out.blocks.end(), values.begin(), values.end());
        }
        for (const test::MessageBoxCall& box : dialogs.messageBoxes) {
            out.boxes += box.text + "\n";
        }
        return out;
    }
};

TEST_F(KeptCaseData, CasesInAScopeAreTheCasesThroughTheStoreToTheBit) {
    putBeam();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        LoadCoefficients c;
        int32_t nodes;
        int32_t members;
        bool fails;
    };
    const int32_t all = combined::AllRows;
    const Case cases[] = {
        {{1.0, 0.0}, all, all, false}, {{0.0, 1.5}, all, all, false},
        {{1.0, 1.5}, 0, 1, false},     {{1.0, 1.5}, 0, 2, false}, // axial load; distortion
        {{-0.0, 1.5}, 0, 3, false},    {{0.7, 1.5}, 0, 3, false}, // zero distortion, couple
        {{0.0, 1.5}, 1, 0, false},     {{0.0, 1.5}, 2, 0, false}, // support distortion; load
        {{1.0, 0.0}, 3, 0, false},     {{1.0, 1.5}, 4, 0, false}, // settlement; signed zeros
        {{nan, 0.0}, all, all, true},  {{1.0, inf}, 0, 3, true},
        {{1.0, -inf}, 2, 0, true},     {{1.0, 1.5}, all, all, false},
    };
    std::vector<Outcome> throughStore;
    for (const Case& c : cases) {
        throughStore.push_back(solve(c.c, c.nodes, c.members));
    }
    const ModelScope scope;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Outcome kept = solve(c.c, c.nodes, c.members);
        const Outcome& expected = throughStore[i];
        EXPECT_EQ(kept.error != 0, c.fails) << i;
        EXPECT_EQ(kept.error, expected.error) << i;
        EXPECT_EQ(kept.boxes, expected.boxes) << i;
        ASSERT_EQ(kept.blocks.size(), expected.blocks.size()) << i;
        EXPECT_EQ(std::memcmp(kept.blocks.data(), expected.blocks.data(),
                              kept.blocks.size() * sizeof(double)),
                  0)
            << i;
    }
}

} // namespace
} // namespace ruv
