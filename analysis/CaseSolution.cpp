// One load case from the assembled matrix to its results. A right-hand side that is not a
// finite number fails like a pivot that is not positive, with the solver's message, so that a
// case never goes on with numbers that mean nothing.
#include "analysis/CaseSolution.h"

#include "analysis/CaseResults.h"
#include "analysis/CombinedLoads.h"
#include "analysis/EquationNumbering.h"
#include "analysis/ProfileSolver.h"
#include "analysis/Stiffness.h"
#include "core/Regions.h"

#include <cmath>
#include <cstddef>

namespace ruv {

namespace {

// 1-based position of the first value that is not finite, 0 when all are.
int32_t firstNonFinite(std::span<const double> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

} // namespace

void SolveCombination(std::span<double> profile, std::span<double> rhs, int32_t& error) {
    error = 0;
    AssembleStiffness(profile, error);
    if (error != 0) {
        return;
    }
    // Finiteness is judged once the settlements are in: they replace their rows.
    static_cast<void>(LoadVector(rhs));
    ApplyPrescribed(profile, rhs);
    int32_t equation = firstNonFinite(rhs);
    if (equation != 0) {
        error = solve::ComputedPivot;
    } else {
        const DocumentRegion& document = Document();
        ProfileSolve(profile, rhs, StoredProfileAddresses(), document.equationCount,
                     document.bandWidth, error, equation);
    }
    if (error != solve::Solved) {
        ShowProfileSolveError(error, equation);
        return;
    }
    StoreNodeDisplacements(rhs);
    ElementForces();
    ElementDisplacements();
}

} // namespace ruv
