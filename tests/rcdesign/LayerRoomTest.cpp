// The room of a layer on small hand-built bar lists: records side by side, nested, lapping,
// within a hairpin, and with a leg down a web at a beam end.
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarRecord.h"
#include "model/ModelTables.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/DetailingRules.h"
#include "rcdesign/StationNeed.h"

#include <cmath>
#include <vector>

namespace ruv {
namespace {

using test::Flanged;

// A top bar of design group `group` over span 1 from `from` to `to`, 16 mm; a leg down at its
// start when `leg` is not 0.
RebarRecord TopBar(int32_t group, double from, double to, int32_t bars, double leg = 0.0) {
    RebarRecord r{};
    r.designGroup = group;
    r.designSpan = 1;
    r.barCount = bars;
    r.diameter = 0.016;
    r.positionCodes = barcodes::TopStartStart;
    r.transverseReferenceSpan = r.longitudinalReferenceSpan = 1;
    r.verticalDistance = 0.03;
    r.longitudinalDistance = from;
    r.startAnchorage = r.endAnchorage = 0.5;
    if (leg > 0.0) {
        r.shape = 2;
        r.dimensionCount = 3;
        r.vertexCount = 4;
        r.dimensions[0] = leg;
        r.dimensions[1] = to - from;
    } else {
        r.shape = 1;
        r.dimensionCount = 1;
        r.vertexCount = 2;
        r.dimensions[0] = to - from;
    }
    return r;
}

// The record `by` lower than it stands.
RebarRecord Lowered(RebarRecord r, double by) {
    r.verticalDistance += by;
    return r;
}

struct RoomCase {
    const char* name;
    SectionRecord section;
    std::vector<RebarRecord> records;
    std::vector<int32_t> rooms; // LayerRoom of each record, in order
};

class LayerRoomOf : public test::DesignTest {};

// One 5 m span; a 0.30 m face holds 7 bars of 16 mm at 36 mm centres between the covers.
TEST_F(LayerRoomOf, SmallHandBuiltLayers) {
    const SectionRecord rectangle = test::Rectangle(0.3, 0.5);
    const SectionRecord tee = Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12);
    const std::vector<RoomCase> cases = {
        // Side by side for their whole length: the face less the other's bars.
        {"two records alike", rectangle, {TopBar(1, 0.5, 4.5, 3), TopBar(2, 0.5, 4.5, 2)}, {5, 4}},
        // The whole-span record beside two that do not meet: the fuller of the two limits it.
        {"three records on a rectangle",
         rectangle,
         {TopBar(1, 0.5, 4.5, 3), TopBar(2, 0.6, 2.0, 2), TopBar(2, 3.0, 4.4, 3)},
         {4, 4, 4}},
        // End to end over 0.6 m: laid in lap pairs, three pairs and two bars without a partner
        // in the middle where one bar a slot would leave four.
        {"a lap pair", rectangle, {TopBar(2, 0.2, 2.8, 3), TopBar(3, 2.2, 4.8, 3)}, {5, 5}},
        // The same a step of 15 mm apart in height: too near to stand one over the other,
        // too far apart to touch as a pair. One layer, one bar a slot.
        {"a lap a step apart",
         rectangle,
         {TopBar(2, 0.2, 2.8, 3), Lowered(TopBar(3, 2.2, 4.8, 3), 0.015)},
         {4, 4}},
        // Lying wholly within the hairpin, it laps nothing: one bar a slot.
        {"a record within a hairpin",
         rectangle,
         {TopBar(3, 0.2, 4.8, 2), TopBar(2, 1.5, 3.5, 2)},
         {5, 5}},
        // The flange of a T holds 19 and more; a bar whose leg runs down the web keeps to the
        // web's 7 slots.
        {"a straight bar over a T", tee, {TopBar(2, 0.5, 4.5, 2)}, {19}},
        {"a leg at the beam end of a T", tee, {TopBar(1, -0.12, 4.5, 2, 0.40)}, {7}},
        // A 0.25 m web holds 6 bars (0.19 m between the covers); the flange's 17 slots about
        // its axis would leave it 5: the web's own slots come first, the flange adds its own.
        {"a leg down the web of a narrower T",
         Flanged(SectionRecord::TypeT, 0.65, 0.5, 0.25, 0.12),
         {TopBar(1, -0.12, 4.5, 2, 0.40)},
         {6}},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        test::DesignBeam beam = test::UniformDesignBeam({5.0}, 2);
        beam.sections = {c.section};
        analyse(beam);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<RebarRecord> records = c.records;
        const auto n = static_cast<int32_t>(records.size());
        ArmGeometryBends(records.data(), n);
        LayerMap map;
        BuildLayerMap(records.data(), n, map);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(LayerRoom(map, records.data(), i + 1), c.rooms[static_cast<std::size_t>(i)])
                << "record " << i + 1;
        }
        // Counts the room allows are placed apart: the pitch between bars of one layer, or in
        // contact where they lap.
        PlaceLayerBars(records.data(), n);
        std::vector<LayerTrim> trims;
        SeparateLayerBars(records.data(), n, map, trims);
        EXPECT_TRUE(trims.empty());
        const auto alongside = [&](const RebarRecord& p, const RebarRecord& q) {
            return p.placedZ[0] < q.placedZ[q.pointCount - 1] &&
                   q.placedZ[0] < p.placedZ[p.pointCount - 1];
        };
        for (int32_t a = 0; a < n; ++a) {
            for (int32_t b = a + 1; b < n; ++b) {
                if (!alongside(records[a], records[b])) {
                    continue;
                }
                for (int32_t i = 0; i < records[a].barCount; ++i) {
                    for (int32_t j = 0; j < records[b].barCount; ++j) {
                        EXPECT_GE(std::fabs(records[a].transversePositions[i] -
                                            records[b].transversePositions[j]),
                                  0.016 - 1e-9)
                            << a + 1 << "/" << b + 1;
                    }
                }
            }
        }
    }
}

