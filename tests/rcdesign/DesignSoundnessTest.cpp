// What the engineer takes away from a design run: the design reports success exactly when the
// section-check command then finds nothing, and names everything that command finds; every
// layer of bars can be built (a clear gap of max(diameter, 20 mm) between bars, the cover at
// the sides); and wherever the design succeeded the bottom bars at the beam ends carry the
// tension of the end reaction.
#include "tests/rcdesign/BarSiteChecks.h"
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarRecord.h"
#include "model/BarsAtStation.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/DesignSpans.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace ruv {
namespace {

using test::DesignBeam;
using test::Flanged;
using test::Rectangle;
using test::UniformDesignBeam;

constexpr double Cover = 0.03; // of the bar centres at the sides, as the placement

struct SoundnessCase {
    const char* name;
    DesignBeam beam;
    bool succeeds;                 // what the design must report
    std::vector<int32_t> findings; // texts the design must name (beside others)
};

DesignBeam WithSections(DesignBeam b, const SectionRecord& s) {
    b.sections.assign(b.job.spans.size(), s);
    return b;
}

// Top, bottom and hairpin bars of one diameter.
DesignBeam WithBars(DesignBeam b, double diameter) {
    b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = diameter;
    return b;
}

// Three 5 m spans under 10 + 15 kN/m, limit states.
DesignBeam PlainThreeSpans() {
    DesignBeam b = UniformDesignBeam({5.0, 5.0, 5.0}, 2, 10e3, 15e3);
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    b.params.bottomBars = RebarDesignParams::BarsPassing;
    b.params.hairpins = RebarDesignParams::HairpinStraight;
    b.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    b.params.stirrupZones = RebarDesignParams::ZonesThree;
    return b;
}

std::vector<SoundnessCase> Cases() {
    const SectionRecord tee = Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12);
    const int32_t allBent = RebarDesignParams::HairpinShortBent |
                            RebarDesignParams::HairpinMediumBent |
                            RebarDesignParams::HairpinLongBent;
    std::vector<SoundnessCase> cases;
    cases.push_back(
        {"three plain spans, 16 mm bars", WithBars(PlainThreeSpans(), 0.016), true, {}});
    {
        // 0.40 m wide, 12 mm bars: the bottom bars that the moments ask for are too weak for
        // the end reactions; the design gives the ends what the end-bar check asks for.
        DesignBeam b = PlainThreeSpans();
        b.job.width = 0.4;
        cases.push_back({"three plain spans, 0.40 m wide", b, true, {}});
    }
    // With 12 mm bars the passing bottom bars lap over the supports and the hairpins lap the
    // interrupted top bars: laid in contact, the pairs leave the 0.30 m faces room to grow.
    cases.push_back({"three plain spans, 12 mm bars", PlainThreeSpans(), true, {}});
    {
        DesignBeam b = WithBars(PlainThreeSpans(), 0.016);
        b.job.calcMethod = 1;
        b.job.permanent = {1.0, 0.0};
        b.job.variable = {{0.0, 1.0}};
        cases.push_back({"three plain spans, allowable stresses", b, true, {}});
    }
    cases.push_back({"two spans, rectangle, allowable stresses, passing bars",
                     WithBars(UniformDesignBeam({6.0, 6.0}, 1), 0.02),
                     true,
                     {}});
    {
        DesignBeam b =
            WithBars(WithSections(UniformDesignBeam({5.0, 6.0, 6.0, 5.0}, 2), tee), 0.02);
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.hairpins = RebarDesignParams::HairpinStraight;
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        b.params.stirrupZones = RebarDesignParams::ZonesFive;
        cases.push_back({"four spans, T, interrupted bars, straight hairpins", b, true, {}});
    }
    {
        DesignBeam b = WithBars(UniformDesignBeam({5.0, 5.5, 5.5, 5.5, 5.0}, 1, 25e3, 15e3), 0.02);
        b.job.height = 0.7;
        b.params.hairpins = allBent;
        b.params.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
        b.params.stirrupZones = RebarDesignParams::ZonesThree;
        cases.push_back({"five spans, rectangle, bent hairpins, web bars", b, true, {}});
    }
    {
        DesignBeam b =
            WithBars(WithSections(UniformDesignBeam(std::vector<double>(6, 5.0), 2), tee), 0.02);
        b.params.hairpins = allBent | RebarDesignParams::HairpinStraight;
        b.params.webBars = RebarDesignParams::BarsInterrupted;
        b.params.stirrupsToDesign =
            RebarDesignParams::StirrupOuterWeb | RebarDesignParams::StirrupFlange;
        cases.push_back({"six spans, T, every hairpin, interrupted web bars", b, true, {}});
    }
    {
        DesignBeam b =
            WithBars(WithSections(UniformDesignBeam({5.0, 5.0, 5.0}, 1, 25e3, 15e3),
                                  Flanged(SectionRecord::TypeInvertedT, 0.7, 0.7, 0.3, 0.2)),
                     0.02);
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.hairpins = RebarDesignParams::HairpinStraight;
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        b.params.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
        b.minLongitudinal = 1;
        cases.push_back({"three spans, inverted T, interrupted bars, web bars", b, true, {}});
    }
    {
        // Interrupted top bars and no hairpins leave every inner support without top steel.
        DesignBeam b = WithBars(UniformDesignBeam(std::vector<double>(8, 4.5), 2), 0.02);
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        cases.push_back({"eight spans, interrupted top bars without hairpins",
                         b,
                         false,
                         {14816, finding::SupportWithoutTopBars}});
    }
    {
        // 0.25 m wide under 60 + 40 kN/m on 8 m: the 12 mm bars the moment needs do not fit.
        DesignBeam b = UniformDesignBeam({8.0, 8.0}, 2, 60e3, 40e3);
        b.job.width = 0.25;
        cases.push_back(
            {"two spans whose steel cannot fit", b, false, {14816, finding::BottomBarsDoNotFit}});
    }
    return cases;
}

struct PlacedBarAt {
    double x;
    double y;
    double diameter;
    int32_t record; // 1-based
};

// Width of the section at depth t below its top: [left, right] of the outline.
void OutlineAt(const SectionRecord& s, double t, double& left, double& right) {
    double b = 0.0, h = 0.0, w = 0.0, hal = 0.0;
    GetSezDims(s, b, h, w, hal);
    left = -w / 2, right = w / 2;
    switch (s.SectionType) {
    case SectionRecord::TypeRectangle:
        left = -b / 2, right = b / 2;
        break;
    case SectionRecord::TypeT:
    case SectionRecord::TypeInvertedT:
        if ((s.SectionType == SectionRecord::TypeT) == (t < hal)) {
            left = -b / 2, right = b / 2;
        }
        break;
    case SectionRecord::TypeL:
    case SectionRecord::TypeInvertedL:
        if ((s.SectionType == SectionRecord::TypeInvertedL) == (t < hal)) {
            left = w / 2 - b;
        }
        break;
    default:
        break;
    }
}

// Extent along the beam of the counted segments of a record.
void CountedExtent(const RebarRecord& r, double& from, double& to) {
    from = std::numeric_limits<double>::infinity();
    to = -from;
    for (int32_t i = 0; i + 1 < std::min(r.pointCount, RebarRecord::MaxPlacedPoints); ++i) {
        const int32_t code = r.placedSegmentCodes[i];
        if (code >= RebarRecord::SegmentUpperStraight &&
            code <= RebarRecord::SegmentLowerStraight) {
            from = std::min({from, r.placedZ[i], r.placedZ[i + 1]});
            to = std::max({to, r.placedZ[i], r.placedZ[i + 1]});
        }
    }
}

