// The section, structure and result drawings on analysed jobs and on packets that do not fit
// their layouts: entity counts, symbol sizes and places, and the cases that draw nothing.
#include "analysis/ResultBlocks.h"
#include "core/records/ModelRecords.h"
#include "drawing/Drawings.h"
#include "tests/drawing/DrawingFixture.h"

#include <cmath>
#include <numbers>

namespace ruv {
namespace {

using drawfile::Entity;
using drawfile::EntityKind;
using test::DrawingJob;
using test::DrawingTest;

int count(const std::vector<Entity>& entities, EntityKind kind) {
    return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                          [&](const Entity& e) { return e.kind == kind; }));
}

template <class Row> void putRows(const std::vector<Row>& rows) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                 static_cast<int32_t>(rows.size()), Row::Packet, 0);
}

DrawingJob plainJob() {
    DrawingJob fixture = test::DrawingJobs().front();
    fixture.job.guardMoments = 0;
    fixture.checks = false;
    return fixture;
}

using Pages = DrawingTest;

TEST_F(Pages, NothingIsDrawnBeforeTheModelExists) {
    for (int32_t kind : {103, 116, 120, 121, 123, 200200, 200300, 200500}) {
        EXPECT_EQ(draw(kind), std::string(12, '\0')) << kind;
    }
}

TEST_F(Pages, StructureOfThreeNodesFiveMetresApart) {
    analyse(plainJob());
    const std::vector<Entity> all = entities(116);
    // Node 1: a cross of half-size 0.015 u, u = 10 / 3, and its number.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].kind, EntityKind::Line);
    EXPECT_NEAR(all[0].x, -0.05, 1e-15);
    EXPECT_NEAR(all[0].tail.front().x, 0.1, 1e-15);
    EXPECT_EQ(all[2].kind, EntityKind::Text);
    EXPECT_EQ(all[2].alignment, 1);
    // The chain of node abscissae, last: at (0, Y1 - 1) with 5 and 5.
    const Entity& chain = all.back();
    ASSERT_EQ(chain.kind, EntityKind::Dimension);
    EXPECT_EQ(chain.x, 0.0);
    EXPECT_EQ(chain.y, -1.0);
    ASSERT_EQ(chain.tail.size(), 3u);
    EXPECT_EQ(chain.tail[1].x, 5.0);
    EXPECT_EQ(chain.tail[2].x, 10.0);
    // Every restraint symbol lies on or under its node.
    for (const Entity& e : all) {
        if (e.kind == EntityKind::Polyline) {
            for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
                EXPECT_LE(p.y, 1e-12);
            }
        }
    }
}

TEST_F(Pages, RestraintAndSpringSymbols) {
    putRows<NodeRecord>({{1, 0.0, 0.0}, {2, 0.0, 5.0}, {3, 0.0, 10.0}, {4, 0.0, 15.0}});
    // 1 hinge, 2 fixed end, 3 rotation held only, 4 free.
    putRows<NodeRestraint>({{1, 1, 1, 0}, {2, 1, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 0}});
    const std::vector<Entity> restraints = entities(116); // no members: nodes, restraints, chain
    const std::vector<Entity> symbols(restraints.begin() + 12, restraints.end() - 1);
    // Hinge: 4 lines and the half circle; fixed end: 2 lines; sliding: 4 lines; free: none.
    ASSERT_EQ(symbols.size(), 5u + 2u + 4u);
    EXPECT_EQ(count(symbols, EntityKind::Polyline), 1);
    const double a = 0.025 * 15.0 / 4;
    EXPECT_NEAR(symbols[5].tail.front().y, -2.8 * a, 1e-12); // the fixed end's post
    EXPECT_EQ(symbols[5].x, 5.0);

    putRows<SpringRecord>({{1, 1, 1, 1, 0}, {2, 2, 1, 2, 0}});
    putRows<SpringConstants>({{1, 0.0, 0.0, 0.0}, {2, 0.0, 0.0, 1.0e6}});
    const std::vector<Entity> springs = entities(116);
    // Only the spring of non-zero KXX: a line, the arc, a line.
    EXPECT_EQ(springs.size(), restraints.size() + 3);
}

