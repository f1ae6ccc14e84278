// Generation of the plane model from the span table, the general coefficients and the
// same-section flag, the generated loads of the uniform-loads mode and the normalised member
// loads, with span tables that are incomplete or inconsistent.
#include "analysis/BeamModel.h"

#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/ModelRecords.h"
#include "tests/analysis/SpanFixture.h"

#include <cmath>

namespace ruv {
namespace {

using test::putSpanTable;
using test::putTable;
using test::spanRows;
using test::table;

// Packed fields are passed on by value, never bound to a reference.
template <typename T> T value(T v) {
    return v;
}

// The tests share one pattern: they store input packets and set fields of the document, run one
// stage of the generation, and read the resulting packets back. Stages communicate through those
// stores, so a packet or field left by an earlier step stays in force for the later steps of the
// same test.
class BeamModel : public test::ModelTest {
protected:
    // Stores one material row that is zero except for the two moduli. Calculation method 1 reads
    // ec and method 2 reads ecm, so giving them different values shows which field was taken.
    static void putConcrete(double ec, double ecm) {
        MaterialRecord record{};
        record.allowableStress[1] = ec;
        record.limitState[2] = ecm;
        BoxPacketPut(&record, sizeof record, 1, MaterialRecord::ConcretePacket, 0);
    }
    // Reads the packet afresh on each call, so it shows what CheckSpans wrote back and not the
    // rows the test prepared. The row is 1-based and unchecked: it must lie between 1 and the
    // number of stored rows, the end support's row included.
    static SpanRecord span(int32_t row) {
        return table<SpanRecord>(SpanRecord::Packet)[static_cast<std::size_t>(row - 1)];
    }
};

TEST_F(BeamModel, ThreeSpansGiveNodesMembersSupportsAndProperties) {
    putSpanTable(spanRows({4.0, 5.0, 6.0}));
    // The calculation method is left at its preset value, under which the second modulus is the
    // one expected in the properties below.
    putConcrete(28000e6, 31447e6);
    Document().block.BeamUnitWeight = 25000.0;
    BuildModel();

    // The stored row count is checked apart from the vector's size, because the two can disagree:
    // a later test claims 50 rows for a packet whose bytes hold two.
    int32_t count = 0;
    const auto nodes = table<NodeRecord>(NodeRecord::Packet, &count);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(count, 4);
    // Running sums of the spans: 0, 0 + 4, 4 + 5 and 9 + 6. These whole numbers are exact in a
    // double, so the coordinates can be compared without a tolerance.
    const double z[] = {0.0, 4.0, 9.0, 15.0};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(value(nodes[i].code), i + 1);
        EXPECT_EQ(value(nodes[i].y), 0.0);
        EXPECT_EQ(value(nodes[i].z), z[i]);
    }

    const auto restraints = table<NodeRestraint>(NodeRestraint::Packet, &count);
    ASSERT_EQ(restraints.size(), 4u);
    EXPECT_EQ(count, 4);
    // With ordinary supports both translations are fixed and the rotation is free, at the end
    // supports as well as at the inner ones.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(value(restraints[i].nodeCode), i + 1);
        EXPECT_EQ(value(restraints[i].dofY), 1);
        EXPECT_EQ(value(restraints[i].dofZ), 1);
        EXPECT_EQ(value(restraints[i].dofXX), 0);
    }