// Two records whose bars may touch: they overlap end to end, neither runs along the whole
// length of the other.
bool Lap(const RebarRecord& a, const RebarRecord& b) {
    double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
    CountedExtent(a, a0, a1);
    CountedExtent(b, b0, b1);
    const bool overlap = a0 < b1 && b0 < a1;
    const bool aHoldsB = a0 <= b0 + 1e-6 && b1 <= a1 + 1e-6;
    const bool bHoldsA = b0 <= a0 + 1e-6 && a1 <= b1 + 1e-6;
    return overlap && !aHoldsB && !bHoldsA;
}

// What is wrong with the layers of the stored bars: every bar at every station inside the
// section of that station at its height, the cover kept; bars of a lap in contact, each with
// one partner; between a lap and any other bar a clear max(2 diameters, 20 mm), between bars
// outside laps max(diameter, 20 mm).
std::vector<std::string> LayerFaults() {
    const std::vector<RebarRecord> bars = test::StoredBars();
    const int32_t spans = PacketRows<SpanRecord>::Stored().count();
    std::vector<BarPosition> positions;
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& what, int32_t u, int32_t k) {
        if (faults.size() < 20) {
            std::ostringstream out;
            out << what << " span " << u << " station " << k;
            faults.push_back(out.str());
        }
    };
    for (int32_t u = 1; u <= spans; ++u) {
        SectionRecord section{};
        GetSezRuv(section, u);
        double yMin = 0.0, yMax = 0.0;
        GetSezYRange(section, yMin, yMax);
        for (int32_t k = 1; k <= StationCheck::PerMember; ++k) {
            double z = 0.0;
            GetStationZ(z, u, k);
            std::vector<PlacedBarAt> at;
            for (std::size_t i = 0; i < bars.size(); ++i) {
                const RebarRecord& r = bars[i];
                if (r.barCount > RebarRecord::MaxBars) {
                    fault("more than 19 bars", u, k);
                }
                if (LayerFace(r) == face::None) {
                    continue;
                }
                int32_t count = 0;
                GetArmRuvXY(r, positions, count, z, -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity());
                for (const BarPosition& p : positions) {
                    at.push_back({p.x, p.y, r.diameter, static_cast<int32_t>(i + 1)});
                }
            }
            const auto sameLayer = [&](std::size_t a, std::size_t b) {
                return std::fabs(at[a].y - at[b].y) < 0.002;
            };
            std::vector<int32_t> partner(at.size(), -1);
            for (std::size_t a = 0; a < at.size(); ++a) {
                for (std::size_t b = a + 1; b < at.size(); ++b) {
                    const double touch = (at[a].diameter + at[b].diameter) / 2;
                    if (sameLayer(a, b) && std::fabs(std::fabs(at[a].x - at[b].x) - touch) < 1e-6 &&
                        at[a].record != at[b].record &&
                        Lap(bars[static_cast<std::size_t>(at[a].record - 1)],
                            bars[static_cast<std::size_t>(at[b].record - 1)]) &&
                        partner[a] < 0 && partner[b] < 0) {
                        partner[a] = static_cast<int32_t>(b);
                        partner[b] = static_cast<int32_t>(a);
                    }
                }
            }
            for (std::size_t a = 0; a < at.size(); ++a) {
                double left = 0.0, right = 0.0;
                OutlineAt(section, at[a].y - yMin, left, right);
                if (at[a].x < left + Cover - 1e-9 || at[a].x > right - Cover + 1e-9) {
                    fault("record " + std::to_string(at[a].record) + " outside at x " +
                              std::to_string(at[a].x),
                          u, k);
                }
                for (std::size_t b = a + 1; b < at.size(); ++b) {
                    if (!sameLayer(a, b) || partner[a] == static_cast<int32_t>(b)) {
                        continue;
                    }
                    const double clear =
                        std::fabs(at[a].x - at[b].x) - (at[a].diameter + at[b].diameter) / 2;
                    const double larger = std::max(at[a].diameter, at[b].diameter);
                    const bool lapped = partner[a] >= 0 || partner[b] >= 0;
                    const double gap = std::max(lapped ? 2 * larger : larger, 0.02);
                    if (clear < gap - 1e-9) {
                        fault("records " + std::to_string(at[a].record) + " and " +
                                  std::to_string(at[b].record) + " clear " + std::to_string(clear) +
                                  (lapped ? " beside a lap" : ""),
                              u, k);
                    }
                }
            }
        }
    }
    return faults;
}

using test::InsideWithCover;

// What is wrong with the bars as they lie along the beam: every vertex of every placed bar
// (legs and hooks too) and every point where a bar passes from one span into the next, for
// each of its bars across, lies within the beam's end faces less the cover and inside the
// outline of every span within a cover of it, with the cover.
std::vector<std::string> VertexFaults() {
    const std::vector<RebarRecord> bars = test::StoredBars();
    const DesignSpans table;
    const int32_t spans = table.n;
    const double cover = CageCover();
    std::vector<double> axis{0.0}; // support axes along the beam
    std::vector<SectionRecord> sections;
    for (int32_t u = 1; u <= spans; ++u) {
        sections.emplace_back();
        GetSezRuv(sections.back(), u);
        axis.push_back(axis.back() + table.length(u));
    }
    const double start = -Document().block.BeamEndLeft - table.width(1) / 2;
    const double end = axis.back() + Document().block.BeamEndRight + table.width(spans + 1) / 2;
    std::vector<std::string> faults;
    const auto check = [&](std::size_t record, int32_t point, double x, double y, double z) {
        std::ostringstream at;
        at << "record " << record + 1 << " (group " << bars[record].designGroup << ") point "
           << point + 1 << " at x " << x << " y " << y << " z " << z;
        if (z - cover < start - 1e-9 || z + cover > end + 1e-9) {
            faults.push_back(at.str() + " beyond the end of the beam");
            return;
        }
        for (int32_t u = 1; u <= spans; ++u) {
            const double from = u == 1 ? start : axis[static_cast<std::size_t>(u - 1)];
            const double to = u == spans ? end : axis[static_cast<std::size_t>(u)];
            const bool near =
                (z >= from && z <= to) || (from < z + cover - 1e-9 && to > z - cover + 1e-9);
            if (near && !InsideWithCover(sections[static_cast<std::size_t>(u - 1)], x, y, cover)) {
                faults.push_back(at.str() + " outside span " + std::to_string(u));
                return;
            }
        }
    };
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const RebarRecord& r = bars[i];
        const int32_t kind =
            (r.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask;
        if (kind == RebarRecord::KindDisabled) {
            continue;
        }
        const int32_t points = std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints);
        for (int32_t j = 0; j < std::clamp(r.barCount, 0, RebarRecord::MaxBars); ++j) {
            const double x = r.transversePositions[j];
            const std::size_t before = faults.size();
            for (int32_t p = 0; p < points && faults.size() == before; ++p) {
                check(i, p, x, r.placedY[p], r.placedZ[p]);
                if (p + 1 == points) {
                    break;
                }
                // Where the segment to the next point crosses a support axis.
                const double z0 = r.placedZ[p], z1 = r.placedZ[p + 1];
                for (double a : axis) {
                    if ((a - z0) * (a - z1) < 0.0) {
                        const double t = (a - z0) / (z1 - z0);
                        check(i, p, x, r.placedY[p] + t * (r.placedY[p + 1] - r.placedY[p]), a);
                    }
                }
            }
        }
    }
    return faults;
}

