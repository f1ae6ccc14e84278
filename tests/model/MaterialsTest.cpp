// Concrete and steel: the strength classes, the derived limit-state and allowable-stress
// values against their formulas and textbook values, and the class-choice list.
#include "model/Materials.h"

#include "core/FileMemory.h"
#include "core/InputDescriptorWords.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "platform/posix/BlockAllocator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

// Strengths and stresses are held in Pa, so the tests multiply by this on the way in and divide by
// it where a check reads more easily in MPa.
constexpr double MPa = 1e6;

// Gives each test an empty packet store and a document block at its defaults, so a law or class
// index set by one test cannot reach the next.
class Materials : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        // The checks lean on these defaults: with no law set by the test, concrete uses law 101
        // and GetMatArmSLU reports steel law 401.
        DocumentBlockDefaults(Document().block);
        BoxPacketListInit(TheStore());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }

    // Stores a record holding just the limit-state block; the rest of the record, allowable
    // stresses included, is zero. Putting again under the same id replaces the earlier record,
    // which is how a test changes a single coefficient and reads the result anew.
    static void putLimitState(int32_t packetId, const LimitStateValues& values) {
        MaterialRecord record{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            record.limitState[i] = values[i];
        }
        BoxPacketPut(&record, sizeof record, 1, packetId, 0);
    }
    // The counterpart for the allowable-stress block. It shares the packet ids with putLimitState,
    // so for one material the later of the two calls wins and the other block reads as zero.
    static void putAllowable(int32_t packetId, const MatTA& values) {
        MaterialRecord record{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            record.allowableStress[i] = values[i];
        }
        BoxPacketPut(&record, sizeof record, 1, packetId, 0);
    }
    // The working concrete array of a class, through the stored block as the pages do it.
    static ConcreteSLU concreteOfClass(int32_t classIndex, double typedRck = 0.0) {
        LimitStateValues block{};
        // The typed strength must be in place before InitMatCls, because class 0 derives fck from
        // it: 61 MPa typed gives 50.63 MPa. For a listed class the value is overwritten.
        block[concrete::Rck] = typedRck;
        InitMatCls(block, classIndex);
        putLimitState(MaterialRecord::ConcretePacket, block);
        ConcreteSLU slu{};
        // The result depends on the stored packet and on the ConcreteLaw of the document block, so
        // a test that wants another law sets it before calling this helper.
        GetMatClsSLU(slu);
        return slu;
    }

    test::ScriptedDialogs dialogs;
};

// Index, caption text and Rck (MPa) of every class of the list.
TEST_F(Materials, ConcreteClassesGiveTheirCubeStrengthAndCaption) {
    struct Case {
        int32_t index;
        const char16_t* caption;
        double rck;
    };
    const Case cases[] = {
        {1, u"C8/10", 10},     {2, u"C12/15", 15},  {3, u"C16/20", 20},  {4, u"C20/25", 25},
        {5, u"C25/30", 30},    {6, u"C28/35", 35},  {7, u"C30/37", 37},  {8, u"C32/40", 40},
        {9, u"C35/45", 45},    {10, u"C40/50", 50}, {11, u"C45/55", 55}, {12, u"C50/60", 60},
        {13, u"C55/67", 67},   {14, u"C60/75", 75}, {15, u"C70/85", 85}, {16, u"C80/95", 95},
        {17, u"C90/105", 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LimitStateValues block{};
        InitMatCls(block, c.index);
        EXPECT_DOUBLE_EQ(block[concrete::Rck], c.rck * MPa);
        // fck comes from the cube strength and not from the first number of the name: C25/30 gives
        // 0.83 * 30 = 24.9 MPa, not 25.
        EXPECT_DOUBLE_EQ(block[concrete::Fck], 0.83 * c.rck * MPa);
        // Class indices count from 1 while the table counts from 0, hence the minus one; index 0
        // is kept for a typed strength and has no caption here.
        const std::u16string* text =
            StringTableText(ConcreteClasses[static_cast<std::size_t>(c.index - 1)].captionId);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.caption);
    }
}