    const auto springs = table<SpringRecord>(SpringRecord::Packet, &count);
    ASSERT_EQ(springs.size(), 4u);
    EXPECT_EQ(count, 4);
    const auto constants = table<SpringConstants>(SpringConstants::Packet, &count);
    ASSERT_EQ(constants.size(), 4u);
    EXPECT_EQ(count, 4);
    // A node gets a spring and a row of constants even when the stiffness is zero. The spring
    // finds its constants through linearCode, so both tables must be numbered alike.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(value(springs[i].code), i + 1);
        EXPECT_EQ(value(springs[i].nodeCode), i + 1);
        EXPECT_EQ(value(springs[i].springClass), 1);
        EXPECT_EQ(value(springs[i].linearCode), i + 1);
        EXPECT_EQ(value(springs[i].nonLinearCode), 0);
        EXPECT_EQ(value(constants[i].code), i + 1);
        EXPECT_EQ(value(constants[i].ky), 0.0);
        EXPECT_EQ(value(constants[i].kz), 0.0);
        EXPECT_EQ(value(constants[i].kxx), 0.0);
    }

    const auto members = table<MemberRecord>(MemberRecord::Packet, &count);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(count, 3);
    // Member i runs from node i to node i + 1, which is why three members need four nodes. Its
    // linearCode names the properties row with the same number.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(value(members[i].code), i + 1);
        EXPECT_EQ(value(members[i].nodeO), i + 1);
        EXPECT_EQ(value(members[i].nodeX), i + 2);
        EXPECT_EQ(value(members[i].memberClass), 1);
        EXPECT_EQ(value(members[i].order), 1);
        EXPECT_EQ(value(members[i].linearCode), i + 1);
        EXPECT_EQ(value(members[i].nonLinearCode), 0);
    }

    // 0.3 x 0.5 rectangles: A = b h, J = b h^3 / 12; limit states take Ecm.
    const auto props = table<MemberProps>(MemberProps::Packet, &count);
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(count, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(value(props[i].code), i + 1);
        EXPECT_NEAR(value(props[i].area), 0.15, 1e-12);
        // 0.5 cubed is 0.125, so J is 0.3 · 0.125 / 12 = 0.003125. Area and inertia are computed
        // from the section and allowed a rounding error, whereas the elastic modulus is copied and
        // must match exactly.
        EXPECT_NEAR(value(props[i].inertia), 0.3 * 0.125 / 12, 1e-12);
        EXPECT_EQ(value(props[i].shearFactor), 0.0);
        EXPECT_EQ(value(props[i].elasticModulus), 31447e6);
        // The shear modulus follows the modulus chosen by the method: 0.4375 · 31447e6 =
        // 13758.0625e6.
        EXPECT_DOUBLE_EQ(value(props[i].shearModulus), 0.4375 * 31447e6);
        EXPECT_EQ(value(props[i].specificWeight), 25000.0);
        EXPECT_EQ(value(props[i].creep), 0.0);
    }
}

TEST_F(BeamModel, ModulusFollowsTheCalculationMethod) {
    putSpanTable(spanRows({5.0}));
    struct Case {
        int32_t method;
        bool material;
        double e;
    };
    // Method 3 has no modulus in the concrete row and a missing row has none either; both must
    // give 0. As these cases follow ones that stored 31447e6, a value kept from the previous pass
    // would be noticed.
    const Case cases[] = {{1, true, 28000e6}, {2, true, 31447e6}, {3, true, 0.0}, {2, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.material) {
            putConcrete(28000e6, 31447e6);
        } else {
            // The packet written by the previous case is still stored, so it has to be deleted for
            // this case to run without a material.
            BoxPacketDelete(MaterialRecord::ConcretePacket);
        }
        Document().block.CalcMethod = c.method;
        BuildModel();
        const auto props = table<MemberProps>(MemberProps::Packet);
        ASSERT_EQ(props.size(), 1u);
        EXPECT_EQ(value(props[0].elasticModulus), c.e);
        EXPECT_EQ(value(props[0].shearModulus), 0.4375 * c.e);
    }
}

