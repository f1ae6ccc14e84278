// Strength classes, the working arrays of concrete and steel, and the class-choice list.
// Every array is rebuilt from the stored blocks on demand; nothing here keeps state.
#include "model/Materials.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "model/InputDescriptor.h"
#include "model/TableIds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace ruv {

// A class index is a position in this list plus one: index 5 reads the fifth entry, 30e6 Pa.
// Reordering or inserting rows would change what an index already held in the settings means.
const std::array<ConcreteClassEntry, ConcreteClassCount> ConcreteClasses = {{
    {17313, 10e6},
    {17314, 15e6},
    {17315, 20e6},
    {17316, 25e6},
    {17317, 30e6},
    {17318, 35e6},
    {17319, 37e6},
    {17320, 40e6},
    {17321, 45e6},
    {17322, 50e6},
    {17323, 55e6},
    {17324, 60e6},
    {17325, 67e6},
    {17326, 75e6},
    {17327, 85e6},
    {17328, 95e6},
    {17329, 105e6},
}};

// The list shows B450A first although its caption id is the higher one.
const std::array<SteelClassEntry, SteelClassCount> SteelClasses = {{
    {17332, 17413},
    {17331, 17412},
}};

namespace {

constexpr double MPa = 1e6;

// The strength that separates ordinary from high-strength concrete in the exponent and in
// fctm; slightly above 60 MPa so that a typed 60 MPa stays ordinary.
constexpr double HighStrengthRck = 60.01 * MPa;

constexpr int32_t OkCancelFlags = dialogflag::Simple;
constexpr int32_t DialogConfirmed = dialogresult::Ok;
constexpr int32_t DialogCancelled = dialogresult::Cancel;

// A coefficient or modulus that was never filled in reads as 0; dividing by 1 instead keeps
// infinities and NaNs out of the working arrays.
double divisorOrOne(double value) {
    return value == 0.0 ? 1.0 : value;
}

// The packet's bytes as a record: what the packet holds, zeros after it.
void copyRecord(MaterialRecord& record, int32_t packetId, bool& present) {
    std::memset(&record, 0, sizeof record);
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, packetId, attribute2);
    // Presence depends on the pointer alone, so a packet that exists with size 0 counts as present
    // and gives a record of zeros.
    present = data != nullptr;
    if (data && size > 0) {
        // The smaller of the two sizes bounds the copy: a longer packet can't overrun the record,
        // and a shorter one isn't read past its end.
        const auto bytes = std::min<std::size_t>(static_cast<std::size_t>(size), sizeof record);
        std::memcpy(&record, data, bytes);
    }
}

// Returns a reference into the settings block, so an assignment through it changes the job's class
// index at once. Any other kind ends in FatalStop, which must not return because there is no index
// to refer to.
int32_t& classIndexOf(int32_t kind, const char* routine) {
    DocumentBlock& block = Document().block;
    if (kind == ElementKindConcrete) {
        return block.ConcreteClassIndex;
    }
    if (kind == ElementKindSteel) {
        return block.SteelClassIndex;
    }
    FatalStop(routine);
}

// The item words of the descriptor's single row; the buffer must hold them all.
int32_t* rowItems(const InputDescriptor& descriptor, const char* routine) {
    const int32_t items = descriptor[inputword::ItemCount];
    std::byte* row = BlockAddress(descriptor[inputword::RowBuffer]);
    // The count and the buffer are separate words of the descriptor, so they are checked against
    // each other before use: 17 items need at least 68 bytes.
    if (!row || items < 0 ||
        BlockSize(descriptor[inputword::RowBuffer]) <
            items * static_cast<int32_t>(sizeof(int32_t))) {
        FatalStop(routine);
    }
    return reinterpret_cast<int32_t*>(row);
}