class DesignSoundness : public test::DesignTest {
protected:
    // Every design of these tests leaves the records of the bars it laid.
    DesignSummary design(const DesignBeam& beam) {
        const DesignSummary s = DesignTest::design(beam);
        if (!HasFatalFailure()) {
            expectChecksOfTheLaidBars();
        }
        return s;
    }

    void expectBuildableLayers() {
        for (const std::string& f : LayerFaults()) {
            ADD_FAILURE() << f;
        }
        for (const std::string& f : VertexFaults()) {
            ADD_FAILURE() << f;
        }
    }

    void expectOneReportWith(const std::string& text) {
        ASSERT_EQ(dialogs.errorReports.size(), 1u);
        EXPECT_NE(dialogs.errorReports[0].content.find(text), std::string::npos)
            << dialogs.errorReports[0].content;
    }

    static bool named(const DesignSummary& s, int32_t message, int32_t span, int32_t station) {
        return std::any_of(s.findings.begin(), s.findings.end(), [&](const DesignFinding& f) {
            return f.message == message && f.span == span && f.station == station;
        });
    }

    static std::string listed(const DesignSummary& s) {
        std::ostringstream out;
        for (const DesignFinding& f : s.findings) {
            out << f.message << "/" << f.span << "/" << f.station << " ";
        }
        return out.str();
    }
};

TEST_F(DesignSoundness, OutcomeMatchesTheChecksAndEveryLayerCanBeBuilt) {
    for (const SoundnessCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        fresh();
        const DesignSummary s = design(c.beam);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(s.success, c.succeeds) << listed(s);
        EXPECT_EQ(s.success, s.findings.empty()) << listed(s);
        for (int32_t message : c.findings) {
            EXPECT_TRUE(std::any_of(s.findings.begin(), s.findings.end(),
                                    [&](const DesignFinding& f) { return f.message == message; }))
                << message << " in " << listed(s);
        }
        expectBuildableLayers();

        // The section-check command on the designed beam.
        int32_t error = 0;
        if (Document().block.CalcMethod == 1) {
            CheckTA(StoredStationChecks(), error);
        } else {
            CheckSLU(StoredStationChecks(), error);
        }
        // Beside the checks, a designed record the layer could not place at all (laid
        // disabled) fails the design.
        const std::vector<RebarRecord> laid = test::StoredBars();
        const bool unplaced = std::any_of(laid.begin(), laid.end(), [](const RebarRecord& r) {
            return r.designGroup != 0 && ((r.positionCodes >> RebarRecord::KindShift) &
                                          RebarRecord::CodeFieldMask) == RebarRecord::KindDisabled;
        });
        EXPECT_EQ(s.success, error == 0 && !unplaced) << listed(s);
        CheckOutcome moment, shear;
        CheckMomentOutcome(StoredStationChecks(), moment);
        CheckShearOutcome(StoredStationChecks(), shear);
        for (const CheckOutcome* found : {&moment, &shear}) {
            if (found->message != 0) {
                EXPECT_TRUE(named(s, found->message, found->span, found->station))
                    << found->message << "/" << found->span << "/" << found->station << " in "
                    << listed(s);
            }
        }
        for (bool left : {true, false}) {
            EndBarDemand end;
            EndBarCheck(StoredStationChecks(), left, end);
            if (s.success) {
                EXPECT_FALSE(end.insufficient()) << (left ? "left" : "right");
            }
            if (end.insufficient()) {
                EXPECT_TRUE(named(s, end.message(left), end.span, end.station)) << listed(s);
            }
        }
    }
}

// The supports that no top bar reaches are named at once, and the counts do not climb where
// more bars cannot help: no top bar beyond what the span's moment asks for.
TEST_F(DesignSoundness, SupportsWithoutTopBarsAreNamedAndNotFedBars) {
    DesignBeam b = UniformDesignBeam({5.0, 5.0, 5.0}, 2);
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    const DesignSummary s = design(b);
    EXPECT_FALSE(s.success);
    EXPECT_TRUE(named(s, finding::SupportWithoutTopBars, 2, 0)) << listed(s);
    EXPECT_TRUE(named(s, finding::SupportWithoutTopBars, 3, 0)) << listed(s);
    EXPECT_FALSE(named(s, finding::SupportWithoutTopBars, 1, 0)) << listed(s);
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup == 2) {
            EXPECT_LE(r.barCount, 4) << "span " << r.designSpan;
        }
    }
    expectOneReportWith("Appoggio 2 senza armatura superiore: le barre superiori interrotte "
                        "non lo raggiungono e non sono previsti cavallotti");
}

// Straight hairpins and bars over the supports get places beside or between the span bars of
// their layer, with the pattern of that layer; storing the list again keeps them apart.
TEST_F(DesignSoundness, HairpinsAndSupportBarsStandBesideTheSpanBars) {
    DesignBeam b = WithBars(PlainThreeSpans(), 0.016);
    b.params.bottomBars = RebarDesignParams::BarsInterrupted;
    design(b);
    int32_t seen = 0;
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup != 3 && r.designGroup != 12) {
            continue;
        }
        ++seen;
        std::vector<double> x(r.transversePositions, r.transversePositions + r.barCount);
        std::sort(x.begin(), x.end());
        EXPECT_EQ(std::adjacent_find(x.begin(), x.end()), x.end()) << "group " << r.designGroup;
        if (r.barCount > 1) {
            EXPECT_LT(x.front(), 0.0);
            EXPECT_GT(x.back(), 0.0);
        }
    }
    EXPECT_EQ(seen, 8);
    expectBuildableLayers();
    // The bar pages store the list again after a change: the places stay apart.
    const std::vector<RebarRecord> designed = test::StoredBars();
    ArmGeometryStore();
    expectBuildableLayers();
    const std::vector<RebarRecord> stored = test::StoredBars();
    ASSERT_EQ(stored.size(), designed.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].barCount, designed[i].barCount);
    }
}

// Two 8 m spans, a point load of 100 kN in the middle of the first lifts the far support.
DesignBeam LiftedFarSupport() {
    DesignBeam b = UniformDesignBeam({8.0, 8.0}, 2, 2e3, 0.0);
    MemberLoadRow point{};
    point.memberCode = 1;
    point.reference = MemberLoadRow::ReferenceRelative;
    point.direction = MemberLoadRow::DirectionY;
    point.type = MemberLoadRow::TypeConcentrated;
    point.mode = MemberLoadRow::ModeFromTo;
    point.z1 = 4.0;
    point.q1 = 100e3;
    b.job.memberLoads = {{2, point}};
    return b;
}

