// Limit-state bending of sections: the stress-strain laws, clipping and integration, the bound
// lists of the admissible strain planes, and resisting moments against hand calculations with
// the parabola-rectangle and triangle-rectangle stress blocks.
#include "rcdesign/SectionSLU.h"

#include "core/Regions.h"
#include "platform/posix/BlockAllocator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace ruv {
namespace {

// fck 25 MPa, gamma_c 1.5, alpha_cc 0.85: fcd = -14.1667 MPa; eps_c2 2 permille, eps_cu2
// 3.5 permille (eps_c3 1.75 permille for the triangle-rectangle law).
constexpr double Fcd = -0.85 * 25e6 / 1.5;
// fyk 450 MPa, ftk 540 MPa, gamma_s 1.15, Es 200 GPa, B450C: eps_uk 7.5 %, eps_ud 6.75 %.
constexpr double Fyd = 450e6 / 1.15;
constexpr double FtkDesign = 540e6 / 1.15;
constexpr double Es = 200e9;
constexpr double YieldStrain = Fyd / Es;
constexpr double Hardening = (FtkDesign - Fyd) / (0.075 - YieldStrain); // 1.0714 GPa

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

ConcreteSLU concreteParabola(double exponent = 2.0) {
    ConcreteSLU c{};
    c[concrete::Exponent] = exponent;
    c[concrete::Fcd] = Fcd;
    c[concrete::EpsPeak] = -0.002;
    c[concrete::EpsUltimate] = -0.0035;
    c[concrete::EpsC2Again] = -0.002;
    c[concrete::MaxTensileStrain] = 0.05;
    return c;
}

ConcreteSLU concreteTriangle() {
    ConcreteSLU c = concreteParabola();
    c[concrete::EpsPeak] = -0.00175;
    return c;
}

SteelSLU steelB450(double limit, double epsUk = 0.075) {
    SteelSLU s{};
    s[steel::Fyk] = 450e6;
    s[steel::Ftk] = 540e6;
    s[steel::Es] = Es;
    s[steel::GammaS] = 1.15;
    s[steel::EpsUd] = 0.9 * epsUk;
    s[steel::EpsUk] = epsUk;
    s[steel::FtkDesign] = FtkDesign;
    s[steel::Fyd] = Fyd;
    s[steel::EpsLimit] = limit;
    return s;
}

double barArea(int count, double diameter) {
    return count * std::numbers::pi / 4.0 * diameter * diameter;
}

// A section measured from its top fibre, shifted so that y runs from the centroid.
struct Section {
    std::vector<PolygonVertex> polygon;
    std::vector<BarLayer> bars;
    double top = 0.0; // y of the top fibre after the shift
};

Section shifted(std::vector<PolygonVertex> outline, double centroid,
                const std::vector<std::pair<double, double>>& barsFromTop) {
    Section s;
    for (auto v : outline) {
        s.polygon.push_back({v.x, v.y - centroid});
    }
    for (auto [area, depth] : barsFromTop) {
        s.bars.push_back({0.0, depth - centroid, area});
    }
    s.top = -centroid;
    return s;
}

// The outlines in the order of the section geometry: positive area with y downwards.
Section rectangle(double b, double h, const std::vector<std::pair<double, double>>& bars) {
    return shifted({{b / 2, 0}, {b / 2, h}, {-b / 2, h}, {-b / 2, 0}}, h / 2, bars);
}

Section tee(double b, double h, double web, double flange,
            const std::vector<std::pair<double, double>>& bars) {
    const double area = b * flange + web * (h - flange);
    const double centroid =
        (b * flange * flange / 2 + web * (h - flange) * (h + flange) / 2) / area;
    return shifted({{b / 2, 0},
                    {b / 2, flange},
                    {web / 2, flange},
                    {web / 2, h},
                    {-web / 2, h},
                    {-web / 2, flange},
                    {-b / 2, flange},
                    {-b / 2, 0}},
                   centroid, bars);
}

class SectionSLUTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocumentRegion();
        DocumentBlockDefaults(Document().block);
        setLaws(101, 401);
    }
    static void setLaws(int32_t concreteLaw, int32_t steelLaw) {
        Document().block.ConcreteLaw = concreteLaw;
        Document().block.SteelLaw = steelLaw;
    }
    // Text ids are not in the box; the texts are.
    void expectOneErrorBox(const std::string& text) {
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
        EXPECT_NE(dialogs.messageBoxes[0].text.find(text), std::string::npos)
            << dialogs.messageBoxes[0].text;
        EXPECT_EQ(dialogs.messageBoxes[0].caption, "Errore");
        EXPECT_TRUE(dialogs.messageBoxes[0].type & mb::IconError);
    }

    test::ScriptedDialogs dialogs;
};

