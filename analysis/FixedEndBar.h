// Closed-form forces of a straight shear-flexible (Timoshenko) bar with both ends fixed: the
// fixed-end values of its loads, which enter the load vector, and the internal forces at its
// stations, which are added to those of the node displacements after the solution.
//
// Signs: x from the start node, Y downwards, N positive in tension, M positive with the lower
// fibre in tension. The six fixed-end values are, in this order, N0 = N(0), NL = N(L),
// V0 = V(0), WL = -V(L), M0 = M(0), ML = M(L); the fixed ends exert (Y, Z, X) = (-V0, -N0, -M0)
// on the bar at its start and (-WL, NL, ML) at its end. g = shear parameter (ShearParameter),
// 0 for a bar without shear deformation.
//
// Impossible input (a load outside the bar, an unknown load type) and results that are not
// finite end the program through FatalStop naming the routine of the load's direction.
#pragma once

#include "analysis/MemberLoadItem.h"

#include <cstdint>

namespace ruv {

// Every bar carries this many stations, 80 equal intervals from x = 0 to x = L.
constexpr int32_t StationsPerBar = 81;
// A bar's station forces: V at the 81 stations, then N, then M.
constexpr int32_t BarForceValues = 3 * StationsPerBar;

// g = shearFactor·E·J / (G·A·L²), the member properties in the order of their row.
double ShearParameter(double A, double J, double shearFactor, double E, double G, double L);

// Fixed-end values of one load of direction Z, Y and XX respectively.
void AstaIIReazQz(const BarLoad& load, double& N0, double& NL, double L);
void AstaIIReazQy(const BarLoad& load, double& V0, double& WL, double& M0, double& ML, double L,
                  double g);
void AstaIIReazQxx(const BarLoad& load, double& V0, double& WL, double& M0, double& ML, double L,
                   double g);

// Sum of the fixed-end values of count items by their direction (other directions add
// nothing). Concentrated loads at an end are included: they go whole into that node.
void FixedEndForcesE2(const MemberLoadItem* items, int32_t count, double& N0, double& NL,
                      double& V0, double& WL, double& M0, double& ML, double L, double g);

// Forces of one load at the n stations (abscissae ascending, the last one is L). They set
// their outputs; a concentrated load exactly at an end gives zeros.
void AstaIISollQz(const BarLoad& load, double* N, const double* stations, int32_t n);
void AstaIISollQy(const BarLoad& load, double* V, double* M, const double* stations, int32_t n,
                  double g);
void AstaIISollQxx(const BarLoad& load, double* V, double* M, const double* stations, int32_t n,
                   double g);

// Adds the station forces of count items to V, N and M (n values each), by direction;
// concentrated items exactly at an end are skipped.
void LoadForcesE2(const MemberLoadItem* items, int32_t count, double* V, double* N, double* M,
                  const double* stations, int32_t n, double g);

// What one bar of the model brings to its station forces in the current load case: its record
// values, its load list and its imposed distortion (if the case has one for it).
struct BarLoadCase {
    int32_t memberClass = 1; // only class 1, the linear elastic bar, is solved
    double length = 0.0;     // between its two nodes
    double A = 0.0;          // area, m²
    double J = 0.0;          // second moment of area, m⁴
    double shearFactor = 0.0;
    double E = 0.0; // N/m²
    double G = 0.0; // N/m²
    const MemberLoadItem* loads = nullptr;
    int32_t loadCount = 0;
    bool hasDistortion = false;
    double strain = 0.0;    // imposed axial strain
    double curvature = 0.0; // imposed curvature, 1/m
};

// Station forces of the bar with both ends fixed (BarForceValues doubles, set): its loads plus
// -E·A·strain on N and -E·J·curvature on M. A class other than 1 stops with "SollCarE2".
void SollCarE2(const BarLoadCase& bar, double* result);

// Station forces (BarForceValues doubles, set) of the end displacements d (6 values: y, z, xx
// at the start, then at the end) of a bar whose 6 x 6 stiffness K is stored column by column.
void EndForcesToStations(const double* K, const double* d, double* result);
// result = fixedEnds + the station forces of the six end forces K·d (MatVec6), value by value
// (fixedEnds null: +0 + them); the stop comes before anything is written. result may be
// fixedEnds.
void AddEndForceValuesToStations(const double* endForces, const double* fixedEnds, double* result);

// An elastic support in the current load case: its class, its constants and its imposed
// distortion (if the case has one for it).
struct SpringDistortionCase {
    int32_t springClass = 1; // only class 1, the linear elastic support
    double KY = 0.0;
    double KZ = 0.0;
    double KXX = 0.0;
    bool hasDistortion = false;
    double dY = 0.0;
    double dZ = 0.0;
    double dXX = 0.0;
};

// Force (Y, Z, X) that the imposed distortion produces with the node held: -K·δ, or zeros
// without a distortion. A class other than 1 stops with "*".
void SpringDistortionForce(const SpringDistortionCase& support, double* force);

// result = K·d with K 3 x 3 stored column by column.
void MatVec3(const double* K, const double* d, double* result);
// result = K·d with K 6 x 6 stored column by column, each term summed from +0 in column order.
void MatVec6(const double* K, const double* d, double* result);

} // namespace ruv
