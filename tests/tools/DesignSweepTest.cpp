// Seeded random beams through the reinforcement design, each design held to rules that no case
// can be tuned to: every record holds 1 to 19 bars; a success is one that the analysis tool's
// own data and section checks then pass on the saved job (here, where the tool's run links),
// and that stands no two bars in one place;
// no bar leaves the concrete or the end faces less the cover; no two bars of different records
// stand in one place, and bars side by side keep their clear gap unless they are a lap pair in
// contact; a layer finding says what one layer of its face holds and what its station needs,
// and needs more; and where straight bars of one diameter over the whole beam, in one layer,
// pass the checks, the design succeeds. The counts (designs, successes, failures by cause,
// each rule's breaches with seeds to rerun) are printed.
// RUV_SWEEP_SEED=s RUV_SWEEP_BEAMS=n rerun n beams from seed s (one beam: RUV_SWEEP_BEAMS=1),
// and print each beam, its findings and its bars.
#include "core/FileMemory.h"
#include "core/PacketRows.h"
#include "core/StartUp.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/StationCheck.h"
#include "model/BarGeometry.h"
#include "model/JobLists.h"
#include "model/Materials.h"
#include "model/TextByCode.h"
#include "platform/posix/TempFolder.h"
#include "rcdesign/BarCounts.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/DesignSpans.h"
#include "rcdesign/DetailingRules.h"
#include "tests/rcdesign/BarSiteChecks.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/support/JobDocument.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tools/analyse/AnalyseRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::BarLine;
using test::BeamConcrete;
using test::DesignBeam;
using test::SiteFault;

// ---- The checks of the site rules on hand-built bars ----

SectionRecord Rect(double b, double h) {
    return test::Rectangle(b, h);
}

BarLine Line(int32_t record, double x, double diameter, std::vector<test::SitePoint> points) {
    BarLine b;
    b.record = record;
    b.bar = 1;
    b.x = x;
    b.diameter = diameter;
    b.points = std::move(points);
    for (std::size_t i = 0; i < b.points.size(); ++i) {
        b.counted.push_back(i + 1 < b.points.size() && b.points[i].z != b.points[i + 1].z);
    }
    b.from = std::min(b.points.front().z, b.points.back().z);
    b.to = std::max(b.points.front().z, b.points.back().z);
    return b;
}

BeamConcrete OneSpan(double length, const SectionRecord& s, double cover) {
    BeamConcrete beam;
    beam.sections = {s};
    beam.axes = {0.0, length};
    beam.widths = {0.3, 0.3};
    beam.start = -0.15;
    beam.end = length + 0.15;
    beam.cover = cover;
    return beam;
}

TEST(BarSiteChecks, ABarInsideTheCoverPassesAndOneOutsideItOrPastAnEndFaceDoesNot) {
    const BeamConcrete beam = OneSpan(5.0, Rect(0.3, 0.5), 0.03);
    // A bottom bar with legs up, the cover kept all round.
    EXPECT_TRUE(test::OutsideFaults(
                    beam, {Line(1, -0.12, 0.016,
                                {{0.10, -0.12}, {0.47, -0.12}, {0.47, 5.12}, {0.10, 5.12}})})
                    .empty());
    // 1 mm past the end face less the cover; 1 mm into the side cover; below the bottom.
    const auto faults = [&](const BarLine& b) { return test::OutsideFaults(beam, {b}); };
    EXPECT_EQ(faults(Line(1, 0.0, 0.016, {{0.47, -0.121}, {0.47, 5.0}})).size(), 1u);
    EXPECT_EQ(faults(Line(1, 0.121, 0.016, {{0.47, 0.0}, {0.47, 5.0}})).size(), 1u);
    EXPECT_EQ(faults(Line(1, 0.0, 0.016, {{0.03, 0.0}, {0.49, 0.0}})).size(), 1u);
    // A T: a bar over the web may go down, one in the flange beyond the web may not.
    const BeamConcrete tee =
        OneSpan(5.0, test::Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12), 0.03);
    EXPECT_TRUE(
        test::OutsideFaults(tee, {Line(1, 0.1, 0.016, {{0.03, 0.0}, {0.45, 0.0}})}).empty());
    EXPECT_EQ(test::OutsideFaults(tee, {Line(1, 0.3, 0.016, {{0.03, 0.0}, {0.45, 0.0}})}).size(),
              1u);
    // A bottom bar running at its depth from a deep span through a shallow one into the next
    // deep span leaves the concrete, though its vertices lie inside; over the supports (0.3 m
    // wide) either span holds it.
    BeamConcrete steps;
    steps.sections = {Rect(0.3, 0.6), Rect(0.3, 0.5), Rect(0.3, 0.6)};
    steps.axes = {0.0, 5.0, 10.0, 15.0};
    steps.widths = {0.3, 0.3, 0.3, 0.3};
    steps.start = -0.15;
    steps.end = 15.15;
    EXPECT_EQ(test::OutsideFaults(steps, {Line(1, 0.0, 0.016, {{0.57, 1.0}, {0.57, 11.0}})}).size(),
              1u);
    EXPECT_TRUE(
        test::OutsideFaults(steps, {Line(1, 0.0, 0.016, {{0.57, 1.0}, {0.57, 5.12}})}).empty());
    EXPECT_EQ(test::OutsideFaults(steps, {Line(1, 0.0, 0.016, {{0.57, 1.0}, {0.57, 5.2}})}).size(),
              1u);
}

