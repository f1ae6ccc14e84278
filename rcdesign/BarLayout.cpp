// The bar layout: design groups added in a fixed order, each record passed to its detailing
// rule as soon as it is made. The list is full at 100 records; every later step then adds
// nothing, so the list keeps the first 100 in that order.
#include "rcdesign/BarLayout.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "core/records/SpanRecord.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/DesignSpans.h"
#include "rcdesign/DetailingRules.h"

#include <cmath>
#include <cstring>

namespace ruv {

namespace {

constexpr int32_t MaxWebLayers = 10;
constexpr double JoistCover = 0.05;

int32_t spanCount() {
    return DesignSpans{}.n;
}

int32_t sectionTypeOf(int32_t span) {
    SectionRecord section{};
    GetSezRuv(section, span);
    return section.SectionType;
}

bool isFlat(int32_t beamType) {
    return beamType == static_cast<int32_t>(BeamType::CastJoists) ||
           beamType == static_cast<int32_t>(BeamType::PrecastJoists);
}

// The face that carries the flange gets the larger count: two more bars for a flange on both sides
// of the web (T and inverted T), one more for a flange on one side (L and inverted L).
void faceCounts(int32_t sectionType, int32_t& top, int32_t& bottom) {
    switch (sectionType) {
    case SectionRecord::TypeRectangle:
        top = 4, bottom = 4;
        break;
    case SectionRecord::TypeT:
        top = 6, bottom = 4;
        break;
    case SectionRecord::TypeInvertedT:
        top = 4, bottom = 6;
        break;
    case SectionRecord::TypeL:
        top = 4, bottom = 5;
        break;
    case SectionRecord::TypeInvertedL:
        top = 5, bottom = 4;
        break;
    default:
        FatalStop("ProjectArmDrive");
    }
    // Joist beams carry a single bar per face whatever the section. The test stands after the
    // switch, so an unknown section type still reaches FatalStop for them.
    if (isFlat(Document().block.BeamType)) {
        top = bottom = 1;
    }
}

// Turns a span number into a bar count, the form in which perSpan and the hairpin step take their
// counts.
int32_t topBarsOf(int32_t span) {
    int32_t count = 0;
    TopFaceBars(sectionTypeOf(span), count);
    return count;
}

int32_t bottomBarsOf(int32_t span) {
    int32_t count = 0;
    BottomFaceBars(sectionTypeOf(span), count);
    return count;
}

// Interrupted and joist bars between supports that leave no room, and passing bars that would
// lie within a neighbour's, have no length: such a record is taken back.
bool hasNoLength(const RebarRecord& record) {
    // The negated comparison also catches a NaN length, which "<= 0.0" would let through. Records
    // of other shapes are kept without a look at their dimensions.
    return record.shape == 1 && !(record.dimensions[0] > 0.0);
}

// Starts the next record; nullptr when the list is full.
RebarRecord* nextRecord(std::span<RebarRecord> list, int32_t& count, int32_t group, int32_t span,
                        double diameter, int32_t bars) {
    // Both limits are needed: the first holds the layout to its fixed maximum, the second keeps
    // the index inside a shorter span handed in by the caller.
    if (count >= RebarRecord::MaxRecords || count >= static_cast<int32_t>(list.size())) {
        return nullptr;
    }
    RebarRecord& record = list[static_cast<std::size_t>(count)];
    // A reused or dirty slot must not leak old values: the fields not set below, such as webLayer
    // and the transverse positions, start from zero.
    std::memset(&record, 0, sizeof record);
    record.designGroup = group;
    record.designSpan = span;
    record.diameter = diameter;
    record.barCount = bars;
    // Raised before the detailing rule runs, so the rule receives count as the 1-based number of
    // its record: the record at index 0 is number 1.
    ++count;
    return &record;
}

// Undoes the latest nextRecord and nothing older, so it must run before another record is started.
// Clearing the slot keeps the list zeroed beyond count.
void takeBack(std::span<RebarRecord> list, int32_t& count) {
    --count;
    std::memset(&list[static_cast<std::size_t>(count)], 0, sizeof(RebarRecord));
}

// Makes one record per span, lets the rule fill it in, then takes it back if it came out without
// length and the group allows that. The dropped number is used again: if span 2 of three is
// dropped, spans 1 and 3 become records 1 and 2 of an empty list.
template <class Bars, class Rule>
void perSpan(std::span<RebarRecord> list, int32_t& count, int32_t group, double diameter, Bars bars,
             Rule rule, bool droppedWhenEmpty = false) {
    for (int32_t i = 1; i <= spanCount(); ++i) {
        RebarRecord* record = nextRecord(list, count, group, i, diameter, bars(i));
        if (record == nullptr) {
            return;
        }
        rule(*record, count, i);
        if (droppedWhenEmpty && hasNoLength(*record)) {
            takeBack(list, count);
        }
    }
}

// As perSpan, but over the n + 1 supports of n spans, so designSpan holds a support number here.
// Code that later looks up a section from such a record has to map support n + 1 back to span n.
// Records without length stay in the list.
template <class Bars, class Rule>
void perSupport(std::span<RebarRecord> list, int32_t& count, int32_t group, double diameter,
                Bars bars, bool typedOnly, Rule rule) {
    const int32_t n = spanCount();
    for (int32_t j = 1; j <= n + 1; ++j) {
        // Starts at 1 so that, without typedOnly, no support is skipped. With it, supports whose
        // support word is zero get no record.
        int32_t typed = 1;
        if (typedOnly) {
            HasSupportType(j, typed);
        }
        if (typed == 0) {
            continue;
        }
        RebarRecord* record = nextRecord(list, count, group, j, diameter, bars(j));
        if (record == nullptr) {
            return;
        }
        rule(*record, count, j);
    }
}

int32_t one(int32_t) {
    return 1;
}
int32_t two(int32_t) {
    return 2;
}

// Steps 1-4 of the layout, shared by the joist sequence.
void topGroups(const RebarDesignParams& p, std::span<RebarRecord> list, int32_t& count) {
    const int32_t n = spanCount();
    // The options are bit flags and may be set together; the passing bars of all spans then come
    // before the first interrupted one.
    if (p.topBars & RebarDesignParams::BarsPassing) {
        perSpan(
            list, count, 1, p.topDiameter, topBarsOf,
            [](RebarRecord& r, int32_t number, int32_t i) { ArmRuleTopPassing(r, number, i); },
            true);
    }
    if (p.topBars & RebarDesignParams::BarsInterrupted) {
        perSpan(
            list, count, 2, p.topDiameter, topBarsOf,
            [](RebarRecord& r, int32_t number, int32_t i) { ArmRuleTopInterrupted(r, number, i); },
            true);
    }
    if (p.hairpins & RebarDesignParams::HairpinStraight) {
        const bool interrupted = (p.topBars & RebarDesignParams::BarsInterrupted) != 0;
        const auto bars = [interrupted, n](int32_t j) {
            // Beside interrupted top bars the hairpin has as many bars as the top face, otherwise
            // one. The last support has no span of its own and takes the one before it: with 3
            // spans, support 4 reads span 3, giving 6 bars for a T section that is not a joist
            // beam.
            return interrupted ? topBarsOf(std::min(j, n)) : 1;
        };
        perSupport(list, count, 3, p.hairpinDiameter, bars, true,
                   [](RebarRecord& r, int32_t number, int32_t j) {
                       ArmRuleStraightHairpin(r, number, j);
                   });
    }
    // The row order sets the record order: group 4 with kind 3 at all its supports, then group 5
    // with kind 2, then group 6 with kind 1. Reordering the rows changes which hairpins survive
    // when the list fills.
    const struct {
        int32_t bit;
        int32_t group;
        int32_t kind;
    } bent[] = {{RebarDesignParams::HairpinLongBent, 4, 3},
                {RebarDesignParams::HairpinMediumBent, 5, 2},
                {RebarDesignParams::HairpinShortBent, 6, 1}};
    for (const auto& b : bent) {
        if (p.hairpins & b.bit) {
            const int32_t kind = b.kind;
            perSupport(list, count, b.group, p.hairpinDiameter, one, true,
                       [kind](RebarRecord& r, int32_t number, int32_t j) {
                           ArmRuleBentHairpin(r, number, j, kind);
                       });
        }
    }
}

void bottomPassing(const RebarDesignParams& p, std::span<RebarRecord> list, int32_t& count,
                   double cover) {
    // The cover comes from the caller because the two layouts differ: ArmDriveStandard passes the
    // cage cover, the precast joist sequence passes JoistCover.
    if (p.bottomBars & RebarDesignParams::BarsPassing) {
        perSpan(
            list, count, 10, p.bottomDiameter, bottomBarsOf,
            [cover](RebarRecord& r, int32_t number, int32_t i) {
                ArmRuleBottomPassing(r, number, i, cover);
            },
            true);
    }
}

// Web layers of span or support j over the section of span s; kind 2 when the web bars do
// not count for the resistance.
template <class Rule>
void webLayers(const RebarDesignParams& p, std::span<RebarRecord> list, int32_t& count,
               int32_t group, int32_t j, int32_t s, Rule rule) {
    // The section is read from s while the records are filed under j. The two differ for the
    // stitch bars at the last support, which has no section of its own.
    SectionRecord section{};
    GetSezRuv(section, s);
    double b = 0.0, h = 0.0, ban = 0.0, hal = 0.0;
    GetSezDims(section, b, h, ban, hal);
    for (int32_t layer = 1; layer <= MaxWebLayers; ++layer) {
        double y = 0.0;
        int32_t bars = 0;
        WebLayerRule(section.SectionType, layer, h, hal, y, bars);
        // Layers are numbered without gaps, so the first one with no bars ends the search.
        if (bars == 0) {
            return;
        }
        RebarRecord* record = nextRecord(list, count, group, j, p.webDiameter, bars);
        if (record == nullptr) {
            return;
        }
        // Set before the rule is called, so the rule is handed a record that already knows its
        // layer.
        record->webLayer = layer;
        rule(*record, count, j, y);
        // Of the web groups, the interrupted bars alone are taken back. The loop goes on to the
        // next layer, since another depth may still give a length, and it skips the kind change
        // below because the slot has just been cleared.
        if (group == 8 && hasNoLength(*record)) {
            takeBack(list, count);
            continue;
        }
        // Done after the rule so that it overrides a kind the rule may have written. The mask
        // clears the kind field alone and leaves the other position codes as they were.
        if ((p.webBars & RebarDesignParams::WebStructural) == 0) {
            constexpr int32_t kindMask = RebarRecord::CodeFieldMask << RebarRecord::KindShift;
            record->positionCodes = (record->positionCodes & ~kindMask) |
                                    (RebarRecord::KindDrawingOnly << RebarRecord::KindShift);
        }
    }
}

} // namespace

void HasSupportType(int32_t support, int32_t& answer) {
    answer = DesignSpans{}.supportWord(support) != 0 ? 1 : 0;
}

void TopFaceBars(int32_t sectionType, int32_t& count) {
    int32_t bottom = 0;
    faceCounts(sectionType, count, bottom);
}

void BottomFaceBars(int32_t sectionType, int32_t& count) {
    int32_t top = 0;
    faceCounts(sectionType, top, count);
}

void WebLayerRule(int32_t sectionType, int32_t layer, double h, double hal, double& y,
                  int32_t& count) {
    // Zeroed first, so the paths that find no layer can simply return and the caller reads a count
    // of 0.
    y = 0.0;
    count = 0;
    switch (sectionType) {
    case SectionRecord::TypeRectangle: {
        // Gives one layer per full 0.3 of depth after taking off 0.05, spread evenly over h. For h
        // = 0.7, trunc(0.65 / 0.3) = 2 layers lie at 0.7 / 3 = 0.233 and at 0.467; for h = 0.3
        // there is none.
        const auto m = static_cast<int32_t>(std::trunc((h - 0.05) / 0.3));
        if (layer <= m) {
            y = layer * h / (m + 1);
            count = 2;
        }
        return;
    }
    case SectionRecord::TypeT:
    case SectionRecord::TypeInvertedL:
    case SectionRecord::TypeInvertedT:
    case SectionRecord::TypeL: {
        const bool topFlange =
            sectionType == SectionRecord::TypeT || sectionType == SectionRecord::TypeInvertedL;
        const bool twoSided =
            sectionType == SectionRecord::TypeT || sectionType == SectionRecord::TypeInvertedT;
        // The first layer of a flanged section lies within the flange, 0.03 from its inner edge:
        // with h = 0.6 and hal = 0.15, y is 0.12 for a top flange and 0.48 for a bottom one. Its 4
        // or 3 bars are the counts that placeWebLayer expects for these sections.
        if (layer == 1) {
            y = topFlange ? hal - 0.03 : h + 0.03 - hal;
            count = twoSided ? 4 : 3;
            return;
        }
        // The remaining layers divide the web beside the flange, numbered from 2, hence layer - 1.
        // With h = 0.85 and hal = 0.15, trunc(0.65 / 0.3) = 2, so layers 2 and 3 lie at 0.383 and
        // 0.617 under a top flange, or at 0.233 and 0.467 above a bottom one.
        const auto g = static_cast<int32_t>(std::trunc((h - 0.05 - hal) / 0.3));
        if (layer - 1 <= g) {
            y = (topFlange ? hal : 0.0) + (layer - 1) * (h - hal) / (g + 1);
            count = 2;
        }
        return;
    }
    default:
        FatalStop("ProjectArmDrive");
    }
}

void ArmDriveWebPassing(const RebarDesignParams& params, int32_t& count,
                        std::span<RebarRecord> list) {
    if ((params.webBars & RebarDesignParams::BarsPassing) == 0) {
        return;
    }
    for (int32_t i = 1; i <= spanCount(); ++i) {
        webLayers(params, list, count, 7, i, i,
                  [](RebarRecord& r, int32_t number, int32_t span, double y) {
                      ArmRuleWebPassing(r, number, span, y);
                  });
    }
}

void ArmDriveWebInterrupted(const RebarDesignParams& params, int32_t& count,
                            std::span<RebarRecord> list) {
    if ((params.webBars & RebarDesignParams::BarsInterrupted) == 0) {
        return;
    }
    const int32_t n = spanCount();
    for (int32_t i = 1; i <= n; ++i) {
        webLayers(params, list, count, 8, i, i,
                  [](RebarRecord& r, int32_t number, int32_t span, double y) {
                      ArmRuleWebInterrupted(r, number, span, y);
                  });
    }
    // The stitch bars follow after the interrupted bars of all spans. They are laid at all n + 1
    // supports, without the support type test that the hairpins go through.
    for (int32_t j = 1; j <= n + 1; ++j) {
        webLayers(params, list, count, 9, j, std::min(j, n),
                  [](RebarRecord& r, int32_t number, int32_t support, double y) {
                      ArmRuleWebStitch(r, number, support, y);
                  });
    }
}

void ArmDriveBottomInterrupted(const RebarDesignParams& params, int32_t& count,
                               std::span<RebarRecord> list, double cover) {
    if ((params.bottomBars & RebarDesignParams::BarsInterrupted) == 0) {
        return;
    }
    perSpan(
        list, count, 11, params.bottomDiameter, bottomBarsOf,
        [cover](RebarRecord& r, int32_t number, int32_t i) {
            ArmRuleBottomInterrupted(r, number, i, cover);
        },
        true);
    // With this bit set, ProjectArmDrive lays group 13 at the supports instead, with its own
    // diameter and one bar each.
    if ((params.joistScheme & RebarDesignParams::JoistStitchBars) == 0) {
        const int32_t n = spanCount();
        perSupport(
            list, count, 12, params.bottomDiameter,
            [n](int32_t j) { return bottomBarsOf(std::min(j, n)); }, false,
            [cover](RebarRecord& r, int32_t number, int32_t j) {
                ArmRuleBottomSupport(r, number, j, cover);
            });
    }
}

void ArmDriveStandard(std::span<RebarRecord> list, int32_t& count) {
    // The steps below append to the list and do not reset count, so it has to be zero here. They
    // run in ascending group order, 1 to 12, and the later groups are the ones lost when the list
    // fills.
    count = 0;
    RebarDesignParams params{};
    GetPAM(params);
    const double cover = CageCover();
    topGroups(params, list, count);
    ArmDriveWebPassing(params, count, list);
    ArmDriveWebInterrupted(params, count, list);
    bottomPassing(params, list, count, cover);
    ArmDriveBottomInterrupted(params, count, list, cover);
}

void ProjectArmDrive(std::span<RebarRecord> list, int32_t& count) {
    count = 0;
    const int32_t beamType = Document().block.BeamType;
    // Types 0 to 2 share the standard layout. Precast joists take the sequence below, which has no
    // web bars, and for any other type the list stays empty with count 0.
    if (beamType >= 0 && beamType <= 2) {
        ArmDriveStandard(list, count);
        return;
    }
    if (beamType != static_cast<int32_t>(BeamType::PrecastJoists)) {
        return;
    }
    RebarDesignParams params{};
    GetPAM(params);
    // Used by the joist bars of groups 14 to 16; the bottom bars below take JoistCover instead.
    const double cover = CageCover();
    topGroups(params, list, count);
    bottomPassing(params, list, count, JoistCover);
    ArmDriveBottomInterrupted(params, count, list, JoistCover);
    if (params.joistScheme & RebarDesignParams::JoistStitchBars) {
        perSupport(list, count, 13, params.joistSupportDiameter, one, false,
                   [](RebarRecord& r, int32_t number, int32_t j) {
                       ArmRuleBottomSupport(r, number, j, JoistCover);
                   });
    }
    // Groups are laid in the order 16, 15, 14. The two bars of group 14 match the two separate
    // positions placeJoist gives it; the other groups have one bar.
    const struct {
        int32_t bit;
        int32_t group;
        double diameter;
        int32_t (*bars)(int32_t);
    } joists[] = {{RebarDesignParams::JoistLongBar, 16, params.joistLongDiameter, one},
                  {RebarDesignParams::JoistShortBar, 15, params.joistShortDiameter, one},
                  {RebarDesignParams::JoistGroup14, 14, params.group14Diameter, two}};
    for (const auto& j : joists) {
        if (params.joistScheme & j.bit) {
            const int32_t group = j.group;
            perSpan(
                list, count, group, j.diameter, j.bars,
                [cover, group](RebarRecord& r, int32_t number, int32_t i) {
                    ArmRuleJoist(r, number, i, cover, group);
                },
                true);
        }
    }
}

} // namespace ruv