// Row i of the old restraints and spring constants belongs to support i of the new model.
TEST_F(BeamModel, SupportChoicesSurviveByRowPosition) {
    // Three old restraint rows but only two old rows of constants meet a new model of five
    // supports, so each table has to be carried over and extended by its own length.
    putTable(std::vector<NodeRestraint>{{1, 1, 1, 0}, {2, 2, 0, 1}, {3, 1, 1, 2}},
             NodeRestraint::Packet);
    putTable(std::vector<SpringConstants>{{1, 0, 0, 0}, {2, 1.0, 2.0, 5e7}},
             SpringConstants::Packet);
    auto rows = spanRows({4.0, 4.0, 4.0, 4.0});
    // Supports 1 and 2 get the same word but end differently. Support 1 had y fixed (1), which is
    // released to 0; support 2 had y prescribed (2), which is a choice of its own and is kept.
    rows[0].support = test::supportWord(SpanRecord::SupportFree);
    rows[1].support = test::supportWord(SpanRecord::SupportFree);
    // A beam as support still counts as a support: row 4 is new and is expected with y fixed, like
    // the ordinary one in row 5.
    rows[3].support = test::supportWord(SpanRecord::SupportBeam);
    putSpanTable(rows);
    BuildModel();

    const auto restraints = table<NodeRestraint>(NodeRestraint::Packet);
    ASSERT_EQ(restraints.size(), 5u);
    struct Expected {
        int32_t y, z, xx;
    };
    // Row 1: no support, free. Row 2: no support, but prescribed before. Row 3: rotation
    // code kept. Rows 4 and 5 are new. The axial DOF is fixed everywhere.
    const Expected expected[] = {{0, 1, 0}, {2, 1, 1}, {1, 1, 2}, {1, 1, 0}, {1, 1, 0}};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(value(restraints[i].nodeCode), i + 1);
        EXPECT_EQ(value(restraints[i].dofY), expected[i].y);
        EXPECT_EQ(value(restraints[i].dofZ), expected[i].z);
        EXPECT_EQ(value(restraints[i].dofXX), expected[i].xx);
    }

    // Row 2 keeps its three constants, while rows 3 to 5 have no predecessor. Row 3 is checked for
    // a zero stiffness and row 5 for its code.
    const auto constants = table<SpringConstants>(SpringConstants::Packet);
    ASSERT_EQ(constants.size(), 5u);
    EXPECT_EQ(value(constants[1].ky), 1.0);
    EXPECT_EQ(value(constants[1].kz), 2.0);
    EXPECT_EQ(value(constants[1].kxx), 5e7);
    EXPECT_EQ(value(constants[2].kxx), 0.0);
    EXPECT_EQ(value(constants[4].code), 5);

    // Removing spans drops the rows beyond the new supports.
    putSpanTable(spanRows({4.0}));
    BuildModel();
    EXPECT_EQ(table<NodeRestraint>(NodeRestraint::Packet).size(), 2u);
    // The stiffness of support 2 has now passed through two rebuilds, one that lengthened the
    // table and one that shortened it.
    EXPECT_EQ(value(table<SpringConstants>(SpringConstants::Packet)[1].kxx), 5e7);
}

TEST_F(BeamModel, PropertiesEnteredByHandStayWhenNotAutomatic) {
    // The single row has code 7 and there are two members, so renumbering the row, adding one for
    // the second member or recomputing a value would each show.
    const std::vector<MemberProps> byHand = {{7, 0.2, 0.004, 1.2, 3e10, 1e10, 24000, 0.5}};
    putTable(byHand, MemberProps::Packet);
    Document().block.AutoMemberProps = 0;
    putSpanTable(spanRows({4.0, 5.0}));
    BuildModel();
    const auto props = table<MemberProps>(MemberProps::Packet);
    ASSERT_EQ(props.size(), 1u);
    // Comparing the bytes covers the whole row at once, its code included. The switch holds back
    // the properties only: the two members are still generated.
    EXPECT_EQ(std::memcmp(props.data(), byHand.data(), sizeof(MemberProps)), 0);
    EXPECT_EQ(table<MemberRecord>(MemberRecord::Packet).size(), 2u);
}

