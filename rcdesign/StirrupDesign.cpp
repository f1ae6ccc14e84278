// Stirrup design and the ordering codes of the designed records. The check gives a station on
// a zone boundary to the first zone that holds it, the zone's station list to the next one;
// the tightening takes a flagged station to every zone that holds it, so no failure at a
// boundary survives a pass unseen.
#include "rcdesign/StirrupDesign.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/SpanRecord.h"
#include "model/BarGeometry.h"
#include "model/Materials.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "model/StirrupGeometry.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/CheckOutcomes.h"
#include "rcdesign/DesignSpans.h"
#include "rcdesign/DetailingRules.h"
#include "rcdesign/StationChecks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t Stations = StationCheck::PerMember;
constexpr int32_t WebCodes = 65556;     // structural, zones from the start of the span
constexpr int32_t FlangeCodes = 131088; // drawing only
// Zone ends are running sums of lengths, so a station meant to lie on a boundary can miss it by
// rounding; this margin puts it in both zones.
constexpr double BoundaryTolerance = 1e-6;

int32_t kindOf(int32_t positionCodes) {
    return (positionCodes >> StirrupRecord::KindShift) & StirrupRecord::CodeFieldMask;
}

// "S" and the number.
void stirrupLabel(StirrupRecord& record, int32_t number) {
    // The whole label is cleared first, so no character of a longer earlier label is left behind
    // the new one.
    std::fill(std::begin(record.label), std::end(record.label), u'\0');
    record.label[0] = u'S';
    char16_t digits[8] = {};
    Int4ToUString(number, digits, 7);
    int32_t out = 1;
    // Only the digits of the converted number are copied, after the S, and the index stays below
    // 15: 12 becomes S12.
    for (char16_t unit : digits) {
        if (unit >= u'0' && unit <= u'9' && out < 15) {
            record.label[out++] = unit;
        }
    }
}

int32_t spanCount() {
    return DesignSpans{}.n;
}

void setSpacing(StirrupRecord& record, double s) {
    // zoneCount comes from the record, so it is held to the size of the zone arrays before it is
    // used as a loop limit.
    const int32_t zones = std::clamp(record.zoneCount, 0, StirrupRecord::MaxZones);
    for (int32_t j = 0; j < zones; ++j) {
        record.zoneSpacings[j] = s;
    }
}

// Flags of the stations where the shear is not covered, per span.
std::vector<bool> shearFlags(StationChecks checks, int32_t spans) {
    std::vector<bool> flags(static_cast<std::size_t>(spans * Stations), false);
    for (int32_t u = 1; u <= spans; ++u) {
        for (int32_t k = 1; k <= Stations; ++k) {
            const StationCheck& c = checks[static_cast<std::size_t>(StationCheckIndex(u, k) - 1)];
            // As the outcome check compares them: magnitudes against the resistances.
            if (!(std::fabs(c.shearMin) <= c.resistingShearMin) ||
                !(std::fabs(c.shearMax) <= c.resistingShearMax)) {
                // The negated comparisons also flag a station whose shear or resistance is not a
                // number. A shearMin of -180 against a resistance of 150 is flagged, since 180
                // exceeds 150.
                flags[static_cast<std::size_t>(StationCheckIndex(u, k) - 1)] = true;
            }
        }
    }
    return flags;
}

// Moves each zone that holds a flagged station one spacing step down, at most once per call
// however many of its stations are flagged. A record whose designSpan is not among the spans is
// left as it is.
void tightenZones(StirrupRecord& record, const std::vector<bool>& flags, int32_t spans) {
    const int32_t u = record.designSpan;
    if (u < 1 || u > spans) {
        return;
    }
    // The station numbers come from the record's zone lists, so those outside 1 to 81 are answered
    // with false instead of being used as an index.
    const auto flagged = [&](int32_t k) {
        return k >= 1 && k <= Stations &&
               flags[static_cast<std::size_t>(StationCheckIndex(u, k) - 1)];
    };
    std::array<double, Stations> z{};
    for (int32_t k = 1; k <= Stations; ++k) {
        GetStationZ(z[static_cast<std::size_t>(k - 1)], u, k);
    }
    double start = 0.0;
    StaZoneStartX(record, start);
    const int32_t zones = std::clamp(record.zoneCount, 0, StirrupRecord::MaxZones);
    for (int32_t j = 0; j < zones; ++j) {
        const double end = start + record.zoneLengths[j];
        bool tighten = false;
        const int32_t first = record.zoneFirstStation[j];
        // The zone's own station list is searched first; the search by position below adds the
        // stations on its boundaries, so one on a shared boundary tightens both neighbours.
        for (int32_t k = first; k < first + record.zoneStationCount[j] && !tighten; ++k) {
            tighten = flagged(k);
        }
        for (int32_t k = 1; k <= Stations && !tighten; ++k) {
            const double at = z[static_cast<std::size_t>(k - 1)];
            tighten =
                flagged(k) && start - BoundaryTolerance <= at && at <= end + BoundaryTolerance;
        }
        if (tighten) {
            record.zoneSpacings[j] = StaSpacingDown(record.zoneSpacings[j]);
        }
        // The start moves on for untightened zones too, since each zone's position is the sum of
        // the lengths before it.
        start = end;
    }
}

