// Look-ups on the model tables: rows of codes, member lengths, station abscissae and the
// bar-design parameters, with missing packets and packets shorter than their row count.
#include "model/ModelTables.h"

#include "analysis/BeamModel.h"
#include "core/records/ModelRecords.h"
#include "model/ModelScope.h"
#include "tests/analysis/SpanFixture.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ruv {
namespace {

using test::putTable;
using test::spanRows;

class ModelTables : public test::ModelTest {
protected:
    // The beam of 4, 5 and 6 m: nodes at Z = 0, 4, 9, 15.
    void threeSpans() {
        test::putSpanTable(spanRows({4.0, 5.0, 6.0}));
        BuildModel();
    }
};

TEST_F(ModelTables, FindRowGivesTheFirstRowOfACode) {
    putTable(std::vector<NodeRecord>{{5, 0, 0}, {7, 0, 1}, {7, 0, 2}}, NodeRecord::Packet);
    EXPECT_EQ(FindNodeRow(5), 1);
    EXPECT_EQ(FindNodeRow(7), 2);
    EXPECT_EQ(FindNodeRow(8), 0);
    EXPECT_EQ(FindRow2221(1), 0); // absent packet

    threeSpans();
    EXPECT_EQ(FindRow2103(4), 4);
    EXPECT_EQ(FindRow2201(2), 2);
    EXPECT_EQ(FindRow2202(3), 3);
    EXPECT_EQ(FindRow2221(3), 3);
    EXPECT_EQ(FindRow2222(1), 1);
    EXPECT_EQ(FindRow2221(4), 0);

    // Rows claimed beyond the packet's bytes are not searched.
    const std::vector<MemberRecord> members = {{1, 1, 2, 1, 1, 1, 0}, {2, 2, 3, 1, 1, 2, 0}};
    BoxPacketPut(members.data(), sizeof(MemberRecord), 2, MemberRecord::Packet, 0);
    EXPECT_EQ(FindRow2221(1), 1);
    EXPECT_EQ(FindRow2221(2), 0);
}

// Inside a model scope the rows come from an index of the table made once: the plain search's
// rows for dense codes, sparse ones, repeated ones and the extremes of the code range.
TEST_F(ModelTables, KeptNodeRowsAreThoseOfThePlainSearch) {
    constexpr int32_t Low = std::numeric_limits<int32_t>::min();
    constexpr int32_t High = std::numeric_limits<int32_t>::max();
    const std::vector<std::vector<int32_t>> tables = {
        {}, {1, 2, 3, 4, 5}, {5, 7, 7, 6}, {3, 1, 1000000, -3}, {Low, High, 0, Low}, {9}};
    for (const std::vector<int32_t>& codes : tables) {
        std::vector<NodeRecord> nodes;
        for (const int32_t code : codes) {
            nodes.push_back({code, 0.0, static_cast<double>(nodes.size())});
        }
        putTable(nodes, NodeRecord::Packet);
        std::vector<int32_t> asked = {Low, High, 0, -1, 1, 2, 6, 8, 10, 999999, 1000001};
        for (const int32_t code : codes) {
            asked.push_back(code);
        }
        std::vector<int32_t> plain;
        for (const int32_t code : asked) {
            plain.push_back(FindNodeRow(code));
        }
        const ModelScope scope;
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (std::size_t i = 0; i < asked.size(); ++i) {
                EXPECT_EQ(FindNodeRow(asked[i]), plain[i]) << asked[i];
            }
        }
    }
}

TEST_F(ModelTables, StationAbscissaeOfAMember) {
    threeSpans();
    double z = 0;
    GetStationZ(z, 2, 1);
    EXPECT_DOUBLE_EQ(z, 4.001);
    GetStationZ(z, 2, 41);
    EXPECT_DOUBLE_EQ(z, 6.5);
    GetStationZ(z, 2, 81);
    EXPECT_DOUBLE_EQ(z, 8.999);
    GetStationZ(z, 3, 21); // 9 + 20 x 6 / 80
    EXPECT_DOUBLE_EQ(z, 10.5);

    EXPECT_FATAL_STOP(GetStationZ(z, 2, 0), "GetStationZ");
    EXPECT_FATAL_STOP(GetStationZ(z, 2, 82), "GetStationZ");
    EXPECT_FATAL_STOP(GetStationZ(z, 0, 1), "GetStationZ");
    EXPECT_FATAL_STOP(GetStationZ(z, 4, 1), "GetStationZ"); // no node row 5
}