// ---- laws -------------------------------------------------------------------------------

TEST_F(SectionSLUTest, ConcreteLawsAgainstTheirFormulas) {
    struct Case {
        int32_t law;
        double exponent;
        bool triangle;
        double strain;
        double stress;
        double tangent;
    };
    const double ec2 = -0.002;
    const double ec3 = -0.00175;
    const Case cases[] = {
        // strain 0: stress 0, the initial tangent of each law
        {101, 2.0, false, 0.0, 0.0, 2 * Fcd / ec2},
        {102, 1.5, false, 0.0, 0.0, 1.5 * Fcd / ec2},
        {103, 2.0, true, 0.0, 0.0, Fcd / ec3},
        // halfway to the peak
        {101, 2.0, false, -0.001, 0.75 * Fcd, Fcd / ec2},
        {102, 1.5, false, -0.001, Fcd * (1 - std::pow(0.5, 1.5)), Fcd * 1.5 * std::sqrt(0.5) / ec2},
        {103, 2.0, true, -0.000875, 0.5 * Fcd, Fcd / ec3},
        // at and past the peak, also beyond eps_cu: fcd with no tangent
        {101, 2.0, false, -0.002, Fcd, 0.0},
        {102, 1.5, false, -0.003, Fcd, 0.0},
        {103, 2.0, true, -0.002, Fcd, 0.0},
        {101, 2.0, false, -0.01, Fcd, 0.0},
        {103, 2.0, true, -0.01, Fcd, 0.0},
        // no tension
        {101, 2.0, false, 1e-4, 0.0, 0.0},
        {103, 2.0, true, 0.01, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        setLaws(c.law, 401);
        const ConcreteSLU material = c.triangle ? concreteTriangle() : concreteParabola(c.exponent);
        double stress = 1.0;
        double tangent = 1.0;
        ConcreteStressSLU(material, c.strain, stress, tangent);
        EXPECT_NEAR(stress, c.stress, 1e-9 * std::fabs(Fcd)) << c.law << " at " << c.strain;
        EXPECT_NEAR(tangent, c.tangent, 1e-9 * std::fabs(Fcd / ec3)) << c.law << " at " << c.strain;
    }
}

TEST_F(SectionSLUTest, SteelLawsElasticPlasticAndHardening) {
    struct Case {
        int32_t law;
        double strain;
        double stress;
        double tangent;
    };
    const Case cases[] = {
        {401, 0.001, 2e8, Es},
        {402, -0.001, -2e8, Es},
        // exactly at yield: the plastic branch
        {401, YieldStrain, Fyd, 0.0},
        {402, YieldStrain, Fyd, Hardening},
        {401, -0.05, -Fyd, 0.0},
        {402, 0.0675, Fyd + (0.0675 - YieldStrain) * Hardening, Hardening},
        {402, -0.075, -FtkDesign, Hardening},
        // an unknown law carries nothing
        {0, 0.01, 0.0, 0.0},
    };
    const SteelSLU material = steelB450(0.075);
    for (const Case& c : cases) {
        setLaws(101, c.law);
        double stress = 1.0;
        double tangent = 1.0;
        SteelStressSLU(material, c.strain, stress, tangent);
        EXPECT_NEAR(stress, c.stress, 1e-6) << c.law << " at " << c.strain;
        EXPECT_NEAR(tangent, c.tangent, 1e-3) << c.law << " at " << c.strain;
    }
}

// ---- clipping and integration ------------------------------------------------------------

TEST_F(SectionSLUTest, ClipCompressedCases) {
    const std::vector<PolygonVertex> square = {{0.5, 0}, {0.5, 1}, {-0.5, 1}, {-0.5, 0}};
    struct Case {
        const char* name;
        double a, b, c;
        std::vector<PolygonVertex> expected;
    };
    const Case cases[] = {
        {"upper quarter", 0, 1, -0.25, {{0.5, 0}, {0.5, 0.25}, {-0.5, 0.25}, {-0.5, 0}}},
        // the line through the top edge keeps only its two vertices, no crossings
        {"through the top edge", 0, 1, 0, {{0.5, 0}, {-0.5, 0}}},
        {"through the bottom edge", 0, 1, -1, square},
        {"all compressed", 0, 0, -2, square},
        {"all in tension", 0, 1, 2, {}},
        {"left half", 1, 0, 0, {{0, 1}, {-0.5, 1}, {-0.5, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<PolygonVertex> out(8, PolygonVertex{99, 99});
        int32_t count = -1;
        ClipCompressed(c.a, c.b, c.c, square, 4, out, count);
        ASSERT_EQ(count, static_cast<int32_t>(c.expected.size())) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i].x, c.expected[i].x) << c.name << " vertex " << i;
            EXPECT_DOUBLE_EQ(out[i].y, c.expected[i].y) << c.name << " vertex " << i;
        }
    }
}

TEST_F(SectionSLUTest, IntegrationOfUniformAndLinearStrain) {
    const Section r = rectangle(0.3, 0.5, {});
    const double area = 0.15;
    const double inertia = 0.3 * 0.125 / 12; // 0.003125 m4
    SectionState s;

    // Uniform strain halfway to the peak of the parabola: 0.75 fcd over the whole section.
    IntegrateSLU(s, -0.001, 0.0, r.polygon, {}, concreteParabola(), steelB450(0.075), 4, 0);
    EXPECT_DOUBLE_EQ(s.e0, -0.001);
    EXPECT_NEAR(s.axial, 0.75 * Fcd * area, 1e-6);
    EXPECT_NEAR(s.moment, 0.0, 1e-6);
    EXPECT_NEAR(s.ea, Fcd / -0.002 * area, 1e-3);
    EXPECT_NEAR(s.es, 0.0, 1e-3);
    EXPECT_NEAR(s.ei, Fcd / -0.002 * inertia, 1e-3);

    // Linear law, strain from -1 permille at the top to 0 at the bottom: exact sums.
    setLaws(103, 401);
    const double slope = Fcd / -0.00175;
    IntegrateSLU(s, -0.0005, 0.002, r.polygon, {}, concreteTriangle(), steelB450(0.075), 4, 0);
    EXPECT_NEAR(s.axial, slope * -0.0005 * area, 1e-6);
    EXPECT_NEAR(s.moment, slope * 0.002 * inertia, 1e-6);
    EXPECT_DOUBLE_EQ(s.es, s.esAgain);
    EXPECT_NEAR(s.ea, slope * area, 1e-3);

    // Wholly in tension: nothing.
    IntegrateSLU(s, 0.001, 0.0, r.polygon, {}, concreteTriangle(), steelB450(0.075), 4, 0);
    EXPECT_EQ(s.axial, 0.0);
    EXPECT_EQ(s.moment, 0.0);
}

TEST_F(SectionSLUTest, HalvesAddWithoutClearing) {
    const std::vector<BarLayer> bars = {{0, 0.2, 1e-3}, {0, -0.2, 2e-3}};
    SectionState s;
    s.axial = 10.0;
    s.moment = 20.0;
    IntegrateBarsSLU(s, 0.0, 0.005, bars, steelB450(0.075), 2); // strains +-1 permille
    EXPECT_NEAR(s.axial, 10.0 + 2e8 * 1e-3 - 2e8 * 2e-3, 1e-6);
    EXPECT_NEAR(s.moment, 20.0 + 2e8 * 1e-3 * 0.2 + 2e8 * 2e-3 * 0.2, 1e-6);
    EXPECT_NEAR(s.ea, Es * 3e-3, 1e-3);
    EXPECT_NEAR(s.es, Es * (1e-3 * 0.2 - 2e-3 * 0.2), 1e-3);
    EXPECT_NEAR(s.ei, Es * 3e-3 * 0.04, 1e-3);
}

// ---- bound lists ------------------------------------------------------------------------

std::vector<StrainLimit> edited(std::vector<StrainLimit> list, int32_t side, int32_t mode,
                                int32_t& count) {
    count = static_cast<int32_t>(list.size());
    EditLimitList(list, count, side, mode);
    list.resize(static_cast<std::size_t>(count));
    return list;
}

void expectList(const std::vector<StrainLimit>& actual, const std::vector<StrainLimit>& expected,
                const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << what << " entry " << i;
        EXPECT_DOUBLE_EQ(actual[i].bound, expected[i].bound) << what << " entry " << i;
    }
}

