// Section checks at the stations of every span: bending and shear by limit states and by
// allowable stresses, the cracked-section stress calculation they rest on, and the drivers
// that run them and then the outcome checks.
#include "rcdesign/StationChecks.h"

#include "core/Messages.h"
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarsAtStation.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/StirrupGeometry.h"
#include "model/TextByCode.h"
#include "rcdesign/CheckOutcomes.h"
#include "rcdesign/SectionSLU.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Stations = StationCheck::PerMember;

int32_t spanCountOf(StationChecks records) {
    return static_cast<int32_t>(records.size() / Stations);
}

StationCheck& recordAt(StationChecks records, int32_t span, int32_t station) {
    return records[static_cast<std::size_t>(StationCheckIndex(span, station) - 1)];
}

// The section of a span at a station, as every check takes it.
struct StationSection {
    SectionRecord section{};
    double width = 0.0; // B
    double height = 0.0;
    double webWidth = 0.0; // Ban, B for a rectangle
    double flangeHeight = 0.0;
    double d = 0.0;
    double z = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};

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
    const StationBars list(jobtables::barsInPlace());
    const int32_t spans = spanCountOf(records);
    for (int32_t span = 1; span <= spans; ++span) {
        for (int32_t k = 1; k <= Stations; ++k) {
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

std::size_t indexOf(int32_t span, int32_t station) {
    return static_cast<std::size_t>(StationCheckIndex(span, station) - 1);
}

// The vertices the section analysis reads.
std::span<const PolygonVertex> usedVertices(const Polygon& polygon, int32_t count) {
    return {polygon.data(), static_cast<std::size_t>(std::clamp(count, 0, PolygonCapacity))};
}

template <class T> bool sameBits(std::span<const T> a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

int32_t kindOf(int32_t positionCodes) {
    return (positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
}

using Matrix3 = std::array<double, 9>;

// Stiffness terms of a polygon of modulus e: area and moments as a symmetric matrix.
void polygonMatrix(std::span<const PolygonVertex> polygon, int32_t count, double e,
                   Matrix3& matrix) {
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
    if (MessageListShow(list, textcode::CheckResultsTitle, summary) == 1) {
        error = 1;
    }
    MessageListFree(list);
    MessageListInit(list);
}

void addOutcome(MessageList& list, const CheckOutcome& found) {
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

    CheckEndBars(records, list);
    showAndEmpty(list, 0, error);
    MessageListFree(list);
}

// The first pass of the shear checks that both methods share: b, d, z and Asw/s.
struct ShearSection {
    double b;
    double d;
    double z;
    double asw;
};

// One structural stirrup record as the stirrup area reads it: the abscissae between which
// each zone holds a station (its ends widened by the tolerance), and the area per unit length
// of each zone (0 for a zone without spacing); from and to bound them all.
struct StirrupZones {
    int32_t zones = 0;
    double from = std::numeric_limits<double>::infinity();
    double to = -std::numeric_limits<double>::infinity();
    std::array<double, StirrupRecord::MaxZones> lower{};
    std::array<double, StirrupRecord::MaxZones> upper{};
    std::array<double, StirrupRecord::MaxZones> areas{};
    std::array<bool, StirrupRecord::MaxZones> spaced{};
};

constexpr double StirrupTolerance = 1e-6;

std::vector<StirrupZones> structuralStirrups(const PacketRows<StirrupRecord>& stirrups);
double stirrupArea(const std::vector<StirrupZones>& stirrups, int32_t span, int32_t station);

// What the shear checks read once per span: its section before the station's changes, and the
// structural stirrups. Nothing is stored while they run.
struct ShearSpan {
    SectionRecord section{};
    int32_t stirrupRows = 0;
    std::vector<StirrupZones> stirrups;
};

ShearSpan shearSpan(int32_t span) {
    ShearSpan s;
    GetSezRuv(s.section, span);
    const PacketRows<StirrupRecord> rows = StoredStaRows();
    s.stirrupRows = rows.count();
    s.stirrups = structuralStirrups(rows);
    return s;
}

// The section at the station as sectionAt takes it; the shear checks need no y range.
ShearSection shearSectionAt(const ShearSpan& spanData, int32_t span, int32_t station) {
    SectionRecord section = spanData.section;
    SezForStation(section, span, station);
    double width = 0.0, height = 0.0, webWidth = 0.0, flangeHeight = 0.0, d = 0.0, z = 0.0;
    GetSezDims(section, width, height, webWidth, flangeHeight);
    GetSezDZ(section, d, z);
    // Without stirrups the area is 0 wherever the station lies; the first station still reads
    // its abscissa, which stops on a span without its nodes as every station would.
    const bool placed = spanData.stirrupRows > 0 || station == 1;
    return {webWidth, d, z, placed ? stirrupArea(spanData.stirrups, span, station) : 0.0};
}

} // namespace

void BendingMemo::begin(std::span<const double> common, std::size_t stations) {
    if (entries_.size() != stations || !sameBits(common, common_)) {
        common_.assign(common.begin(), common.end());
        entries_.assign(stations, Entry{});
    }
}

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
    ++analysed_;
    return nullptr;
}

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
        entries_[index].kept = false;
    }
}