// The beams an engineer designs first, with the 0.30 m web of the table above: equal spans
// by both methods, span by span and by user combinations, unequal spans, a lifted end, a
// settled support, a T beam with a short end span, a single T span.
std::vector<SoundnessCase> TextbookBeams() {
    const SectionRecord tee = Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12);
    std::vector<SoundnessCase> beams;
    for (const std::vector<double>& spans :
         {std::vector<double>{5.0, 5.0}, std::vector<double>{5.0, 5.0, 5.0}}) {
        for (int32_t method : {1, 2}) {
            for (int32_t kind : {1, 2}) {
                DesignBeam b = UniformDesignBeam(spans, method, 10e3, method == 1 ? 20e3 : 15e3);
                b.job.combinationKind = kind;
                if (kind == 2) {
                    b.job.variable = {method == 1 ? std::vector<double>{0.0, 1.0}
                                                  : std::vector<double>{0.0, 1.5},
                                      {0.0, 0.0}};
                }
                const std::string name = std::to_string(spans.size()) + " equal spans, " +
                                         (method == 1 ? "allowable stresses" : "limit states") +
                                         (kind == 1 ? ", span by span" : ", user combinations");
                static std::deque<std::string> names; // the cases point at them
                beams.push_back({names.emplace_back(name).c_str(), b, true, {}});
            }
        }
    }
    beams.push_back({"4 m and 6 m spans", UniformDesignBeam({4.0, 6.0}, 2, 10e3, 15e3), true, {}});
    beams.push_back(
        {"two 8 m spans, a point load lifts the far support", LiftedFarSupport(), true, {}});
    {
        DesignBeam b = UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3);
        b.job.settlements = {{1, 2, 0.005}};
        beams.push_back({"settled middle support", b, true, {}});
    }
    {
        DesignBeam b = UniformDesignBeam({2.0, 5.0, 5.0}, 2, 10e3, 15e3);
        b.sections.assign(3, tee);
        beams.push_back({"T beam with a 2 m end span", b, true, {}});
    }
    {
        DesignBeam b = UniformDesignBeam({6.0}, 2, 10e3, 15e3);
        b.sections.assign(1, tee);
        beams.push_back({"single 6 m T span", b, true, {}});
    }
    return beams;
}

// Beams whose sections change from span to span, and cantilevers: the bars end where the
// concrete ends.
std::vector<SoundnessCase> ChangingBeams() {
    std::vector<SoundnessCase> beams;
    {
        DesignBeam b = UniformDesignBeam({5.0, 6.0, 5.0}, 2, 10e3, 15e3);
        b.sections = {Rectangle(0.3, 0.5), Rectangle(0.3, 0.6), Rectangle(0.3, 0.5)};
        beams.push_back({"a deeper middle span", b, true, {}});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3);
        b.sections = {Flanged(SectionRecord::TypeInvertedT, 1.0, 0.6, 0.3, 0.2),
                      Rectangle(0.3, 0.5)};
        beams.push_back({"inverted T beside a shallower rectangle", b, true, {}});
    }
    {
        DesignBeam b = WithBars(UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3), 0.016);
        b.sections = {Flanged(SectionRecord::TypeInvertedT, 1.0, 0.6, 0.25, 0.2),
                      Rectangle(0.4, 0.35)};
        beams.push_back({"a wide shallow rectangle beside the web of an inverted T", b, true, {}});
    }
    {
        DesignBeam b = UniformDesignBeam({1.5, 5.0, 5.0}, 2, 10e3, 15e3);
        b.supportTypes = {SpanRecord::SupportFree, SpanRecord::SupportColumn,
                          SpanRecord::SupportColumn, SpanRecord::SupportColumn};
        beams.push_back({"a cantilever as the first span", b, true, {}});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 5.0, 1.5}, 2, 10e3, 15e3);
        b.supportTypes = {SpanRecord::SupportColumn, SpanRecord::SupportColumn,
                          SpanRecord::SupportColumn, SpanRecord::SupportFree};
        beams.push_back({"a cantilever as the last span", b, true, {}});
    }
    {
        // Longer than the hairpin's arm: the span's own top bars reach the free end.
        DesignBeam b = WithBars(UniformDesignBeam({5.0, 5.0, 3.0}, 2, 10e3, 15e3), 0.02);
        b.supportTypes = {SpanRecord::SupportColumn, SpanRecord::SupportColumn,
                          SpanRecord::SupportColumn, SpanRecord::SupportFree};
        beams.push_back({"a 3 m cantilever as the last span", b, true, {}});
    }
    return beams;
}

// The options of an ordinary design: interrupted top bars with straight hairpins, passing
// bottom bars, outer web stirrups in the default zones; the top span bars of the diameter
// given, unless spanTop is given, the hairpins and bottom bars of the diameter.
DesignBeam Ordinary(DesignBeam b, double diameter, double spanTop = 0.0) {
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    b.params.bottomBars = RebarDesignParams::BarsPassing;
    b.params.hairpins = RebarDesignParams::HairpinStraight;
    b.params.webBars = 0;
    b.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    b.params.stirrupZones = test::DesignDefaults().stirrupZones;
    b = WithBars(b, diameter);
    if (spanTop > 0.0) {
        b.params.topDiameter = spanTop;
    }
    return b;
}

// The 4 m + 6 m beam with 20 mm bars, 0.34 m wide: at 0.30 m the two corner bars of the
// hairpin over the end support leave the layer over the 4 m span no room for the third bar of
// the hairpin over the middle support.
DesignBeam FourAndSixMetresAt20() {
    DesignBeam b = Ordinary(UniformDesignBeam({4.0, 6.0}, 2, 10e3, 15e3), 0.02);
    b.job.width = 0.34;
    return b;
}

bool IsAFullLayer(const DesignFinding& f) {
    return f.message == finding::TopBarsDoNotFit || f.message == finding::BottomBarsDoNotFit ||
           f.message == finding::WebBarsDoNotFit;
}

bool NamesAFullLayer(const DesignSummary& s) {
    return std::any_of(s.findings.begin(), s.findings.end(), IsAFullLayer);
}

// The findings of a failure that only the end-bar rule (cot theta R / fyd) gives, beside the
// full layers that explain it.
bool OnlyTheEndBarsFail(const DesignSummary& s) {
    return std::all_of(s.findings.begin(), s.findings.end(), [](const DesignFinding& f) {
        return f.message == outcome::LeftEndBars || f.message == outcome::RightEndBars ||
               IsAFullLayer(f);
    });
}