// No spans, or a table whose count its bytes cannot hold, leaves the model as it was.
TEST_F(BeamModel, UnusableSpanTablesLeaveTheModelAlone) {
    // The second node stands at z = 7, a position that the spans 4 and 5 used below would not
    // produce, so a rebuilt table cannot pass for the old one.
    const std::vector<NodeRecord> old = {{1, 0, 0}, {2, 0, 7}};
    putTable(old, NodeRecord::Packet);
    BuildModel(); // no span table
    EXPECT_EQ(table<NodeRecord>(NodeRecord::Packet).size(), 2u);

    auto rows = spanRows({4.0, 5.0});
    // The bytes of three good rows are present but the count is 0. The count decides, so this is a
    // table without spans.
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)), 0,
                 SpanRecord::Packet, 0);
    UpdateAfterInput();
    EXPECT_EQ(table<NodeRecord>(NodeRecord::Packet).size(), 2u);

    // Two rows stored (one span and its end support) but more spans claimed.
    for (int32_t claimed : {2, 3, 1000}) {
        SCOPED_TRACE(claimed);
        // The count is in spans, and n spans need n + 1 rows because of the end support. A claim
        // of 2 is therefore the closest failing case: it needs three rows and two are stored.
        BoxPacketPut(rows.data(), static_cast<int32_t>(2 * sizeof(SpanRecord)), claimed,
                     SpanRecord::Packet, 0);
        UpdateAfterInput();
        EXPECT_EQ(std::memcmp(table<NodeRecord>(NodeRecord::Packet).data(), old.data(),
                              old.size() * sizeof(NodeRecord)),
                  0);
        // No member table may appear either: the span table has to be rejected before any part of
        // the model is written, or old nodes would be combined with new members.
        EXPECT_FALSE(test::present(MemberRecord::Packet));
    }
}

// Lengths go into the model as they stand (the input check reports them); a span whose
// section has no outline gives a member without properties instead of ending the program.
TEST_F(BeamModel, DoubtfulSpansStillGiveAModel) {
    auto rows = spanRows({4.0, 0.0, -1.0, 3.0});
    // Two ways to have no outline: an entirely blank section, and a rectangle whose type code has
    // been changed while its other data stay.
    rows[1].section = SectionRecord{};
    rows[2].section.SectionType = 1103;
    putSpanTable(rows);
    Document().block.CalcMethod = 1;
    putConcrete(28000e6, 0);
    BuildModel();

    const auto nodes = table<NodeRecord>(NodeRecord::Packet);
    ASSERT_EQ(nodes.size(), 5u);
    // The coordinates are plain running sums, 0, 4, 4 + 0 = 4, 4 - 1 = 3 and 3 + 3 = 6, so they
    // need not increase along the beam.
    EXPECT_EQ(value(nodes[2].z), 4.0);
    EXPECT_EQ(value(nodes[3].z), 3.0);
    EXPECT_EQ(value(nodes[4].z), 6.0);
    const auto props = table<MemberProps>(MemberProps::Packet);
    ASSERT_EQ(props.size(), 4u);
    EXPECT_EQ(value(props[1].area), 0.0);
    EXPECT_EQ(value(props[1].inertia), 0.0);
    EXPECT_EQ(value(props[2].area), 0.0);
    EXPECT_EQ(value(props[2].inertia), 0.0);
    // The modulus comes from the material and not from the section, so it is filled in even where
    // the area is 0. The next check shows that the faulty spans do not affect the good one after
    // them.
    EXPECT_EQ(value(props[2].elasticModulus), 28000e6);
    EXPECT_NEAR(value(props[3].area), 0.15, 1e-12);
}