// Merging: each record not yet taken gets the next label and takes every later equal record
// of its group, which gets the same label and "UNISCI" with the first's number.
template <class Record, class SameGroup, class Equal, class Label>
void mergeEqual(Record* records, int32_t count, SameGroup sameGroup, Equal equal, Label label) {
    // Marks records that already have their final label, so a record merged into an earlier one
    // neither uses up a number nor gathers others itself.
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    int32_t next = 1;
    for (int32_t i = 0; i < count; ++i) {
        if (taken[static_cast<std::size_t>(i)]) {
            continue;
        }
        taken[static_cast<std::size_t>(i)] = true;
        // Numbers count distinct records only. If the third of three records equals the first, the
        // labels carry 1, 2 and 1.
        label(records[i], next++);
        for (int32_t j = i + 1; j < count; ++j) {
            if (taken[static_cast<std::size_t>(j)] || !sameGroup(records[i], records[j])) {
                continue;
            }
            int32_t result = 0;
            equal(records[i], records[j], result);
            // Only a difference in shape or size prevents the merge; other marks in the result are
            // ignored. The comparison is with the first record of the set, not with the last one
            // merged.
            if ((result & (MarkShapeDiffers | MarkSizeDiffers)) == 0) {
                taken[static_cast<std::size_t>(j)] = true;
                std::memcpy(records[j].label, records[i].label, sizeof records[j].label);
                // The code refers to the first record by its 1-based place in the array, not by
                // its label number.
                StringCodes(records[j].drawingCodes, i + 1, 0.0, drawcode::Merge);
            }
        }
    }
}

} // namespace

// Splits the span into zones whose lengths add up to l and whose station lists share out the 81
// stations without gap or overlap. Changing a fraction means changing the matching first stations
// and counts as well.
void StaZoneScheme(int32_t span, int32_t zoneCount, ZoneScheme& scheme) {
    const double l = DesignSpans{}.length(span);
    scheme = ZoneScheme{};
    if (zoneCount == RebarDesignParams::ZonesThree) {
        scheme.zones = 3;
        // For a span of 6 the zones are 1.5, 3 and 1.5 long and list stations 1 to 20, 21 to 61
        // and 62 to 81.
        scheme.lengths = {0.25 * l, 0.5 * l, 0.25 * l, 0.0, 0.0};
        scheme.firstStation = {1, 21, 62, 0, 0};
        scheme.stationCount = {20, 41, 20, 0, 0};
    } else if (zoneCount == RebarDesignParams::ZonesFive) {
        scheme.zones = 5;
        scheme.lengths = {0.15 * l, 0.15 * l, 0.4 * l, 0.15 * l, 0.15 * l};
        // The lists run 1 to 12, 13 to 24, 25 to 57, 58 to 69 and 70 to 81.
        scheme.firstStation = {1, 13, 25, 58, 70};
        scheme.stationCount = {12, 12, 33, 12, 12};
    } else {
        // Any other zone count falls back to a single zone over the whole span.
        scheme.zones = 1;
        scheme.lengths = {l, 0.0, 0.0, 0.0, 0.0};
        scheme.firstStation = {1, 0, 0, 0, 0};
        scheme.stationCount = {81, 0, 0, 0, 0};
    }
}