// Every beam of the table above and the textbook beams, with the options of an ordinary
// design, at 12, 16 and 20 mm, and with 12 mm top span bars beside 16 and 20 mm hairpins and
// bottom bars: the layers can be built, and a design that fails names the layer that could
// not take the steel. The outcomes: y succeeds, n fails, per column.
TEST_F(DesignSoundness, OrdinaryBeamsDesignAtEveryDiameter) {
    std::vector<SoundnessCase> beams = Cases();
    for (SoundnessCase& c : TextbookBeams()) {
        beams.push_back(c);
    }
    for (SoundnessCase& c : ChangingBeams()) {
        beams.push_back(c);
    }
    const std::vector<std::string> outcomes = {
        "yyyyy", "yyyyy", "yyyyy", "yyyyy", "nyyny", "nyyyy", "yyyyy", "nyyyy", // the table
        "yyyyy", "yyyyy", "nnnnn",                                              //
        "yyyyy", "yyyyy", "yyyyy", "yyyyy", "yyyyy", "yyyyy", "yyyyy", "yyyyy", // equal spans
        "yyyyy", "nnyny", "yyyyy", "yyyyy", "nyyyy",           // the other textbook beams
        "yyyyy", "yyyyy", "nyynn", "yyyyy", "yyyyy", "yyyyy"}; // changing sections, cantilevers
    ASSERT_EQ(outcomes.size(), beams.size());
    struct Column {
        double diameter;
        double spanTop;
        const char* name;
    };
    const Column columns[] = {{0.012, 0.0, "12"},
                              {0.016, 0.0, "16"},
                              {0.020, 0.0, "20"},
                              {0.016, 0.012, "12/16"},
                              {0.020, 0.012, "12/20"}};
    std::ostringstream table;
    int32_t successes[std::size(columns)] = {};
    int32_t endBarsOnly = 0;
    for (std::size_t i = 0; i < beams.size(); ++i) {
        const SoundnessCase& c = beams[i];
        table << c.name << ":";
        for (std::size_t k = 0; k < std::size(columns); ++k) {
            const Column& column = columns[k];
            SCOPED_TRACE(std::string(c.name) + ", " + column.name);
            fresh();
            const DesignSummary s = design(Ordinary(c.beam, column.diameter, column.spanTop));
            ASSERT_FALSE(HasFatalFailure());
            table << " | " << column.name << " "
                  << (!s.success          ? listed(s)
                      : s.notices.empty() ? std::string("ok")
                                          : "ok, laid otherwise:" + test::Notices(s));
            successes[k] += s.success ? 1 : 0;
            if (!s.success && OnlyTheEndBarsFail(s)) {
                table << "(end bars only)";
                ++endBarsOnly;
            }
            EXPECT_EQ(s.success, outcomes[i][k] == 'y') << listed(s);
            EXPECT_EQ(s.success, s.findings.empty()) << listed(s);
            if (!s.success) {
                EXPECT_TRUE(NamesAFullLayer(s)) << listed(s);
            }
            for (const DesignFinding& f : s.findings) {
                if (IsAFullLayer(f)) {
                    EXPECT_GT(f.needed, f.fits) << listed(s);
                    EXPECT_GT(f.diameter, 0.0);
                }
            }
            expectBuildableLayers();
        }
        table << "\n";
    }
    table << "successes of " << beams.size() << " beams:";
    for (std::size_t k = 0; k < std::size(columns); ++k) {
        table << " " << columns[k].name << " " << successes[k];
    }
    table << "\n";
    if (std::getenv("RUV_PRINT_DESIGN_TABLE") != nullptr) {
        std::cout << table.str() << "failures that the end-bar rule alone decides: " << endBarsOnly
                  << "\n";
    }
}

// Two 5 m spans with 12 mm bars: the bottom bars at the left end cannot grow because their
// layer is full where the passing bars lap over support 2. The finding names that place and
// what the end asked for, not the end station where the layer has room.
TEST_F(DesignSoundness, AFullLayerIsNamedWhereItIsFull) {
    const DesignSummary s =
        designAsLaid(Ordinary(UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3), 0.012));
    ASSERT_FALSE(s.success);
    const auto bottom =
        std::find_if(s.findings.begin(), s.findings.end(), [](const DesignFinding& f) {
            return f.message == finding::BottomBarsDoNotFit;
        });
    ASSERT_NE(bottom, s.findings.end()) << listed(s);
    EXPECT_EQ(bottom->span, 1);
    EXPECT_GE(bottom->station, 74) << listed(s);
    EXPECT_GT(bottom->needed, bottom->fits);
    EXPECT_EQ(bottom->diameter, 0.012);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    const std::string& shown = dialogs.errorReports[0].content;
    EXPECT_NE(shown.find("campata 1, sezione " + std::to_string(bottom->station) +
                         " di 81; servono " + std::to_string(bottom->needed) + " \xf8" +
                         "12, lo strato ne contiene " + std::to_string(bottom->fits)),
              std::string::npos)
        << shown;
}

// Bottom bars of a 1.0 m flange that reach into the support of a 0.30 m rectangle, alone in
// their layer as the rectangle is less deep, keep places that the rectangle holds, in the
// design and when the list is stored again.
TEST_F(DesignSoundness, BarsFitTheNarrowSectionTheyRunInto) {
    DesignBeam b = Ordinary(UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3), 0.012);
    b.sections = {Flanged(SectionRecord::TypeInvertedT, 1.0, 0.6, 0.3, 0.2), Rectangle(0.3, 0.5)};
    design(b);
    ASSERT_FALSE(HasFatalFailure());
    expectBuildableLayers();
    ArmGeometryStore();
    expectBuildableLayers();
}

// Beside the 0.25 m web of an inverted T, the top bars of a 0.40 m rectangle and the hairpin
// over its far end never enter the web: they take the rectangle's face beyond the web and
// are not cut to what the web would hold. The hairpin over the support between the two
// reaches into the web and keeps within it.
TEST_F(DesignSoundness, BarsBesideAWebTakeTheWiderFaceTheyLieIn) {
    const std::vector<SoundnessCase> beams = ChangingBeams();
    const SoundnessCase& c = beams[2];
    ASSERT_EQ(std::string(c.name), "a wide shallow rectangle beside the web of an inverted T");
    const DesignSummary s = design(Ordinary(c.beam, 0.02));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(named(s, finding::TopBarsDoNotFit, 2, 49)) << listed(s);
    const auto extent = [](const RebarRecord& r) {
        const auto [lo, hi] =
            std::minmax_element(r.transversePositions, r.transversePositions + r.barCount);
        return std::pair{*lo, *hi};
    };
    for (const RebarRecord& r : test::StoredBars()) {
        if (LayerFace(r) != face::Top) {
            continue;
        }
        SCOPED_TRACE("group " + std::to_string(r.designGroup) + " at " +
                     std::to_string(r.designSpan));
        const auto [lo, hi] = extent(r);
        const bool rectangleOnly =
            (r.designGroup == 2 && r.designSpan == 2) || (r.designGroup == 3 && r.designSpan == 3);
        if (rectangleOnly) {
            EXPECT_GE(r.barCount, 4);
            EXPECT_LT(lo, -0.095 - 0.02);
            EXPECT_GT(hi, 0.095 + 0.02);
        } else {
            EXPECT_GE(lo, -0.095 - 1e-9);
            EXPECT_LE(hi, 0.095 + 1e-9);
        }
    }
    expectBuildableLayers();
}

// The web bars of a deep span that lie below a shallower neighbour's bottom stop inside
// their own span at the support and do not run on into air, where the layer map found no
// face for them at all.
TEST_F(DesignSoundness, WebBarsOfADeepSpanStayInItsConcrete) {
    DesignBeam b = WithBars(UniformDesignBeam({1.4, 4.5, 5.5}, 2, 10e3, 15e3), 0.016);
    b.sections = {Rectangle(0.3, 0.5), Rectangle(0.3, 0.5),
                  Flanged(SectionRecord::TypeInvertedT, 0.6, 0.65, 0.3, 0.15)};
    b.params.webBars = RebarDesignParams::BarsPassing;
    DesignTest::design(b);
    ASSERT_FALSE(HasFatalFailure());
    const double axis = 1.4 + 4.5;
    int32_t deep = 0;
    for (const RebarRecord& r : test::StoredBars()) {
        if (LayerFace(r) != face::Web) {
            continue;
        }
        for (int32_t p = 0; p < std::clamp(r.pointCount, 0, RebarRecord::MaxPlacedPoints); ++p) {
            if (r.placedY[p] > 0.5 - Cover) {
                ++deep;
                EXPECT_GE(r.placedZ[p], axis + Cover - 0.005)
                    << "group " << r.designGroup << " span " << r.designSpan;
            }
        }
    }
    EXPECT_GT(deep, 0);
    for (const std::string& f : VertexFaults()) {
        ADD_FAILURE() << f;
    }
}