TEST_F(Materials, ConcreteClassOutsideTheListGivesZeroAndIndexZeroKeepsTheTypedRck) {
    // 18 is the first index after the 17 classes and -1 the first below the typed-strength index
    // 0. The preset 30 MPa shows that a bad index clears the strength and does not merely leave it
    // alone.
    for (int32_t index : {-1, 18, 1000}) {
        LimitStateValues block{};
        block[concrete::Rck] = 30 * MPa;
        InitMatCls(block, index);
        EXPECT_EQ(block[concrete::Rck], 0.0) << index;
        EXPECT_EQ(block[concrete::Fck], 0.0) << index;
    }
    LimitStateValues block{};
    block[concrete::Rck] = 33 * MPa;
    block[4] = 7.0; // untouched indices stay as they were
    block[12] = 9.0;
    InitMatCls(block, 0);
    EXPECT_DOUBLE_EQ(block[concrete::Rck], 33 * MPa);
    EXPECT_DOUBLE_EQ(block[concrete::Fck], 0.83 * 33 * MPa);
    EXPECT_EQ(block[4], 7.0);
    EXPECT_EQ(block[12], 9.0);
}

TEST_F(Materials, C25Over30WithDefaultSettings) {
    const ConcreteSLU c = concreteOfClass(5);
    const double fck = 24.9 * MPa;
    EXPECT_DOUBLE_EQ(c[concrete::Rck], 30 * MPa);
    EXPECT_NEAR(c[concrete::Fck], fck, 1e-6);
    // Ecm = 22000 (fcm / 10)^0.3 MPa with fcm = fck + 8 MPa: about 31447 MPa.
    EXPECT_NEAR(c[concrete::Ecm], 22000 * std::pow(32.9 / 10, 0.3) * MPa, 1.0);
    EXPECT_NEAR(c[concrete::Ecm] / MPa, 31447, 1.0);
    EXPECT_EQ(c[concrete::GammaC], 1.5);
    EXPECT_EQ(c[concrete::EpsC2], -0.002);
    EXPECT_EQ(c[concrete::EpsCu2], -0.0035);
    EXPECT_EQ(c[concrete::EpsC3], -0.00175);
    EXPECT_EQ(c[concrete::EpsCu3], -0.0035);
    EXPECT_EQ(c[concrete::Exponent], 2.0);
    // Compression is negative, so the design strength carries a minus sign: 0.85 * 24.9 / 1.5 =
    // 14.11 MPa.
    EXPECT_NEAR(c[concrete::Fcd] / MPa, -0.85 * 24.9 / 1.5, 1e-9);
    EXPECT_NEAR(c[concrete::Fcd] / MPa, -14.11, 0.005);
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 0.30 * std::pow(24.9, 2.0 / 3.0), 1e-9);
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 2.558, 0.0005);
    // The good-bond value is 1.575 * fctm / gammaC = 1.575 * 2.558 / 1.5 = 2.686 MPa, and poor
    // bond takes 0.7 of it, 1.880 MPa.
    EXPECT_NEAR(c[concrete::FbdGood] / MPa, 2.686, 0.0005);
    EXPECT_NEAR(c[concrete::FbdPoor] / MPa, 1.880, 0.0005);
    // Default law 101: the parabola-rectangle strains.
    EXPECT_EQ(c[concrete::EpsPeak], -0.002);
    EXPECT_EQ(c[concrete::EpsUltimate], -0.0035);
    EXPECT_EQ(c[concrete::EpsC2Again], -0.002);
    EXPECT_EQ(c[concrete::MaxTensileStrain], 0.05);
    EXPECT_EQ(c[concrete::AnchorageCoefficient], 1.0);
}