TEST_F(ModelTables, ClampedAbscissaStaysInsideTheMember) {
    threeSpans();
    struct Case {
        double distance;
        double z;
    };
    const Case cases[] = {{-1.0, 4.001}, {0.0, 4.001}, {2.0, 6.0}, {5.0, 8.999}, {10.0, 8.999}};
    for (const Case& c : cases) {
        double z = 0;
        ClampStationZ(z, 2, c.distance);
        EXPECT_DOUBLE_EQ(z, c.z) << c.distance;
    }
    double z = 0;
    EXPECT_FATAL_STOP(ClampStationZ(z, 4, 1.0), "ClampStationZ");
}

TEST_F(ModelTables, MemberLengthAndItsFlag) {
    putTable(std::vector<NodeRecord>{{1, 0, 0}, {2, 3, 4}, {3, 3, 4}}, NodeRecord::Packet);
    putTable(std::vector<MemberRecord>{{1, 1, 2, 1, 1, 1, 0},
                                       {2, 2, 3, 1, 1, 2, 0},
                                       {3, 2, 9, 1, 1, 3, 0}},
             MemberRecord::Packet);
    double length = -1;
    int32_t flag = -1;
    GetAstaLength(length, 1, flag); // sqrt(3^2 + 4^2)
    EXPECT_DOUBLE_EQ(length, 5.0);
    EXPECT_EQ(flag, 0);

    GetAstaLength(length, 2, flag); // coincident nodes
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(flag, 1);

    for (int32_t row : {3, 0, 4}) { // missing node, rows outside the table
        length = -1;
        GetAstaLength(length, row, flag);
        EXPECT_EQ(flag, 1) << row;
        EXPECT_EQ(length, -1.0) << row;
    }

    putTable(std::vector<NodeRecord>{{1, 0, 0}, {2, 0, INFINITY}}, NodeRecord::Packet);
    GetAstaLength(length, 1, flag);
    EXPECT_EQ(flag, 1);
}

TEST_F(ModelTables, EquallySpacedAbscissae) {
    std::array<double, 81> a{};
    StationAbscissae(a, 8.0, 81);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[40], 4.0);
    EXPECT_EQ(a[80], 8.0);
    EXPECT_DOUBLE_EQ(a[1], 0.1);

    // A step that is not exact in binary still ends exactly at L.
    StationAbscissae(a, 0.7, 81);
    EXPECT_EQ(a[80], 0.7);
    EXPECT_NEAR(a[79], 0.7 * 79 / 80, 1e-15);

    std::array<double, 2> two{9, 9};
    StationAbscissae(two, 3.5, 2);
    EXPECT_EQ(two[0], 0.0);
    EXPECT_EQ(two[1], 3.5);

    EXPECT_FATAL_STOP(StationAbscissae(two, 1.0, 3), "StationAbscissae");
}

TEST_F(ModelTables, BarDesignParameters) {
    RebarDesignParams params;
    std::memset(&params, 0x5A, sizeof params);
    GetPAM(params);
    const RebarDesignParams zero{};
    EXPECT_EQ(std::memcmp(&params, &zero, sizeof params), 0);

    RebarDesignParams stored{};
    stored.topBars = RebarDesignParams::BarsPassing;
    stored.topDiameter = 0.016;
    stored.maxStirrupSpacing = 0.25;
    BoxPacketPut(&stored, sizeof stored, 1, RebarDesignParams::Packet, 0);
    GetPAM(params);
    EXPECT_EQ(std::memcmp(&params, &stored, sizeof params), 0);

    // A short packet gives its bytes and zeros after them.
    BoxPacketPut(&stored, 24, 1, RebarDesignParams::Packet, 0);
    GetPAM(params);
    const double spacing = params.maxStirrupSpacing;
    const int32_t top = params.topBars;
    EXPECT_EQ(spacing, 0.0);
    EXPECT_EQ(top, RebarDesignParams::BarsPassing);
}

} // namespace
} // namespace ruv