// 1-based position of the first chosen item, 0 when none is.
int32_t chosenItem(const InputDescriptor& descriptor) {
    const int32_t* items = rowItems(descriptor, "InputClassRes_Copy");
    for (int32_t i = 0; i < descriptor[inputword::ItemCount]; ++i) {
        if (items[i] != 0) {
            // The +1 turns the item's place into a class index. If several words are set, the
            // lowest one wins.
            return i + 1;
        }
    }
    return 0;
}

// Needs a descriptor already filled by InputClassRes_Mask, since the size comes from its row
// words: 1 x 68 bytes for concrete, 1 x 8 for steel. The caller owns the returned block and must
// deallocate it.
int32_t allocateRow(InputDescriptor& descriptor) {
    int32_t block = 0;
    Allocate(block, descriptor[inputword::RowCount] * descriptor[inputword::RowSize]);
    descriptor[inputword::RowBuffer] = block;
    return block;
}

} // namespace

double ConcreteClassRck(int32_t classIndex, double storedRck) {
    if (classIndex == 0) {
        return storedRck;
    }
    if (classIndex < 1 || classIndex > ConcreteClassCount) {
        return 0.0;
    }
    return ConcreteClasses[static_cast<std::size_t>(classIndex - 1)].rck;
}

void InitMatCls(LimitStateValues& block, int32_t classIndex) {
    // Rck is read from the block before being written back, which is how index 0 keeps a typed
    // strength while still refreshing everything derived from it.
    const double rck = ConcreteClassRck(classIndex, block[concrete::Rck]);
    const double fck = Document().block.FckRatio * rck;
    block[concrete::Rck] = rck;
    block[concrete::Fck] = fck;
    // The formula works in Pa, with 1e7 standing for 10 MPa: fck = 25 MPa gives 2.2e10 x 3.3^0.3,
    // about 3.15e10 Pa.
    block[concrete::Ecm] = 2.2e10 * std::pow((fck + 8.0 * MPa) / 1e7, 0.3);
    block[concrete::GammaC] = 1.5;

    double epsC2 = 0.002;
    double epsCu2 = 0.0035;
    double epsC3 = 0.00175;
    double epsCu3 = 0.0035;
    // Up to and including 50 MPa the constant strains hold. At fck = 60 MPa the formulas give
    // about 0.00229 for epsC2, 0.00189 for epsC3 and 0.00288 for both ultimate strains.
    if (fck > 50.0 * MPa) {
        const double f = fck / MPa;
        epsC2 = 0.002 + 0.000085 * std::pow(f - 50.0, 0.53);
        epsC3 = 0.00175 + 0.00055 * (f - 50.0) / 40.0;
        epsCu2 = 0.0026 + 0.035 * std::pow((90.0 - f) / 100.0, 4);
        epsCu3 = epsCu2;
    }
    const double strains[4] = {epsC2, epsCu2, epsC3, epsCu3};
    const int32_t places[4] = {concrete::EpsC2, concrete::EpsCu2, concrete::EpsC3,
                               concrete::EpsCu3};
    for (int32_t i = 0; i < 4; ++i) {
        // The strains above are positive magnitudes; the block stores compression as negative, so
        // the sign is turned here, before rounding.
        double strain = -strains[i];
        RoundReal8(strain, 5);
        block[static_cast<std::size_t>(places[i])] = strain;
    }
}

// Collects fyk, ftk and the strain at maximum load by class, then writes all six places together.
// The stop for an unknown index comes before any write, so the block is still unchanged at that
// point.
void InitMatArm(LimitStateValues& block, int32_t classIndex) {
    double fyk = 0.0;
    double ftk = 0.0;
    double epsUk = 0.0;
    switch (static_cast<SteelClass>(classIndex)) {
    case SteelClass::B450A:
    case SteelClass::B450C:
        fyk = 450.0 * MPa;
        ftk = 540.0 * MPa;
        epsUk = classIndex == static_cast<int32_t>(SteelClass::B450A) ? 0.025 : 0.075;
        break;
    case SteelClass::UserDefined:
        // Must be read before the writes below, as the block is the only source of a user-defined
        // fyk. A typed 500 MPa gives ftk = 540 MPa.
        fyk = block[steel::Fyk];
        ftk = 1.08 * fyk;
        epsUk = 0.05;
        break;
    default:
        FatalStop("InitMatArm");
    }
    block[steel::Fyk] = fyk;
    block[steel::Ftk] = ftk;
    block[steel::Es] = 2.0e11;
    block[steel::GammaS] = 1.15;
    // The design limit is nine tenths of the strain at maximum load: 0.0225 for B450A, 0.0675 for
    // B450C and 0.045 for a user-defined steel.
    block[steel::EpsUd] = 0.9 * epsUk;
    block[steel::EpsUk] = epsUk;
}