TEST_F(Materials, HighStrengthClassesTakeTheStrainFormulas) {
    // C50/60 (fck 49.8 MPa) still has the constant strains.
    ConcreteSLU c = concreteOfClass(12);
    EXPECT_EQ(c[concrete::EpsC2], -0.002);
    EXPECT_EQ(c[concrete::EpsCu2], -0.0035);
    EXPECT_EQ(c[concrete::Exponent], 2.0);

    // C55/67: fck 55.61 MPa.
    c = concreteOfClass(13);
    EXPECT_NEAR(c[concrete::Fck] / MPa, 55.61, 1e-9);
    // The strains are held to five decimals, so they can be compared exactly: for the ultimate
    // strain 2.6 + 35 * 0.3439^4 = 3.0896 per mille becomes 0.00309. The exponent below is not
    // rounded and needs a tolerance.
    EXPECT_EQ(c[concrete::EpsC2], -0.00221);
    EXPECT_EQ(c[concrete::EpsCu2], -0.00309);
    EXPECT_EQ(c[concrete::EpsCu3], -0.00309);
    EXPECT_EQ(c[concrete::EpsC3], -0.00183);
    EXPECT_NEAR(c[concrete::Exponent], 1.4 + 23.4 * std::pow((90 - 55.61) / 100, 4), 1e-12);
    EXPECT_NEAR(c[concrete::Exponent], 1.727, 0.0005);
    // Above 60 MPa cube strength fctm = 2.12 ln(1 + fcm / 10).
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 2.12 * std::log(1 + (55.61 + 8) / 10), 1e-9);

    // C90/105: fck 87.15 MPa, fctm held at its 75 MPa value, like C80/95 (fck 78.85).
    c = concreteOfClass(17);
    EXPECT_NEAR(c[concrete::Fck] / MPa, 87.15, 1e-9);
    EXPECT_EQ(c[concrete::EpsC2], -0.00258);
    EXPECT_EQ(c[concrete::EpsCu2], -0.0026);
    EXPECT_EQ(c[concrete::EpsC3], -0.00226);
    EXPECT_NEAR(c[concrete::Exponent], 1.400, 0.0005);
    // 83 is the held strength of 75 MPa plus the 8 MPa that turn fck into fcm; without the hold
    // the logarithm would take 87.15 + 8 = 95.15.
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 2.12 * std::log(1 + 83.0 / 10), 1e-9);
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 4.728, 0.0005);
    const double fctm90 = c[concrete::Fctm];
    // 78.85 MPa is also above 75, so both classes must reach the same tensile strength although
    // their fck differ.
    c = concreteOfClass(16);
    EXPECT_DOUBLE_EQ(c[concrete::Fctm], fctm90);
}

TEST_F(Materials, CubeStrengthJustAbove60MPaSwitchesExponentAndTensileStrength) {
    // 60.005 MPa still counts as 60: the exponent stays 2 and fctm follows the power law. The
    // changeover therefore has a small margin above 60 and is not a bare comparison with it.
    ConcreteSLU c = concreteOfClass(0, 60.005 * MPa);
    const double f = 0.83 * 60.005;
    EXPECT_EQ(c[concrete::Exponent], 2.0);
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 0.30 * std::pow(f, 2.0 / 3.0), 1e-9);

    // At 61 MPa both formulas have changed. With fck = 50.63 MPa the logarithm gives fctm of about
    // 4.083 MPa where the power law would give about 4.106, far enough apart for the tolerance to
    // tell them.
    c = concreteOfClass(0, 61 * MPa);
    const double g = 0.83 * 61;
    EXPECT_NEAR(c[concrete::Exponent], 1.4 + 23.4 * std::pow((90 - g) / 100, 4), 1e-12);
    EXPECT_NEAR(c[concrete::Fctm] / MPa, 2.12 * std::log(1 + (g + 8) / 10), 1e-9);
}

TEST_F(Materials, ConcreteLawChoosesTheUltimateStrains) {
    // Law 103 takes its peak strain from the C3 pair, while EpsC2Again keeps the C2 value whatever
    // the law. The two ultimate strains of this class are equal, so the peak is what tells the
    // pairs apart.
    Document().block.ConcreteLaw = 103;
    ConcreteSLU c = concreteOfClass(13);
    EXPECT_EQ(c[concrete::EpsPeak], -0.00183);
    EXPECT_EQ(c[concrete::EpsUltimate], -0.00309);
    EXPECT_EQ(c[concrete::EpsC2Again], -0.00221);

    // Law 102 shares the C2 peak strain with the default law 101.
    Document().block.ConcreteLaw = 102;
    c = concreteOfClass(13);
    EXPECT_EQ(c[concrete::EpsPeak], -0.00221);

    // An unknown law stops the program only when a concrete is stored; here the packet left by
    // concreteOfClass above is what makes the law matter.
    Document().block.ConcreteLaw = 104;
    ConcreteSLU unused{};
    EXPECT_FATAL_STOP(GetMatClsSLU(unused), "GetMatClsSLU");
}