// Gives the next lower standard spacing. Each threshold lies 0.00001 above a step, so a value
// already on a step moves down: 0.2 gives 0.175, while 0.18 also gives 0.175. The result bottoms
// out at 0.01, and repeated calls then stay there.
double StaSpacingDown(double x) {
    static constexpr std::array<std::pair<double, double>, 14> steps = {{{0.02001, 0.01},
                                                                         {0.03001, 0.02},
                                                                         {0.04001, 0.03},
                                                                         {0.05001, 0.04},
                                                                         {0.07501, 0.05},
                                                                         {0.10001, 0.075},
                                                                         {0.12501, 0.1},
                                                                         {0.15001, 0.125},
                                                                         {0.17501, 0.15},
                                                                         {0.20001, 0.175},
                                                                         {0.25001, 0.2},
                                                                         {0.30001, 0.25},
                                                                         {0.40001, 0.3},
                                                                         {0.50001, 0.4}}};
    // The first threshold above x decides, so the table must stay in rising order.
    for (const auto& [threshold, value] : steps) {
        if (x < threshold) {
            return value;
        }
    }
    return 0.5;
}

// Gives the least stirrup area per unit length and the largest spacing for one section. fck and
// fyk must be in N/mm^2, because the square root of fck makes the formula depend on the unit.
void StaMinSection(int32_t sectionType, double b, double ban, double d, double fck, double fyk,
                   double& areaMin, double& spacingMax) {
    double width = 0.0;
    if (sectionType == SectionRecord::TypeRectangle) {
        // The web carries the shear, so flanged sections take the web width ban. The range test
        // relies on the flanged types having consecutive values from TypeT to TypeInvertedL.
        width = b;
    } else if (sectionType >= SectionRecord::TypeT && sectionType <= SectionRecord::TypeInvertedL) {
        width = ban;
    } else {
        FatalStop("StaMin");
    }
    const DocumentBlock& block = Document().block;
    // These values hold when no rule applies: no area is demanded and the spacing may reach 1.0.
    areaMin = 0.0;
    spacingMax = 1.0;
    const bool national = block.MinStirrupsNational == 1;
    const bool eurocode = block.MinStirrupsEurocode == 1;
    if (block.CalcMethod == 1 && national) {
        spacingMax = std::min(0.33, 0.8 * d);
        // With a width of 0.3 and d = 0.45 the factor in brackets is 1.225 and the area 3.675e-4.
        areaMin = 0.001 * width * (1 + 0.15 * d / width);
    }
    if (block.CalcMethod == 2 && national) {
        spacingMax = std::min(0.8 * d, 0.33);
        areaMin = std::max(0.0, 0.0015 * width);
    }
    if (block.CalcMethod == 2 && eurocode) {
        // With both rules switched on the stricter limit wins for each value. For d = 0.4 the
        // spacing falls from 0.32 to 0.30; for a width of 0.3, fck 25 and fyk 450 the area here is
        // 2.67e-4, so the 4.5e-4 from above stays.
        spacingMax = std::min(spacingMax, 0.75 * d);
        areaMin = std::max(areaMin, 0.08 * std::sqrt(fck) / fyk * width);
    }
}

// Sets one spacing in all zones of the structural stirrups of each span, starting from the largest
// allowed and stepping down until their joint area per unit length exceeds the minimum.
void StaMin(StirrupRecord* records, int32_t count) {
    ConcreteSLU concreteValues{};
    SteelSLU steelValues{};
    if (Document().block.CalcMethod == 2) {
        GetMatClsSLU(concreteValues);
        GetMatArmSLU(steelValues);
    }
    // Brings the strengths to N/mm^2 for StaMinSection. Outside method 2 both are zero, and the
    // formula that divides by fyk is not reached.
    const double fck = concreteValues[concrete::Fck] / 1e6;
    const double fyk = steelValues[steel::Fyk] / 1e6;
    for (int32_t u = 1; u <= spanCount(); ++u) {
        SectionRecord section{};
        GetSezRuv(section, u);
        if (section.SectionType != SectionRecord::TypeRectangle &&
            (section.SectionType < SectionRecord::TypeT ||
             section.SectionType > SectionRecord::TypeInvertedL)) {
            FatalStop("StaMin");
        }
        double b = 0.0, h = 0.0, ban = 0.0, hal = 0.0, d = 0.0, z = 0.0;
        GetSezDims(section, b, h, ban, hal);
        GetSezDZ(section, d, z);
        double areaMin = 0.0, spacingMax = 1.0;
        StaMinSection(section.SectionType, b, ban, d, fck, fyk, areaMin, spacingMax);

        std::vector<StirrupRecord*> structural;
        for (int32_t i = 0; i < count; ++i) {
            if (records[i].designSpan == u &&
                kindOf(records[i].positionCodes) == StirrupRecord::KindStructural) {
                structural.push_back(&records[i]);
            }
        }
        if (structural.empty()) {
            continue;
        }
        double s = 0.0;
        for (StirrupRecord* r : structural) {
            // The added 0.001 lets a spacing that is already a step keep its value: 0.2 becomes
            // 0.201 and comes back as 0.2, while 0.33 goes down to 0.3. The loop below uses the s
            // left here for all records of the span.
            s = StaSpacingDown(std::min(r->zoneSpacings[0], spacingMax) + 0.001);
            setSpacing(*r, s);
        }
        // Ends at the step 0.01 even if the area is still short, since the spacing cannot go
        // lower. With a stirrup area of 1.005e-4 and a minimum of 4.5e-4, 0.3 gives 3.35e-4, 0.25
        // gives 4.02e-4, and 0.2 stops the loop with 5.03e-4.
        while (s >= 0.011) {
            double sum = 0.0;
            for (const StirrupRecord* r : structural) {
                sum += r->stirrupArea / s;
            }
            if (sum > areaMin) {
                break;
            }
            s = StaSpacingDown(s);
            for (StirrupRecord* r : structural) {
                setSpacing(*r, s);
            }
        }
    }
}