// Long bent hairpins over a short end span and over a cantilever's root: the run along the
// bottom ends inside the far end face, and where the bend itself would leave the beam the
// hairpin runs straight to the end face with the leg of the beam's ends. No bar ends past an
// end face, whether the design succeeds or not.
TEST_F(DesignSoundness, BentHairpinsEndInsideTheEndFaces) {
    std::vector<std::pair<const char*, DesignBeam>> beams;
    {
        DesignBeam b = WithBars(UniformDesignBeam({1.05}, 2, 13e3, 17.5e3), 0.02);
        b.sections = {Rectangle(0.35, 0.35)};
        beams.emplace_back("one span of 1.05 m", b);
    }
    {
        DesignBeam b = WithBars(UniformDesignBeam({1.3, 6.2, 3.8}, 2, 29e3, 24e3), 0.016);
        b.sections.assign(3, Rectangle(0.4, 0.65));
        b.supportTypes = {SpanRecord::SupportFree, SpanRecord::SupportColumn,
                          SpanRecord::SupportColumn, SpanRecord::SupportColumn};
        beams.emplace_back("a 1.3 m cantilever first", b);
    }
    {
        DesignBeam b = WithBars(UniformDesignBeam({5.35, 1.7}, 1, 8.5e3, 0.5e3), 0.012);
        b.sections.assign(2, Rectangle(0.35, 0.6));
        beams.emplace_back("a 1.7 m end span by allowable stresses", b);
    }
    for (auto& [name, b] : beams) {
        SCOPED_TRACE(name);
        fresh();
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.bottomBars = RebarDesignParams::BarsPassing;
        b.params.hairpins = RebarDesignParams::HairpinLongBent;
        DesignTest::design(b);
        ASSERT_FALSE(HasFatalFailure());
        for (const std::string& f : VertexFaults()) {
            ADD_FAILURE() << f;
        }
    }
}

// Where the section changes from span to span, and over a cantilever, the designs that
// succeed keep every bar inside the concrete: a bar that the next span's outline cannot hold
// at its height ends at the support with a leg, the bars passing beside a narrower web stand
// within it, the steel over a cantilever's root runs to the free end and is anchored there.
TEST_F(DesignSoundness, BarsEndWhereTheConcreteEnds) {
    for (const SoundnessCase& c : ChangingBeams()) {
        SCOPED_TRACE(c.name);
        fresh();
        const DesignSummary s = design(c.beam);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(s.success, c.succeeds) << listed(s);
        expectBuildableLayers();
    }
}

// The straight hairpin over the root of a cantilever, first or last span: its arm over the
// cantilever ends the cover short of the free end with a leg bent down, its other arm keeps
// the reach of the rule.
TEST_F(DesignSoundness, TheHairpinOverACantileversRootIsAnchoredAtTheFreeEnd) {
    const std::vector<SoundnessCase> beams = ChangingBeams();
    for (const SoundnessCase* c : {&beams[3], &beams[4]}) {
        SCOPED_TRACE(c->name);
        fresh();
        design(Ordinary(c->beam, 0.016));
        ASSERT_FALSE(HasFatalFailure());
        const bool first = c->beam.supportTypes.front() == SpanRecord::SupportFree;
        const std::vector<RebarRecord> bars = test::StoredBars();
        const auto root = std::find_if(bars.begin(), bars.end(), [&](const RebarRecord& r) {
            return r.designGroup == 3 && r.designSpan == (first ? 2 : 3);
        });
        ASSERT_NE(root, bars.end());
        EXPECT_EQ(root->shape, 2);
        // At the free end the leg stands a bar pitch and a centimetre inside the bottom bars'
        // leg.
        const double inset = 0.016 + 0.02 + 0.01;
        const double end = first ? -0.15 + 0.03 + inset : 11.5 + 0.15 - 0.03 - inset;
        const int32_t last = root->pointCount - 1;
        EXPECT_NEAR(first ? root->placedZ[0] : root->placedZ[last], end, 1e-9);
        EXPECT_GT(first ? root->placedY[0] : root->placedY[last], 0.3); // the leg bent down
        const double other = first ? root->placedZ[last] - 1.5 : 10.0 - root->placedZ[0];
        EXPECT_NEAR(other, 5.0 / 5 + root->startAnchorage, 0.006);
        expectBuildableLayers();
    }
    // Over a cantilever longer than the hairpin's arm the span's own top bars run to the free
    // end and are bent down there; the hairpin keeps its straight arms.
    fresh();
    design(Ordinary(beams[5].beam, 0.02));
    ASSERT_FALSE(HasFatalFailure());
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup == 2 && r.designSpan == 3) {
            EXPECT_EQ(r.shape, 2);
            EXPECT_NEAR(r.placedZ[r.pointCount - 1], 13.0 + 0.15 - 0.03 - 0.05, 1e-9);
            EXPECT_GT(r.placedY[r.pointCount - 1], 0.3);
        }
        if (r.designGroup == 3 && r.designSpan == 3) {
            EXPECT_EQ(r.shape, 1);
        }
    }
    expectBuildableLayers();
}

// A 1.5 m cantilever at 12 mm, first or last span: its own top bars lie within the hairpin
// over its root, which laps the next span's bars. They lap nothing, so they keep the clear
// gap from the hairpin's bars, standing between them; the laps of the rest of the face keep
// their pairs in contact, and the face holds what the moments ask for.
TEST_F(DesignSoundness, BarsWithinTheRootHairpinLeaveTheLapsTheirPairs) {
    const std::vector<SoundnessCase> beams = ChangingBeams();
    for (const SoundnessCase* c : {&beams[3], &beams[4]}) {
        SCOPED_TRACE(c->name);
        fresh();
        const DesignSummary s = design(Ordinary(c->beam, 0.012));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(s.success) << listed(s);
        const bool first = c->beam.supportTypes.front() == SpanRecord::SupportFree;
        const int32_t cantilever = first ? 1 : 3, root = first ? 2 : 3;
        const int32_t next = 2; // the span whose bars the root hairpin laps, in both beams
        const std::vector<RebarRecord> bars = test::StoredBars();
        const auto find = [&](int32_t group, int32_t at) {
            const auto it = std::find_if(bars.begin(), bars.end(), [&](const RebarRecord& r) {
                return r.designGroup == group && r.designSpan == at;
            });
            EXPECT_NE(it, bars.end()) << group << " " << at;
            return it == bars.end() ? RebarRecord{} : *it;
        };
        const RebarRecord own = find(2, cantilever), hairpin = find(3, root), span = find(2, next);
        ASSERT_FALSE(Lap(own, hairpin));
        ASSERT_TRUE(Lap(span, hairpin));
        int32_t touching = 0;
        for (int32_t j = 0; j < hairpin.barCount; ++j) {
            const double h = hairpin.transversePositions[j];
            for (int32_t i = 0; i < own.barCount; ++i) {
                EXPECT_GE(std::fabs(own.transversePositions[i] - h), 0.012 + 0.02 - 1e-9);
            }
            for (int32_t i = 0; i < span.barCount; ++i) {
                touching += std::fabs(std::fabs(span.transversePositions[i] - h) - 0.012) < 1e-9;
            }
        }
        EXPECT_EQ(touching, std::min(span.barCount, hairpin.barCount));
        expectBuildableLayers();
    }
}

