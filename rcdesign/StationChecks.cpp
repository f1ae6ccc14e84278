// Section checks at the stations of every span: bending by limit states and by allowable
// stresses, the cracked-section stress calculation it rests on, and the drivers that run the
// bending and shear checks and then the outcome checks.
#include "rcdesign/StationChecks.h"

#include "core/Messages.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/RebarRecord.h"
#include "model/BarsAtStation.h"
#include "model/JobTables.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/TextByCode.h"
#include "rcdesign/CheckOutcomes.h"
#include "rcdesign/SectionSLU.h"
#include "rcdesign/StationParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

using stationparts::recordAt;
using stationparts::spanCountOf;
using stationparts::Stations;

// The section of a span at a station, as every check takes it.
struct StationSection {
    // Holds the record after SezForStation has changed it for the station, so the dimensions below
    // and the outline from outlineOf describe the same section.
    SectionRecord section{};
    double width = 0.0; // B
    double height = 0.0;
    double webWidth = 0.0; // Ban, B for a rectangle
    double flangeHeight = 0.0;
    double d = 0.0;
    // The lever arm, which the shear checks store as leverArm; the z in barsAt is a different
    // quantity, the abscissa of the station.
    double z = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};

// The order matters: the span's record is loaded first, then changed for the station, and only
// then are dimensions, d, z and the y range read from it. Read earlier, they would describe the
// span's section before the station's changes.
StationSection sectionAt(int32_t span, int32_t station) {
    StationSection s;
    GetSezRuv(s.section, span);
    SezForStation(s.section, span, station);
    GetSezDims(s.section, s.width, s.height, s.webWidth, s.flangeHeight);
    GetSezDZ(s.section, s.d, s.z);
    GetSezYRange(s.section, s.yMin, s.yMax);
    return s;
}

using Polygon = std::array<PolygonVertex, PolygonCapacity>;

void outlineOf(const StationSection& s, Polygon& polygon, int32_t& count) {
    GetSezRuvDMtoXY(s.section, count, polygon);
}

// Finds the bars by the station's abscissa and hands over the y range of the section, so s must
// come from sectionAt for the same span and station.
void barsAt(const StationBars& list, const StationSection& s, int32_t span, int32_t station,
            std::vector<BarLayer>& bars, int32_t& count) {
    double z = 0.0;
    GetStationZ(z, span, station);
    list.layersAt(bars, count, z, s.yMin, s.yMax);
}

// The bending checks of both methods walk the stations alike: span by span, station by
// station, the outline of the station's section and the bars that cross it. The visit
// returns false to stop the walk.
template <class Visit>
void forEachStation(StationChecks records, Polygon& polygon, std::vector<BarLayer>& bars,
                    Visit visit) {
    // Built once for the whole walk, from the bars in place at its start; each station then only
    // queries it.
    const StationBars list(jobtables::barsInPlace());
    const int32_t spans = spanCountOf(records);
    for (int32_t span = 1; span <= spans; ++span) {
        for (int32_t k = 1; k <= Stations; ++k) {
            // The polygon and bars buffers are filled afresh for each station, so a visit may
            // change them in place, as BendingSLU does when it shifts the heights. Nothing in them
            // may be relied on at the next station.
            const StationSection s = sectionAt(span, k);
            int32_t vertexCount = 0;
            outlineOf(s, polygon, vertexCount);
            int32_t barCount = 0;
            barsAt(list, s, span, k, bars, barCount);
            if (!visit(span, k, vertexCount, barCount)) {
                return;
            }
        }
    }
}

// Turns the index that counts from 1 into the one from 0 that BendingMemo uses for its entries.
std::size_t indexOf(int32_t span, int32_t station) {
    return static_cast<std::size_t>(StationCheckIndex(span, station) - 1);
}

