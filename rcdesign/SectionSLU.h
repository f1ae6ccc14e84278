// Ultimate-limit-state bending of one cross section without axial force: the stress-strain
// laws, the integration of a strain plane over the concrete polygon and the bars, the region
// of admissible strain planes and the search of the zero-force plane on its boundary.
#pragma once

#include "model/BarsAtStation.h"
#include "model/Materials.h"
#include "model/SectionGeometry.h"

#include <cstdint>
#include <span>

namespace ruv {

// Section coordinates in metres, x across, y downwards from the centroid of the concrete;
// strains and stresses negative in compression; N positive in tension; M = sum of sigma A y.

// Result of one integration of the plane eps(y) = e0 + k y.
struct SectionState {
    double e0 = 0.0;
    double k = 0.0;
    double axial = 0.0;   // N
    double moment = 0.0;  // M
    double ea = 0.0;      // sum of tangent x area
    double es = 0.0;      // sum of tangent x area x y
    double esAgain = 0.0; // the same sum: the two off-diagonal terms of the tangent matrix
    double ei = 0.0;      // sum of tangent x area x y^2
};
static_assert(sizeof(SectionState) == 64);

// One bound of the strain at depth y.
struct StrainLimit {
    double y;
    double bound;
};
static_assert(sizeof(StrainLimit) == 16);

// The admissible region of (k, e0): the lower and the upper bound lists. The lists are work
// arrays owned by the caller, each with room for StrainDomainSize entries.
struct StrainDomain {
    int32_t lowerCount = 0;
    int32_t upperCount = 0;
    std::span<StrainLimit> lower;
    std::span<StrainLimit> upper;
};

// Sides of a bound list and modes of EditLimitList.
namespace strainlimit {
constexpr int32_t Lower = 1;
constexpr int32_t Upper = 2;
constexpr int32_t ModeCompact = 1;
constexpr int32_t ModeSort = 2;
constexpr int32_t ModeEqualDepths = 3;
constexpr int32_t ModeChain = 4;
} // namespace strainlimit

// Governing code of one side of the section.
constexpr int32_t GovernsCompression = 1; // printed "C"
constexpr int32_t GovernsTension = 2;     // printed "T"

// Texts of a failed analysis.
constexpr int32_t TextNoStrainStates = 14421;      // "ERRORE. Non esistono stati di deformazione"
constexpr int32_t TextStrainStatesRefused = 14422; // "ERRORE. Stati di deformazione non ammessi"
constexpr int32_t TextStrainStatesTooLarge = 14423;
// "ERRORE. Stato di equilibrio della sezione non trovato"
constexpr int32_t TextNoEquilibrium = 14424;

// Stress and tangent modulus (without sign) at a strain, by the law of the settings.
void ConcreteStressSLU(const ConcreteSLU& concrete, double strain, double& stress, double& tangent);
void SteelStressSLU(const SteelSLU& steel, double strain, double& stress, double& tangent);

// The part of the polygon where a x + c + b y <= 0, in the input's orientation; clipped needs
// room for 2 count vertices.
void ClipCompressed(double a, double b, double c, std::span<const PolygonVertex> polygon,
                    int32_t count, std::span<PolygonVertex> clipped, int32_t& clippedCount);

// N, M and the tangent stiffness of the plane (e0, k) over the concrete and the bars.
void IntegrateSLU(SectionState& state, double e0, double k, std::span<const PolygonVertex> polygon,
                  std::span<const BarLayer> bars, const ConcreteSLU& concrete,
                  const SteelSLU& steel, int32_t vertexCount, int32_t barCount);
// The two halves of IntegrateSLU: they add to state without clearing it.
void IntegrateConcreteSLU(SectionState& state, double e0, double k,
                          std::span<const PolygonVertex> polygon, const ConcreteSLU& concrete,
                          int32_t vertexCount);
void IntegrateBarsSLU(SectionState& state, double e0, double k, std::span<const BarLayer> bars,
                      const SteelSLU& steel, int32_t barCount);

// Room of each bound list: vertexCount + barCount + 1.
void StrainDomainSize(int32_t vertexCount, int32_t barCount, int32_t& capacity);
// Fills and normalises the two lists of domain (their spans already sized).
void BuildStrainDomain(StrainDomain& domain, std::span<const PolygonVertex> polygon,
                       std::span<const BarLayer> bars, const ConcreteSLU& concrete,
                       const SteelSLU& steel, int32_t vertexCount, int32_t barCount);
// side strainlimit::Lower or Upper, mode 1..4; list and count edited in place.
void EditLimitList(std::span<StrainLimit> list, int32_t& count, int32_t side, int32_t mode);
// Moves every entry at least a away from y = 0, splitting the first one nearer than a.
void SpreadFromAxis(std::span<StrainLimit> list, int32_t& count, double a);

// Extreme curvatures of the region; error 1 after its message box.
void CurvatureRange(const StrainDomain& domain, double& kmin, double& kmax, int32_t& error);
// Range of e0 over the region; error 1 after its message box.
void CheckE0Range(const StrainDomain& domain, double kmin, double kmax, double& e0min,
                  double& e0max, int32_t& error);
// e0 of the boundary plane of curvature k on side strainlimit::Lower or Upper, and the y of
// the bound that decides it.
void BoundaryE0(const StrainDomain& domain, double k, int32_t side, double& e0, double& y);

// From the state of a boundary plane at an extreme curvature, the plane on the boundary with
// N = 0 (within tolerance), replacing state. error 1 after its message box when a value turns
// non-finite or the search does not reach the tolerance.
void MomResSLU(SectionState& state, std::span<const PolygonVertex> polygon,
               std::span<const BarLayer> bars, const ConcreteSLU& concrete, const SteelSLU& steel,
               int32_t vertexCount, int32_t barCount, const StrainDomain& domain, int32_t& error);
// The resisting moments at the kmin (hogging) and the kmax (sagging) side with their
// governing codes; error 1 after its message box.
void ResistingMomentsSLU(std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
                         const ConcreteSLU& concrete, const SteelSLU& steel, int32_t vertexCount,
                         int32_t barCount, const StrainDomain& domain, double kmin, double kmax,
                         double& momentKmin, double& momentKmax, int32_t& codeKmin,
                         int32_t& codeKmax, int32_t& error);
// The whole analysis of one section; error 1 when it failed (its message box shown).
void SectionSLU(std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
                const ConcreteSLU& concrete, const SteelSLU& steel, int32_t vertexCount,
                int32_t barCount, double& momentKmin, double& momentKmax, int32_t& codeKmin,
                int32_t& codeKmax, int32_t& error);

} // namespace ruv
