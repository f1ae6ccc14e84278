// The bending and shear checks of the sections at the 81 stations of every span, by the
// limit-state method and by allowable stresses, written into the station check records.
#pragma once

#include "core/records/StationCheck.h"
#include "model/BarsAtStation.h"
#include "model/SectionGeometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ruv {

// The two drivers: every check of the method, then the outcome checks with their messages.
// error = 1 when a shown message list held an error.
void CheckSLU(StationChecks records, int32_t& error);
void CheckTA(StationChecks records, int32_t& error);

// The limit-state shear check: values 7, 8 and 18 to 28 of every record. The moment shift
// runs it for z and cot(theta) whatever the method is.
void ShearSLU(StationChecks records);
// The allowable-stress shear check: values 7, 8, 13 to 17 and 25 to 27.
void ShearTA(StationChecks records);

// The last outcome of the bending check at each station with every value it was computed
// from: the section outline and the bar layers at the station, the materials and the
// stress-strain laws of the method. A later check of the station on inputs that are bit for
// bit the same takes the outcome over instead of analysing the section again, so the result
// is the one the analysis gives. Only analyses that succeeded are kept (a failed one shows
// its message each time).
class BendingMemo {
public:
    // What an analysis gives: the limit-state moments and codes, or the allowable-stress
    // extreme stresses per unit moment and codes of both sides.
    struct Outcome {
        std::array<double, 4> values{};
        std::array<int32_t, 2> codes{};
    };

    // Starts a check of stations stations on the inputs common to all of them; every kept
    // outcome is dropped when they differ from those of the last check.
    void begin(std::span<const double> common, std::size_t stations);
    // The kept outcome of station index (0-based) when its inputs are those given.
    const Outcome* find(std::size_t index, std::span<const PolygonVertex> polygon,
                        std::span<const BarLayer> bars);
    void keep(std::size_t index, std::span<const PolygonVertex> polygon,
              std::span<const BarLayer> bars, const Outcome& outcome);
    void forget(std::size_t index);

    // Sections analysed and outcomes taken over since construction.
    int32_t analysed() const { return analysed_; }
    int32_t reused() const { return reused_; }

private:
    struct Entry {
        bool kept = false;
        std::vector<PolygonVertex> polygon;
        std::vector<BarLayer> bars;
        Outcome outcome;
    };
    std::vector<double> common_;
    std::vector<Entry> entries_;
    int32_t analysed_ = 0;
    int32_t reused_ = 0;
};

// Resisting moments at every station (values 2, 3, 4). The limit-state check stops at the
// first station whose analysis fails (error 1, its span and station; a non-finite result
// counts as a failure); later stations keep what they held.
// With memo, a station whose inputs did not change takes its last outcome over.
void BendingSLU(StationChecks records, int32_t& error, int32_t& span, int32_t& station,
                BendingMemo* memo = nullptr);
// Allowable stresses (values 2, 3, 4 and 9 to 12): error is the code of the last stress
// calculation; span and station name the first one that failed (0 when none did).
void BendingTA(StationChecks records, int32_t& error, int32_t& span, int32_t& station,
               BendingMemo* memo = nullptr);

// Stirrup area per unit length (m^2/m) of the structural stirrups at station (1..81) of span.
double GetStaAsw(int32_t span, int32_t station);

// One station of a span's shear work array.
struct ShearWorkEntry {
    double bentMin; // bent-up bars on the side of the minimum shear (value 5)
    double bentMax; // on the side of the maximum shear (value 6)
    double d;
    double cotTheta;
};
using ShearWork = std::array<ShearWorkEntry, StationCheck::PerMember>;

// Adds the resistance of the structural bent-up bars of span at the steel stress sigma into
// the bent-bar columns of work (d must be filled in).
void ShearBentBars(ShearWork& work, double sigma, int32_t span);

// Strain plane (e0, kx, ky), strain e0 + kx x + ky y.
using StrainPlane = std::array<double, 3>;

// Error codes of StressTA and SolveSymmetric.
namespace stress {
constexpr int32_t Converged = 0;
constexpr int32_t NonPositivePivot = 1;
constexpr int32_t NoConvergence = 2; // also a plane that is not a finite number
} // namespace stress

// Linear cracked section under load (N, unused, M about the horizontal axis): the concrete
// carries no tension and has modulus ec, the bars modulus nEc. The last plane stays in plane
// when the calculation fails.
void StressTA(const std::array<double, 3>& load, double ec, StrainPlane& plane, double nEc,
              std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
              int32_t vertexCount, int32_t barCount, int32_t& error);

// The 3 x 3 matrix [[s0, s1, s2], [s1, s3, s4], [s2, s4, s5]] (column-major, symmetric).
void SymMatrix3(const std::array<double, 6>& sums, std::array<double, 9>& matrix);
// Gaussian elimination without pivoting on the upper triangle of the column-major n x n
// matrix; each of the count right-hand sides (n values apart) is replaced by the solution of
// A x = -r. error 1 for a diagonal term not > 0 at the start, 2 for a pivot that turns not > 0
// during the elimination, with the 1-based row; 0 and row 0 when solved.
void SolveSymmetric(std::span<double> matrix, int32_t n, std::span<double> rhs, int32_t count,
                    int32_t& error, int32_t& row);

// Resistance over demand for the printed tables, at most 99.99.
double SafetyRatio(double demand, double resistance);

} // namespace ruv