// The vertices the section analysis reads.
std::span<const PolygonVertex> usedVertices(const Polygon& polygon, int32_t count) {
    // The array has a fixed capacity and is reused between stations, so vertices past count may be
    // left from an earlier section. Cutting the view to count keeps them out of the comparison in
    // the memo.
    return {polygon.data(), static_cast<std::size_t>(std::clamp(count, 0, PolygonCapacity))};
}

// Compares the bytes, not the values: 0.0 and -0.0 count as different, which costs no more than a
// repeated analysis. The sizes are compared first, and empty ranges skip memcmp because their data
// pointers may be null.
template <class T> bool sameBits(std::span<const T> a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

using Matrix3 = std::array<double, 9>;

// Stiffness terms of a polygon of modulus e: area and moments as a symmetric matrix.
void polygonMatrix(std::span<const PolygonVertex> polygon, int32_t count, double e,
                   Matrix3& matrix) {
    // The order is area, first moments in x and y, then xx, xy and yy, as SymMatrix3 expects.
    // Scaling the six sums by e before the matrix is filled scales every term of it.
    std::array<double, 6> sums{};
    PolygonProps(sums[0], sums[1], sums[2], sums[3], sums[4], sums[5], polygon, count);
    for (double& v : sums) {
        v *= e;
    }
    SymMatrix3(sums, matrix);
}

double relativeChange(double now, double before) {
    const double denominator = std::fabs(now) + std::fabs(before);
    return denominator == 0.0 ? 0.0 : std::fabs(now - before) / denominator;
}

// Shows the list, raises error when it held an error entry, and empties it.
void showAndEmpty(MessageList& list, int32_t summary, int32_t& error) {
    // The error is only raised here, never cleared, so one flag can gather the result of several
    // lists; the caller must set it to 0 beforehand.
    if (MessageListShow(list, textcode::CheckResultsTitle, summary) == 1) {
        error = 1;
    }
    MessageListFree(list);
    // Initialised again after the release, so the caller can go on adding messages to the same
    // list.
    MessageListInit(list);
}

void addOutcome(MessageList& list, const CheckOutcome& found) {
    // A message code of 0 means the search found nothing to report.
    if (found.message != 0) {
        MessageListAddValues(list, found.message, found.span, found.station, msg::Error);
    }
}

// Steps 4 to 7 of both drivers: the outcome searches, each shown on its own.
void outcomeSteps(StationChecks records, MessageList& list, int32_t& error) {
    CheckOutcome found;
    CheckMomentOutcome(records, found);
    addOutcome(list, found);
    showAndEmpty(list, 1, error);

    CheckShearOutcome(records, found);
    addOutcome(list, found);
    showAndEmpty(list, 1, error);

    // Adds its messages to the list itself instead of returning one CheckOutcome, so addOutcome is
    // not needed here.
    CheckEndBars(records, list);
    showAndEmpty(list, 0, error);
    // The last showAndEmpty left the list initialised again, so it is released here for good;
    // callers must not use it afterwards.
    MessageListFree(list);
}

} // namespace

// Keeps the entries only while the number of stations and the shared inputs stay the same bit for
// bit; otherwise every entry is dropped. It has to run before find and keep, which ignore an index
// beyond the entries.
void BendingMemo::begin(std::span<const double> common, std::size_t stations) {
    if (entries_.size() != stations || !sameBits(common, common_)) {
        common_.assign(common.begin(), common.end());
        entries_.assign(stations, Entry{});
    }
}

// Returns the kept outcome only if both outline and bars match bit for bit, and null otherwise.
// The pointer leads into entries_, so it must not be used after a begin that resets them, and a
// later keep at the same index overwrites what it points to.
const BendingMemo::Outcome* BendingMemo::find(std::size_t index,
                                              std::span<const PolygonVertex> polygon,
                                              std::span<const BarLayer> bars) {
    if (index < entries_.size()) {
        const Entry& e = entries_[index];
        if (e.kept && sameBits(polygon, e.polygon) && sameBits(bars, e.bars)) {
            ++reused_;
            return &e.outcome;
        }
    }
    // A miss is counted as an analysis because the caller is expected to run one and hand the
    // result to keep.
    ++analysed_;
    return nullptr;
}

