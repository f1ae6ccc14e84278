// A fresh packet store per test with small beam models put in by hand, the numbering and
// profile formed as the analysis forms them, and the dense form of a profile array.
#pragma once

#include "analysis/AnalysisDrivers.h"
#include "analysis/EquationNumbering.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/records/ModelRecords.h"
#include "platform/posix/BlockAllocator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace ruv::test {

using Dense = std::vector<std::vector<double>>;

struct FormedProfile {
    int32_t neq = 0;
    int32_t bandWidth = 0;
    std::vector<int32_t> equations; // the equation table after numbering
    std::vector<int32_t> heights;   // before the envelope rule, entry 0 included
    std::vector<int32_t> addresses;
    std::vector<int32_t> zeroRows;
};

class ModelStore : public ::testing::Test {
public:
    static MemberProps props(int32_t code, double area, double inertia, double shearFactor,
                             double e, double g) {
        return MemberProps{code, area, inertia, shearFactor, e, g, 25000.0, 0.0};
    }

protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        startBlocks_ = posix::LiveBlockCount();
        BoxPacketListInit(TheStore());
    }
    void TearDown() override {
        BoxPacketListFree(TheStore());
        EXPECT_EQ(posix::LiveBlockCount(), startBlocks_) << "blocks leaked";
    }

    template <class Row> void put(const std::vector<Row>& rows) {
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                     static_cast<int32_t>(rows.size()), Row::Packet, 0);
    }

    // Nodes of codes 1..n (or the given codes) at the given Z, Y = 0.
    void putNodes(const std::vector<double>& zs, std::vector<int32_t> codes = {}) {
        std::vector<NodeRecord> rows;
        for (std::size_t i = 0; i < zs.size(); ++i) {
            const int32_t code = codes.empty() ? static_cast<int32_t>(i + 1) : codes[i];
            rows.push_back(NodeRecord{code, 0.0, zs[i]});
        }
        put(rows);
    }

    // One linear elastic support per listed node code, each with its own constants.
    void putSprings(const std::vector<int32_t>& nodeCodes, double ky, double kz, double kxx) {
        std::vector<SpringRecord> springs;
        std::vector<SpringConstants> constants;
        for (std::size_t i = 0; i < nodeCodes.size(); ++i) {
            const auto code = static_cast<int32_t>(i + 1);
            springs.push_back(SpringRecord{code, nodeCodes[i], SpringRecord::ClassLinear, code, 0});
            constants.push_back(SpringConstants{code, ky, kz, kxx});
        }
        put(springs);
        put(constants);
    }

    // Members i from node code ends[i].first to ends[i].second, with property row code i + 1.
    void putMembers(const std::vector<std::pair<int32_t, int32_t>>& ends,
                    const std::vector<MemberProps>& props) {
        std::vector<MemberRecord> members;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const auto code = static_cast<int32_t>(i + 1);
            members.push_back(MemberRecord{code, ends[i].first, ends[i].second,
                                           MemberRecord::ClassLinear, MemberRecord::OrderFirst,
                                           code, 0});
        }
        put(members);
        put(props);
    }

    // Packets 8001 and 8002 formed in the analysis order; the returned copy keeps the
    // heights before the envelope rule.
    FormedProfile formProfile() {
        int32_t size = 0, nodeCount = 0, attribute2 = 0;
        BoxPacketControl(size, nodeCount, NodeRecord::Packet, attribute2);
        BoxPacketAlloc(EquationTableRowBytes * nodeCount, nodeCount, EquationTablePacket, 0);
        FormedProfile formed;
        NumberEquations(StoredEquationTable(), formed.neq);
        BoxPacketAlloc(4 * (formed.neq + 1), formed.neq, ProfileAddressesPacket, 0);
        const std::span<int32_t> heights = StoredProfileAddresses();
        MarkPrescribedRows(StoredEquationTable(), heights);
        ProfileHeights(StoredEquationTable(), heights);
        formed.bandWidth = ProfileBandWidth(heights);
        heights[0] = 0;
        formed.heights.assign(heights.begin(), heights.end());
        EXPECT_TRUE(FormProfileAddresses(heights, formed.zeroRows));
        formed.addresses.assign(heights.begin(), heights.end());
        const std::span<int32_t> table = StoredEquationTable();
        formed.equations.assign(table.begin(), table.end());
        return formed;
    }

    // The full symmetric matrix of a profile array.
    static Dense expand(const std::vector<double>& profile, const std::vector<int32_t>& addresses) {
        const std::size_t neq = addresses.size() - 1;
        Dense full(neq, std::vector<double>(neq, 0.0));
        for (std::size_t m = 1; m <= neq; ++m) {
            const auto first = static_cast<std::size_t>(addresses[m - 1]);
            const auto last = static_cast<std::size_t>(addresses[m]);
            for (std::size_t p = first; p < last; ++p) {
                const std::size_t c = m + (p - first);
                full[m - 1][c - 1] = profile.at(p);
                full[c - 1][m - 1] = profile.at(p);
            }
        }
        return full;
    }

    test::ScriptedDialogs dialogs;

private:
    std::size_t startBlocks_ = 0;
};

// A store for runs of the analysis drivers: lists of several findings are written into the
// message file for the viewer.
class AnalysedModelStore : public ModelStore {
protected:
    void SetUp() override {
        ModelStore::SetUp();
        ASSERT_TRUE(MakeWorkFile(messageFile));
        Interface().MessageFile = messageFile.handle;
    }
    void TearDown() override {
        Interface().MessageFile = 0;
        DiscardWorkFile(messageFile);
        ModelStore::TearDown();
    }
    // The case whose loads are combined in the store, solved as the drivers solve it; its
    // error, which must be 0.
    static int32_t solveStoredCase() {
        MessageList list;
        MessageListInit(list);
        int32_t error = -1;
        SolveLoadSet(list, StoredProfileAddresses(), Document().equationCount, 1, error);
        MessageListFree(list);
        EXPECT_EQ(error, 0);
        return error;
    }
    WorkFile messageFile;
};

} // namespace ruv::test
