// The settings block of the job: 628 bytes, the first section of the document file and the
// source of every calculation setting. Its first 24 bytes are the document's file header.
#pragma once

#include "core/FileHeader.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct DocumentBlock {
    FileHeader Header;
    uint8_t Reserved24[184];
    int32_t SettingsConfirmed; // the settings wizard was confirmed
    int32_t CalcMethod;        // 1 allowable stresses, 2 limit states
    int32_t AnalysisKind;      // 1 linear elastic, 2 non-linear elastic
    int32_t CombinationKind;   // 1 span by span, 2 user combinations
    int32_t GuardMoments;
    int32_t SupportMomentReduction;
    int32_t SupportSmoothing;
    int32_t ShearMomentShift;
    int32_t GuardCoeffAssigned;     // Cl and Cc given to every span
    int32_t ReductionCoeffAssigned; // Cr given to every support
    int32_t UniformLoads;
    int32_t UniformLoadsAssigned;
    int32_t AutoMemberProps;
    uint8_t Reserved260[32];
    int32_t PrintStationStep;
    int32_t StirrupLayoutExtended;
    int32_t PagedDrawing;
    int32_t BeamType;
    double GuardCoeffEnd;   // Cl
    double GuardCoeffInner; // Cc
    double ReductionCoeff;  // Cr
    double BeamUnitWeight;
    double UniformPermanentLoad;
    double UniformVariableLoad;
    double DisplacementScale;
    double ShearScale;
    double Reserved372;
    double MomentScale;
    double BeamEndLeft;
    double BeamEndRight;
    int32_t ConcreteLaw;
    int32_t SteelLaw;
    int32_t Reserved412; // reserved, yet 2 in a new document
    int32_t MinLongitudinal;
    int32_t MinStirrupsNational;
    int32_t MinStirrupsEurocode;
    double AlphaCc; // long-term coefficient of fcd
    double FckRatio;
    double WebStrengthRatio;
    double CotTheta;
    double BarCover;               // m, used by the bar design and detailing
    double PartialCoefficients[4]; // gGf, gGsf, gQf, gQsf
    int32_t ConcreteClassIndex;
    int32_t SteelClassIndex;
    uint8_t Reserved508[72];
    int32_t CotThetaMode; // 1 keep the value, 2 an upper limit
    uint8_t Reserved584[44];
};
#pragma pack(pop)

static_assert(sizeof(DocumentBlock) == 628);
static_assert(offsetof(DocumentBlock, Header) == 0);
static_assert(offsetof(DocumentBlock, Reserved24) == 24);
static_assert(offsetof(DocumentBlock, SettingsConfirmed) == 208);
static_assert(offsetof(DocumentBlock, CalcMethod) == 212);
static_assert(offsetof(DocumentBlock, AnalysisKind) == 216);
static_assert(offsetof(DocumentBlock, CombinationKind) == 220);
static_assert(offsetof(DocumentBlock, GuardMoments) == 224);
static_assert(offsetof(DocumentBlock, SupportMomentReduction) == 228);
static_assert(offsetof(DocumentBlock, SupportSmoothing) == 232);
static_assert(offsetof(DocumentBlock, ShearMomentShift) == 236);
static_assert(offsetof(DocumentBlock, GuardCoeffAssigned) == 240);
static_assert(offsetof(DocumentBlock, ReductionCoeffAssigned) == 244);
static_assert(offsetof(DocumentBlock, UniformLoads) == 248);
static_assert(offsetof(DocumentBlock, UniformLoadsAssigned) == 252);
static_assert(offsetof(DocumentBlock, AutoMemberProps) == 256);
static_assert(offsetof(DocumentBlock, Reserved260) == 260);
static_assert(offsetof(DocumentBlock, PrintStationStep) == 292);
static_assert(offsetof(DocumentBlock, StirrupLayoutExtended) == 296);
static_assert(offsetof(DocumentBlock, PagedDrawing) == 300);
static_assert(offsetof(DocumentBlock, BeamType) == 304);
static_assert(offsetof(DocumentBlock, GuardCoeffEnd) == 308);
static_assert(offsetof(DocumentBlock, GuardCoeffInner) == 316);
static_assert(offsetof(DocumentBlock, ReductionCoeff) == 324);
static_assert(offsetof(DocumentBlock, BeamUnitWeight) == 332);
static_assert(offsetof(DocumentBlock, UniformPermanentLoad) == 340);
static_assert(offsetof(DocumentBlock, UniformVariableLoad) == 348);
static_assert(offsetof(DocumentBlock, DisplacementScale) == 356);
static_assert(offsetof(DocumentBlock, ShearScale) == 364);
static_assert(offsetof(DocumentBlock, Reserved372) == 372);
static_assert(offsetof(DocumentBlock, MomentScale) == 380);
static_assert(offsetof(DocumentBlock, BeamEndLeft) == 388);
static_assert(offsetof(DocumentBlock, BeamEndRight) == 396);
static_assert(offsetof(DocumentBlock, ConcreteLaw) == 404);
static_assert(offsetof(DocumentBlock, SteelLaw) == 408);
static_assert(offsetof(DocumentBlock, Reserved412) == 412);
static_assert(offsetof(DocumentBlock, MinLongitudinal) == 416);
static_assert(offsetof(DocumentBlock, MinStirrupsNational) == 420);
static_assert(offsetof(DocumentBlock, MinStirrupsEurocode) == 424);
static_assert(offsetof(DocumentBlock, AlphaCc) == 428);
static_assert(offsetof(DocumentBlock, FckRatio) == 436);
static_assert(offsetof(DocumentBlock, WebStrengthRatio) == 444);
static_assert(offsetof(DocumentBlock, CotTheta) == 452);
static_assert(offsetof(DocumentBlock, BarCover) == 460);
static_assert(offsetof(DocumentBlock, PartialCoefficients) == 468);
static_assert(offsetof(DocumentBlock, ConcreteClassIndex) == 500);
static_assert(offsetof(DocumentBlock, SteelClassIndex) == 504);
static_assert(offsetof(DocumentBlock, Reserved508) == 508);
static_assert(offsetof(DocumentBlock, CotThetaMode) == 580);
static_assert(offsetof(DocumentBlock, Reserved584) == 584);

// Overwrites the whole block with the values of a new document, the document file header
// included; reserved ranges become zero.
void DocumentBlockDefaults(DocumentBlock& block);

} // namespace ruv