void GetMatRecord(MaterialRecord& record, int32_t packetId) {
    if (packetId != MaterialRecord::ConcretePacket && packetId != MaterialRecord::SteelPacket) {
        FatalStop("GetMatRecord");
    }
    bool present = false;
    // The presence flag is dropped here, so a caller can't tell an absent packet from a stored
    // record of zeros.
    copyRecord(record, packetId, present);
}

// Copies the stored values into all 26 places and then overwrites the derived ones, 16 to 25;
// places 0 to 15 stay as stored. An absent packet returns before the law is looked at, so an
// unknown law stops the program only when there is a concrete to work on.
void GetMatClsSLU(ConcreteSLU& block) {
    block.fill(0.0);
    MaterialRecord record;
    bool present = false;
    copyRecord(record, MaterialRecord::ConcretePacket, present);
    if (!present) {
        return;
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = record.limitState[i];
    }
    const DocumentBlock& settings = Document().block;
    const double g = divisorOrOne(block[concrete::GammaC]);
    const double rck = block[concrete::Rck];
    const double f = block[concrete::Fck] / MPa;
    // The split is decided on the cube strength Rck in Pa, while the formulas that depend on it
    // take f, the cylinder strength in MPa.
    const bool ordinary = rck <= HighStrengthRck;

    block[concrete::Exponent] = ordinary ? 2.0 : 1.4 + 23.4 * std::pow((90.0 - f) / 100.0, 4);
    // Negative as a compression: fck = 25 MPa with AlphaCc 0.85 and a coefficient of 1.5 gives
    // about -14.17 MPa.
    block[concrete::Fcd] = -(settings.AlphaCc * block[concrete::Fck]) / g;
    switch (static_cast<ConcreteLaw>(settings.ConcreteLaw)) {
    case ConcreteLaw::ParabolaRectangle:
    case ConcreteLaw::ParabolaRectangleExponent:
        block[concrete::EpsPeak] = block[concrete::EpsC2];
        block[concrete::EpsUltimate] = block[concrete::EpsCu2];
        break;
    case ConcreteLaw::TriangleRectangle:
        block[concrete::EpsPeak] = block[concrete::EpsC3];
        block[concrete::EpsUltimate] = block[concrete::EpsCu3];
        break;
    default:
        FatalStop("GetMatClsSLU");
    }
    block[concrete::EpsC2Again] = block[concrete::EpsC2];
    block[concrete::MaxTensileStrain] = 0.05;
    // Above 75 MPa the logarithmic formula is held at its 75 MPa value.
    const double fctm = ordinary ? 0.30 * std::pow(f, 2.0 / 3.0)
                                 : 2.12 * std::log(1.0 + (std::min(f, 75.0) + 8.0) / 10.0);
    block[concrete::Fctm] = fctm * MPa;
    // Both bond stresses follow from fctm, so it must be stored first. For an ordinary concrete
    // with fck = 25 MPa and g = 1.5, fctm is about 2.56 MPa, the good bond 2.69 MPa and the poor
    // one 1.89 MPa.
    block[concrete::FbdGood] = 1.575 * block[concrete::Fctm] / g;
    block[concrete::FbdPoor] = 0.7 * block[concrete::FbdGood];
    block[concrete::AnchorageCoefficient] = 1.0;
}

