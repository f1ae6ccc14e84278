// Closed-form forces of a bar taken alone as simply supported: pinned at its start node, on a
// transverse roller at its end node. Statically determinate, so nothing depends on the section;
// the guard moments compare the continuous beam's span moments with these.
//
// End values: axial N0 = N(0) and NL = N(L) = 0 (the roller takes nothing along Z); transverse
// force or couple R0 = V(0) and R1 = -V(L), both positive upward reactions under a downward
// load. Signs as in FixedEndBar.h. Each routine checks its load first and stops with its own
// name on a load outside the bar, an unknown type or a result that is not finite.
#pragma once

#include "analysis/MemberLoadItem.h"

#include <cstdint>

namespace ruv {

void AstaAReazQz(const BarLoad& load, double& N0, double& NL, double L);
void AstaAReazQy(const BarLoad& load, double& R0, double& R1, double L);
void AstaAReazQxx(const BarLoad& load, double& R0, double& R1, double L);

// One load at the n stations (ascending, the last one is L); they set their outputs.
void AstaASollQz(const BarLoad& load, double* N, const double* stations, int32_t n);
void AstaASollQy(const BarLoad& load, double* V, double* M, const double* stations, int32_t n);
void AstaASollQxx(const BarLoad& load, double* V, double* M, const double* stations, int32_t n);

// Adds the station forces of every item by its direction; concentrated items exactly at an end
// are skipped.
void LoadForcesA(const MemberLoadItem* items, int32_t count, double* V, double* N, double* M,
                 const double* stations, int32_t n);

} // namespace ruv