// Copies the outline and bars, since the caller's buffers are refilled at the next station. They
// must be in the same form as those given to find, for instance with heights already shifted to
// the centroid, or the entry would not match again.
void BendingMemo::keep(std::size_t index, std::span<const PolygonVertex> polygon,
                       std::span<const BarLayer> bars, const Outcome& outcome) {
    if (index < entries_.size()) {
        Entry& e = entries_[index];
        e.kept = true;
        e.polygon.assign(polygon.begin(), polygon.end());
        e.bars.assign(bars.begin(), bars.end());
        e.outcome = outcome;
    }
}

void BendingMemo::forget(std::size_t index) {
    if (index < entries_.size()) {
        // Clearing the flag is enough: find tests it before it compares anything, and the vectors
        // keep their storage for the next keep.
        entries_[index].kept = false;
    }
}

void SymMatrix3(const std::array<double, 6>& sums, std::array<double, 9>& matrix) {
    // The six sums A, Sx, Sy, Sxx, Sxy, Syy become the rows (A, Sx, Sy), (Sx, Sxx, Sxy), (Sy, Sxy,
    // Syy). By symmetry the order by rows and by columns is the same.
    matrix = {sums[0], sums[1], sums[2], sums[1], sums[3], sums[4], sums[2], sums[4], sums[5]};
}

// Solves matrix * x = -rhs by elimination, overwriting rhs with x and the upper triangle of matrix
// with its reduced form; the lower triangle is never used. Example: rows (4, 2), (2, 3) with rhs
// (-8, -8) reduce the second pivot to 3 - 0.5 * 2 = 2 and give x = (1, 2).
void SolveSymmetric(std::span<double> matrix, int32_t n, std::span<double> rhs, int32_t count,
                    int32_t& error, int32_t& row) {
    error = 0;
    row = 0;
    const auto at = [&](int32_t i, int32_t k) -> double& {
        return matrix[static_cast<std::size_t>(i + k * n)];
    };
    for (int32_t i = 0; i < n; ++i) {
        // The negated test also catches a diagonal that is no number. Error 1 reports the matrix
        // as given, with the row counted from 1.
        if (!(at(i, i) > 0.0)) {
            error = 1;
            row = i + 1;
            return;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < i; ++j) {
            const double factor = at(j, i) / at(j, j);
            for (int32_t k = i; k < n; ++k) {
                at(i, k) -= factor * at(j, k);
            }
        }
        // Error 2 reports a pivot lost during the elimination, so the matrix is not positive
        // definite. By then the matrix is partly reduced, but rhs is still untouched.
        if (!(at(i, i) > 0.0)) {
            error = 2;
            row = i + 1;
            return;
        }
    }
    for (int32_t c = 0; c < count; ++c) {
        double* x = rhs.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(n);
        for (int32_t i = 0; i < n; ++i) {
            // The minus sign is where the right-hand side changes sign; callers that want matrix *
            // x = load must pass -load.
            double v = -x[i];
            for (int32_t j = 0; j < i; ++j) {
                v -= at(j, i) / at(j, j) * x[j];
            }
            x[i] = v;
        }
        // Back substitution runs from the last row up, because each unknown needs those after it.
        for (int32_t i = n - 1; i >= 0; --i) {
            double v = x[i];
            for (int32_t k = i + 1; k < n; ++k) {
                v -= at(i, k) * x[k];
            }
            x[i] = v / at(i, i);
        }
    }
}