void SymMatrix3(const std::array<double, 6>& sums, std::array<double, 9>& matrix) {
    matrix = {sums[0], sums[1], sums[2], sums[1], sums[3], sums[4], sums[2], sums[4], sums[5]};
}

void SolveSymmetric(std::span<double> matrix, int32_t n, std::span<double> rhs, int32_t count,
                    int32_t& error, int32_t& row) {
    error = 0;
    row = 0;
    const auto at = [&](int32_t i, int32_t k) -> double& {
        return matrix[static_cast<std::size_t>(i + k * n)];
    };
    for (int32_t i = 0; i < n; ++i) {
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
        if (!(at(i, i) > 0.0)) {
            error = 2;
            row = i + 1;
            return;
        }
    }
    for (int32_t c = 0; c < count; ++c) {
        double* x = rhs.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(n);
        for (int32_t i = 0; i < n; ++i) {
            double v = -x[i];
            for (int32_t j = 0; j < i; ++j) {
                v -= at(j, i) / at(j, j) * x[j];
            }
            x[i] = v;
        }
        for (int32_t i = n - 1; i >= 0; --i) {
            double v = x[i];
            for (int32_t k = i + 1; k < n; ++k) {
                v -= at(i, k) * x[k];
            }
            x[i] = v / at(i, i);
        }
    }
}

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
        v *= nEc;
    }
    Matrix3 barMatrix{};
    SymMatrix3(barSums, barMatrix);

    Matrix3 concrete{};
    polygonMatrix(polygon, vertexCount, ec, concrete);
    std::vector<PolygonVertex> clipped(2 * static_cast<std::size_t>(std::max(vertexCount, 0)) + 1);

    plane = {0.0, 0.0, 0.0};
    for (int32_t iteration = 1; iteration <= 25; ++iteration) {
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
        k[1] = k[3] = k[5] = k[7] = 0.0;
        std::array<double, 3> next = {-load[0], 0.0, -load[2]};
        int32_t solveError = 0;
        int32_t row = 0;
        SolveSymmetric(k, 3, next, 1, solveError, row);
        if (solveError != 0) {
            error = stress::NonPositivePivot;
            return;
        }
        double changeE0 = relativeChange(next[0], plane[0]);
        double changeKx = relativeChange(next[1], plane[1]);
        double changeKy = relativeChange(next[2], plane[2]);
        if (iteration >= 11 && (changeKx != 0.0 || changeKy != 0.0)) {
            const double denominator =
                std::fabs(next[1]) + std::fabs(next[2]) + std::fabs(plane[1]) + std::fabs(plane[2]);
            const double joint =
                (std::fabs(next[1] - plane[1]) + std::fabs(next[2] - plane[2])) / denominator;
            changeKx = changeKy = joint;
        }
        plane = next;
        const bool finite =
            std::isfinite(plane[0]) && std::isfinite(plane[1]) && std::isfinite(plane[2]);
        if (finite && changeE0 < 1e-4 && changeKx < 1e-4 && changeKy < 1e-4) {
            error = stress::Converged;
            return;
        }
    }
    error = stress::NoConvergence;
}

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
            const double yG = area > 0.0 ? firstY / area : 0.0;
            for (int32_t i = 0; i < vertexCount; ++i) {
                polygon[static_cast<std::size_t>(i)].y -= yG;
            }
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
                    memo->forget(index);
                }
                error = 1;
                span = n;
                station = k;
                return false;
            }
            if (memo != nullptr && kept == nullptr) {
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
                        smin = std::min(
                            smin,
                            ec * (plane[0] + plane[2] * polygon[static_cast<std::size_t>(i)].y));
                    }
                    for (const BarLayer& bar : bars) {
                        smax = std::max(smax, n * ec * (plane[0] + plane[2] * bar.y));
                    }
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
                const double a = hogging ? std::max(0.0, -r.momentMin) : std::max(0.0, r.momentMax);
                const double c = smin < 0.0 ? allowedConcrete / smin : 0.0;
                const double d = smax > 0.0 ? allowedSteel / smax : 0.0;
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
                    if (span == 0) {
                        span = m;
                        station = k;
                    }
                } else {
                    concreteStress = smin * a;
                    steelStress = smax * a;
                    moment = resisting;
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
std::vector<StirrupZones> structuralStirrups(const PacketRows<StirrupRecord>& stirrups) {
    std::vector<StirrupZones> out;
    for (int32_t row = 1; row <= stirrups.count(); ++row) {
        const StirrupRecord stirrup = *stirrups.row(row);
        if (kindOf(stirrup.positionCodes) != StirrupRecord::KindStructural) {
            continue;
        }
        StirrupZones& s = out.emplace_back();
        double start = 0.0;
        StaZoneStartX(stirrup, start);
        s.zones = std::clamp(stirrup.zoneCount, 0, StirrupRecord::MaxZones);
        int32_t legs = 0;
        StaNumLegs(stirrup.shape, legs);
        const double diameter = stirrup.diameter;
        for (int32_t j = 0; j < s.zones; ++j) {
            const auto at = static_cast<std::size_t>(j);
            const double end = start + stirrup.zoneLengths[j];
            s.lower[at] = start - StirrupTolerance;
            s.upper[at] = end + StirrupTolerance;
            s.from = std::min(s.from, s.lower[at]);
            s.to = std::max(s.to, s.upper[at]);
            start = end;
            const double spacing = stirrup.zoneSpacings[j];
            s.spaced[at] = spacing > 0.0;
            s.areas[at] =
                s.spaced[at] ? legs * std::numbers::pi * 0.25 * diameter * diameter / spacing : 0.0;
        }
    }
    return out;
}

double stirrupArea(const std::vector<StirrupZones>& stirrups, int32_t span, int32_t station) {
    double z = 0.0;
    GetStationZ(z, span, station);
    double asw = 0.0;
    for (const StirrupZones& stirrup : stirrups) {
        // No zone of a record that ends before z or starts after it holds the station.
        if (!(stirrup.from <= z && z <= stirrup.to)) {
            continue;
        }
        // The first zone that holds the station counts.
        for (int32_t j = 0; j < stirrup.zones; ++j) {
            const auto at = static_cast<std::size_t>(j);
            if (stirrup.lower[at] <= z && z <= stirrup.upper[at]) {
                if (stirrup.spaced[at]) {
                    asw += stirrup.areas[at];
                }
                break;
            }
        }
    }
    return asw;
}
} // namespace