TEST_F(Pages, MomentEnvelopeWithoutChecksOrGuardMoments) {
    analyse(plainJob());
    const std::vector<Entity> all = entities(123);
    // Per member and block (301, 302): two end lines and a polyline; then nodes and bars.
    const int members = 2;
    const int nodes = 3;
    ASSERT_EQ(static_cast<int>(all.size()), members * 2 * 3 + nodes * 3 + members * 2);
    EXPECT_EQ(count(all, EntityKind::Polyline), members * 2);
    // Positive moments (mid-span) lie below the axis, the hogging moment at the middle support
    // above it.
    const std::vector<drawfile::Vector2> maxima = drawfile::AbsolutePoints(all[2 * 3 + 2]);
    ASSERT_EQ(maxima.size(), 81u);
    EXPECT_LT(maxima[40].y, 0.0);
    const std::vector<drawfile::Vector2> minima = drawfile::AbsolutePoints(all[2]);
    EXPECT_GT(minima[80].y, 0.0);
}

TEST_F(Pages, UserCombinationsDrawOneDeformedBlockAndTwoForceBlocks) {
    DrawingJob fixture = test::DrawingJobs()[1];
    fixture.checks = false;
    analyse(fixture);
    Interface().currentCombination = 1;
    const std::vector<Entity> structure = entities(116);
    const int nodes = 4;
    const int members = 3;
    const int structureOnly = nodes * 3 + members * 2;
    // Deformed: node crosses (2 lines per node) and one polyline per member, once.
    EXPECT_EQ(static_cast<int>(entities(200200).size()), structureOnly + nodes * 2 + members);
    EXPECT_EQ(static_cast<int>(entities(200300).size()), structureOnly + 2 * members * 3);
    EXPECT_EQ(static_cast<int>(entities(200500).size()), structureOnly + 2 * members * 3);
    (void)structure;
}

TEST_F(Pages, GuardMomentsOfTheFlaggedMembersOnly) {
    analyse(plainJob());
    const std::size_t without = entities(123).size();
    // Member 1 flagged with a diagram of 1000 N m at every station, member 2 not.
    std::vector<std::byte> block(2 * 4 + 2 * 81 * 8);
    const int32_t flags[2] = {1, 0};
    std::memcpy(block.data(), flags, sizeof flags);
    for (int32_t k = 0; k < 2 * 81; ++k) {
        const double value = 1000.0;
        std::memcpy(block.data() + 8 + 8 * k, &value, sizeof value);
    }
    BoxPacketPut(block.data(), static_cast<int32_t>(block.size()), 2, 10201501, 0);
    EXPECT_EQ(entities(123).size(), without); // the option is off
    Document().block.GuardMoments = 1;
    const std::vector<Entity> all = entities(123);
    ASSERT_EQ(all.size(), without + 3);
    const Entity& guard = all[2];
    ASSERT_EQ(guard.kind, EntityKind::Polyline);
    EXPECT_EQ(guard.colour, 25);
    // Offsets (0, -cM m): a positive guard moment lies below the axis.
    EXPECT_DOUBLE_EQ(guard.y, -Document().block.MomentScale * 1000.0);
    // A block cut short of member 1's diagram draws nothing.
    block.resize(8 + 80 * 8);
    BoxPacketPut(block.data(), static_cast<int32_t>(block.size()), 2, 10201501, 0);
    EXPECT_EQ(entities(123).size(), without);
}

TEST_F(Pages, ScaleZeroDrawsOnTheAxis) {
    analyse(plainJob());
    Document().block.MomentScale = 0.0;
    for (const Entity& e : entities(123)) {
        if (e.kind == EntityKind::Polyline) {
            for (const drawfile::Vector2& p : drawfile::AbsolutePoints(e)) {
                EXPECT_EQ(p.y, 0.0);
            }
        }
    }
}