TEST_F(Materials, ConcreteSafetyCoefficientZeroDividesByOne) {
    // The steps of concreteOfClass are written out because the coefficient has to be cleared after
    // InitMatCls has filled the block and before it is stored.
    LimitStateValues block{};
    InitMatCls(block, 5);
    block[concrete::GammaC] = 0.0;
    putLimitState(MaterialRecord::ConcretePacket, block);
    ConcreteSLU c{};
    GetMatClsSLU(c);
    // Dividing by 1 leaves 0.85 * 24.9 = 21.165 MPa, against 14.11 MPa with the usual 1.5; the
    // bond strength likewise stays at 1.575 * fctm.
    EXPECT_NEAR(c[concrete::Fcd], -0.85 * 24.9 * MPa, 1e-3);
    EXPECT_NEAR(c[concrete::FbdGood], 1.575 * c[concrete::Fctm], 1e-6);
}

TEST_F(Materials, MissingMaterialsGiveZeroArrays) {
    ConcreteSLU c;
    // The arrays start at 5.0 so that a zero afterwards proves the call wrote that entry, and not
    // that it was zero before.
    c.fill(5.0);
    GetMatClsSLU(c);
    for (double v : c) {
        EXPECT_EQ(v, 0.0);
    }
    SteelSLU s;
    s.fill(5.0);
    // 0 tells the caller that no steel is stored; with one stored the call returns the law in use.
    EXPECT_EQ(GetMatArmSLU(s), 0);
    for (double v : s) {
        EXPECT_EQ(v, 0.0);
    }
    MatTA ta;
    ta.fill(5.0);
    EXPECT_EQ(GetMatTA(ta, MaterialRecord::SteelPacket), 0);
    for (double v : ta) {
        EXPECT_EQ(v, 0.0);
    }
    // An absent material stops nothing, even with a law the arrays could not use.
    Document().block.ConcreteLaw = 0;
    Document().block.SteelLaw = 0;
    GetMatClsSLU(c);
    EXPECT_EQ(GetMatArmSLU(s), 0);
}

TEST_F(Materials, SteelClasses) {
    struct Case {
        int32_t index;
        double fyk, ftk, epsUk; // MPa
    };
    const Case cases[] = {{1, 450, 540, 0.025}, {2, 450, 540, 0.075}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LimitStateValues block{};
        // Entry 6 is none of those a steel class sets, so the 3.0 has to survive the call.
        block[6] = 3.0;
        InitMatArm(block, c.index);
        EXPECT_EQ(block[steel::Fyk], c.fyk * MPa);
        EXPECT_EQ(block[steel::Ftk], c.ftk * MPa);
        EXPECT_EQ(block[steel::Es], 2.0e11);
        EXPECT_EQ(block[steel::GammaS], 1.15);
        // The design strain is nine tenths of the ultimate one: 0.9 * 0.025 = 0.0225 for the first
        // class and 0.0675 for the second.
        EXPECT_DOUBLE_EQ(block[steel::EpsUd], 0.9 * c.epsUk);
        EXPECT_EQ(block[steel::EpsUk], c.epsUk);
        EXPECT_EQ(block[6], 3.0);
    }
    // List item 1 is B450A, item 2 B450C, whatever the order of their caption ids.
    EXPECT_EQ(*StringTableText(SteelClasses[0].captionId), u"B450A");
    EXPECT_EQ(*StringTableText(SteelClasses[1].captionId), u"B450C");

    // Index 0 stands for a steel outside the list. The ultimate strength and strains are still
    // filled in, with 0.05 as the ultimate strain and 0.9 * 0.05 = 0.045 as the design one.
    LimitStateValues user{};
    user[steel::Fyk] = 500 * MPa;
    InitMatArm(user, 0);
    EXPECT_DOUBLE_EQ(user[steel::Ftk], 540 * MPa);
    EXPECT_EQ(user[steel::EpsUk], 0.05);
    EXPECT_DOUBLE_EQ(user[steel::EpsUd], 0.045);

    // Unlike InitMatCls, which answers a bad index with zeros, the steel function stops the
    // program; 3 is the first index after the two classes.
    for (int32_t index : {-1, 3}) {
        LimitStateValues block{};
        EXPECT_FATAL_STOP(InitMatArm(block, index), "InitMatArm");
    }
}

