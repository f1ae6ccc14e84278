// Values of the settings block of a new document.
#include "core/DocumentBlock.h"

#include "core/Regions.h"

#include <cstring>

namespace ruv {

// Zeroes the whole block, stamps its file header and then fills in the starting settings. The
// zeroing has to come first, since it would wipe out anything set earlier; a field not assigned
// afterwards, such as SettingsConfirmed or BeamType, starts at 0.
void DocumentBlockDefaults(DocumentBlock& block) {
    block = DocumentBlock{};

    std::memcpy(block.Header.magic, FileHeaderMagic, sizeof FileHeaderMagic);
    // The length is that of the destination, so ProductTag must hold at least that many bytes.
    std::memcpy(block.Header.tag, ProductTag, sizeof block.Header.tag);
    block.Header.kind = DocumentFileKind;
    block.Header.version = ProgramVersion;
    block.Header.format = DocumentFormat;
    block.Header.tailFlag = DocumentFileVersion;

    block.CalcMethod = 2;
    block.AnalysisKind = 1;
    block.CombinationKind = 1;
    block.GuardMoments = 1;
    block.SupportMomentReduction = 1;
    block.SupportSmoothing = 1;
    block.ShearMomentShift = 1;
    block.GuardCoeffAssigned = 1;
    block.ReductionCoeffAssigned = 1;
    block.UniformLoads = 1;
    block.AutoMemberProps = 1;
    block.PrintStationStep = 8;
    block.StirrupLayoutExtended = 1;
    block.PagedDrawing = 1;
    block.GuardCoeffEnd = 11.0;
    block.GuardCoeffInner = 14.0;
    block.ReductionCoeff = 0.15;
    block.DisplacementScale = 100.0;
    block.ShearScale = 0.00001;
    block.MomentScale = 0.00001;
    // The loader refuses a document whose concrete law lies outside 101 to 103 or whose steel law
    // is neither 401 nor 402. readOldFormat writes these same two codes.
    block.ConcreteLaw = 101;
    block.SteelLaw = 401;
    block.Reserved412 = 2;
    // readOldFormat repeats this value as a literal, like the next two and BarCover; change both
    // places together.
    block.AlphaCc = 0.85;
    block.FckRatio = 0.83;
    block.WebStrengthRatio = 0.5;
    block.CotTheta = 2.5;
    block.BarCover = 0.03;
    block.PartialCoefficients[0] = 1.0;
    block.PartialCoefficients[1] = 1.3;
    block.PartialCoefficients[2] = 0.0;
    block.PartialCoefficients[3] = 1.5;
    // Mode 2 makes the CotTheta of 2.5 set above an upper limit, not a fixed value.
    block.CotThetaMode = 2;
}

} // namespace ruv
