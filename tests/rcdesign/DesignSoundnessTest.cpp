// What the engineer takes away from a design run: the design reports success exactly when the
// section-check command then finds nothing, and names everything that command finds; every
// layer of bars can be built (a clear gap of max(diameter, 20 mm) between bars, the cover at
// the sides); and wherever the design succeeded the bottom bars at the beam ends carry the
// tension of the end reaction.
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarRecord.h"
#include "model/BarsAtStation.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/BarPlacement.h"

#include <algorithm>
#include <cmath>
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
    // With 12 mm bars the layout's four bars of each span already fill the bottom layer of
    // 0.30 m where the passing bars overlap over the supports: nothing can grow, and the
    // design says where.
    cases.push_back({"three plain spans, 12 mm bars",
                     PlainThreeSpans(),
                     false,
                     {14816, outcome::LeftEndBars, finding::BottomBarsDoNotFit}});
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

class DesignSoundness : public test::DesignTest {
protected:
    // Every bar of the designed list at every station, layer by layer: distinct positions at
    // a clear gap, inside the cover at the sides.
    void expectBuildableLayers() {
        const std::vector<RebarRecord> bars = test::StoredBars();
        const int32_t spans = PacketRows<SpanRecord>::Stored().count();
        std::vector<BarPosition> positions;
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
                    EXPECT_LE(r.barCount, RebarRecord::MaxBars);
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
                for (std::size_t a = 0; a < at.size(); ++a) {
                    double left = 0.0, right = 0.0;
                    OutlineAt(section, at[a].y - yMin, left, right);
                    EXPECT_GE(at[a].x, left + Cover - 1e-9)
                        << "record " << at[a].record << " span " << u << " station " << k;
                    EXPECT_LE(at[a].x, right - Cover + 1e-9)
                        << "record " << at[a].record << " span " << u << " station " << k;
                    for (std::size_t b = a + 1; b < at.size(); ++b) {
                        if (std::fabs(at[a].y - at[b].y) >= 0.002) {
                            continue;
                        }
                        const double clear =
                            std::fabs(at[a].x - at[b].x) - (at[a].diameter + at[b].diameter) / 2;
                        const double gap = std::max({at[a].diameter, at[b].diameter, 0.02});
                        EXPECT_GE(clear, gap - 1e-9)
                            << "records " << at[a].record << " and " << at[b].record << " span "
                            << u << " station " << k << " x " << at[a].x << " " << at[b].x;
                    }
                }
            }
        }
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
        EXPECT_EQ(s.success, error == 0) << listed(s);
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
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_NE(dialogs.errorReports[0].content.find(
                  "Appoggio 2 senza armatura superiore: le barre superiori interrotte non lo "
                  "raggiungono e non sono previsti cavallotti"),
              std::string::npos)
        << dialogs.errorReports[0].content;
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

} // namespace
} // namespace ruv
