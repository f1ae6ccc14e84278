// The shear checks at the stations of every span, by limit states and by allowable stresses:
// the web, the structural stirrups that cross each station and the bent bars of the span.
#include "core/PacketRows.h"
#include "core/Regions.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/JobLists.h"
#include "model/JobTables.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/StirrupGeometry.h"
#include "rcdesign/StationChecks.h"
#include "rcdesign/StationParts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

using stationparts::kindOf;
using stationparts::recordAt;
using stationparts::spanCountOf;
using stationparts::Stations;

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
} // namespace ruv