// Finds the strain plane e0 + kx * x + ky * y of a section whose concrete carries compression
// only. Each round solves for the plane, then clips the concrete to the part that plane
// compresses, until the plane settles. The bars keep their full stiffness in tension and
// compression. Unless error is Converged, plane holds just the last solved round, or zeros.
void StressTA(const std::array<double, 3>& load, double ec, StrainPlane& plane, double nEc,
              std::span<const PolygonVertex> polygon, std::span<const BarLayer> bars,
              int32_t vertexCount, int32_t barCount, int32_t& error) {
    std::array<double, 6> barSums{};
    const int32_t barsUsed = std::min(barCount, static_cast<int32_t>(bars.size()));
    for (int32_t i = 0; i < barsUsed; ++i) {
        const BarLayer& bar = bars[static_cast<std::size_t>(i)];
        barSums[0] += bar.area;
        barSums[1] += bar.area * bar.x;
        barSums[2] += bar.area * bar.y;
        barSums[3] += bar.area * bar.x * bar.x;
        barSums[4] += bar.area * bar.x * bar.y;
        barSums[5] += bar.area * bar.y * bar.y;
    }
    for (double& v : barSums) {
        // Steel is weighted by n times the concrete modulus, so bars and concrete add up in one
        // stiffness matrix.
        v *= nEc;
    }
    Matrix3 barMatrix{};
    SymMatrix3(barSums, barMatrix);

    Matrix3 concrete{};
    polygonMatrix(polygon, vertexCount, ec, concrete);
    // Allocated once for all rounds, with room for two vertices per edge of the outline and one
    // more.
    std::vector<PolygonVertex> clipped(2 * static_cast<std::size_t>(std::max(vertexCount, 0)) + 1);

    plane = {0.0, 0.0, 0.0};
    for (int32_t iteration = 1; iteration <= 25; ++iteration) {
        // The first round takes the whole outline as uncracked, since the zero plane gives nothing
        // to clip by.
        if (iteration >= 2) {
            int32_t clippedCount = 0;
            ClipCompressed(plane[1], plane[2], plane[0], polygon, vertexCount, clipped,
                           clippedCount);
            polygonMatrix(clipped, clippedCount, ec, concrete);
        }
        Matrix3 k{};
        for (std::size_t i = 0; i < k.size(); ++i) {
            k[i] = concrete[i] + barMatrix[i];
        }
        // Bending about the horizontal axis only: the kx equation is kept apart.
        k[4] = k[8];
        // With its couplings gone and a zero load, kx comes out as 0. The diagonal term borrowed
        // from ky gives its row a positive pivot whenever ky has one, so this row alone cannot
        // stop the solver.
        k[1] = k[3] = k[5] = k[7] = 0.0;
        // Negated because SolveSymmetric solves for minus the right-hand side; load[1] is not
        // used.
        std::array<double, 3> next = {-load[0], 0.0, -load[2]};
        int32_t solveError = 0;
        int32_t row = 0;
        SolveSymmetric(k, 3, next, 1, solveError, row);
        // This happens, for instance, when no compressed concrete is left and there are no bars,
        // so the stiffness is zero.
        if (solveError != 0) {
            error = stress::NonPositivePivot;
            return;
        }
        double changeE0 = relativeChange(next[0], plane[0]);
        double changeKx = relativeChange(next[1], plane[1]);
        double changeKy = relativeChange(next[2], plane[2]);
        if (iteration >= 11 && (changeKx != 0.0 || changeKy != 0.0)) {
            // Cannot be zero here, since at least one curvature changed. With kx at 0 the joint
            // change equals that of ky.
            const double denominator =
                std::fabs(next[1]) + std::fabs(next[2]) + std::fabs(plane[1]) + std::fabs(plane[2]);
            const double joint =
                (std::fabs(next[1] - plane[1]) + std::fabs(next[2] - plane[2])) / denominator;
            changeKx = changeKy = joint;
        }
        plane = next;
        const bool finite =
            std::isfinite(plane[0]) && std::isfinite(plane[1]) && std::isfinite(plane[2]);
        // Under a unit moment the first round cannot pass, because ky leaves 0 and its change is
        // 1; at least one round with clipped concrete is therefore needed.
        if (finite && changeE0 < 1e-4 && changeKx < 1e-4 && changeKy < 1e-4) {
            error = stress::Converged;
            return;
        }
    }
    error = stress::NoConvergence;
}