// The station where a record's layer is fullest beside it is named, with the place.
TEST_F(LayerRoomOf, TheFullStationIsWhereTheMostBarsStandTogether) {
    test::DesignBeam beam = test::UniformDesignBeam({5.0}, 2);
    analyse(beam);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<RebarRecord> records = {TopBar(1, 0.5, 4.5, 3), TopBar(2, 0.6, 2.0, 2),
                                        TopBar(2, 3.0, 4.4, 3)};
    ArmGeometryBends(records.data(), 3);
    LayerMap map;
    BuildLayerMap(records.data(), 3, map);
    const LayerTrim t = TrimOf(map, records.data(), 1, 4);
    EXPECT_EQ(t.span, 1);
    double z = 0.0;
    GetStationZ(z, t.span, t.station);
    EXPECT_GE(z, 3.0); // beside the record of 3 bars
    EXPECT_LE(z, 4.4);
    EXPECT_EQ(t.needed, 3);
    EXPECT_EQ(t.fits, 4);
    EXPECT_EQ(t.face, face::Top);
    // The layer is full there by the record of 3 bars beside it; at 1 m by that of 2.
    const int32_t full = (t.span - 1) * 81 + t.station - 1;
    EXPECT_EQ(RecordBeside(map, records.data(), 1, full), 3);
    EXPECT_EQ(RecordBeside(map, records.data(), 1, 16), 2); // z = 1.0 m
    EXPECT_EQ(RecordBeside(map, records.data(), 3, full), 1);
}

// A record whose own leg keeps it to the web of a T is full by itself, not by the straight
// bars beside it in the flange; a record with the layer to itself has no record beside it.
TEST_F(LayerRoomOf, TheRecordBesideIsNamedOnlyWhereItsBarsTakeTheRoom) {
    test::DesignBeam beam = test::UniformDesignBeam({5.0}, 2);
    beam.sections = {Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12)};
    analyse(beam);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<RebarRecord> records = {TopBar(1, -0.12, 4.5, 7, 0.40), TopBar(2, 0.5, 4.5, 6)};
    ArmGeometryBends(records.data(), 2);
    LayerMap map;
    BuildLayerMap(records.data(), 2, map);
    ASSERT_EQ(LayerRoom(map, records.data(), 1), 7); // the web's slots
    EXPECT_EQ(RecordBeside(map, records.data(), 1, 40), 0);
    EXPECT_EQ(RecordBeside(map, records.data(), 2, 40), 1);
    std::vector<RebarRecord> one = {TopBar(2, 0.5, 4.5, 19)};
    ArmGeometryBends(one.data(), 1);
    BuildLayerMap(one.data(), 1, map);
    EXPECT_EQ(RecordBeside(map, one.data(), 1, 40), 0);
}

// What a layer finding is held to: the bars one layer of a face holds (the flange of a T at
// the top, its web at the bottom), and the fewest bars of that layer a station's moment asks
// for, two at least.
TEST_F(LayerRoomOf, OneLayerOfAFaceAndTheBarsAStationNeeds) {
    struct Case {
        const char* name;
        SectionRecord section;
        int32_t face;
        double diameter;
        double moment; // hogging for the top face, sagging for the bottom, N m
        int32_t holds, needs;
    };
    const SectionRecord rectangle = test::Rectangle(0.3, 0.5);
    const SectionRecord tee = Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12);
    const Case cases[] = {
        // (0.30 - 2 x 0.03) / 36 mm: 6.7 pitches, 7 bars; a station without moment needs two.
        {"a rectangle without moment", rectangle, face::Top, 0.016, 0.0, 7, 2},
        // One 16 mm bar resists some 35 kN m at d = 0.47 m: 60 kN m asks for two, 80 for three.
        {"a rectangle's bottom, 60 kN m", rectangle, face::Bottom, 0.016, 60e3, 7, 2},
        {"a rectangle's bottom, 80 kN m", rectangle, face::Bottom, 0.016, 80e3, 7, 3},
        {"a rectangle's top, 80 kN m", rectangle, face::Top, 0.016, 80e3, 7, 3},
        // 20 mm bars at 40 mm: 6 pitches, 7 bars; not even 19 resist 2 MN m.
        {"a rectangle, 2 MN m", rectangle, face::Bottom, 0.020, 2e6, 7, RebarRecord::MaxBars + 1},
        // (0.80 - 0.06) / 36 mm: 20.6 pitches on the flange, the web's 7 below.
        {"a T's flange", tee, face::Top, 0.016, 80e3, 21, 3},
        {"a T's web", tee, face::Bottom, 0.016, 80e3, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        test::DesignBeam beam = test::UniformDesignBeam({5.0}, 2);
        beam.sections = {c.section};
        beam.barCover = 0.03;
        analyse(beam);
        ASSERT_FALSE(HasFatalFailure());
        StationCheck check{};
        (c.face == face::Top ? check.momentMin : check.momentMax) =
            c.face == face::Top ? -c.moment : c.moment;
        EXPECT_EQ(OneLayerHolds(1, 41, c.face, c.diameter), c.holds);
        EXPECT_EQ(BarsStationNeeds(check, 1, 41, c.face, c.diameter), c.needs);
    }
}

} // namespace
} // namespace ruv