// Fills the buffer kind by kind and, within a kind, span by span, then lets StaMin settle the
// spacings. count is the number of records made; once the buffer or the record limit is full, no
// further ones are added.
void ProjectStaDrive(std::span<StirrupRecord> buffer, int32_t& count) {
    count = 0;
    RebarDesignParams params{};
    GetPAM(params);
    const int32_t spans = spanCount();
    const int32_t capacity =
        std::min(StirrupRecord::MaxRecords, static_cast<int32_t>(buffer.size()));
    const struct {
        int32_t bit;
        int32_t kind;
        int32_t position;
        void (*rule)(StirrupRecord&, int32_t);
    } kinds[] = {{RebarDesignParams::StirrupOuterWeb, StirrupRecord::DesignOuterWeb,
                  RebarDesignParams::KindOuterWeb, StaRuleWebOuter},
                 {RebarDesignParams::StirrupInnerWeb, StirrupRecord::DesignInnerWeb,
                  RebarDesignParams::KindInnerWeb, StaRuleWebInner},
                 {RebarDesignParams::StirrupFlange, StirrupRecord::DesignFlange,
                  RebarDesignParams::KindFlange, StaRuleFlange}};
    for (const auto& k : kinds) {
        if ((params.stirrupsToDesign & k.bit) == 0) {
            continue;
        }
        const bool flange = k.kind == StirrupRecord::DesignFlange;
        for (int32_t u = 1; u <= spans && count < capacity; ++u) {
            StirrupRecord& r = buffer[static_cast<std::size_t>(count)];
            // The slot may hold an older record, and fields not set below must read as zero.
            std::memset(&r, 0, sizeof r);
            stirrupLabel(r, count + 1);
            r.shape = params.stirrupTypes[k.position];
            r.diameter = params.stirrupDiameters[k.position];
            ZoneScheme scheme;
            StaZoneScheme(u, flange ? RebarDesignParams::ZonesOne : params.stirrupZones, scheme);
            r.zoneCount = scheme.zones;
            r.positionCodes = flange ? FlangeCodes : WebCodes;
            r.transverseReferenceSpan = u;
            r.longitudinalReferenceSpan = u;
            for (int32_t j = 0; j < scheme.zones; ++j) {
                r.zoneLengths[j] = scheme.lengths[static_cast<std::size_t>(j)];
                // The largest spacing of the parameters is only a start: StaMin lowers it to the
                // detailing limits and the shear passes lower it further.
                r.zoneSpacings[j] = params.maxStirrupSpacing;
                r.zoneFirstStation[j] = scheme.firstStation[static_cast<std::size_t>(j)];
                r.zoneStationCount[j] = scheme.stationCount[static_cast<std::size_t>(j)];
            }
            // The rule runs while designKind and designSpan are still zero from the clearing, so
            // it has to take the span from its argument.
            k.rule(r, u);
            r.designKind = k.kind;
            r.designSpan = u;
            if (!flange) {
                int32_t legs = 0;
                StaNumLegs(r.shape, legs);
                // Legs times the area of one bar: two legs of diameter 0.008 give 1.005e-4. Flange
                // stirrups keep an area of zero.
                r.stirrupArea = legs * std::numbers::pi / 4 * r.diameter * r.diameter;
            }
            // A flange rule that gave no dimensions leaves nothing to draw. The slot is cleared
            // and count stays, so the next span uses it again.
            if (flange && r.dimensionCount == 0) {
                std::memset(&r, 0, sizeof r);
                continue;
            }
            ++count;
        }
    }
    // Must wait until all kinds are in the buffer, because the minimum is tested on the sum over a
    // span's structural records.
    StaMin(buffer.data(), count);
}