// The document's bar cover moves the whole cage: the bars across the section, the stirrups
// that hold them in their corners and the shear's effective depth, by its difference from
// 0.03 m.
TEST_F(DesignSoundness, TheCoverMovesTheWholeCage) {
    for (double cover : {0.03, 0.045}) {
        SCOPED_TRACE(cover);
        fresh();
        DesignBeam b = WithBars(UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3), 0.016);
        b.barCover = cover;
        design(b);
        ASSERT_FALSE(HasFatalFailure());
        const double shift = cover - 0.03;
        // The outermost bars of each face stand the cover from the side faces.
        for (int32_t f : {face::Top, face::Bottom}) {
            double least = 1.0, most = -1.0;
            for (const RebarRecord& r : test::StoredBars()) {
                if (LayerFace(r) == f) {
                    const auto [lo, hi] = std::minmax_element(r.transversePositions,
                                                              r.transversePositions + r.barCount);
                    least = std::min(least, *lo);
                    most = std::max(most, *hi);
                }
            }
            EXPECT_NEAR(least, -0.15 + cover, 1e-9) << "face " << f;
            EXPECT_NEAR(most, 0.15 - cover, 1e-9) << "face " << f;
        }
        const std::vector<StirrupRecord> stirrups =
            jobs::StoredRows<StirrupRecord>(StirrupRecord::Packet);
        ASSERT_FALSE(stirrups.empty());
        for (const StirrupRecord& s : stirrups) {
            EXPECT_NEAR(s.dimensions[0], 0.27 - 2 * shift, 1e-9);
            EXPECT_NEAR(s.dimensions[1], 0.47 - 2 * shift, 1e-9);
        }
        for (const StationCheck& r : StoredStationChecks()) {
            EXPECT_NEAR(r.effectiveDepth, 0.5 - cover, 1e-12);
        }
        expectBuildableLayers();
    }
}

// Where the free slots of a layer allow it, a record's bars stand symmetric about the axis of
// the section: the top layer of a T beam whose hairpins and span bars share the flange.
TEST_F(DesignSoundness, ARecordsBarsStandSymmetricWhereTheLayerAllows) {
    const std::vector<SoundnessCase> table = Cases();
    const SoundnessCase& c = table[5];
    ASSERT_EQ(std::string(c.name), "four spans, T, interrupted bars, straight hairpins");
    const DesignSummary s = design(Ordinary(c.beam, 0.02));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(s.success) << listed(s);
    int32_t seen = 0;
    for (const RebarRecord& r : test::StoredBars()) {
        if (LayerFace(r) != face::Top) {
            continue;
        }
        ++seen;
        std::vector<double> x(r.transversePositions, r.transversePositions + r.barCount);
        std::sort(x.begin(), x.end());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], -x[x.size() - 1 - i], 1e-9)
                << "group " << r.designGroup << " span " << r.designSpan;
        }
    }
    EXPECT_EQ(seen, 9);
    expectBuildableLayers();
}

// Where a hairpin laps the interrupted bar of a span, each bar of the span touches one of the
// hairpin, also when the two are of different diameters (the pair is one unit as wide as
// both); the bars beside a lap stand at least max(2 larger diameters, 20 mm) clear of it.
TEST_F(DesignSoundness, LappedBarsTouchAndKeepTheirGapToTheOthers) {
    const std::pair<double, double> diameters[] = {
        {0.008, 0.008}, {0.012, 0.012}, {0.020, 0.020}, {0.012, 0.016}, {0.012, 0.020}};
    for (const auto& [spanDiameter, hairpinDiameter] : diameters) {
        SCOPED_TRACE(std::to_string(spanDiameter) + " " + std::to_string(hairpinDiameter));
        fresh();
        DesignBeam b = WithBars(PlainThreeSpans(), spanDiameter);
        b.params.hairpinDiameter = hairpinDiameter;
        const DesignSummary s = design(b);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<RebarRecord> bars = test::StoredBars();
        const auto find = [&](int32_t group, int32_t span) {
            return *std::find_if(bars.begin(), bars.end(), [&](const RebarRecord& r) {
                return r.designGroup == group && r.designSpan == span;
            });
        };
        const RebarRecord bar = find(2, 1);
        const RebarRecord hairpin = find(3, 2);
        ASSERT_TRUE(Lap(bar, hairpin));
        std::vector<std::pair<double, double>> x; // centre, diameter
        for (const RebarRecord* r : {&bar, &hairpin}) {
            for (int32_t j = 0; j < r->barCount; ++j) {
                x.emplace_back(r->transversePositions[j], r->diameter);
            }
        }
        std::sort(x.begin(), x.end());
        const auto clearAt = [&](std::size_t i) {
            return x[i + 1].first - x[i].first - (x[i].second + x[i + 1].second) / 2;
        };
        std::vector<bool> lapped(x.size(), false);
        int32_t touching = 0;
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            if (std::fabs(clearAt(i)) < 1e-9) {
                ++touching;
                lapped[i] = lapped[i + 1] = true;
            }
        }
        EXPECT_EQ(touching, std::min(bar.barCount, hairpin.barCount));
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            if (std::fabs(clearAt(i)) > 1e-9) {
                const bool besideLap = lapped[i] || lapped[i + 1];
                const double larger = besideLap ? std::max(spanDiameter, hairpinDiameter)
                                                : std::max(x[i].second, x[i + 1].second);
                EXPECT_GE(clearAt(i), std::max(besideLap ? 2 * larger : larger, 0.02) - 1e-9)
                    << x[i].first << " " << x[i + 1].first;
            }
        }
        expectBuildableLayers();
        if (spanDiameter == 0.012 && hairpinDiameter == 0.012) {
            // Counted in pairs, the 0.30 m face holds what the loads ask for.
            EXPECT_TRUE(s.success) << listed(s);
        }
    }
}