// Resistance over demand, capped at 99.99. No demand, or a demand of the opposite sign, gives the
// cap; a zero resistance against a real demand gives 0. For example -80 against -40 gives 2.
double SafetyRatio(double demand, double resistance) {
    constexpr double Cap = 99.99;
    double ratio = 0.0;
    if (demand == 0.0) {
        ratio = Cap;
    } else if (resistance < 0.0) {
        ratio = demand >= 0.0 ? Cap : resistance / demand;
    } else if (resistance > 0.0) {
        ratio = demand <= 0.0 ? Cap : resistance / demand;
    }
    return std::min(ratio, Cap);
}

// Stops at the first station whose analysis fails and names it in span and station; that station
// and those after it keep what their records held before. Without a memo every station is
// analysed.
void BendingSLU(StationChecks records, int32_t& error, int32_t& span, int32_t& station,
                BendingMemo* memo) {
    error = 0;
    span = 0;
    station = 0;
    ConcreteSLU concrete{};
    GetMatClsSLU(concrete);
    SteelSLU steelValues{};
    GetMatArmSLU(steelValues);
    if (memo != nullptr) {
        // The materials and the laws that the stresses are read from.
        std::vector<double> common = {1.0, static_cast<double>(Document().block.ConcreteLaw),
                                      static_cast<double>(Document().block.SteelLaw)};
        // Every material value joins the shared key, so a change in one of them empties the memo.
        common.insert(common.end(), concrete.begin(), concrete.end());
        common.insert(common.end(), steelValues.begin(), steelValues.end());
        memo->begin(common, records.size());
    }
    Polygon polygon{};
    std::vector<BarLayer> bars;
    forEachStation(
        records, polygon, bars, [&](int32_t n, int32_t k, int32_t vertexCount, int32_t barCount) {
            // Heights from the centroid of the outline.
            double area = 0.0, firstX = 0.0, firstY = 0.0, xx = 0.0, xy = 0.0, yy = 0.0;
            PolygonProps(area, firstX, firstY, xx, xy, yy, polygon, vertexCount);
            // An outline 0.3 wide with y from 0 to 0.5 has area 0.15 and firstY 0.0375, so yG is
            // 0.25 and the heights become -0.25 to 0.25. An outline without area is not shifted.
            const double yG = area > 0.0 ? firstY / area : 0.0;
            for (int32_t i = 0; i < vertexCount; ++i) {
                polygon[static_cast<std::size_t>(i)].y -= yG;
            }
            // Bars move by the same amount as the outline, or their distance from the concrete
            // edges would change.
            for (BarLayer& bar : bars) {
                bar.y -= yG;
            }

            const std::size_t index = indexOf(n, k);
            const std::span<const PolygonVertex> outline = usedVertices(polygon, vertexCount);
            const BendingMemo::Outcome* kept =
                memo != nullptr ? memo->find(index, outline, bars) : nullptr;
            double hogging = 0.0, sagging = 0.0;
            int32_t codeHogging = 0, codeSagging = 0, failed = 0;
            if (kept != nullptr) {
                hogging = kept->values[0];
                sagging = kept->values[1];
                codeHogging = kept->codes[0];
                codeSagging = kept->codes[1];
            } else {
                SectionSLU(polygon, bars, concrete, steelValues, vertexCount, barCount, hogging,
                           sagging, codeHogging, codeSagging, failed);
            }
            // A moment that is no number is a failed analysis, never a resistance.
            if (failed != 0 || !std::isfinite(hogging) || !std::isfinite(sagging)) {
                if (memo != nullptr) {
                    // Drops the outcome of an earlier check with other inputs, so the failed
                    // station holds none.
                    memo->forget(index);
                }
                error = 1;
                span = n;
                station = k;
                return false;
            }
            if (memo != nullptr && kept == nullptr) {
                // Only the first two values are used here; the allowable-stress check fills all
                // four.
                memo->keep(index, outline, bars,
                           {{hogging, sagging, 0.0, 0.0}, {codeHogging, codeSagging}});
            }
            StationCheck& r = recordAt(records, n, k);
            r.resistingHogging = -hogging;
            r.resistingSagging = sagging;
            r.governsHogging = codeHogging;
            r.governsSagging = codeSagging;
            return true;
        });
}