double GetStaAsw(int32_t span, int32_t station) {
    return stirrupArea(structuralStirrups(StoredStaRows()), span, station);
}

void ShearBentBars(ShearWork& work, double sigma, int32_t span) {
    double z0 = 0.0;
    for (int32_t m = 1; m < span; ++m) {
        double length = 0.0;
        int32_t flag = 0;
        GetAstaLength(length, m, flag);
        z0 += length;
    }
    double length = 0.0;
    int32_t flag = 0;
    GetAstaLength(length, span, flag);
    if (flag != 0 || !(length > 0.0)) {
        return;
    }
    const double step = length / (Stations - 1);
    std::array<double, Stations> abscissae{};
    StationAbscissae(abscissae, length, Stations);

    double startSupport = 0.0;
    double endSupport = 0.0;
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    if (rows != nullptr && span >= 1 && span <= spans) {
        startSupport = ReadSpanRecord(rows, span).supportWidth;
        endSupport = ReadSpanRecord(rows, span + 1).supportWidth;
    }
    const double zEnd = z0 + length;

    for (const RebarRecord& record : jobtables::barsInPlace()) {
        const int32_t points = std::clamp(record.pointCount, 0, RebarRecord::MaxPlacedPoints);
        if (kindOf(record.positionCodes) != RebarRecord::KindStructural || points < 2) {
            continue;
        }
        std::array<int32_t, RebarRecord::MaxPlacedPoints> codes{};
        for (int32_t i = 0; i < points; ++i) {
            codes[static_cast<std::size_t>(i)] = record.placedSegmentCodes[i];
        }
        const int32_t bars = std::clamp(record.barCount, 0, RebarRecord::MaxBars);
        const double steelArea = bars * std::numbers::pi / 4 * record.diameter * record.diameter;
        for (int32_t j = 0; j + 1 < points; ++j) {
            if (codes[static_cast<std::size_t>(j)] != RebarRecord::SegmentInclined) {
                continue;
            }
            // A run of consecutive bent segments counts once, with its weakest point.
            double effectiveness = record.effectiveness[j];
            int32_t last = j + 1;
            while (last < points - 1 &&
                   codes[static_cast<std::size_t>(last)] == RebarRecord::SegmentInclined) {
                effectiveness = std::min(effectiveness, record.effectiveness[last]);
                codes[static_cast<std::size_t>(last)] = 0;
                ++last;
            }
            effectiveness = std::min(effectiveness, record.effectiveness[last]);

            double z1 = record.placedZ[j], y1 = record.placedY[j];
            double z2 = record.placedZ[last], y2 = record.placedY[last];
            if (z2 < z1) {
                std::swap(z1, z2);
                std::swap(y1, y2);
            }
            if (!(z0 <= z1 && z2 <= zEnd)) {
                continue;
            }
            const double alpha = std::fabs(std::atan2(y2 - y1, z2 - z1));
            if (alpha < std::numbers::pi / 5 || y1 == y2) {
                continue;
            }
            const double zUpper = y2 > y1 ? z1 : z2;
            const long index =
                std::clamp(std::lround((zUpper - z0) / step) + 1, 1L, static_cast<long>(Stations));
            const double d = work[static_cast<std::size_t>(index - 1)].d;
            const double force = effectiveness * sigma * steelArea * std::sin(alpha);
            const double c = std::cos(alpha) / std::sin(alpha);

            const bool maxSide = y2 > y1; // descending with z: the side of the maximum shear
            double from = maxSide ? z1 - 0.025 - (0.6 - 0.4 * c) * d : z2 - 0.025 - c * d;
            double to = maxSide ? z1 + 0.025 + c * d : z2 + 0.025 + (0.6 - 0.4 * c) * d;
            from = std::clamp(from, z0, zEnd);
            to = std::clamp(to, z0, zEnd);
            if (from - z0 < 0.5 * 1.05 * startSupport) {
                from = z0;
            }
            if (zEnd - to < 0.5 * 1.05 * endSupport) {
                to = zEnd;
            }
            for (int32_t k = 0; k < Stations; ++k) {
                const double at = z0 + abscissae[static_cast<std::size_t>(k)];
                if (from <= at && at <= to) {
                    ShearWorkEntry& entry = work[static_cast<std::size_t>(k)];
                    (maxSide ? entry.bentMax : entry.bentMin) += force;
                }
            }
        }
    }
}

