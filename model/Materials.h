// The concrete and the steel of the job: the meaning of the two stored value blocks of a
// MaterialRecord, the strength classes that fill them, the working arrays the checks and
// designs read, and the class-choice list of the material pages.
#pragma once

#include "core/DialogServices.h"
#include "core/records/MaterialRecord.h"

#include <array>
#include <cstdint>

namespace ruv {

// A stored limit-state block (record offset +364) as the material pages fill it.
using LimitStateValues = std::array<double, MaterialRecord::LimitStateCount>;

// Working arrays, rebuilt by every caller from the stored blocks; see the index names below.
using ConcreteSLU = std::array<double, 26>;
using SteelSLU = std::array<double, 19>;
using MatTA = std::array<double, MaterialRecord::AllowableStressCount>;

// Indices of the concrete limit-state block and of ConcreteSLU. Strains are negative
// (compression); stresses and moduli in Pa.
namespace concrete {
constexpr int32_t Rck = 0; // cube characteristic strength
constexpr int32_t Fck = 1; // cylinder characteristic strength
constexpr int32_t Ecm = 2;
constexpr int32_t GammaC = 3;
constexpr int32_t EpsC2 = 6;  // peak strain, parabola-rectangle
constexpr int32_t EpsCu2 = 7; // ultimate strain, parabola-rectangle
constexpr int32_t EpsC3 = 8;  // peak strain, triangle-rectangle
constexpr int32_t EpsCu3 = 9; // ultimate strain, triangle-rectangle
// Derived by GetMatClsSLU.
constexpr int32_t Exponent = 16; // n of the parabola
constexpr int32_t Fcd = 17;      // negative
constexpr int32_t EpsPeak = 18;  // of the chosen law
constexpr int32_t EpsUltimate = 19;
constexpr int32_t EpsC2Again = 20;
constexpr int32_t MaxTensileStrain = 21; // at a concrete fibre
constexpr int32_t Fctm = 22;
constexpr int32_t FbdGood = 23; // ultimate bond stress, good conditions
constexpr int32_t FbdPoor = 24;
constexpr int32_t AnchorageCoefficient = 25;
} // namespace concrete

// Indices of the steel limit-state block and of SteelSLU.
namespace steel {
constexpr int32_t Fyk = 0;
constexpr int32_t Ftk = 1;
constexpr int32_t Es = 2;
constexpr int32_t GammaS = 3;
constexpr int32_t EpsUd = 4; // design strain limit
constexpr int32_t EpsUk = 5; // strain at maximum load
// Derived by GetMatArmSLU.
constexpr int32_t FtkDesign = 16; // ftk / gamma_s
constexpr int32_t Fyd = 17;
constexpr int32_t EpsLimit = 18; // of the chosen law
} // namespace steel

// Indices of the allowable-stress block and of MatTA; where concrete and steel differ the
// name says which.
namespace allowable {
constexpr int32_t Strength = 0;          // Rck or fyk
constexpr int32_t ElasticModulus = 1;    // 0 for steel as the pages store it
constexpr int32_t Homogenisation = 2;    // m: 1.0 concrete, 15 steel by default
constexpr int32_t CompressiveStress = 3; // concrete, negative; steel 0
constexpr int32_t TensileStress = 4;     // steel; forced 0 for concrete
constexpr int32_t Spare = 5;
// Derived by GetMatTA.
constexpr int32_t CompressiveStrain = 6;     // index 3 / E
constexpr int32_t ConcreteStrainPercent = 7; // concrete: -100 x index 6
constexpr int32_t SteelTensileStrain = 7;    // steel: index 4 / E
constexpr int32_t TauC0 = 8; // concrete: allowable shear without shear reinforcement
constexpr int32_t TauC1 = 9; // concrete: upper limit of the allowable shear
constexpr int32_t BondGood = 10;
constexpr int32_t BondPoor = 11;
} // namespace allowable

enum class ConcreteLaw : int32_t {
    ParabolaRectangle = 101,         // "Parabola rettangolo"
    ParabolaRectangleExponent = 102, // "Parabola rettangolo (esponente n)"
    TriangleRectangle = 103,         // "Triangolo-Rettangolo"
};

enum class SteelLaw : int32_t {
    HorizontalTop = 401, // "Elasto plastica (tratto finale orizzontale)"
    InclinedTop = 402,   // "Elasto plastica con tratto finale inclinato"
};

// Caption ids of the stress-strain-law page, by law.
constexpr int32_t ConcreteLawCaption(ConcreteLaw law) {
    return law == ConcreteLaw::ParabolaRectangle           ? 17355
           : law == ConcreteLaw::ParabolaRectangleExponent ? 17356
                                                           : 17357;
}
constexpr int32_t SteelLawCaption(SteelLaw law) {
    return law == SteelLaw::HorizontalTop ? 17359 : 17360;
}

// Which material a routine means; the same codes name the database elements.
constexpr int32_t ElementKindConcrete = 300201;
constexpr int32_t ElementKindSteel = 300202;

// ConcreteClass: index 1..ConcreteClassCount into this list; 0 keeps the Rck of the block.
struct ConcreteClassEntry {
    int32_t captionId; // "C8/10" ... "C90/105"
    double rck;        // Pa
};
constexpr int32_t ConcreteClassCount = 17;
extern const std::array<ConcreteClassEntry, ConcreteClassCount> ConcreteClasses;

// SteelClass: 0 user-defined fyk, then the list items in order.
enum class SteelClass : int32_t { UserDefined = 0, B450A = 1, B450C = 2 };
struct SteelClassEntry {
    int32_t captionId;
    int32_t helpId;
};
constexpr int32_t SteelClassCount = 2;
extern const std::array<SteelClassEntry, SteelClassCount> SteelClasses;

// Rck of a concrete class index: 0 keeps the block's own value, outside 0..17 gives 0.
double ConcreteClassRck(int32_t classIndex, double storedRck);

// Fill indices 0-3 and 6-9 (concrete) or 0-5 (steel) of a stored limit-state block from a
// class index; the other indices are left alone. A steel index outside 0-2 stops.
void InitMatCls(LimitStateValues& block, int32_t classIndex);
void InitMatArm(LimitStateValues& block, int32_t classIndex);

// The working arrays built from packets 5201 and 5202; all zeros when the packet is absent.
void GetMatClsSLU(ConcreteSLU& block);
// Returns the SteelLaw code, 0 when the packet is absent.
int32_t GetMatArmSLU(SteelSLU& block);
// packetId 5201 or 5202; returns it, 0 when the packet is absent.
int32_t GetMatTA(MatTA& block, int32_t packetId);
// The whole record of packet 5201 or 5202; all zeros when absent. A packet shorter than a
// record gives its bytes and zeros after them.
void GetMatRecord(MaterialRecord& record, int32_t packetId);

// The class-choice list: runs the dialog for ElementKindConcrete or ElementKindSteel and
// updates the matching class index of the settings. Returns 1 when the user confirmed with a
// class chosen, 0 otherwise (a cancel keeps the old index, which is then no new choice).
int32_t InputClassRes(int32_t kind);
void InputClassRes_Mask(InputDescriptor& descriptor, int32_t kind);
// mode 1 writes the current class index into the row buffer, any other mode reads it back.
void InputClassRes_Copy(InputDescriptor& descriptor, int32_t mode, int32_t kind);

} // namespace ruv