TEST_F(Materials, SteelDesignValuesAndLawStrainLimit) {
    LimitStateValues block{};
    InitMatArm(block, 2);
    putLimitState(MaterialRecord::SteelPacket, block);
    SteelSLU s{};
    // The return value is the law number. Under 401 the strain limit is the full ultimate strain,
    // 0.075 for this class; under 402 below it is the design strain, 0.9 * 0.075 = 0.0675.
    EXPECT_EQ(GetMatArmSLU(s), 401);
    EXPECT_NEAR(s[steel::Fyd] / MPa, 391.304, 0.0005); // 450 / 1.15
    EXPECT_NEAR(s[steel::FtkDesign] / MPa, 540 / 1.15, 1e-9);
    EXPECT_EQ(s[steel::EpsLimit], 0.075);

    Document().block.SteelLaw = 402;
    EXPECT_EQ(GetMatArmSLU(s), 402);
    EXPECT_DOUBLE_EQ(s[steel::EpsLimit], 0.0675);

    Document().block.SteelLaw = 403;
    EXPECT_FATAL_STOP(GetMatArmSLU(s), "GetMatArmSLU");

    block[steel::GammaS] = 0.0;
    putLimitState(MaterialRecord::SteelPacket, block);
    // The law has to go back to a known one first, since 403 from the check above is still in the
    // document block and would stop the next call.
    Document().block.SteelLaw = 401;
    GetMatArmSLU(s);
    EXPECT_EQ(s[steel::Fyd], 450 * MPa);
}

TEST_F(Materials, ConcreteAllowableStresses) {
    MatTA stored{};
    stored[allowable::Strength] = 30 * MPa;
    stored[allowable::ElasticModulus] = 31220 * MPa;
    stored[allowable::Homogenisation] = 1.0;
    stored[allowable::CompressiveStress] = -9.75 * MPa;
    stored[allowable::TensileStress] = 2 * MPa; // never used for concrete
    stored[allowable::Spare] = 4.0;
    stored[9] = 77.0;
    putAllowable(MaterialRecord::ConcretePacket, stored);

    MatTA ta{};
    // The returned number is the id of the packet read, 5201 for concrete and 5202 for steel, or 0
    // when that material is absent.
    EXPECT_EQ(GetMatTA(ta, MaterialRecord::ConcretePacket), 5201);
    EXPECT_EQ(ta[allowable::Strength], 30 * MPa);
    EXPECT_EQ(ta[allowable::TensileStress], 0.0);
    EXPECT_EQ(ta[allowable::Spare], 4.0);
    // Strain is stress over elastic modulus and keeps the minus sign of compression, about
    // -0.000312. The percentage that follows is the same figure as a positive number, about
    // 0.0312.
    EXPECT_DOUBLE_EQ(ta[allowable::CompressiveStrain], -9.75 / 31220);
    EXPECT_DOUBLE_EQ(ta[allowable::ConcreteStrainPercent], 100 * 9.75 / 31220);
    // Textbook values for Rck 30 MPa: tau_c0 = 0.6 MPa, tau_c1 = 1.83 MPa.
    EXPECT_NEAR(ta[allowable::TauC0] / MPa, 0.6, 1e-12);
    EXPECT_NEAR(ta[allowable::TauC1] / MPa, 1.4 + 15.0 / 35, 1e-12);
    EXPECT_NEAR(ta[allowable::TauC1] / MPa, 1.83, 0.005);
    // The bond stresses are multiples of tau_c0: three times 0.6 MPa in good bond and twice 0.6
    // MPa in poor bond.
    EXPECT_NEAR(ta[allowable::BondGood] / MPa, 1.8, 1e-12);
    EXPECT_NEAR(ta[allowable::BondPoor] / MPa, 1.2, 1e-12);
}