TEST_F(Pages, PacketsThatDoNotFitDrawWhatFits) {
    DrawingJob fixture = test::DrawingJobs().front();
    analyse(fixture);
    const std::size_t shear = entities(121).size();
    const std::size_t moment = entities(123).size();
    // The check records of the first member only: its resisting curves alone.
    {
        int32_t size = 0, members = 0, extra = 0;
        const std::byte* data = BoxPacketControl(size, members, StationCheck::Packet, extra);
        std::vector<std::byte> first(data, data + 81 * sizeof(StationCheck) + 17);
        BoxPacketPut(first.data(), static_cast<int32_t>(first.size()), members,
                     StationCheck::Packet, 0);
    }
    EXPECT_EQ(entities(121).size(), shear - 2 * 3);
    // An envelope block of an odd size: the members it holds whole.
    {
        const std::span<double> values = StoredResultValues(10201302);
        std::vector<double> cut(values.begin(), values.begin() + 243 + 100);
        BoxPacketPut(cut.data(), static_cast<int32_t>(cut.size() * sizeof(double)), 0, 10201302, 0);
    }
    EXPECT_EQ(entities(123).size(), moment - 2 * 3 - 3);
    // A member whose end node is unknown is skipped everywhere.
    {
        int32_t size = 0, rows = 0, extra = 0;
        auto* data = BoxPacketControl(size, rows, MemberRecord::Packet, extra);
        MemberRecord second{};
        std::memcpy(&second, data + sizeof(MemberRecord), sizeof second);
        second.nodeX = 999;
        std::memcpy(data + sizeof(MemberRecord), &second, sizeof second);
    }
    EXPECT_EQ(count(entities(116), EntityKind::Text), 3 + 1);
}

TEST_F(Pages, SectionOfARectangleWithItsBars) {
    analyse(test::DrawingJobs().front());
    const double b = 0.15; // half the width of 0.3
    const double h = 0.5;
    const std::vector<Entity> all = entities(103);
    // Axes (3 lines and a letter each), five text lines, outline, two dimensions, five bars.
    ASSERT_EQ(all.size(), 8u + 5u + 1u + 2u + 5u);
    const double e = std::max(2 * b, h);
    const Entity& firstLine = all[8];
    ASSERT_EQ(firstLine.kind, EntityKind::Text);
    EXPECT_NEAR(firstLine.x, -0.8 * e, 1e-15);
    EXPECT_NEAR(firstLine.y, -1.4 * e - 0.08, 1e-15);
    EXPECT_EQ(firstLine.alignment, 3);
    EXPECT_EQ(firstLine.text, u"Nome sezione: R");
    EXPECT_EQ(all[12].text.substr(0, 4), u"As  ");
    const Entity& width = all[14];
    const Entity& height = all[15];
    ASSERT_EQ(width.kind, EntityKind::Dimension);
    EXPECT_NEAR(width.x, -b, 1e-15);
    EXPECT_NEAR(width.y, (2 * b + h) / 4, 1e-15);
    EXPECT_NEAR(width.tail.back().x, 2 * b, 1e-15);
    EXPECT_NEAR(height.x, (2 * b + h) / 4 + b, 1e-15);
    EXPECT_NEAR(height.y, -h, 1e-15);
    EXPECT_NEAR(height.angle, std::numbers::pi / 2, 1e-15);
    // Every bar inside the outline, at its own place across the section.
    for (std::size_t i = 16; i < all.size(); ++i) {
        ASSERT_EQ(all[i].kind, EntityKind::Point);
        EXPECT_GT(all[i].x, -b);
        EXPECT_LT(all[i].x, b);
        EXPECT_GT(all[i].y, -h);
        EXPECT_LT(all[i].y, 0.0);
    }
    EXPECT_NE(all[16].x, all[17].x);
}

TEST_F(Pages, SectionOutsideItsRangesOrWithoutAShapeDrawsNothing) {
    analyse(test::DrawingJobs().front());
    for (const auto& [span, station] : {std::pair{0, 41}, {3, 41}, {1, 0}, {1, 82}}) {
        Interface().currentSpan = span;
        Interface().currentStation = station;
        EXPECT_EQ(draw(103), std::string(12, '\0')) << span << " " << station;
    }
    int32_t spans = 0, size = 0, extra = 0;
    auto* rows = BoxPacketControl(size, spans, SpanRecord::Packet, extra);
    SpanRecord first{};
    std::memcpy(&first, rows, sizeof first);
    first.section.SectionType = 0;
    std::memcpy(rows, &first, sizeof first);
    Interface().currentSpan = 1;
    Interface().currentStation = 41;
    EXPECT_EQ(draw(103), std::string(12, '\0'));
}

} // namespace
} // namespace ruv