void ShearSLU(StationChecks records) {
    ConcreteSLU concrete{};
    GetMatClsSLU(concrete);
    SteelSLU steelValues{};
    GetMatArmSLU(steelValues);
    const DocumentBlock& settings = Document().block;
    const double fcdWeb = settings.WebStrengthRatio * std::fabs(concrete[concrete::Fcd]);
    const double fyd = steelValues[steel::Fyd];
    const double setting = settings.CotTheta;
    const int32_t mode = settings.CotThetaMode;

    const int32_t spans = spanCountOf(records);
    for (int32_t n = 1; n <= spans; ++n) {
        const ShearSpan spanData = shearSpan(n);
        for (int32_t k = 1; k <= Stations; ++k) {
            const ShearSection s = shearSectionAt(spanData, n, k);
            StationCheck& r = recordAt(records, n, k);
            const double v = std::max(std::fabs(r.shearMin), std::fabs(r.shearMax));
            const double vc = fcdWeb * s.z * s.b;
            double cot = 1.0;
            // Set where cot(theta) is the root at which the strut resistance equals v.
            bool solvedFromShear = false;
            if (mode == 1) {
                cot = setting;
            } else if (mode == 2) {
                if (v == 0.0) {
                    cot = 2.5;
                } else {
                    const double ratio = vc / v;
                    cot = ratio > 2.0 ? (ratio + std::sqrt(ratio * ratio - 4.0)) / 2.0 : 1.0;
                    solvedFromShear = ratio > 2.0;
                }
                if (setting < cot) {
                    cot = setting;
                    solvedFromShear = false;
                }
            }
            const double limited = std::clamp(cot, 1.0, 2.5);
            if (limited != cot) {
                solvedFromShear = false;
            }
            cot = limited;
            double vrdc = vc * cot / (1.0 + cot * cot);
            // Equal to v by construction; rounding must not make it fall short of v.
            if (solvedFromShear) {
                vrdc = std::max(vrdc, v);
            }
            r.webWidth = s.b;
            r.leverArm = s.z;
            r.stirrupAreaPerLength = s.asw;
            r.cotTheta = cot;
            r.vrdw = fyd * s.z * s.asw * cot;
            r.vrdc = vrdc;
            r.effectiveDepth = s.d;
        }
        ShearWork work{};
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& r = recordAt(records, n, k);
            work[static_cast<std::size_t>(k - 1)] = {0.0, 0.0, r.effectiveDepth, r.cotTheta};
        }
        ShearBentBars(work, fyd, n);
        for (int32_t k = 1; k <= Stations; ++k) {
            StationCheck& r = recordAt(records, n, k);
            const ShearWorkEntry& entry = work[static_cast<std::size_t>(k - 1)];
            const double vrdw = r.vrdw;
            r.vrdpMin = entry.bentMin;
            r.vrdpMax = entry.bentMax;
            // Bent-up bars count for at most as much as the stirrups.
            r.vrdwpMin = vrdw + std::min(entry.bentMin, vrdw);
            r.vrdwpMax = vrdw + std::min(entry.bentMax, vrdw);
            r.resistingShearMin = std::min(r.vrdc, r.vrdwpMin);
            r.resistingShearMax = std::min(r.vrdc, r.vrdwpMax);
        }
    }
}