// Analyses each station under unit moments and scales the result to the allowed stresses and the
// actual moments. Unlike BendingSLU it goes on past a failed station.
void BendingTA(StationChecks records, int32_t& error, int32_t& span, int32_t& station,
               BendingMemo* memo) {
    error = 0;
    span = 0;
    station = 0;
    MatTA concreteTA{};
    GetMatTA(concreteTA, MaterialRecord::ConcretePacket);
    MatTA steelTA{};
    GetMatTA(steelTA, MaterialRecord::SteelPacket);
    const double ec = concreteTA[allowable::ElasticModulus];
    const double allowedConcrete = concreteTA[allowable::CompressiveStress];
    const double n = steelTA[allowable::Homogenisation];
    const double allowedSteel = steelTA[allowable::TensileStress];
    if (memo != nullptr) {
        // The stresses per unit moment rest on the moduli alone.
        const double common[] = {2.0, ec, n};
        // The leading 2.0 sets these outcomes apart from the limit-state ones, which start with
        // 1.0. Allowed stresses and acting moments are applied after the memo, so changing them
        // does not call for a new analysis.
        memo->begin(common, records.size());
    }

    Polygon polygon{};
    std::vector<BarLayer> bars;
    forEachStation(
        records, polygon, bars, [&](int32_t m, int32_t k, int32_t vertexCount, int32_t barCount) {
            StationCheck& r = recordAt(records, m, k);

            // The extreme stresses under a unit hogging and a unit sagging moment; the
            // calculation has no message, so a failed one is kept as well.
            const std::size_t index = indexOf(m, k);
            const std::span<const PolygonVertex> outline = usedVertices(polygon, vertexCount);
            const BendingMemo::Outcome* kept =
                memo != nullptr ? memo->find(index, outline, bars) : nullptr;
            BendingMemo::Outcome unit;
            if (kept != nullptr) {
                unit = *kept;
            } else {
                for (int32_t side = 0; side < 2; ++side) {
                    StrainPlane plane{};
                    int32_t code = 0;
                    StressTA({0.0, 0.0, side == 0 ? -1.0 : 1.0}, ec, plane, n * ec, polygon, bars,
                             vertexCount, barCount, code);
                    double smin = 1e100;
                    double smax = -1e100;
                    for (int32_t i = 0; i < vertexCount; ++i) {
                        // Stress is linear over the section, so its minimum lies at a vertex; the
                        // kx term is left out because StressTA returns it as 0.
                        smin = std::min(
                            smin,
                            ec * (plane[0] + plane[2] * polygon[static_cast<std::size_t>(i)].y));
                    }
                    for (const BarLayer& bar : bars) {
                        smax = std::max(smax, n * ec * (plane[0] + plane[2] * bar.y));
                    }
                    // Values 0 and 1 are the concrete and steel stress for hogging, 2 and 3 those
                    // for sagging; the loop below reads them in the same layout.
                    unit.values[static_cast<std::size_t>(2 * side)] = smin;
                    unit.values[static_cast<std::size_t>(2 * side + 1)] = smax;
                    unit.codes[static_cast<std::size_t>(side)] = code;
                }
                if (memo != nullptr) {
                    memo->keep(index, outline, bars, unit);
                }
            }

            for (int32_t side = 0; side < 2; ++side) {
                const bool hogging = side == 0;
                const double smin = unit.values[static_cast<std::size_t>(2 * side)];
                const double smax = unit.values[static_cast<std::size_t>(2 * side + 1)];
                int32_t code = unit.codes[static_cast<std::size_t>(side)];
                // Only the part of the moment that acts on this side counts: a momentMin of -40
                // gives 40 for hogging, and one of 10 gives 0.
                const double a = hogging ? std::max(0.0, -r.momentMin) : std::max(0.0, r.momentMax);
                const double c = smin < 0.0 ? allowedConcrete / smin : 0.0;
                const double d = smax > 0.0 ? allowedSteel / smax : 0.0;
                // Each limit is the allowed stress over the stress per unit moment, and the
                // smaller one governs. With -8 allowed and -0.2 per unit in the concrete c is 40;
                // with 160 allowed and 5 per unit in the steel d is 32, so 32 is kept.
                const double resisting = std::min(c, d);
                // Stresses that are no number fail like a calculation that did not converge.
                if (code == stress::Converged &&
                    !(std::isfinite(resisting) && std::isfinite(smin * a) &&
                      std::isfinite(smax * a))) {
                    code = stress::NoConvergence;
                }
                error = code;
                double concreteStress = 0.0, steelStress = 0.0, moment = 0.0;
                int32_t governs = StationCheck::StressFailed;
                if (code != stress::Converged) {
                    // Set at the first failure only, since span is 0 until then.
                    if (span == 0) {
                        span = m;
                        station = k;
                    }
                } else {
                    // Scaling is valid because the load is pure bending: the neutral axis does not
                    // move with the size of the moment.
                    concreteStress = smin * a;
                    steelStress = smax * a;
                    moment = resisting;
                    // A tie goes to the concrete.
                    governs = c > d ? StationCheck::GovernsSteel : StationCheck::GovernsConcrete;
                }
                if (hogging) {
                    r.concreteStressMin = concreteStress;
                    r.steelStressMin = steelStress;
                    r.resistingHogging = moment;
                    r.governsHogging = governs;
                } else {
                    r.concreteStressMax = concreteStress;
                    r.steelStressMax = steelStress;
                    r.resistingSagging = moment;
                    r.governsSagging = governs;
                }
            }
            return true;
        });
}