void ProjectStaSpacing(StirrupRecord* records, int32_t count, StationChecks checks) {
    const auto spans = static_cast<int32_t>(checks.size() / Stations);
    // The flags are taken once, so outer and inner web stirrups react to the same check results;
    // flange stirrups are not touched.
    const std::vector<bool> flags = shearFlags(checks, spans);
    for (int32_t kind : {StirrupRecord::DesignOuterWeb, StirrupRecord::DesignInnerWeb}) {
        for (int32_t i = 0; i < count; ++i) {
            if (records[i].designKind == kind) {
                tightenZones(records[i], flags, spans);
            }
        }
    }
}

// Alternates shear check and tightening until the check has no message or MaxShearPasses is
// reached. The checks are not handed the records, so a new spacing counts in the next pass only if
// records is the storage they read.
void ProjectStaShear(StirrupRecord* records, int32_t count, StationChecks checks, int32_t* passes) {
    const int32_t method = Document().block.CalcMethod;
    int32_t made = 0;
    for (int32_t pass = 1; pass <= MaxShearPasses; ++pass) {
        if (method == 1) {
            ShearTA(checks);
        } else if (method == 2) {
            ShearSLU(checks);
        }
        CheckOutcome found;
        CheckShearOutcome(checks, found);
        // Closer stirrups do not strengthen the concrete struts, so a strut failure ends the loop
        // as well.
        if (found.message == 0 || found.code == outcome::ShearStrutLimit) {
            break;
        }
        ProjectStaSpacing(records, count, checks);
        // Counts tightenings, not checks: a first check without a message gives 0. If the passes
        // run out, the check records still describe the spacings before the last tightening.
        ++made;
    }
    if (passes != nullptr) {
        *passes = made;
    }
}

void ProjectStaCodes(StirrupRecord* records, int32_t count) {
    // The first record of each kind opens a drawing row and the later ones of the kind align to it
    // by its 1-based number, so 0 in first means none was found yet.
    for (int32_t kind = 1; kind <= 3; ++kind) {
        int32_t first = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (records[i].designKind != kind) {
                continue;
            }
            if (first == 0) {
                first = i + 1;
                StringCodes(records[i].drawingCodes, first, 0.0, drawcode::Order);
            } else {
                StringCodes(records[i].drawingCodes, first, 0.0, drawcode::Align);
            }
        }
    }
    mergeEqual(
        records, count,
        [](const StirrupRecord& a, const StirrupRecord& b) { return a.designKind == b.designKind; },
        StaTestUguali, stirrupLabel);
}

void ProjectArmCodes(RebarRecord* records, int32_t count) {
    // The order in which the groups get their drawing rows, from 1 to 16 except that 3 comes
    // before 2 and the last three run backwards.
    static constexpr int32_t GroupOrder[] = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 15, 14};
    int32_t order = 1;
    for (int32_t group : GroupOrder) {
        // Each web layer of a group has a row of its own; a record with a layer outside 0 to 10
        // gets no row or alignment code.
        for (int32_t layer = 0; layer <= 10; ++layer) {
            int32_t first = 0;
            int32_t position = 0;
            for (int32_t i = 0; i < count; ++i) {
                RebarRecord& r = records[i];
                if (r.designGroup != group || r.webLayer != layer) {
                    continue;
                }
                ++position;
                if (first == 0) {
                    first = i + 1;
                    // order goes up only when a row gets its first record, so empty groups and
                    // layers leave no gaps in the numbering.
                    StringCodes(r.drawingCodes, order++, 0.0, drawcode::Order);
                } else if ((group == 1 || group == 7 || group == 10) && position % 2 == 0) {
                    StringCodes(r.drawingCodes, first, -0.1, drawcode::AlignOffset);
                } else {
                    StringCodes(r.drawingCodes, first, 0.0, drawcode::Align);
                }
            }
        }
    }
    // Only the group has to match here, so equal bars in different web layers can share a label.
    mergeEqual(
        records, count,
        [](const RebarRecord& a, const RebarRecord& b) { return a.designGroup == b.designGroup; },
        ArmTestUguali, ArmLabel);
}

} // namespace ruv