TEST_F(BeamModel, GeneralCoefficientsGoToEverySpanAndSupport) {
    // A lone span takes the value of an end span, 11. With four spans the inner two take 14.
    putSpanTable(spanRows({5.0}));
    CheckSpans();
    EXPECT_EQ(value(span(1).guardCoefficient), 11.0);

    putSpanTable(spanRows({4.0, 4.0, 4.0, 4.0}));
    CheckSpans();
    const double guard[] = {11.0, 14.0, 14.0, 11.0};
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(value(span(i).guardCoefficient), guard[i - 1]) << i;
    }
    // The reduction coefficient belongs to supports, so four spans have five rows to fill, the
    // last being the end support's.
    for (int32_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(value(span(i).reductionCoefficient), 0.15) << i;
    }

    // With both switches off nothing is filled in: the entered 20 and 0.3 stay, and so does the 0
    // of span 2, which is not taken as a request for the general value.
    auto rows = spanRows({4.0, 4.0});
    rows[0].guardCoefficient = 20.0;
    rows[2].reductionCoefficient = 0.3;
    putSpanTable(rows);
    Document().block.GuardCoeffAssigned = 0;
    Document().block.ReductionCoeffAssigned = 0;
    CheckSpans();
    EXPECT_EQ(value(span(1).guardCoefficient), 20.0);
    EXPECT_EQ(value(span(2).guardCoefficient), 0.0);
    EXPECT_EQ(value(span(3).reductionCoefficient), 0.3);
}

TEST_F(BeamModel, SameSectionFlagIgnoresLetterCase) {
    auto rows = spanRows({4.0, 4.0, 4.0});
    rows[1].section = test::rectangle(0.3, 0.5, u"r30X50");
    putSpanTable(rows);
    CheckSpans();
    EXPECT_EQ(Document().sameSectionFlag, 1);

    // The dimensions are still those of the other spans and only the name differs, so the flag is
    // decided by the names and not by the geometry.
    rows[2].section = test::rectangle(0.3, 0.5, u"R30x60");
    putSpanTable(rows);
    CheckSpans();
    EXPECT_EQ(Document().sameSectionFlag, 0);

    // A name filling all 64 units has no end, so it matches nothing, not even itself.
    auto full = spanRows({4.0});
    for (auto& unit : full[0].section.name) {
        unit = u'A';
    }
    putSpanTable(full);
    CheckSpans();
    EXPECT_EQ(Document().sameSectionFlag, 0);

    // Without spans the flag is left alone.
    Document().sameSectionFlag = 1;
    // The flag was set to 1 first because the previous check left it at 0, and a wrongful reset to
    // 0 would then go unnoticed.
    BoxPacketDelete(SpanRecord::Packet);
    CheckSpans();
    EXPECT_EQ(Document().sameSectionFlag, 1);
}

TEST_F(BeamModel, UniformLoadsGenerateTheTwoConditions) {
    DocumentBlock& settings = Document().block;
    settings.UniformLoadsAssigned = 1;
    settings.UniformPermanentLoad = 10000.0;
    settings.UniformVariableLoad = 5000.0;
    putSpanTable(spanRows({4.0, 5.0, 6.0}));
    // Tables that the generated conditions must not inherit: the condition table 4111, member
    // loads of conditions 3 and 8 (2321003, 2321008), and others that this mode does not write.
    // The last digits of the seven-digit numbers are the condition.
    const int32_t stale[] = {4111,    4130,    4131,    2301003, 2302001,
                             2321003, 2321008, 2401002, 2402008, 2421001};
    // The contents do not matter, since the test asks only whether the packets are still present.
    const char bytes[40] = {};
    for (int32_t id : stale) {
        BoxPacketPut(bytes, sizeof bytes, 1, id, 0);
    }

    // This one call has to build the members, generate the loads and then normalise them, in that
    // order: the normalisation takes the lengths from the model.
    UpdateAfterInput();

    for (int32_t id : stale) {
        EXPECT_FALSE(test::present(id)) << id;
    }
    // The self-weight acts in condition 1 alone. Condition 2 still gets a row, with ratio 0, and
    // not an absent table.
    const auto weight = table<AccelerationRatioRow>(2301001);
    ASSERT_EQ(weight.size(), 1u);
    EXPECT_EQ(value(weight[0].ratioY), 1.0);
    EXPECT_EQ(value(weight[0].ratioZ), 0.0);
    const auto none = table<AccelerationRatioRow>(2301002);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(value(none[0].ratioY), 0.0);

    const double lengths[] = {4.0, 5.0, 6.0};
    for (int32_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        int32_t count = 0;
        const auto loads = table<MemberLoadRow>(2321000 + k, &count);
        ASSERT_EQ(loads.size(), 3u);
        EXPECT_EQ(count, 3);
        const double q = k == 1 ? 10000.0 : 5000.0;
        for (int32_t m = 0; m < 3; ++m) {
            EXPECT_EQ(value(loads[m].memberCode), m + 1);
            EXPECT_EQ(value(loads[m].reference), 2);
            EXPECT_EQ(value(loads[m].direction), 2);
            // Type 2 is a uniform load and mode 1 spreads it over the whole member. For this pair
            // the normalisation fills in z2 from the member's length and q2 from q1, which gives
            // the values below although 4111 has been deleted.
            EXPECT_EQ(value(loads[m].type), 2);
            EXPECT_EQ(value(loads[m].mode), 1);
            EXPECT_EQ(value(loads[m].z1), 0.0);
            EXPECT_EQ(value(loads[m].z2), lengths[m]); // after the normalisation
            EXPECT_EQ(value(loads[m].q1), q);
            EXPECT_EQ(value(loads[m].q2), q);
        }
    }

    // Before the normalisation the generated rows have z2 = q2 = 0.
    GeneraCAR_DEL();
    const auto raw = table<MemberLoadRow>(2321001);
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(value(raw[2].z2), 0.0);
    EXPECT_EQ(value(raw[2].q2), 0.0);
}

