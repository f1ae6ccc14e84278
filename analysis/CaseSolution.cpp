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
#include "model/ModelScope.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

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

// The stiffness of an analysis, the same for all its cases: as assembled (its prescribed
// columns move every case's settlements to the right-hand side) and factorised.
struct KeptStiffness {
    int32_t assemblyError = 0;
    std::vector<double> assembled;
    std::vector<double> factors;
    int32_t factorError = 0;
    int32_t factorEquation = 0;
};
ScopedModelValue<std::optional<KeptStiffness>> keptStiffness;

// The rest of the solution after the displacements; error as the solver sets it.
void caseResults(std::span<double> rhs) {
    StoreNodeDisplacements(rhs);
    ElementForces();
    ElementDisplacements();
}

// The solution with the stiffness kept for the analysis: the same operations on the same
// numbers as SolveCombination's own path, in the same order, each done once where it can.
void solveWithKeptStiffness(std::span<double> profile, std::span<double> rhs, int32_t& error) {
    std::optional<KeptStiffness>& kept =
        keptStiffness.get([] { return std::optional<KeptStiffness>(); });
    const DocumentRegion& document = Document();
    if (!kept) {
        KeptStiffness k;
        AssembleStiffness(profile, k.assemblyError);
        if (k.assemblyError == 0) {
            k.assembled.assign(profile.begin(), profile.end());
            ApplyPrescribedToProfile(profile, static_cast<int32_t>(rhs.size()));
            ProfileFactor(profile, rhs, StoredProfileAddresses(), document.equationCount,
                          document.bandWidth, k.factorError, k.factorEquation);
            k.factors.assign(profile.begin(), profile.end());
        }
        kept = std::move(k);
    }
    error = kept->assemblyError;
    if (error != 0) {
        return;
    }
    static_cast<void>(LoadVector(rhs));
    ApplyPrescribedToRhs(kept->assembled, rhs);
    int32_t equation = firstNonFinite(rhs);
    if (equation != 0) {
        // A load, settlement or distortion that is no finite number: no pivot is at fault.
        error = solve::ValuesNotFinite;
    } else if (kept->factorError != solve::Solved) {
        error = kept->factorError;
        equation = kept->factorEquation;
    } else {
        ProfileSubstitute(kept->factors, rhs, StoredProfileAddresses(), document.equationCount,
                          document.bandWidth, error, equation);
    }
    if (error != solve::Solved) {
        ShowProfileSolveError(error, equation);
        return;
    }
    caseResults(rhs);
}

} // namespace

void SolveCombination(std::span<double> profile, std::span<double> rhs, int32_t& error) {
    error = 0;
    if (ModelScopeId() != 0) {
        solveWithKeptStiffness(profile, rhs, error);
        return;
    }
    AssembleStiffness(profile, error);
    if (error != 0) {
        return;
    }
    // Finiteness is judged once the settlements are in: they replace their rows.
    static_cast<void>(LoadVector(rhs));
    ApplyPrescribed(profile, rhs);
    int32_t equation = firstNonFinite(rhs);
    if (equation != 0) {
        // A load, settlement or distortion that is no finite number: no pivot is at fault.
        error = solve::ValuesNotFinite;
    } else {
        const DocumentRegion& document = Document();
        ProfileSolve(profile, rhs, StoredProfileAddresses(), document.equationCount,
                     document.bandWidth, error, equation);
    }
    if (error != solve::Solved) {
        ShowProfileSolveError(error, equation);
        return;
    }
    caseResults(rhs);
}

} // namespace ruv