TEST(BarSiteChecks, BarsInOnePlaceAndTooCloseAreFoundAndALapInContactIsNot) {
    const auto faults = [](std::vector<BarLine> bars) {
        std::vector<std::string> kinds;
        for (const SiteFault& f : test::ClashFaults(bars)) {
            kinds.push_back(f.kind);
        }
        return kinds;
    };
    using Kinds = std::vector<std::string>;
    // The end leg of a top bar and the end leg of a bottom bar at one x and one z.
    const BarLine top = Line(1, -0.12, 0.016, {{0.45, 0.03}, {0.03, 0.03}, {0.03, 5.0}});
    const BarLine bottom = Line(2, -0.12, 0.016, {{0.05, 0.03}, {0.47, 0.03}, {0.47, 5.0}});
    EXPECT_EQ(faults({top, bottom}), Kinds{"bars in one place"});
    // The bottom leg one diameter in touches the top leg side by side, as a lap of legs; 5 mm
    // clear between them is neither contact nor a gap.
    const BarLine inside = Line(2, -0.12, 0.016, {{0.05, 0.046}, {0.47, 0.046}, {0.47, 5.0}});
    EXPECT_TRUE(faults({top, inside}).empty());
    const BarLine near = Line(2, -0.12, 0.016, {{0.05, 0.051}, {0.47, 0.051}, {0.47, 5.0}});
    EXPECT_EQ(faults({top, near}), Kinds{"clear gap beside a leg"});
    // Two bars of a layer 20 mm apart clear, and 19 mm.
    const BarLine a = Line(1, 0.0, 0.02, {{0.47, 0.0}, {0.47, 5.0}});
    EXPECT_TRUE(faults({a, Line(2, 0.04, 0.02, {{0.47, 0.0}, {0.47, 5.0}})}).empty());
    EXPECT_EQ(faults({a, Line(2, 0.039, 0.02, {{0.47, 0.0}, {0.47, 5.0}})}),
              Kinds{"clear gap in a layer"});
    // A lap pair in contact passes; the same contact where one bar lies wholly beside the
    // other does not; a bar crossing a leg may touch it.
    EXPECT_TRUE(faults({a, Line(2, 0.02, 0.02, {{0.47, 4.0}, {0.47, 9.0}})}).empty());
    EXPECT_EQ(faults({a, Line(2, 0.02, 0.02, {{0.47, 1.0}, {0.47, 4.0}})}),
              Kinds{"clear gap in a layer"});
    EXPECT_TRUE(faults({Line(1, 0.0, 0.016, {{0.03, 0.03}, {0.45, 0.03}}),
                        Line(2, 0.016, 0.016, {{0.3, 0.0}, {0.3, 5.0}})})
                    .empty());
    // Bars of one record are the placement's own business.
    EXPECT_TRUE(faults({a, Line(1, 0.0, 0.02, {{0.47, 0.0}, {0.47, 5.0}})}).empty());
}

// ---- The random beams ----