TEST_F(SectionSLUTest, EditLimitListModes) {
    using namespace strainlimit;
    int32_t count = 0;
    expectList(edited({{0.1, -1e100}, {0.2, -0.0035}, {0.3, 1e100}}, Lower, ModeCompact, count),
               {{0.2, -0.0035}, {0.3, 1e100}}, "lower compaction");
    expectList(edited({{0.1, -1e100}, {0.2, -0.0035}, {0.3, 1e100}}, Upper, ModeCompact, count),
               {{0.1, -1e100}, {0.2, -0.0035}}, "upper compaction");
    expectList(edited({{0.3, 1}, {-0.1, 2}, {0.1, 3}}, Upper, ModeSort, count),
               {{-0.1, 2}, {0.1, 3}, {0.3, 1}}, "sort");
    // A bar at a vertex depth: the stricter bound survives.
    auto merged = edited({{0.1, -0.0035}, {0.1, -0.002}}, Lower, ModeEqualDepths, count);
    EditLimitList(merged, count, Lower, ModeCompact);
    merged.resize(static_cast<std::size_t>(count));
    expectList(merged, {{0.1, -0.002}}, "lower equal depths");
    merged = edited({{0.1, 0.025}, {0.1, 0.05}}, Upper, ModeEqualDepths, count);
    EditLimitList(merged, count, Upper, ModeCompact);
    merged.resize(static_cast<std::size_t>(count));
    expectList(merged, {{0.1, 0.025}}, "upper equal depths");
    // Chain: bounds on or inside the chord of their neighbours go; the carried entry is the
    // first point of the next triple, so two inner points go in one pass.
    expectList(edited({{-0.2, -0.0035}, {0, -0.0035}, {0.2, -0.0035}}, Lower, ModeChain, count),
               {{0, -1e100}, {-0.2, -0.0035}, {0.2, -0.0035}}, "on the chord");
    expectList(edited({{-0.2, -0.0035}, {0, 0.0}, {0.2, -0.0035}}, Lower, ModeChain, count),
               {{-0.2, -0.0035}, {0, 0.0}, {0.2, -0.0035}}, "above the chord");
    expectList(edited({{-0.3, 0}, {-0.1, -1}, {0.1, -1}, {0.3, 0}}, Lower, ModeChain, count),
               {{-0.1, -1e100}, {0.1, -1e100}, {-0.3, 0}, {0.3, 0}}, "carried forward");
    expectList(edited({{-0.3, 0}, {-0.1, 1}, {0.1, 1}, {0.3, 0}}, Upper, ModeChain, count),
               {{-0.1, 1e100}, {0.1, 1e100}, {-0.3, 0}, {0.3, 0}}, "upper chain");
    // Unknown side or mode: nothing.
    expectList(edited({{0.3, 1}, {-0.1, 2}}, 3, ModeSort, count), {{0.3, 1}, {-0.1, 2}}, "side");
    expectList(edited({{0.3, 1}, {-0.1, 2}}, Lower, 5, count), {{0.3, 1}, {-0.1, 2}}, "mode");
}