TEST_F(Materials, SteelAllowableStressesAsThePagesStoreThem) {
    MatTA stored{};
    stored[allowable::Strength] = 450 * MPa;
    stored[allowable::Homogenisation] = 15;
    stored[allowable::TensileStress] = 255 * MPa;
    stored[allowable::TauC0] = 8.0; // derived places are rebuilt, not copied
    putAllowable(MaterialRecord::SteelPacket, stored);

    MatTA ta{};
    EXPECT_EQ(GetMatTA(ta, MaterialRecord::SteelPacket), 5202);
    // E stored as 0 counts as 1.0, so the "strain" is the stress itself.
    EXPECT_EQ(ta[allowable::SteelTensileStrain], 255 * MPa);
    EXPECT_EQ(ta[allowable::CompressiveStrain], 0.0);
    EXPECT_EQ(ta[allowable::TensileStress], 255 * MPa);
    // Places 8 to 11 stay empty for steel, even though a value was stored at TauC0.
    for (int32_t i = 8; i < 12; ++i) {
        EXPECT_EQ(ta[static_cast<std::size_t>(i)], 0.0) << i;
    }

    stored[allowable::ElasticModulus] = 2.0e11;
    putAllowable(MaterialRecord::SteelPacket, stored);
    GetMatTA(ta, MaterialRecord::SteelPacket);
    // With a real modulus the entry becomes a true strain: 255 / 200000 = 0.001275.
    EXPECT_DOUBLE_EQ(ta[allowable::SteelTensileStrain], 255e6 / 2.0e11);

    // The id itself is refused: a missing concrete or steel would give 0 and not a stop.
    EXPECT_FATAL_STOP(GetMatTA(ta, 5001), "GetMatTA");
}

TEST_F(Materials, RecordCopyNeverReadsPastAShortPacket) {
    MaterialRecord record{};
    record.name[0] = u'X';
    record.allowableStress[0] = 30 * MPa;
    // This value lies beyond the 300 bytes stored below, so finding it in the copy would mean that
    // the read ran past the packet.
    record.limitState[25] = 9.0;
    BoxPacketPut(&record, 300, 1, MaterialRecord::ConcretePacket, 0); // cut inside the block

    MaterialRecord copy;
    // The pattern separates cleared bytes from untouched ones. Entry 4 of the allowable stresses
    // is zero in the source too, so without it the check on that entry would prove nothing.
    std::memset(&copy, 0xAB, sizeof copy);
    GetMatRecord(copy, MaterialRecord::ConcretePacket);
    // Packed fields are copied out before the checks bind references to them.
    const char16_t firstUnit = copy.name[0];
    const double rck = copy.allowableStress[0];
    const double cutValue = copy.allowableStress[4];
    const double lastValue = copy.limitState[25];
    EXPECT_EQ(firstUnit, u'X');
    EXPECT_EQ(rck, 30 * MPa);
    EXPECT_EQ(cutValue, 0.0); // offset 300 onwards is zero
    EXPECT_EQ(lastValue, 0.0);

    // No steel packet is stored, so the whole record has to be overwritten with zeros, leaving no
    // byte of the pattern.
    std::memset(&copy, 0xAB, sizeof copy);
    GetMatRecord(copy, MaterialRecord::SteelPacket);
    const MaterialRecord zero{};
    EXPECT_EQ(std::memcmp(&copy, &zero, sizeof copy), 0);
}

