// Closed-form displacements of the fixed-fixed shear-flexible bar along its stations: those of
// its own loads (ends held) and those of the unloaded bar from its end displacements. Their
// sum is the bar's deflection, axial displacement and slope after a load case is solved.
//
// The load routines give displacements times stiffness, E·J·v, E·A·u and E·J·ψ (or E·J·θ,
// θ = -ψ), so that they need the section only through g; the caller divides. Signs and g as in
// FixedEndBar.h; v along Y (downwards), u along Z, ψ the bending slope.
#pragma once

#include "analysis/MemberLoadItem.h"

#include <cstdint>

namespace ruv {

// One load at the n stations (ascending, the last one is L); they set their outputs, zeros for
// a concentrated load exactly at an end. Input failures stop with the name of the fixed-end
// routine of the direction ("AstaIIReazQz", "AstaIIReazQy", "AstaIIReazQxx").
void AstaIISpostQz(const BarLoad& load, double* EAu, const double* stations, int32_t n);
void AstaIISpostQy(const BarLoad& load, double* EJv, double* EJpsi, const double* stations,
                   int32_t n, double g);
void AstaIISpostQxx(const BarLoad& load, double* EJv, double* EJpsi, const double* stations,
                    int32_t n, double g);

// Adds E·J·v to EJv, E·A·u to EAu and subtracts E·J·ψ from EJtheta, for every item by its
// direction; concentrated items exactly at an end are skipped.
void LoadDisplacementsE2(const MemberLoadItem* items, int32_t count, double* EJv, double* EAu,
                         double* EJtheta, const double* stations, int32_t n, double g);

// The unloaded bar: ends = (vO, vX, ψO, ψX) gives v and ψ at the stations (set).
void EndBendingToStations(const double* ends, double* v, double* psi, const double* stations,
                          int32_t n, double g);
// The 81 stations of a bar of length L (those of StationAbscissae) with the shapes of its end
// displacements for g, kept for the lengths and g met last (the stations a job's members meet
// in every case); nullptr when the station terms are not kept. Valid until the next call.
struct BarStations;
const BarStations* KeptBarStations(double L, double g);
const double* StationsOf(const BarStations& bar);
// The field of EndBendingToStations at those stations, written into the bar's rows: loaded,
// they hold E·J·v and E·J·θ of the loads, which are divided by ej and get v added and ψ
// subtracted; otherwise they are set to 0 + v and 0 - ψ. The bits of those divisions, of
// EndBendingToStations and of the sums; its stop when v or ψ is not finite. With moments, the
// curvature M / ej (+ shift when shifted) is set alongside: its divisions overlap the products.
// With axialForces too (and moments), the rows of a member that does not move axially are set
// in the same pass: axial to +0, strain to strainValue; the answer then tells whether every
// axial force had the bits of +0 (else the strain is the caller's to form), true without them.
struct CurvatureRow {
    const double* moments = nullptr;
    double* curvature = nullptr;
    bool shifted = false;
    double shift = 0.0;
    const double* axialForces = nullptr;
    double* axial = nullptr;
    double* strain = nullptr;
    double strainValue = 0.0;
};
bool EndBendingIntoRows(const double* ends, double* deflection, double* rotation,
                        const BarStations& bar, double ej, bool loaded,
                        const CurvatureRow& curvature = {});
// The rows of a loaded member in one pass when its loads are uniform forces (Y) that all lie
// over the same stretch and it does not move axially (curvature with axialForces): the bits
// LoadDisplacementsE2 into cleared rows and then EndBendingIntoRows give, and their stops.
// false, with nothing written, for other loads; else axialFree as EndBendingIntoRows answers.
bool UniformLoadsIntoRows(const MemberLoadItem* items, int32_t count, const double* ends,
                          double* deflection, double* rotation, const BarStations& bar, double g,
                          double ej, const CurvatureRow& curvature, bool& axialFree);
// ends = (uO, uX) gives u at the stations (set).
void EndAxialToStations(const double* ends, double* u, const double* stations, int32_t n);

// The terms that depend only on a member's 81 stations (the split factors of uniform loads,
// the shapes of the end displacements) are kept from one case to the next (on by default);
// off, every call computes them again, and the station forces of loads (fixed-end and simply
// supported bars) are formed station by station instead of zone by zone. The results are the same
// to the bit, which the tests check by comparing the two.
void KeepStationTerms(bool keep);
bool StationTermsKept();

} // namespace ruv