// Reproducible across standard libraries: only the engine's own numbers are used.
class Dice {
public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    double real(double from, double to) {
        return from + (to - from) * static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    // In steps of a unit (0.01 m, 0.005 m...).
    double step(double from, double to, double unit) {
        return std::round(real(from, to) / unit) * unit;
    }
    int32_t whole(int32_t from, int32_t to) {
        return from + static_cast<int32_t>(engine_() % static_cast<uint64_t>(to - from + 1));
    }
    bool chance(double p) { return real(0.0, 1.0) < p; }
    template <typename T> T pick(std::initializer_list<T> values) {
        return *(values.begin() + whole(0, static_cast<int32_t>(values.size()) - 1));
    }

private:
    std::mt19937_64 engine_;
};

struct SweepBeam {
    DesignBeam beam;
    std::string text; // what a reader needs to rebuild it
};

SweepBeam RandomBeam(uint64_t seed) {
    Dice dice(seed * 0x9E3779B97F4A7C15ULL + 1);
    SweepBeam out;
    const int32_t n = dice.whole(1, 6);
    const int32_t method = dice.whole(1, 2);
    std::vector<double> spans;
    for (int32_t i = 0; i < n; ++i) {
        spans.push_back(dice.step(2.0, 8.0, 0.05));
    }
    std::vector<int32_t> supports(static_cast<std::size_t>(n + 1), SpanRecord::SupportColumn);
    for (int32_t end : {0, n - 1}) {
        // Two cantilevers only beside an inner span: on two spans they leave one support.
        const bool otherFree = end > 0 && supports[0] == SpanRecord::SupportFree;
        if (n > 1 && !(otherFree && n == 2) && dice.chance(0.2)) {
            spans[static_cast<std::size_t>(end)] = dice.step(0.6, 3.0, 0.05);
            supports[end == 0 ? 0 : static_cast<std::size_t>(n)] = SpanRecord::SupportFree;
        } else if (dice.chance(0.25)) {
            spans[static_cast<std::size_t>(end)] = dice.step(0.6, 2.0, 0.05);
        }
    }
    for (int32_t& s : supports) {
        if (s == SpanRecord::SupportColumn && dice.chance(0.15)) {
            s = SpanRecord::SupportBeam;
        }
    }
    const double g = dice.step(8e3, 40e3, 500.0), q = dice.step(0.0, 25e3, 500.0);
    DesignBeam b = test::UniformDesignBeam(spans, method, g, q);
    b.supportTypes = supports;
    for (int32_t j = 0; j <= n; ++j) {
        b.supportWidths.push_back(dice.step(0.2, 0.5, 0.01));
    }
    // Clamped or elastically restrained ends.
    b.job.rotationalSprings.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (std::size_t j : {std::size_t{0}, static_cast<std::size_t>(n)}) {
        if (supports[j] != SpanRecord::SupportFree && dice.chance(0.15)) {
            b.job.rotationalSprings[j] = dice.pick({1e12, 1e8, 1e9});
        }
    }
    if (dice.chance(0.3)) {
        b.beamEndLeft = dice.step(0.05, 0.3, 0.01);
    }
    if (dice.chance(0.3)) {
        b.beamEndRight = dice.step(0.05, 0.3, 0.01);
    }
    const double longest = *std::max_element(spans.begin(), spans.end());
    const double h =
        std::clamp(std::round(longest / dice.real(9.0, 14.0) / 0.05) * 0.05, 0.35, 0.9);
    const double web = dice.step(0.25, 0.4, 0.05);
    const int32_t type = dice.pick({SectionRecord::TypeRectangle, SectionRecord::TypeRectangle,
                                    SectionRecord::TypeT, SectionRecord::TypeInvertedT});
    const double flange = dice.step(web + 0.2, 1.2, 0.05), hal = dice.step(0.1, 0.2, 0.02);
    const bool steps = n > 1 && dice.chance(0.3);
    for (int32_t i = 0; i < n; ++i) {
        const double hi = steps ? std::max(hal + 0.2, h + 0.05 * dice.whole(-2, 2)) : h;
        b.sections.push_back(type == SectionRecord::TypeRectangle
                                 ? test::Rectangle(web, hi)
                                 : test::Flanged(type, flange, hi, web, hal));
    }
    RebarDesignParams& p = b.params;
    const bool interrupted = dice.chance(0.6);
    p.topBars = interrupted ? RebarDesignParams::BarsInterrupted : RebarDesignParams::BarsPassing;
    p.hairpins =
        interrupted
            ? dice.pick({RebarDesignParams::HairpinStraight, RebarDesignParams::HairpinStraight,
                         RebarDesignParams::HairpinShortBent, RebarDesignParams::HairpinMediumBent,
                         RebarDesignParams::HairpinLongBent})
            : dice.pick(
                  {0, 0, RebarDesignParams::HairpinStraight, RebarDesignParams::HairpinShortBent});
    p.bottomBars =
        dice.chance(0.6) ? RebarDesignParams::BarsPassing : RebarDesignParams::BarsInterrupted;
    p.webBars = 0;
    if (h >= 0.55 && dice.chance(0.25)) {
        p.webBars = (dice.chance(0.5) ? RebarDesignParams::BarsPassing
                                      : RebarDesignParams::BarsInterrupted) |
                    (dice.chance(0.5) ? RebarDesignParams::WebStructural : 0);
        p.webDiameter = dice.pick({0.010, 0.012});
    }
    p.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    if (dice.chance(0.15)) {
        p.stirrupsToDesign |= RebarDesignParams::StirrupInnerWeb;
    }
    if (type != SectionRecord::TypeRectangle && dice.chance(0.2)) {
        p.stirrupsToDesign |= RebarDesignParams::StirrupFlange;
    }
    p.stirrupZones = dice.whole(RebarDesignParams::ZonesOne, RebarDesignParams::ZonesFive);
    for (double& d : p.stirrupDiameters) {
        d = dice.pick({0.008, 0.010});
    }
    const bool oneDiameter = dice.chance(0.6);
    const double main = dice.pick({0.012, 0.016, 0.020});
    p.topDiameter = oneDiameter ? main : dice.pick({0.012, 0.016, 0.020});
    p.bottomDiameter = oneDiameter ? main : dice.pick({0.012, 0.016, 0.020});
    p.hairpinDiameter = oneDiameter ? main : dice.pick({0.012, 0.016, 0.020});
    b.minLongitudinal = dice.chance(0.5) ? 1 : 0;
    b.minStirrupsNational = dice.chance(0.3) ? 1 : 0;
    b.minStirrupsEurocode = dice.chance(0.3) ? 1 : 0;
    b.barCover = dice.step(0.02, 0.05, 0.001);
    out.beam = b;

    std::ostringstream t;
    t << "seed " << seed << ": " << (method == 1 ? "allowable stresses" : "limit states")
      << ", spans";
    for (int32_t i = 0; i < n; ++i) {
        t << " " << spans[static_cast<std::size_t>(i)]
          << (supports[static_cast<std::size_t>(i)] == SpanRecord::SupportFree && i == 0 ? "(free)"
                                                                                         : "");
    }
    if (supports[static_cast<std::size_t>(n)] == SpanRecord::SupportFree) {
        t << "(free)";
    }
    t << ", section " << type << " B " << (type == SectionRecord::TypeRectangle ? web : flange)
      << " H";
    for (const SectionRecord& s : b.sections) {
        t << " " << s.values[SectionRecord::ValueH];
    }
    t << ", g " << g / 1e3 << " q " << q / 1e3 << " kN/m, top " << p.topBars << " hairpins "
      << p.hairpins << " bottom " << p.bottomBars << " web " << p.webBars << ", bars "
      << p.topDiameter * 1e3 << "/" << p.hairpinDiameter * 1e3 << "/" << p.bottomDiameter * 1e3
      << " mm, cover " << b.barCover << ", ends " << b.beamEndLeft << "/" << b.beamEndRight
      << ", supports";
    for (std::size_t j = 0; j < supports.size(); ++j) {
        t << " " << supports[j] << ":" << b.supportWidths[j];
        if (b.job.rotationalSprings[j] > 0.0) {
            t << "(k " << b.job.rotationalSprings[j] << ")";
        }
    }
    out.text = t.str();
    return out;
}

// ---- One design ----

struct Designed {
    bool analysed = false;
    DesignSummary summary;
    std::vector<RebarRecord> bars;
    std::vector<StirrupRecord> stirrups;
    BeamConcrete concrete;
    // The largest hogging (as a positive value) and sagging design moments of the beam, and
    // the stress the steel is sized with (fyd or the allowable stress).
    double hogging = 0.0;
    double sagging = 0.0;
    double steelStress = 0.0;
};

// The bars of one diameter that one layer of a face of a section holds: centres from the
// cover at one side to the cover at the other, a clear gap of max(diameter, 20 mm).
int32_t OneLayer(const SectionRecord& s, bool top, double diameter, double cover) {
    double b = 0.0, h = 0.0, web = 0.0, hal = 0.0;
    GetSezDims(s, b, h, web, hal);
    const bool flange = s.SectionType == SectionRecord::TypeRectangle ||
                        (s.SectionType == SectionRecord::TypeT) == top;
    const double width = flange ? b : web;
    const double pitch = diameter + std::max(diameter, 0.02);
    return static_cast<int32_t>(std::floor((width - 2 * cover) / pitch + 1e-9)) + 1;
}

// The width of the face of a section that the bars of one layer spread over.
double FaceWidth(const SectionRecord& s, bool top) {
    double b = 0.0, h = 0.0, web = 0.0, hal = 0.0;
    GetSezDims(s, b, h, web, hal);
    return s.SectionType == SectionRecord::TypeRectangle ||
                   (s.SectionType == SectionRecord::TypeT) == top
               ? b
               : web;
}

// The concrete of the job in the store.
BeamConcrete ConcreteOf(const DesignBeam& beam) {
    const DesignSpans table;
    BeamConcrete c;
    c.axes.push_back(0.0);
    for (int32_t u = 1; u <= table.n; ++u) {
        c.sections.emplace_back();
        GetSezRuv(c.sections.back(), u);
        c.axes.push_back(c.axes.back() + table.length(u));
    }
    for (int32_t j = 1; j <= table.n + 1; ++j) {
        c.widths.push_back(table.width(j));
    }
    c.start = -beam.beamEndLeft - table.width(1) / 2;
    c.end = c.axes.back() + beam.beamEndRight + table.width(table.n + 1) / 2;
    c.cover = beam.barCover;
    return c;
}

// The analysis tool's data and section checks on a saved job, in a child of this process:
// its exit status (0: the beam is verified). Its messages go to messages when given.
int ToolChecks(const std::string& document, const std::string& messages = "/dev/null") {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        const int told = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(quiet, 1);
        ::dup2(told, 2);
        std::string words[] = {"ruv_analyse", "--checks", document};
        char* argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
        const int status = tool::run(3, argv);
        std::fflush(nullptr);
        posix::RemoveTempFolder();
        ::_exit(status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- The layout a user would draw ----

// One section over the whole beam, so that straight bars lie at one depth in every span.
bool OneSection(const DesignBeam& beam) {
    return std::all_of(beam.sections.begin(), beam.sections.end(), [&](const SectionRecord& s) {
        return std::memcmp(&s.SectionType, &beam.sections.front().SectionType,
                           sizeof(SectionRecord) - offsetof(SectionRecord, SectionType)) == 0;
    });
}

// Whether the sweep's baseline applies: one diameter for the top, bottom and hairpin bars, one
// section, no web bars.
bool BaselineApplies(const DesignBeam& beam) {
    const RebarDesignParams& p = beam.params;
    return p.topDiameter == p.bottomDiameter && p.topDiameter == p.hairpinDiameter &&
           p.webBars == 0 && OneSection(beam);
}

// Straight bars of a face over the whole beam, n of them spread over the face: those over
// the web with a leg at each end (down from the top, up from the bottom), those in a flange
// beyond the web straight to the end faces; one record each. The bottom bars' legs stand a
// diameter and a gap inside the top bars', and no leg reaches the other layer.
std::vector<RebarRecord> BaselineBars(const BeamConcrete& c, bool top, int32_t n, double diameter,
                                      int32_t number) {
    const SectionRecord& s = c.sections.front();
    double b = 0.0, h = 0.0, web = 0.0, hal = 0.0;
    GetSezDims(s, b, h, web, hal);
    const double cover = c.cover;
    const double inset = top ? 0.0 : diameter + std::max(diameter, 0.02);
    const double leg = std::floor((h - 2 * cover - diameter - 0.005) * 100) / 100;
    double la = 0.0, a = 0.0, ratio = 0.0;
    ArmAnchorage(diameter, h, top ? cover : h - cover, la, a, ratio);
    const auto bar = [&](bool legs) {
        RebarRecord r{};
        r.shape = legs ? (top ? 2 : 3) : 1;
        ArmGetNumDim(r.shape, r.dimensionCount, r.vertexCount);
        r.diameter = diameter;
        r.positionCodes = test::BarCodes(top ? 1 : 2, 1, 0);
        r.transverseReferenceSpan = 1;
        r.longitudinalReferenceSpan = 1;
        r.verticalDistance = top ? cover : -cover;
        const double in = legs ? inset : 0.0;
        r.longitudinalDistance = c.start + cover + in;
        const double run = std::floor((c.end - c.start - 2 * (cover + in)) * 1000) / 1000;
        if (legs) {
            r.dimensions[0] = leg;
            r.dimensions[1] = run;
            r.dimensions[2] = leg;
            const double effective = std::min(1.0, std::min(20 * diameter, leg) / la);
            r.startNotCounted = r.endNotCounted = std::max(0.0, leg - effective * la);
        } else {
            r.dimensions[0] = run;
        }
        r.startAnchorage = r.endAnchorage = la;
        ArmSegmentCodes(r);
        return r;
    };
    RebarRecord legged = bar(true), straight = bar(false);
    const double width = FaceWidth(s, top) - 2 * cover;
    for (int32_t j = 0; j < n; ++j) {
        const double x = n == 1 ? 0.0 : -width / 2 + width * j / (n - 1);
        RebarRecord& r = std::fabs(x) <= web / 2 - cover + test::SiteTolerance ? legged : straight;
        r.transversePositions[r.barCount++] = x;
    }
    std::vector<RebarRecord> records;
    for (RebarRecord* r : {&legged, &straight}) {
        if (r->barCount > 0) {
            ArmLabel(*r, number++);
            records.push_back(*r);
        }
    }
    return records;
}

struct Baseline {
    bool tried = false;
    bool passes = false;
    int32_t top = 0;
    int32_t bottom = 0;
    std::string why; // when it cannot be drawn in one layer
};

// ---- The tally ----

struct Tally {
    int32_t designs = 0;
    int32_t successes = 0;
    int32_t laidOtherwise = 0; // successes with a face laid otherwise than the options ask
    std::map<std::string, std::vector<uint64_t>> causes; // of the failures: their seeds
    std::map<std::string, int32_t> baselines;            // of the failures where it applies
    struct Breach {
        int32_t designs = 0;
        uint64_t lastSeed = 0;
        std::vector<std::string> examples;
    };
    std::map<std::string, Breach> breaches; // by rule

    void breach(const std::string& rule, uint64_t seed, const std::string& what) {
        Breach& b = breaches[rule];
        if (b.designs == 0 || b.lastSeed != seed) {
            ++b.designs;
        }
        b.lastSeed = seed;
        if (b.examples.size() < 4) {
            b.examples.push_back("seed " + std::to_string(seed) + ": " + what);
        }
    }

    std::string text() const {
        std::ostringstream out;
        out << "designs " << designs << ", successes " << successes << " (" << laidOtherwise
            << " with a face laid otherwise than the options ask), failures " << designs - successes
            << "\n";
        for (const auto& [cause, seeds] : causes) {
            out << "  failed by " << cause << ": " << seeds.size() << " (seed";
            for (std::size_t i = 0; i < std::min<std::size_t>(seeds.size(), 3); ++i) {
                out << " " << seeds[i];
            }
            out << ")\n";
        }
        for (const auto& [outcome, count] : baselines) {
            out << "  failures where the one-layer baseline applies, and it " << outcome << ": "
                << count << "\n";
        }
        for (const auto& [rule, b] : breaches) {
            out << "  breaches of \"" << rule << "\": " << b.designs << " designs\n";
            for (const std::string& e : b.examples) {
                out << "    " << e << "\n";
            }
        }
        return out.str();
    }
};

bool IsLayerFinding(const DesignFinding& f) {
    return f.message == finding::TopBarsDoNotFit || f.message == finding::BottomBarsDoNotFit ||
           f.message == finding::WebBarsDoNotFit;
}

// The cause of a failed design: a full layer, a rule of the design by name, or else.
std::string CauseOf(const DesignSummary& s, const std::vector<RebarRecord>& bars,
                    const DesignBeam& beam, bool trueLayers) {
    const auto has = [&](auto test) {
        return std::any_of(s.findings.begin(), s.findings.end(), test);
    };
    if (has(IsLayerFinding)) {
        return trueLayers ? "a true layer limit"
                          : "anything else: a layer finding that is not true";
    }
    if (has([](const DesignFinding& f) {
            return f.message == outcome::LeftEndBars || f.message == outcome::RightEndBars;
        })) {
        return "the end-bar rule (cot theta R / fyd)";
    }
    if (s.shear.message != 0 && s.shear.code == outcome::ShearStrutLimit) {
        return "the stirrup design's strut limit";
    }
    // A record of a face that fails holds the most bars a record may hold.
    const bool full = std::any_of(bars.begin(), bars.end(), [](const RebarRecord& r) {
        return r.barCount >= RebarRecord::MaxBars;
    });
    if (full &&
        has([](const DesignFinding& f) { return f.message == outcome::MomentInsufficient; })) {
        return "a record's most bars (19)";
    }
    const bool noHairpins = beam.params.hairpins == 0;
    if (has([](const DesignFinding& f) { return f.message == finding::SupportWithoutTopBars; })) {
        return noHairpins && beam.params.topBars == RebarDesignParams::BarsInterrupted
                   ? "no top bars over a support (the options ask for none)"
                   : "anything else: a support without top bars";
    }
    std::ostringstream out;
    out << "anything else:";
    for (const DesignFinding& f : s.findings) {
        out << " " << f.message;
    }
    return out.str();
}

std::string Listed(const DesignSummary& s) {
    std::ostringstream out;
    for (const DesignFinding& f : s.findings) {
        out << " " << f.message << "/" << f.span << "/" << f.station;
        if (f.needed > 0) {
            out << "(" << f.needed << " of " << f.fits << " ø" << f.diameter * 1e3;
            if (f.beside > 0) {
                out << " beside " << f.beside;
            }
            out << ")";
        }
    }
    return out.str();
}

uint64_t FromEnvironment(const char* name, uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? std::strtoull(value, nullptr, 10) : otherwise;
}

class DesignSweep : public test::DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
    }

    // The design as the design command runs it without its pages, then saved as a document.
    Designed design(const DesignBeam& beam, const std::string& document,
                    const DesignOptions& options = {}) {
        Designed d;
        test::SaveJobDocument(document, [&] {
            Interface().MessageFile = messageFile.handle;
            analyse(beam);
            if (HasFatalFailure()) {
                return;
            }
            ProgettoArmature(StoredStationChecks(), &d.summary, options);
            d.analysed = true;
            d.bars = test::StoredBars();
            d.stirrups = test::StoredRows<StirrupRecord>(StirrupRecord::Packet);
            d.concrete = ConcreteOf(beam);
            for (const StationCheck& c : StoredStationChecks()) {
                d.hogging = std::max(d.hogging, -c.momentMin);
                d.sagging = std::max(d.sagging, c.momentMax);
            }
            if (beam.job.calcMethod == 1) {
                MatTA steel{};
                GetMatTA(steel, MaterialRecord::SteelPacket);
                d.steelStress = steel[4];
            } else {
                SteelSLU steel{};
                GetMatArmSLU(steel);
                d.steelStress = steel[17];
            }
        });
        Interface().MessageFile = 0;
        dialogs.messageBoxes.clear();
        dialogs.errorReports.clear();
        return d;
    }

    // The bars of a diameter that each station (span, station) of a face needs: the fewest
    // that, straight over the whole beam in one layer beside two at the other face, resist
    // the design moment there by the method's bending check, two at least and the minimum
    // steel where the options ask for it; 20 where 19 do not. For a beam of one section (the
    // straight bars lie in every span).
    std::vector<int32_t> neededBars(const DesignBeam& beam, const Designed& d, bool top,
                                    double diameter,
                                    const std::vector<std::pair<int32_t, int32_t>>& stations) {
        std::vector<int32_t> needed(stations.size(), RebarRecord::MaxBars + 1);
        test::SaveJobDocument(folder.path("needed.ruv"), [&] {
            Interface().MessageFile = messageFile.handle;
            analyse(beam);
            // Two corner bars, and the minimum steel where the options ask for it.
            int32_t fewest = 2;
            if (Document().block.MinLongitudinal == 1) {
                SteelSLU steelValues{};
                GetMatArmSLU(steelValues);
                ConcreteSLU concreteValues{};
                GetMatClsSLU(concreteValues);
                const SectionRecord& s = d.concrete.sections.front();
                double b = 0.0, h = 0.0, ban = 0.0, hal = 0.0, depth = 0.0, lever = 0.0;
                GetSezDims(s, b, h, ban, hal);
                GetSezDZ(s, depth, lever);
                double minTop = 0.0, minBottom = 0.0;
                ArmMin(minTop, minBottom, concreteValues[concrete::Fctm], steelValues[steel::Fyk],
                       s.SectionType, b, h, ban, hal, depth);
                const double area = std::numbers::pi * diameter * diameter / 4;
                fewest = std::max(fewest, static_cast<int32_t>(
                                              std::ceil((top ? minTop : minBottom) / area - 1e-9)));
            }
            for (int32_t n = 1; n <= RebarRecord::MaxBars && !HasFatalFailure(); ++n) {
                std::vector<RebarRecord> bars =
                    BaselineBars(d.concrete, true, top ? n : 2, diameter, 1);
                const std::vector<RebarRecord> lower =
                    BaselineBars(d.concrete, false, top ? 2 : n, diameter,
                                 static_cast<int32_t>(bars.size()) + 1);
                bars.insert(bars.end(), lower.begin(), lower.end());
                test::PutBars(bars);
                int32_t count = 0;
                RebarRecord* rows = GetArmListPtr(count);
                ArmGeometryBends(rows, count);
                int32_t error = 0, span = 0, station = 0;
                if (beam.job.calcMethod == 1) {
                    BendingTA(StoredStationChecks(), error, span, station);
                } else {
                    BendingSLU(StoredStationChecks(), error, span, station);
                }
                const StationChecks records = StoredStationChecks();
                bool all = true;
                for (std::size_t i = 0; i < stations.size(); ++i) {
                    const StationCheck& c = records[static_cast<std::size_t>(
                        (stations[i].first - 1) * StationCheck::PerMember + stations[i].second -
                        1)];
                    const bool resists = top ? c.resistingHogging >= -c.momentMin
                                             : c.resistingSagging >= c.momentMax;
                    if (resists && needed[i] > n) {
                        needed[i] = std::max(n, fewest);
                    }
                    all = all && needed[i] <= n;
                }
                if (all) {
                    break;
                }
            }
        });
        Interface().MessageFile = 0;
        return needed;
    }

    // The baseline of the beam, counted from its envelope and raised by a bar a face at most
    // three times until the tool's checks pass, while one layer holds it.
    Baseline baseline(const DesignBeam& beam, const Designed& d, std::string& siteFault) {
        Baseline out;
        if (!BaselineApplies(beam)) {
            return out;
        }
        out.tried = true;
        const double diameter = beam.params.topDiameter;
        const SectionRecord& s = d.concrete.sections.front();
        double b = 0.0, h = 0.0, web = 0.0, hal = 0.0;
        GetSezDims(s, b, h, web, hal);
        const double lever = LeverArmRatio * (h - d.concrete.cover);
        const double area = std::numbers::pi * diameter * diameter / 4;
        const auto count = [&](double moment) {
            return std::max(
                2, static_cast<int32_t>(std::ceil(moment / (d.steelStress * lever) / area - 1e-9)));
        };
        int32_t top = count(d.hogging), bottom = count(d.sagging);
        const int32_t roomTop = OneLayer(s, true, diameter, d.concrete.cover);
        const int32_t roomBottom = OneLayer(s, false, diameter, d.concrete.cover);
        for (int32_t tries = 0; tries < 3; ++tries, ++top, ++bottom) {
            if (top > roomTop || bottom > roomBottom) {
                out.why = "does not fit one layer";
                return out;
            }
            const std::string document = folder.path("baseline.ruv");
            std::vector<RebarRecord> bars;
            test::SaveJobDocument(document, [&] {
                test::PutDesignBeam(beam);
                std::vector<RebarRecord> records = BaselineBars(d.concrete, true, top, diameter, 1);
                const std::vector<RebarRecord> lower = BaselineBars(
                    d.concrete, false, bottom, diameter, static_cast<int32_t>(records.size()) + 1);
                records.insert(records.end(), lower.begin(), lower.end());
                test::PutBars(records);
                int32_t n = 0;
                RebarRecord* rows = GetArmListPtr(n);
                ArmGeometryBends(rows, n);
                bars = test::StoredBars();
                BoxPacketPut(d.stirrups.data(),
                             static_cast<int32_t>(d.stirrups.size() * sizeof(StirrupRecord)),
                             static_cast<int32_t>(d.stirrups.size()), StirrupRecord::Packet, 0);
            });
            const std::vector<BarLine> lines = test::BarLines(bars);
            for (const std::vector<SiteFault>& faults :
                 {test::OutsideFaults(d.concrete, lines), test::ClashFaults(lines)}) {
                if (!faults.empty()) {
                    siteFault = faults.front().kind + ": " + faults.front().text;
                    out.why = "breaks a site rule";
                    return out;
                }
            }
            if (ToolChecks(document) == 0) {
                out.passes = true;
                out.top = top;
                out.bottom = bottom;
                return out;
            }
        }
        out.why = "fails the checks";
        return out;
    }

    test::ScratchFolder folder;
};

// What the design still breaks on the default beams (seeds 1 to 200), in designs, by rule and
// by unexplained cause of failure. The aim of each is 0: a bound may be lowered as the design
// is mended, never raised. A rule or cause not named here may not be broken at all.
int32_t StillBroken(const std::string& what) {
    static const std::map<std::string, int32_t> bounds = {
        {"a layer finding only where the bars needed exceed one layer", 54},
        {"a layer finding's M is what one layer holds", 57},
        {"a layer finding's N is what the station needs", 47},
        {"a one-layer baseline that passes means success", 4},
        {"bars in one place", 6},
        {"clear gap beside a leg", 1},
        {"clear gap in a layer", 1},
        {"anything else: a layer finding that is not true", 58},
    };
    const auto found = bounds.find(what);
    return found == bounds.end() ? 0 : found->second;
}

TEST_F(DesignSweep, EveryDesignKeepsTheRulesNoCaseCanTune) {
    const uint64_t first = FromEnvironment("RUV_SWEEP_SEED", 1);
    const uint64_t beams = FromEnvironment("RUV_SWEEP_BEAMS", 200);
    const bool tell = std::getenv("RUV_SWEEP_SEED") != nullptr;
    Tally tally;
    for (uint64_t seed = first; seed < first + beams; ++seed) {
        const SweepBeam random = RandomBeam(seed);
        const std::string document = folder.path("designed.ruv");
        const Designed d = design(random.beam, document);
        if (tell) {
            std::cout << random.text << "\n  " << (d.summary.success ? "success" : "failure")
                      << Listed(d.summary);
            for (int32_t text : d.summary.notices) {
                std::cout << " laid otherwise: " << text;
            }
            std::cout << "\n";
        }
        if (!d.analysed) {
            tally.breach("the random beam is refused or not analysed", seed, random.text);
            continue;
        }
        ++tally.designs;
        // A layer finding names a face that one layer of it cannot hold: N needed, M held.
        // Where the beam has one section, N is held to what the station needs.
        bool trueLayers = true;
        std::vector<const DesignFinding*> layers;
        for (const DesignFinding& f : d.summary.findings) {
            if (IsLayerFinding(f) && f.message != finding::WebBarsDoNotFit) {
                layers.push_back(&f);
            }
        }
        std::map<const DesignFinding*, int32_t> needs;
        if (OneSection(random.beam)) {
            for (bool top : {true, false}) {
                for (double diameter : {0.012, 0.016, 0.020}) {
                    std::vector<const DesignFinding*> these;
                    std::vector<std::pair<int32_t, int32_t>> stations;
                    for (const DesignFinding* f : layers) {
                        if ((f->message == finding::TopBarsDoNotFit) == top &&
                            std::fabs(f->diameter - diameter) < 1e-9 && f->span >= 1 &&
                            f->span <= static_cast<int32_t>(d.concrete.sections.size()) &&
                            f->station >= 1 && f->station <= StationCheck::PerMember) {
                            these.push_back(f);
                            stations.emplace_back(f->span, f->station);
                        }
                    }
                    if (!these.empty()) {
                        const std::vector<int32_t> n =
                            neededBars(random.beam, d, top, diameter, stations);
                        for (std::size_t i = 0; i < these.size(); ++i) {
                            needs[these[i]] = n[i];
                        }
                    }
                }
            }
        }
        for (const DesignFinding* f : layers) {
            const bool top = f->message == finding::TopBarsDoNotFit;
            std::ostringstream at;
            at << (top ? "top" : "bottom") << " at span " << f->span << " station " << f->station
               << ": servono " << f->needed << " ø" << f->diameter * 1e3 << ", ne contiene "
               << f->fits;
            if (f->span < 1 || f->span > static_cast<int32_t>(d.concrete.sections.size()) ||
                f->needed <= 0) {
                trueLayers = false;
                tally.breach("a layer finding names N and M", seed, at.str());
                continue;
            }
            const int32_t holds =
                OneLayer(d.concrete.sections[static_cast<std::size_t>(f->span - 1)], top,
                         f->diameter, d.concrete.cover);
            at << "; one layer holds " << holds;
            const auto need = needs.find(f);
            if (need != needs.end()) {
                at << ", the station needs " << need->second;
            }
            const int32_t needed = need != needs.end() ? need->second : f->needed;
            if (f->fits != holds) {
                trueLayers = false;
                tally.breach("a layer finding's M is what one layer holds", seed, at.str());
            }
            if (need != needs.end() && f->needed != need->second) {
                trueLayers = false;
                tally.breach("a layer finding's N is what the station needs", seed, at.str());
            }
            if (needed <= holds) {
                trueLayers = false;
                tally.breach("a layer finding only where the bars needed exceed one layer", seed,
                             at.str());
            }
        }
        if (d.summary.success) {
            ++tally.successes;
            tally.laidOtherwise += d.summary.notices.empty() ? 0 : 1;
        } else {
            tally.causes[CauseOf(d.summary, d.bars, random.beam, trueLayers)].push_back(seed);
            // A layout a user would draw in one layer passes: the design succeeds too.
            std::string siteFault;
            const Baseline base = baseline(random.beam, d, siteFault);
            if (!siteFault.empty()) {
                tally.breach("the sweep's baseline keeps the site rules", seed, siteFault);
            } else if (base.passes) {
                tally.breach("a one-layer baseline that passes means success", seed,
                             std::to_string(base.top) + " top and " + std::to_string(base.bottom) +
                                 " bottom ø" +
                                 std::to_string(std::lround(random.beam.params.topDiameter * 1e3)) +
                                 " over the whole beam pass");
            }
            if (base.tried) {
                ++tally.baselines[base.passes ? "passes" : base.why];
            }
            if (tell) {
                std::cout << "  the one-layer baseline: "
                          << (!base.tried   ? "not tried"
                              : base.passes ? "passes"
                                            : base.why)
                          << "\n";
            }
        }
        // 1 to 19 bars in every record.
        for (std::size_t r = 0; r < d.bars.size(); ++r) {
            if (d.bars[r].barCount < 1 || d.bars[r].barCount > RebarRecord::MaxBars) {
                tally.breach("1 to 19 bars a record", seed,
                             "record " + std::to_string(r + 1) + " (group " +
                                 std::to_string(d.bars[r].designGroup) + ") holds " +
                                 std::to_string(d.bars[r].barCount));
                break;
            }
        }
        // A success passes the tool's checks of the saved job.
        if (d.summary.success) {
            const std::string told = folder.path("checks.txt");
            const int status = ToolChecks(document, told);
            if (tell) {
                std::cout << "  the tool's checks: " << status << " "
                          << test::ScratchFolder::get(told) << "\n";
            }
            if (status != 0) {
                tally.breach("a success passes the data and section checks", seed,
                             "ruv_analyse --checks gives " + std::to_string(status));
            }
        }
        const std::vector<BarLine> lines = test::BarLines(d.bars);
        for (const std::vector<SiteFault>& faults :
             {test::OutsideFaults(d.concrete, lines), test::ClashFaults(lines)}) {
            std::map<std::string, std::string> firstOfKind;
            for (const SiteFault& f : faults) {
                firstOfKind.emplace(f.kind, f.text);
            }
            for (const auto& [kind, text] : firstOfKind) {
                tally.breach(kind, seed, text);
                if (d.summary.success && kind == "bars in one place") {
                    tally.breach("a success has no two bars in one place", seed, text);
                }
            }
        }
        if (tell) {
            for (std::size_t r = 0; r < d.bars.size(); ++r) {
                const RebarRecord& bar = d.bars[r];
                std::cout << "  record " << r + 1 << " group " << bar.designGroup << " span "
                          << bar.designSpan << " shape " << bar.shape << " " << bar.barCount << " ø"
                          << bar.diameter * 1e3 << " x";
                for (int32_t j = 0; j < std::clamp(bar.barCount, 0, RebarRecord::MaxBars); ++j) {
                    std::cout << " " << bar.transversePositions[j];
                }
                std::cout << " (y, z)";
                for (int32_t k = 0; k < std::clamp(bar.pointCount, 0, RebarRecord::MaxPlacedPoints);
                     ++k) {
                    std::cout << " (" << bar.placedY[k] << ", " << bar.placedZ[k] << ")";
                }
                std::cout << "\n";
            }
            for (const SiteFault& f : test::OutsideFaults(d.concrete, lines)) {
                std::cout << "  " << f.kind << ": " << f.text << "\n";
            }
            for (const SiteFault& f : test::ClashFaults(lines)) {
                std::cout << "  " << f.kind << ": " << f.text << "\n";
            }
        }
    }
    std::cout << tally.text();
    // The default beams are held to what the design still breaks there; a run of other seeds
    // is held to every rule.
    const bool defaultBeams = first == 1 && beams == 200;
    for (const auto& [rule, breach] : tally.breaches) {
        EXPECT_LE(breach.designs, defaultBeams ? StillBroken(rule) : 0)
            << "\"" << rule << "\" broken in more designs than before: see the counts above";
    }
    for (const auto& [cause, seeds] : tally.causes) {
        if (cause.rfind("anything else", 0) == 0) {
            EXPECT_LE(static_cast<int32_t>(seeds.size()), defaultBeams ? StillBroken(cause) : 0)
                << "more failures by \"" << cause << "\" than before: see the counts above";
        }
    }
}

// Where the placement cuts the counts the count design gave, and the beam ends' bars then
// have it lay the bars again, the failure of the options' own layout names the full layer;
// other layouts are then tried, and these beams succeed laid otherwise.
TEST_F(DesignSweep, ACutOfThePlacementIsNamedAndOtherLayoutsTried) {
    for (uint64_t seed : {415, 721}) {
        const SweepBeam random = RandomBeam(seed);
        SCOPED_TRACE(random.text);
        DesignOptions asLaid;
        asLaid.otherLayoutsWhereLayersFail = false;
        const Designed first = design(random.beam, folder.path("first.ruv"), asLaid);
        ASSERT_TRUE(first.analysed);
        EXPECT_FALSE(first.summary.success);
        EXPECT_TRUE(std::any_of(first.summary.findings.begin(), first.summary.findings.end(),
                                IsLayerFinding))
            << Listed(first.summary);
        const Designed d = design(random.beam, folder.path("designed.ruv"));
        EXPECT_TRUE(d.summary.success) << Listed(d.summary);
    }
}

// Beams of seeds past the default ones that the sweep once found with a bar past an end face
// (short lintels with interrupted bottom bars), two bars in one place (lap pairs crossed by
// another record's bars), or a success whose bars ran side by side 2 to 4 mm apart (laps over
// a change of depth of 2 cm, hairpin tips, a web bar beside a support bar): now clear, or the
// design fails. Steps of depth of 1 or 2 cm put the runs of both spans in one layer, and where
// the shallower span's passing bottom bars run past the deeper span's legs up with no room
// between them, the legs stop below the runs: those beams now succeed, one of them (782) with
// the layout the options ask for, where it was laid with interrupted bottom bars before.
TEST_F(DesignSweep, BeamsOnceFoundBrokenKeepTheirBarsInPlace) {
    struct Found {
        uint64_t seed;
        bool failureToo; // the bars are held to it also where the design fails
        bool succeeds = false;
        bool asAsked = false; // with the options' own layout
    };
    for (const Found& found :
         {Found{231, true}, Found{855, true}, Found{882, true}, Found{968, true}, Found{704, false},
          Found{900, true, true}, Found{977, true, true}, Found{1043, true, true},
          Found{1103, false, true}, Found{228, true, true}, Found{687, true, true},
          Found{875, true, true}, Found{782, true, true, true}}) {
        const uint64_t seed = found.seed;
        const SweepBeam random = RandomBeam(seed);
        SCOPED_TRACE(random.text);
        const Designed d = design(random.beam, folder.path("designed.ruv"));
        ASSERT_TRUE(d.analysed);
        if (found.succeeds) {
            EXPECT_TRUE(d.summary.success) << Listed(d.summary);
        }
        if (found.asAsked) {
            EXPECT_TRUE(d.summary.notices.empty());
        }
        const std::vector<BarLine> lines = test::BarLines(d.bars);
        for (const std::vector<SiteFault>& faults :
             {test::OutsideFaults(d.concrete, lines), test::ClashFaults(lines)}) {
            for (const SiteFault& f : faults) {
                const bool gap =
                    f.kind == "clear gap in a layer" || f.kind == "clear gap beside a leg";
                const bool place = f.kind == "past an end face" || f.kind == "bars in one place";
                if ((place && (found.failureToo || d.summary.success)) ||
                    (gap && d.summary.success)) {
                    ADD_FAILURE() << f.kind << ": " << f.text;
                }
            }
        }
    }
}

} // namespace
} // namespace ruv