// Generation deletes tables entered by the user, so it needs both switches: the mode on and the
// loads entered. Either one alone must leave the tables in place.
TEST_F(BeamModel, LoadTablesStayUntilTheUniformLoadsAreEntered) {
    const char bytes[40] = {};
    BoxPacketPut(bytes, sizeof bytes, 1, 2302001, 0);
    BoxPacketPut(bytes, sizeof bytes, 1, 4111, 0);
    putSpanTable(spanRows({4.0}));
    GeneraCAR_DEL(); // mode on, loads not entered
    EXPECT_TRUE(test::present(2302001));
    Document().block.UniformLoads = 0;
    Document().block.UniformLoadsAssigned = 1;
    GeneraCAR_DEL(); // loads entered, mode off
    EXPECT_TRUE(test::present(2302001));
    EXPECT_TRUE(test::present(4111));
}

// Member loads entered per condition: each kind of row, rows whose member is missing or
// has no length, and a row count that claims more rows than the packet holds.
TEST_F(BeamModel, MemberLoadsAreNormalisedByTypeAndMode) {
    // With the mode off the number of conditions comes from the condition table. The rows go into
    // condition 2, so a pass that stopped after the first condition would fail.
    Document().block.UniformLoads = 0;
    const std::vector<LoadConditionRecord> conditions(2, LoadConditionRecord{});
    putTable(conditions, LoadConditionRecord::Packet);
    // Nodes 2 and 3 coincide, which gives member 10 a length of 5 and member 20 a length of 0. The
    // codes 10 and 20 differ from the row positions, so members must be found by code.
    putTable(std::vector<NodeRecord>{{1, 0, 0}, {2, 0, 5}, {3, 0, 5}}, NodeRecord::Packet);
    putTable(std::vector<MemberRecord>{{10, 1, 2, 1, 1, 1, 0}, {20, 2, 3, 1, 1, 2, 0}},
             MemberRecord::Packet);

    struct Case {
        MemberLoadRow in;
        MemberLoadRow out;
    };
    // Fields run member, reference, direction, type, mode, z1, z2, q1, q2. In the second case,
    // load over the whole member, the range 1 to 3 becomes 0 to 5, the member's length, and q2
    // becomes 5 by copying q1. A linear load (type 3) keeps its own q2 of 6, and type 4 is left
    // untouched.
    const Case cases[] = {
        {{10, 2, 2, 1, 2, 1.0, 3.0, 5.0, 6.0}, {10, 2, 2, 1, 0, 1.0, 0.0, 5.0, 0.0}},
        {{10, 2, 2, 2, 1, 1.0, 3.0, 5.0, 6.0}, {10, 2, 2, 2, 1, 0.0, 5.0, 5.0, 5.0}},
        {{10, 2, 2, 2, 2, 1.0, 3.0, 5.0, 6.0}, {10, 2, 2, 2, 2, 1.0, 3.0, 5.0, 5.0}},
        {{10, 2, 2, 2, 3, 1.0, 3.0, 5.0, 6.0}, {10, 2, 2, 2, 3, 1.0, 3.0, 5.0, 5.0}},
        {{10, 2, 2, 3, 1, 1.0, 3.0, 5.0, 6.0}, {10, 2, 2, 3, 1, 0.0, 5.0, 5.0, 6.0}},
        {{10, 2, 2, 3, 3, 1.0, 3.0, 5.0, 6.0}, {10, 2, 2, 3, 3, 1.0, 3.0, 5.0, 6.0}},
        {{10, 2, 4, 4, 1, 1.0, 3.0, 5.0, 6.0}, {10, 2, 4, 4, 1, 1.0, 3.0, 5.0, 6.0}},
        {{99, 2, 2, 2, 1, 1.0, 3.0, 5.0, 6.0}, {99, 2, 2, 2, 1, 1.0, 3.0, 5.0, 6.0}}, // no member
        {{20, 2, 2, 2, 1, 1.0, 3.0, 5.0, 6.0}, {20, 2, 2, 2, 1, 1.0, 3.0, 5.0, 6.0}}, // length 0
    };
    // The cases share one table, so a row that is skipped must neither end the pass nor disturb
    // its neighbours.
    std::vector<MemberLoadRow> rows;
    for (const Case& c : cases) {
        rows.push_back(c.in);
    }
    putTable(rows, 2321002);
    FixBarLoads();
    const auto fixed = table<MemberLoadRow>(2321002);
    ASSERT_EQ(fixed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::memcmp(&fixed[i], &cases[i].out, sizeof(MemberLoadRow)), 0)
            << "row " << i + 1;
    }
}