int32_t GetMatArmSLU(SteelSLU& block) {
    block.fill(0.0);
    MaterialRecord record;
    bool present = false;
    copyRecord(record, MaterialRecord::SteelPacket, present);
    if (!present) {
        return 0;
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = record.limitState[i];
    }
    const double g = divisorOrOne(block[steel::GammaS]);
    // With a coefficient of 1.15, ftk = 540 MPa becomes about 469.6 MPa and fyk = 450 MPa about
    // 391.3 MPa. The characteristic values stay in their own places.
    block[steel::FtkDesign] = block[steel::Ftk] / g;
    block[steel::Fyd] = block[steel::Fyk] / g;
    const int32_t law = Document().block.SteelLaw;
    // The law selects which stored strain ends the diagram: for B450C 0.075 with the horizontal
    // top and 0.0675 with the inclined one.
    switch (static_cast<SteelLaw>(law)) {
    case SteelLaw::HorizontalTop:
        block[steel::EpsLimit] = block[steel::EpsUk];
        break;
    case SteelLaw::InclinedTop:
        block[steel::EpsLimit] = block[steel::EpsUd];
        break;
    default:
        FatalStop("GetMatArmSLU");
    }
    return law;
}

int32_t GetMatTA(MatTA& block, int32_t packetId) {
    block.fill(0.0);
    if (packetId != MaterialRecord::ConcretePacket && packetId != MaterialRecord::SteelPacket) {
        FatalStop("GetMatTA");
    }
    MaterialRecord record;
    bool present = false;
    copyRecord(record, packetId, present);
    if (!present) {
        return 0;
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = record.allowableStress[i];
    }
    const double e = divisorOrOne(block[allowable::ElasticModulus]);
    block[allowable::CompressiveStrain] = block[allowable::CompressiveStress] / e;
    if (packetId == MaterialRecord::ConcretePacket) {
        const double rck = block[allowable::Strength];
        block[allowable::TensileStress] = 0.0;
        // The compressive strain is negative for concrete, so the factor -100 gives a positive
        // percentage: -0.0003 becomes 0.03.
        block[allowable::ConcreteStrainPercent] = -100.0 * block[allowable::CompressiveStrain];
        // The divisions by 75 and 35 act on a difference in Pa. For Rck = 30 MPa, tauC0 is 0.4 +
        // 0.2 = 0.6 MPa, tauC1 about 1.83 MPa, and the bond stresses 1.8 and 1.2 MPa.
        const double tauC0 = 0.4 * MPa + (rck - 15.0 * MPa) / 75.0;
        block[allowable::TauC0] = tauC0;
        block[allowable::TauC1] = 1.4 * MPa + (rck - 15.0 * MPa) / 35.0;
        block[allowable::BondGood] = 3.0 * tauC0;
        block[allowable::BondPoor] = 2.0 * tauC0;
    } else {
        block[allowable::SteelTensileStrain] = block[allowable::TensileStress] / e;
        // These places have a meaning for concrete only; writing zeros also clears whatever the
        // copy of the stored block brought into them.
        block[allowable::TauC0] = 0.0;
        block[allowable::TauC1] = 0.0;
        block[allowable::BondGood] = 0.0;
        block[allowable::BondPoor] = 0.0;
    }
    return packetId;
}