namespace {

// The steps of both drivers: bending, shear, smoothing, the failure of a section calculation,
// then the outcomes.
template <class Bending, class Shear>
void checkStations(StationChecks records, Bending bending, Shear shear, int32_t failedText,
                   int32_t& error) {
    error = 0;
    MessageList list;
    MessageListInit(list);
    int32_t failed = 0, span = 0, station = 0;
    // A job is checked again and again as its loads change, its sections and bars seldom: a
    // station whose inputs are bit for bit those of the last check takes its outcome over.
    static BendingMemo memo;
    // Both drivers pass functions of the same types, so they share one instantiation of this
    // template and with it one memo. A switch of method changes the shared key and empties it.
    bending(records, failed, span, station, &memo);
    shear(records);
    // Needs the results of both bending and shear, and has to come before the outcome searches so
    // that they read the smoothed records.
    SmoothCheckPeaks(records);
    if (failed != 0) {
        MessageListAddValues(list, failedText, span, station, msg::Error);
        showAndEmpty(list, 1, error);
    }
    // Runs even after a failed section calculation, and releases the list at its end.
    outcomeSteps(records, list, error);
}

} // namespace

void CheckSLU(StationChecks records, int32_t& error) {
    checkStations(records, BendingSLU, ShearSLU, textcode::MomentFailed, error);
}

void CheckTA(StationChecks records, int32_t& error) {
    checkStations(records, BendingTA, ShearTA, textcode::StressFailed, error);
}

} // namespace ruv