TEST_F(BeamModel, MemberLoadTablesAreReadOnlyAsFarAsTheirBytes) {
    Document().block.UniformLoads = 0;
    // Twelve conditions claimed: only the eight a job can have are normalised, none stops.
    const char conditionBytes[256] = {};
    BoxPacketPut(conditionBytes, sizeof conditionBytes, 12, LoadConditionRecord::Packet, 0);
    putTable(std::vector<NodeRecord>{{1, 0, 0}, {2, 0, 4}}, NodeRecord::Packet);
    putTable(std::vector<MemberRecord>{{1, 1, 2, 1, 1, 1, 0}}, MemberRecord::Packet);

    // Uniform loads over the whole member with z2 and q2 still 0, so a normalised row is
    // recognised by z2 = 4 and q2 = 7.
    const std::vector<MemberLoadRow> rows(2, MemberLoadRow{1, 2, 2, 2, 1, 0, 0, 7.0, 0});
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(MemberLoadRow)), 50,
                 2321008, 0);
    // The ninth condition has an honest count and valid rows, so only the limit of eight
    // conditions can keep it from being changed.
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(MemberLoadRow)), 2, 2321009,
                 0);
    FixBarLoads();
    const auto fixed = table<MemberLoadRow>(2321008);
    ASSERT_EQ(fixed.size(), 2u);
    // The second row is the last one the bytes hold, and it is normalised. An excessive count is
    // thus cut down to the stored rows here, whereas a span table with such a count is rejected as
    // a whole.
    EXPECT_EQ(value(fixed[1].z2), 4.0);
    EXPECT_EQ(value(fixed[1].q2), 7.0);
    EXPECT_EQ(value(table<MemberLoadRow>(2321009)[1].z2), 0.0);
}

} // namespace
} // namespace ruv