void ShearTA(StationChecks records) {
    MatTA concreteTA{};
    GetMatTA(concreteTA, MaterialRecord::ConcretePacket);
    MatTA steelTA{};
    GetMatTA(steelTA, MaterialRecord::SteelPacket);
    const double tauC0 = concreteTA[allowable::TauC0];
    const double tauC1 = concreteTA[allowable::TauC1];
    const double allowedSteel = steelTA[allowable::TensileStress];

    const int32_t spans = spanCountOf(records);
    for (int32_t n = 1; n <= spans; ++n) {
        const ShearSpan spanData = shearSpan(n);
        for (int32_t k = 1; k <= Stations; ++k) {
            const ShearSection s = shearSectionAt(spanData, n, k);
            StationCheck& r = recordAt(records, n, k);
            const double bz = s.b * s.z;
            r.shearTauC0 = tauC0 * bz;
            r.shearTauC1 = tauC1 * bz;
            r.shearStirrupsTA = s.z * s.asw * allowedSteel;
            r.effectiveDepth = s.d;
            r.leverArm = s.z;
            r.stirrupAreaPerLength = s.asw;
            // The printed tangential stresses; a section without width has none.
            r.tauMin = bz > 0.0 ? std::max(0.0, -r.shearMin / bz) : 0.0;
            r.tauMax = bz > 0.0 ? std::max(0.0, r.shearMax / bz) : 0.0;
        }
        ShearWork work{};
        for (int32_t k = 1; k <= Stations; ++k) {
            work[static_cast<std::size_t>(k - 1)] = {0.0, 0.0,
                                                     recordAt(records, n, k).effectiveDepth, 1.0};
        }
        ShearBentBars(work, allowedSteel, n);
        for (int32_t k = 1; k <= Stations; ++k) {
            StationCheck& r = recordAt(records, n, k);
            const ShearWorkEntry& entry = work[static_cast<std::size_t>(k - 1)];
            const double stirrups = r.shearStirrupsTA;
            // Bent-up bars count for at most 1.5 times the stirrups.
            r.resistingShearMin =
                std::max(r.shearTauC0, stirrups + std::min(entry.bentMin, 1.5 * stirrups));
            r.resistingShearMax =
                std::max(r.shearTauC0, stirrups + std::min(entry.bentMax, 1.5 * stirrups));
        }
    }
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
    bending(records, failed, span, station, nullptr);
    shear(records);
    SmoothCheckPeaks(records);
    if (failed != 0) {
        MessageListAddValues(list, failedText, span, station, msg::Error);
        showAndEmpty(list, 1, error);
    }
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