// Describes a list of radio buttons as one row of yes/no words, where item i stands for class
// index i + 1. It clears the whole descriptor, buffer word included, so it must run before
// allocateRow.
void InputClassRes_Mask(InputDescriptor& descriptor, int32_t kind) {
    descriptor.fill(0);
    int32_t items = 0;
    if (kind == ElementKindConcrete) {
        descriptor[inputword::CaptionId] = tableid::ConcreteClasses;
        items = ConcreteClassCount;
        for (int32_t i = 0; i < items; ++i) {
            descriptor[inputword::ItemCaptionIds + i] =
                ConcreteClasses[static_cast<std::size_t>(i)].captionId;
        }
    } else if (kind == ElementKindSteel) {
        descriptor[inputword::CaptionId] = tableid::SteelClasses;
        items = SteelClassCount;
        for (int32_t i = 0; i < items; ++i) {
            descriptor[inputword::ItemCaptionIds + i] =
                SteelClasses[static_cast<std::size_t>(i)].captionId;
            descriptor[inputword::ItemHelpIds + i] =
                SteelClasses[static_cast<std::size_t>(i)].helpId;
        }
    } else {
        FatalStop("InputClassRes_Mask");
    }
    descriptor[inputword::TitleCount] = 0;
    descriptor[inputword::MaskFlags] = 0;
    descriptor[inputword::RowCount] = 1;
    // One 32-bit yes/no word per item.
    descriptor[inputword::RowSize] = kind == ElementKindConcrete ? 68 : 8;
    // The row sizes above are these counts times 4 bytes, 17 x 4 = 68 and 2 x 4 = 8; a change in
    // the length of a class list must change them too.
    descriptor[inputword::ItemCount] = items;
    for (int32_t i = 0; i < items; ++i) {
        descriptor[inputword::ItemTypes + i] = Code(CellType::Bool32);
        descriptor[inputword::ItemSizes + i] = 4;
        descriptor[inputword::ItemUnits + i] = 0;
        // The first item opens the radio group and the others join it.
        descriptor[inputword::ItemControls + i] =
            i == 0 ? Code(ControlCode::FirstRadio) : Code(ControlCode::NextRadio);
    }
}

void InputClassRes_Copy(InputDescriptor& descriptor, int32_t mode, int32_t kind) {
    int32_t& classIndex = classIndexOf(kind, "InputClassRes_Copy");
    if (mode == 1) {
        int32_t* items = rowItems(descriptor, "InputClassRes_Copy");
        const int32_t count = descriptor[inputword::ItemCount];
        // Clearing every word first leaves at most one item set. Index 0 sets none, so a material
        // without a listed class shows no choice.
        std::fill(items, items + count, 0);
        if (classIndex >= 1 && classIndex <= count) {
            items[classIndex - 1] = 1;
        }
    } else {
        // With no item set this writes 0, the index that means the material's own value.
        classIndex = chosenItem(descriptor);
    }
}

int32_t InputClassRes(int32_t kind) {
    // The first row keeps the index as it was, so that a cancel can restore it.
    InputDescriptor original{};
    InputClassRes_Mask(original, kind);
    int32_t originalRow = allocateRow(original);
    InputClassRes_Copy(original, 1, kind);

    InputDescriptor shown{};
    InputClassRes_Mask(shown, kind);
    int32_t shownRow = allocateRow(shown);
    InputClassRes_Copy(shown, 1, kind);

    int32_t result = 0;
    // The dialog gets only the second descriptor; the first one and its row stay out of its reach.
    Dialogs().ShowInputDialog(shown, OkCancelFlags, result);
    // The rows are read through the blocks this routine allocated, whatever the dialog left
    // in the descriptor's buffer word.
    shown[inputword::RowBuffer] = shownRow;
    if (result == DialogConfirmed) {
        InputClassRes_Copy(shown, 2, kind);
    } else if (result == DialogCancelled) {
        // Writes back the index saved before the dialog: for index 5 the fifth word of the
        // original row is set, and reading it gives 5 again.
        InputClassRes_Copy(original, 2, kind);
    }
    // Both rows are released only after the copies that read them, and before the stop for an
    // unexpected result.
    Deallocate(originalRow);
    Deallocate(shownRow);
    if (result != DialogConfirmed && result != DialogCancelled) {
        FatalStop("InputClassRes");
    }
    // The index is read again after the copy, so confirming with nothing selected returns 0
    // although the settings were updated.
    return result == DialogConfirmed && classIndexOf(kind, "InputClassRes") != 0 ? 1 : 0;
}

} // namespace ruv