// Plays the user choosing item (1-based) in the list's row buffer.
std::function<void(InputDescriptor&)> choose(int32_t item) {
    // The item is captured by value because the returned function is queued and runs later, inside
    // the dialog, when the argument is gone.
    return [item](InputDescriptor& d) {
        auto* row = reinterpret_cast<int32_t*>(BlockAddress(d[64]));
        // The buffer has one number per list item. Each is written, so a tick shown for the
        // earlier choice is cleared, and item 0 matches no row and leaves nothing ticked.
        for (int32_t i = 0; i < d[68]; ++i) {
            row[i] = i + 1 == item ? 1 : 0;
        }
    };
}

// The class lists as the user meets them: the classes offered by name under the list's
// caption, and the class chosen by its name is the class of that name.
TEST_F(Materials, ClassListsOfferEachClassByItsName) {
    std::vector<std::string> names;
    std::string caption;
    // Edits and results are queued before the call that opens the dialog. This edit only reads the
    // list, and the result 2 queued after it cancels, so no class is chosen while the names are
    // collected.
    dialogs.dialogEdits.push_back([&](InputDescriptor& d) {
        caption = LoadAnsiString(d[inputword::CaptionId]);
        for (int32_t item = 1; item <= d[inputword::ItemCount]; ++item) {
            names.push_back(test::CaptionText(d, item));
        }
    });
    dialogs.dialogResults.push_back(2);
    InputClassRes(ElementKindConcrete);
    EXPECT_EQ(caption, "CLASSE DI RESISTENZA CALCESTRUZZO");
    EXPECT_EQ(names,
              (std::vector<std::string>{"C8/10", "C12/15", "C16/20", "C20/25", "C25/30", "C28/35",
                                        "C30/37", "C32/40", "C35/45", "C40/50", "C45/55", "C50/60",
                                        "C55/67", "C60/75", "C70/85", "C80/95", "C90/105"}));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The item is looked up by its caption at the moment the dialog is open, so the check ties
        // the visible name to the class obtained and not to a position assumed by the test.
        dialogs.dialogEdits.push_back(
            [&name](InputDescriptor& d) { choose(test::ItemCaptioned(d, name))(d); });
        dialogs.dialogResults.push_back(1);
        EXPECT_EQ(InputClassRes(ElementKindConcrete), 1);
        // The cube strength is the second number of the name.
        LimitStateValues block{};
        InitMatCls(block, Document().block.ConcreteClassIndex);
        // The text after the slash is the expected strength: "C28/35" gives 35 MPa.
        EXPECT_DOUBLE_EQ(block[concrete::Rck], std::stod(name.substr(name.find('/') + 1)) * MPa);
    }

    // Steel: B450A is the class of the lower ultimate strain; each help line names its class.
    const struct {
        const char* name;
        double epsUk;
    } steels[] = {{"B450A", 0.025}, {"B450C", 0.075}};
    for (const auto& grade : steels) {
        SCOPED_TRACE(grade.name);
        std::string help;
        dialogs.dialogEdits.push_back([&](InputDescriptor& d) {
            caption = LoadAnsiString(d[inputword::CaptionId]);
            EXPECT_EQ(d[inputword::ItemCount], 2);
            const int32_t item = test::ItemCaptioned(d, grade.name);
            help = test::HelpText(d, item);
            choose(item)(d);
        });
        dialogs.dialogResults.push_back(1);
        EXPECT_EQ(InputClassRes(ElementKindSteel), 1);
        EXPECT_EQ(caption, "CLASSE DI RESISTENZA ACCIAIO PER ARMATURE");
        EXPECT_NE(help.find(std::string("Acciaio per cemento armato ") + grade.name),
                  std::string::npos)
            << help;
        LimitStateValues block{};
        InitMatArm(block, Document().block.SteelClassIndex);
        EXPECT_EQ(block[steel::EpsUk], grade.epsUk);
    }

    InputDescriptor d{};
    // A kind that has no class list stops while the descriptor is being filled, before a dialog is
    // opened.
    EXPECT_FATAL_STOP(InputClassRes_Mask(d, 300203), "InputClassRes_Mask");
}