TEST_F(SectionSLUTest, SpreadFromAxisSplitsOnlyTheFirstNearEntry) {
    std::vector<StrainLimit> list = {{-0.2, 1}, {0.0, 2}, {0.003, 3}, {-0.002, 4}, {0, 0}};
    int32_t count = 4;
    SpreadFromAxis(list, count, 0.005);
    ASSERT_EQ(count, 5);
    expectList(list, {{-0.2, 1}, {-0.005, 2}, {0.005, 3}, {-0.005, 4}, {0.005, 2}}, "spread");

    // Without the spare entry the split cannot append, and nothing is written past the end.
    std::vector<StrainLimit> full = {{0.0, 7}};
    count = 1;
    SpreadFromAxis(full, count, 0.01);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(full[0].y, -0.01);
}

// The rectangle 0.3 x 0.5 with bars 0.05 from both faces: each list keeps the two concrete
// depths, the bars' bounds lying inside the chords.
TEST_F(SectionSLUTest, DomainOfARectangle) {
    const Section r = rectangle(0.3, 0.5, {{barArea(3, 0.02), 0.45}, {barArea(2, 0.012), 0.05}});
    int32_t capacity = 0;
    StrainDomainSize(4, 2, capacity);
    EXPECT_EQ(capacity, 7);
    std::vector<StrainLimit> lower(7), upper(7);
    StrainDomain domain{0, 0, lower, upper};
    BuildStrainDomain(domain, r.polygon, r.bars, concreteParabola(), steelB450(0.075), 4, 2);
    lower.resize(static_cast<std::size_t>(domain.lowerCount));
    upper.resize(static_cast<std::size_t>(domain.upperCount));
    expectList(lower, {{-0.25, -0.0035}, {0.25, -0.0035}}, "lower");
    expectList(upper, {{-0.25, 0.05}, {0.25, 0.05}}, "upper");

    double kmin = 0, kmax = 0, e0min = 0, e0max = 0;
    int32_t error = -1;
    CurvatureRange(domain, kmin, kmax, error);
    EXPECT_EQ(error, 0);
    EXPECT_NEAR(kmax, 0.0535 / 0.5, 1e-12); // -3.5 permille at one face, +5 % at the other
    EXPECT_NEAR(kmin, -0.0535 / 0.5, 1e-12);
    CheckE0Range(domain, kmin, kmax, e0min, e0max, error);
    EXPECT_EQ(error, 0);
    EXPECT_NEAR(e0min, -0.0035, 1e-15);
    EXPECT_NEAR(e0max, 0.05, 1e-15);

    double e0 = 0, y = 0;
    BoundaryE0(domain, 0.0, strainlimit::Lower, e0, y);
    EXPECT_DOUBLE_EQ(e0, -0.0035);
    EXPECT_DOUBLE_EQ(y, -0.25); // a tie: the first entry
    BoundaryE0(domain, 0.01, strainlimit::Upper, e0, y);
    EXPECT_DOUBLE_EQ(e0, 0.05 - 0.25 * 0.01);
    EXPECT_DOUBLE_EQ(y, 0.25);
    StrainDomain empty;
    BoundaryE0(empty, 0.01, strainlimit::Lower, e0, y);
    EXPECT_EQ(e0, -1e100);
    BoundaryE0(empty, 0.01, strainlimit::Upper, e0, y);
    EXPECT_EQ(e0, 1e100);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(SectionSLUTest, DegenerateRegionsAreRefused) {
    struct Case {
        const char* name;
        std::vector<StrainLimit> lower, upper;
        const char* text;
    };
    const Case cases[] = {
        {"no entries", {}, {}, "Stati di deformazione troppo grandi (armature presenti?)"},
        {"one depth", {{0.1, -0.0035}}, {{0.1, 0.05}}, "troppo grandi"},
        // both curvature limits positive
        {"no hogging", {{-0.1, 0.0}}, {{-0.2, -0.01}, {0.1, 0.05}}, "non ammessi"},
        {"non-finite bound",
         {{-0.1, Nan}, {0.1, -0.0035}},
         {{-0.1, 0.05}, {0.1, 0.05}},
         "Non esistono stati di deformazione"},
    };
    for (const Case& c : cases) {
        dialogs.messageBoxes.clear();
        std::vector<StrainLimit> lower = c.lower, upper = c.upper;
        StrainDomain domain{static_cast<int32_t>(lower.size()), static_cast<int32_t>(upper.size()),
                            lower, upper};
        double kmin = 0, kmax = 0;
        int32_t error = 0;
        CurvatureRange(domain, kmin, kmax, error);
        EXPECT_EQ(error, 1) << c.name;
        expectOneErrorBox(c.text);
    }

    // Lower and upper boundary touch in a single e0: an empty range.
    dialogs.messageBoxes.clear();
    std::vector<StrainLimit> lower = {{0.5, 0.0}}, upper = {{0.5, 0.5}};
    StrainDomain domain{1, 1, lower, upper};
    double e0min = 0, e0max = 0;
    int32_t error = 0;
    CheckE0Range(domain, -0.5, 0.5, e0min, e0max, error);
    EXPECT_EQ(error, 1);
    expectOneErrorBox("Non esistono stati di deformazione");
}

// ---- zero-force search -------------------------------------------------------------------

TEST_F(SectionSLUTest, ZeroForceAtTheExtremePlaneNeedsNoSearch) {
    const std::vector<BarLayer> bars = {{0, -0.2, 1e-3}, {0, 0.2, 1e-3}};
    std::vector<StrainLimit> lower = {{-0.2, -0.075}, {0.2, -0.075}};
    std::vector<StrainLimit> upper = {{-0.2, 0.075}, {0.2, 0.075}};
    StrainDomain domain{2, 2, lower, upper};
    SectionState state;
    IntegrateSLU(state, 0.0, 0.01, {}, bars, concreteParabola(), steelB450(0.075), 0, 2);
    ASSERT_EQ(state.axial, 0.0);
    int32_t error = 0;
    MomResSLU(state, {}, bars, concreteParabola(), steelB450(0.075), 0, 2, domain, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(state.k, 0.01);
    EXPECT_NEAR(state.moment, 2 * Fyd * 1e-3 * 0.2, 1e-6);
}

TEST_F(SectionSLUTest, SearchWithoutASignChangeFailsTheAnalysis) {
    // Every plane of this upper boundary compresses both bars: N never reaches 0.
    const std::vector<BarLayer> bars = {{0, -0.1, 1e-3}, {0, 0.1, 1e-3}};
    std::vector<StrainLimit> lower = {{-0.1, -0.01}, {0.1, -0.01}};
    std::vector<StrainLimit> upper = {{-0.1, -0.001}, {0.1, -0.001}};
    StrainDomain domain{2, 2, lower, upper};
    SectionState state;
    IntegrateSLU(state, -0.002, 0.001, {}, bars, concreteParabola(), steelB450(0.075), 0, 2);
    ASSERT_LT(state.axial, 0.0);
    int32_t error = 0;
    MomResSLU(state, {}, bars, concreteParabola(), steelB450(0.075), 0, 2, domain, error);
    EXPECT_EQ(error, 1);
    expectOneErrorBox("Stato di equilibrio della sezione non trovato");
}

TEST_F(SectionSLUTest, NonFiniteForcesFailTheSearch) {
    const Section r = rectangle(0.3, 0.5, {{barArea(3, 0.02), 0.45}});
    std::vector<StrainLimit> lower = {{-0.25, -0.0035}, {0.25, -0.0035}};
    std::vector<StrainLimit> upper = {{-0.25, 0.05}, {0.25, 0.05}};
    StrainDomain domain{2, 2, lower, upper};

    // A state that is not a number is no result.
    SectionState state;
    state.k = 0.1;
    state.axial = Nan;
    int32_t error = 0;
    MomResSLU(state, r.polygon, r.bars, concreteParabola(), steelB450(0.075), 4, 1, domain, error);
    EXPECT_EQ(error, 1);
    expectOneErrorBox("Non esistono stati di deformazione");

    // A finite extreme plane whose search meets a NaN stress.
    dialogs.messageBoxes.clear();
    ConcreteSLU broken = concreteParabola();
    broken[concrete::Fcd] = Nan;
    state = SectionState{};
    state.k = 0.2; // the first bisection plane compresses the top fibre
    state.axial = -1e5;
    MomResSLU(state, r.polygon, r.bars, broken, steelB450(0.075), 4, 1, domain, error);
    EXPECT_EQ(error, 1);
    expectOneErrorBox("Non esistono stati di deformazione");
}

// ---- resisting moments against hand calculations -----------------------------------------

struct Outcome {
    double momentKmin = 0, momentKmax = 0;
    int32_t codeKmin = 0, codeKmax = 0, error = -1;
    double depthKmin = 0, depthKmax = 0; // neutral axis from the compressed face, m
};

// The whole analysis, and the neutral axis of each side found by the same steps.
Outcome analyse(const Section& s, const ConcreteSLU& c, const SteelSLU& st) {
    Outcome o;
    const auto n = static_cast<int32_t>(s.polygon.size());
    const auto m = static_cast<int32_t>(s.bars.size());
    SectionSLU(s.polygon, s.bars, c, st, n, m, o.momentKmin, o.momentKmax, o.codeKmin, o.codeKmax,
               o.error);
    if (o.error != 0) {
        return o;
    }
    int32_t capacity = 0;
    StrainDomainSize(n, m, capacity);
    std::vector<StrainLimit> lower(static_cast<std::size_t>(capacity)), upper(lower);
    StrainDomain domain{0, 0, lower, upper};
    BuildStrainDomain(domain, s.polygon, s.bars, c, st, n, m);
    double kmin = 0, kmax = 0;
    int32_t error = 0;
    CurvatureRange(domain, kmin, kmax, error);
    double bottom = s.top;
    for (const PolygonVertex& v : s.polygon) {
        bottom = std::max(bottom, v.y);
    }
    for (double k : {kmin, kmax}) {
        double e0 = 0, y = 0;
        BoundaryE0(domain, k, strainlimit::Lower, e0, y);
        SectionState state;
        IntegrateSLU(state, e0, k, s.polygon, s.bars, c, st, n, m);
        MomResSLU(state, s.polygon, s.bars, c, st, n, m, domain, error);
        const double axis = -state.e0 / state.k;
        (k < 0 ? o.depthKmin : o.depthKmax) = k < 0 ? bottom - axis : axis - s.top;
    }
    return o;
}

// Hand values: the strain plane through the governing fibre solved for N = 0 with the closed
// stress block (for the parabola-rectangle (17/21) fcd b x = 0.8095 fcd b x at (99/238) x =
// 0.416 x, eps_cu2 3.5 permille, eps_c2 2 permille). Tolerances, 1e-4 on M and 1.5e-3 on x:
// the search stops at |N| < 1e-5 of the force range, and the fixed Simpson rule meets the
// change of the parabola's curvature at eps_c inside an edge (about 3e-4 to 8e-4 on x).
TEST_F(SectionSLUTest, RectangleInSaggingAndHogging) {
    const Section r = rectangle(0.3, 0.5, {{barArea(3, 0.02), 0.45}, {barArea(2, 0.012), 0.05}});
    const Outcome o = analyse(r, concreteParabola(), steelB450(0.075));
    ASSERT_EQ(o.error, 0);
    // Sagging: top fibre at -3.5 permille, x = 0.08748 m, the top bars compressed elastically.
    EXPECT_NEAR(o.momentKmax, 151615.14, 151615.0 * 1e-4);
    EXPECT_NEAR(o.depthKmax, 0.0874767, 0.0874767 * 1.5e-3);
    EXPECT_EQ(o.codeKmax, GovernsCompression);
    // Hogging: bottom fibre at -3.5 permille, x = 0.04536 m from the bottom, the bottom bars
    // barely stretched.
    EXPECT_NEAR(o.momentKmin, -40262.67, 40262.0 * 1e-4);
    EXPECT_NEAR(o.depthKmin, 0.5 - 0.4546432, 0.0453568 * 1.5e-3);
    EXPECT_EQ(o.codeKmin, GovernsCompression);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(SectionSLUTest, TextbookStressBlocks) {
    // Bottom bars 3 diameter 20 only: x = As fyd / (alpha fcd b), M = As fyd (d - beta x).
    struct Case {
        const char* name;
        int32_t concreteLaw;
        int32_t steelLaw;
        ConcreteSLU concrete;
        SteelSLU steel;
        double moment;
        double depth;
    };
    const double as = barArea(3, 0.02);
    const double x101 = as * Fyd / (17.0 / 21.0 * -Fcd * 0.3); // 0.10719
    const Case cases[] = {
        {"parabola-rectangle", 101, 401, concreteParabola(), steelB450(0.075),
         as * Fyd * (0.45 - 99.0 / 238.0 * x101), x101},
        {"exponent 2 is the parabola", 102, 401, concreteParabola(2.0), steelB450(0.075),
         as * Fyd * (0.45 - 99.0 / 238.0 * x101), x101},
        // alpha = 1 - (2/3.5)/(n+1) = 0.771429 for n = 1.5
        {"exponent 1.5", 102, 401, concreteParabola(1.5), steelB450(0.075), 149354.80, 0.1124867},
        // alpha 0.75, beta 0.3889
        {"triangle-rectangle", 103, 401, concreteTriangle(), steelB450(0.075),
         as * Fyd * (0.45 - 7.0 / 18.0 * (as * Fyd / (0.75 * -Fcd * 0.3))),
         as * Fyd / (0.75 * -Fcd * 0.3)},
        // steel at 1.084 %: 399.5 MPa on the inclined branch
        {"hardening steel", 101, 402, concreteParabola(), steelB450(0.0675), 152742.40, 0.1098017},
    };
    for (const Case& c : cases) {
        setLaws(c.concreteLaw, c.steelLaw);
        const Section r = rectangle(0.3, 0.5, {{as, 0.45}});
        const Outcome o = analyse(r, c.concrete, c.steel);
        ASSERT_EQ(o.error, 0) << c.name;
        EXPECT_NEAR(o.momentKmax, c.moment, c.moment * 1e-4) << c.name;
        EXPECT_NEAR(o.depthKmax, c.depth, c.depth * 1.5e-3) << c.name;
        EXPECT_EQ(o.codeKmax, GovernsCompression) << c.name;
    }
}

TEST_F(SectionSLUTest, SteelStrainLimitGoverns) {
    // B450A under the horizontal law: bars stop at 2.5 %, before the concrete crushes; the
    // top fibre reaches only -1.91 permille, x = 0.03197 m.
    const Section r = rectangle(0.3, 0.5, {{barArea(2, 0.012), 0.45}});
    const Outcome o = analyse(r, concreteParabola(), steelB450(0.025, 0.025));
    ASSERT_EQ(o.error, 0);
    EXPECT_NEAR(o.momentKmax, 38776.32, 38776.0 * 1e-4);
    EXPECT_NEAR(o.depthKmax, 0.0319726, 0.0319726 * 1.5e-3);
    EXPECT_EQ(o.codeKmax, GovernsTension);
}

TEST_F(SectionSLUTest, TeeWithTheNeutralAxisInTheWeb) {
    // Flange 0.8 x 0.1, web 0.3, height 0.5, bottom bars 8 diameter 25 at 0.45: x = 0.2408 m,
    // below the flange; centroid 0.2 m below the top.
    const Section t = tee(0.8, 0.5, 0.3, 0.1, {{barArea(8, 0.025), 0.45}});
    EXPECT_NEAR(t.top, -0.2, 1e-15);
    const Outcome o = analyse(t, concreteParabola(), steelB450(0.075));
    ASSERT_EQ(o.error, 0);
    EXPECT_NEAR(o.momentKmax, 573122.41, 573122.0 * 1e-4);
    EXPECT_NEAR(o.depthKmax, 0.2407560, 0.240756 * 1.5e-3);
    EXPECT_EQ(o.codeKmax, GovernsCompression);
}

TEST_F(SectionSLUTest, SymmetricSectionGivesEqualMoments) {
    const double as = barArea(3, 0.02);
    const Section r = rectangle(0.3, 0.5, {{as, 0.45}, {as, 0.05}});
    const Outcome o = analyse(r, concreteParabola(), steelB450(0.075));
    ASSERT_EQ(o.error, 0);
    EXPECT_NEAR(o.momentKmax, 152661.53, 152661.0 * 1e-4);
    EXPECT_NEAR(o.momentKmin, -o.momentKmax, o.momentKmax * 1e-6);
    EXPECT_EQ(o.codeKmin, o.codeKmax);
    EXPECT_NEAR(o.depthKmin, o.depthKmax, 1e-6);
}

TEST_F(SectionSLUTest, SectionWithoutBarsResistsNothing) {
    const Section r = rectangle(0.3, 0.5, {});
    const Outcome o = analyse(r, concreteParabola(), steelB450(0.075));
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.momentKmax, 0.0);
    EXPECT_EQ(o.momentKmin, 0.0);
    // The extreme planes compress the concrete: balanced only by the tension side.
    EXPECT_EQ(o.codeKmax, GovernsTension);
    EXPECT_EQ(o.codeKmin, GovernsTension);
}

TEST_F(SectionSLUTest, NeitherConcreteNorBarsIsRefused) {
    const auto blocks = posix::LiveBlockCount();
    Outcome o;
    SectionSLU({}, {}, concreteParabola(), steelB450(0.075), 0, 0, o.momentKmin, o.momentKmax,
               o.codeKmin, o.codeKmax, o.error);
    EXPECT_EQ(o.error, 1);
    expectOneErrorBox("Stati di deformazione troppo grandi (armature presenti?)");
    EXPECT_EQ(posix::LiveBlockCount(), blocks);
}

TEST_F(SectionSLUTest, NonFiniteInputFailsTheAnalysis) {
    struct Case {
        const char* name;
        int vertex;        // -1 none
        int bar;           // -1 none
        int concreteIndex; // -1 none
        int steelIndex;    // -1 none
        double value;
    };
    const Case cases[] = {
        {"vertex", 2, -1, -1, -1, Nan},
        {"bar area", -1, 0, -1, -1, Nan},
        {"fcd", -1, -1, concrete::Fcd, -1, Nan},
        {"ultimate strain", -1, -1, concrete::EpsUltimate, -1, -Infinity},
        {"fyd", -1, -1, -1, steel::Fyd, Infinity},
        {"bar strain limit", -1, -1, -1, steel::EpsLimit, Nan},
    };
    const auto blocks = posix::LiveBlockCount();
    for (const Case& c : cases) {
        dialogs.messageBoxes.clear();
        Section r = rectangle(0.3, 0.5, {{barArea(3, 0.02), 0.45}});
        ConcreteSLU con = concreteParabola();
        SteelSLU st = steelB450(0.075);
        if (c.vertex >= 0) {
            r.polygon[static_cast<std::size_t>(c.vertex)].y = c.value;
        }
        if (c.bar >= 0) {
            r.bars[static_cast<std::size_t>(c.bar)].area = c.value;
        }
        if (c.concreteIndex >= 0) {
            con[static_cast<std::size_t>(c.concreteIndex)] = c.value;
        }
        if (c.steelIndex >= 0) {
            st[static_cast<std::size_t>(c.steelIndex)] = c.value;
        }
        Outcome o;
        o.momentKmax = 1.0;
        SectionSLU(r.polygon, r.bars, con, st, 4, 1, o.momentKmin, o.momentKmax, o.codeKmin,
                   o.codeKmax, o.error);
        EXPECT_EQ(o.error, 1) << c.name;
        EXPECT_EQ(o.momentKmax, 0.0) << c.name;
        EXPECT_EQ(o.momentKmin, 0.0) << c.name;
        expectOneErrorBox("Non esistono stati di deformazione");
    }
    EXPECT_EQ(posix::LiveBlockCount(), blocks);
}

} // namespace
} // namespace ruv