// Over the 4 m span of the 4 m + 6 m beam the span bars lap both hairpins, whose tips overlap
// by 80 mm: three records lapping one another. The top face keeps its lap pairs: each bar of
// the span touches a bar of one of the hairpins. (The design fails there: the layer cannot
// hold the corner bars of the end hairpin beside what the middle support asks for.)
TEST_F(DesignSoundness, ThreeRecordsLappingOneAnotherKeepTheirLapPairs) {
    designAsLaid(Ordinary(UniformDesignBeam({4.0, 6.0}, 2, 10e3, 15e3), 0.02));
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<RebarRecord> bars = test::StoredBars();
    const auto find = [&](int32_t group, int32_t span) {
        return *std::find_if(bars.begin(), bars.end(), [&](const RebarRecord& r) {
            return r.designGroup == group && r.designSpan == span;
        });
    };
    const RebarRecord spanBar = find(2, 1);
    const RebarRecord endHairpin = find(3, 1), hairpin = find(3, 2);
    ASSERT_TRUE(Lap(spanBar, endHairpin));
    ASSERT_TRUE(Lap(spanBar, hairpin));
    ASSERT_TRUE(Lap(endHairpin, hairpin));
    // Bars of record a that touch a bar of one of the others.
    const auto touching = [](const RebarRecord& a, std::initializer_list<RebarRecord> others) {
        int32_t count = 0;
        for (int32_t i = 0; i < a.barCount; ++i) {
            bool touches = false;
            for (const RebarRecord& b : others) {
                for (int32_t j = 0; j < b.barCount; ++j) {
                    const double apart =
                        std::fabs(a.transversePositions[i] - b.transversePositions[j]);
                    touches = touches || std::fabs(apart - (a.diameter + b.diameter) / 2) < 1e-9;
                }
            }
            count += touches ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(touching(spanBar, {endHairpin, hairpin}), spanBar.barCount);
    expectBuildableLayers();
}

// A list stored with more bars than their layer holds: the bars that find no place are
// named with the place where the layer is full, not taken silently.
TEST_F(DesignSoundness, StoringBarsTheLayerCannotHoldNamesThePlace) {
    design(WithBars(PlainThreeSpans(), 0.02));
    ASSERT_FALSE(HasFatalFailure());
    std::vector<RebarRecord> bars = test::StoredBars();
    const auto bottom = std::find_if(bars.begin(), bars.end(),
                                     [](const RebarRecord& r) { return r.designGroup == 10; });
    ASSERT_NE(bottom, bars.end());
    bottom->barCount = 12;
    test::PutBars(bars);
    dialogs.errorReports.clear();
    ArmGeometryStore();
    // Named where the layer is full, the lap over support 2, with what was asked and what
    // the layer holds (the report is written in the program's 8-bit code page: \xf8 is ø).
    expectOneReportWith("Barre inferiori non contenute nella larghezza della sezione con "
                        "l'interferro minimo: campata 1, sezione 76 di 81; servono 12 \xf8"
                        "20, lo strato ne contiene 7");
    EXPECT_EQ(test::StoredBars()[static_cast<std::size_t>(bottom - bars.begin())].barCount, 12);
}

// A bar that runs beside another for its whole length is no lap: stored beside an interrupted
// span bar of a face wide enough for one bar to a slot, a shorter bar of its layer keeps the
// clear gap and touches nothing.
TEST_F(DesignSoundness, BarsSideBySideForTheirWholeLengthKeepTheGap) {
    DesignBeam b = WithBars(PlainThreeSpans(), 0.016);
    b.job.width = 0.6;
    design(b);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<RebarRecord> bars = test::StoredBars();
    const auto span = std::find_if(bars.begin(), bars.end(), [](const RebarRecord& r) {
        return r.designGroup == 2 && r.designSpan == 2;
    });
    ASSERT_NE(span, bars.end());
    const auto spanIndex = static_cast<std::size_t>(span - bars.begin()); // before the push
    RebarRecord inside = *span;
    inside.designGroup = 3;                         // over support 2, within the span bar's length
    inside.dimensions[0] = span->dimensions[0] / 4; // clear of the hairpins
    bars.push_back(inside);
    test::PutBars(bars);
    ArmGeometryStore();
    ASSERT_FALSE(Lap(test::StoredBars()[spanIndex], test::StoredBars().back()));
    expectBuildableLayers();
}

int32_t CountOf(int32_t group, int32_t span) {
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup == group && r.designSpan == span) {
            return r.barCount;
        }
    }
    return -1;
}

// Where a layer is full, the records that meet there give back the bars their own stations do
// not need before the one that needs more is refused: the passing bottom bars of the lightly
// loaded 8 m span over the support, the top bars of the 4 m span beside the hairpin of the
// 6 m one, the bottom bars of the 4 m span beside those the far end needs; where no record
// alone makes room, those on both sides together. Never below 2 bars on a face, and nowhere
// the layer has room.
TEST_F(DesignSoundness, BarsAreGivenBackOnlyWhereALayerIsFull) {
    DesignSummary s = design(Ordinary(LiftedFarSupport(), 0.02));
    EXPECT_TRUE(s.success) << listed(s);
    EXPECT_EQ(CountOf(10, 1), 5);
    EXPECT_EQ(CountOf(10, 2), 2);
    expectBuildableLayers();

    fresh();
    s = design(FourAndSixMetresAt20());
    EXPECT_TRUE(s.success) << listed(s);
    EXPECT_EQ(CountOf(3, 2), 3); // the hairpin over the middle support
    EXPECT_EQ(CountOf(2, 1), 3);
    expectBuildableLayers();

    // The bottom bars at the right end of the 6 m span, which the end-bar rule asks for, take
    // the bar of the 4 m span's passing bars that its stations and its own end do not need.
    fresh();
    s = design(Ordinary(UniformDesignBeam({4.0, 6.0}, 2, 10e3, 15e3), 0.016));
    EXPECT_TRUE(s.success) << listed(s);
    EXPECT_EQ(CountOf(10, 1), 3);
    EXPECT_EQ(CountOf(10, 2), 5);
    expectBuildableLayers();

    // Over the supports of the deeper middle span at 12 mm no span bar alone makes room for
    // the 7th hairpin bar: the span bars on both sides give back one bar each.
    fresh();
    s = design(Ordinary(ChangingBeams()[0].beam, 0.012));
    EXPECT_TRUE(s.success) << listed(s);
    for (int32_t support : {2, 3}) {
        EXPECT_EQ(CountOf(3, support), 7) << "support " << support;
    }
    for (int32_t span : {1, 2, 3}) {
        EXPECT_EQ(CountOf(2, span), 3) << "span " << span;
    }
    expectBuildableLayers();

    // 0.50 m wide the layer has room: the light span keeps the bars of the layout.
    fresh();
    DesignBeam wide = Ordinary(LiftedFarSupport(), 0.02);
    wide.job.width = 0.5;
    s = design(wide);
    EXPECT_TRUE(s.success) << listed(s);
    EXPECT_EQ(CountOf(10, 2), 4);
}

// A hairpin that lies alone on its face over a support keeps the two bars of the stirrup's
// corners: no share of a full layer takes it below them, and where the layer cannot hold them
// the design fails and names the layer, two bars needed against one held. The 4 m + 6 m beam
// at 20 mm, whose end hairpin meets the tip of the middle one over the 4 m span, and spans of
// 3, 5, 5 and 3 m at 24 mm, whose hairpins lap the span bars in pairs.
TEST_F(DesignSoundness, AHairpinAloneOnItsFaceKeepsTwoBarsOrItsLayerIsNamedFull) {
    struct Case {
        const char* name;
        DesignBeam beam;
        double diameter;
    };
    const Case cases[] = {
        {"4 m and 6 m", Ordinary(UniformDesignBeam({4.0, 6.0}, 2, 10e3, 15e3), 0.02), 0.02},
        {"3, 5, 5 and 3 m", Ordinary(UniformDesignBeam({3.0, 5.0, 5.0, 3.0}, 2, 10e3, 15e3), 0.024),
         0.024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        const DesignSummary s = designAsLaid(c.beam);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(s.success) << listed(s);
        int32_t single = 0;
        for (const RebarRecord& r : test::StoredBars()) {
            single += r.designGroup == 3 && r.barCount == 1 ? 1 : 0;
        }
        const auto named =
            std::find_if(s.findings.begin(), s.findings.end(), [&](const DesignFinding& f) {
                return f.message == finding::TopBarsDoNotFit && f.needed == 2 && f.fits == 1 &&
                       f.diameter == c.diameter;
            });
        if (single > 0) {
            EXPECT_NE(named, s.findings.end()) << listed(s);
        } else {
            EXPECT_TRUE(std::any_of(s.findings.begin(), s.findings.end(), IsAFullLayer))
                << listed(s);
        }
        expectBuildableLayers();
    }
    // Where the share of the layer had cut it, the hairpin over the end support keeps its two.
    fresh();
    designAsLaid(cases[0].beam);
    EXPECT_EQ(CountOf(3, 1), 2);
}

} // namespace
} // namespace ruv