TEST_F(Materials, ClassChoiceConfirmedTakesTheChosenItem) {
    // The list's rows are allocated for the dialog; comparing the number of live blocks before and
    // after shows that they are released.
    const std::size_t blocks = posix::LiveBlockCount();
    Document().block.ConcreteClassIndex = 5;
    dialogs.dialogEdits.push_back(choose(9));
    dialogs.dialogResults.push_back(1);
    EXPECT_EQ(InputClassRes(ElementKindConcrete), 1);
    EXPECT_EQ(Document().block.ConcreteClassIndex, 9);
    EXPECT_EQ(posix::LiveBlockCount(), blocks);

    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    const test::DialogCall& call = dialogs.dialogs[0];
    EXPECT_FALSE(call.mask);
    EXPECT_EQ(call.flags, 3);
    EXPECT_EQ(call.descriptor[0], 10231);
    // The recorded descriptor still holds the handle of the rows, which are already released here,
    // so it may be compared with 0 but not followed.
    EXPECT_NE(call.descriptor[64], 0);

    // Confirming with nothing ticked clears the index.
    dialogs.dialogEdits.push_back(choose(0));
    dialogs.dialogResults.push_back(1);
    // The result is 0 although the dialog was confirmed: callers get 1 only when a class was
    // really chosen.
    EXPECT_EQ(InputClassRes(ElementKindConcrete), 0);
    EXPECT_EQ(Document().block.ConcreteClassIndex, 0);
}

TEST_F(Materials, ClassChoiceShowsTheCurrentIndex) {
    Document().block.SteelClassIndex = 2;
    // -1 is neither a ticked nor an unticked row, so a row that was not copied would show.
    int32_t shownRow[2] = {-1, -1};
    // The rows are copied while the dialog is open because they are released before InputClassRes
    // returns.
    dialogs.dialogEdits.push_back(
        [&](InputDescriptor& d) { std::memcpy(shownRow, BlockAddress(d[64]), sizeof shownRow); });
    dialogs.dialogResults.push_back(2);
    InputClassRes(ElementKindSteel);
    EXPECT_EQ(shownRow[0], 0);
    EXPECT_EQ(shownRow[1], 1);
    EXPECT_EQ(Document().block.SteelClassIndex, 2);
}

TEST_F(Materials, ClassChoiceCancelledKeepsAValidIndexOnly) {
    Document().block.ConcreteClassIndex = 4;
    dialogs.dialogEdits.push_back(choose(12));
    dialogs.dialogResults.push_back(2);
    // The kept index is no choice: the caller must not take it for one.
    EXPECT_EQ(InputClassRes(ElementKindConcrete), 0);
    EXPECT_EQ(Document().block.ConcreteClassIndex, 4);

    // 25 lies beyond the 17 classes. Cancelling drops the tick on item 12 as before, but an index
    // that names no class is set to 0 and not kept.
    Document().block.ConcreteClassIndex = 25;
    dialogs.dialogEdits.push_back(choose(12));
    dialogs.dialogResults.push_back(2);
    InputClassRes(ElementKindConcrete);
    EXPECT_EQ(Document().block.ConcreteClassIndex, 0);

    Document().block.SteelClassIndex = 3; // only two steel items
    dialogs.dialogResults.push_back(2);
    InputClassRes(ElementKindSteel);
    // Index 3 left in place would stop InitMatArm, which accepts 0 to 2.
    EXPECT_EQ(Document().block.SteelClassIndex, 0);
}

TEST_F(Materials, ClassChoiceWithAnotherDialogResultStopsAndFreesItsRows) {
    const std::size_t blocks = posix::LiveBlockCount();
    Document().block.ConcreteClassIndex = 4;
    // 3 is neither confirm (1) nor cancel (2). The stop must still release the rows and leave the
    // stored index at 4, as the last two checks show.
    dialogs.dialogResults.push_back(3);
    EXPECT_FATAL_STOP(InputClassRes(ElementKindConcrete), "InputClassRes");
    EXPECT_EQ(Document().block.ConcreteClassIndex, 4);
    EXPECT_EQ(posix::LiveBlockCount(), blocks);
}

} // namespace
} // namespace ruv
