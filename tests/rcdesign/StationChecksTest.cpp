// Section checks at the stations: cracked-section stresses against the hand formulas of the
// transformed section, limit-state bending against strain compatibility, the shear
// resistances with and without stirrups and bent-up bars, and the drivers' failure messages.
#include "rcdesign/StationChecks.h"

#include "model/ModelTables.h"
#include "tests/rcdesign/StationChecksFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace ruv {
namespace {

using test::BarArea;
using test::CheckTest;
using test::MPa;
using test::PlacedBar;
using test::Rectangle;
using test::Stirrups;
using test::StraightBar;

// Settings and materials of every hand case (see the fixture): fck 25 MPa, gamma_c 1.5,
// alpha_cc 0.85, v1 0.5; fyk 450 MPa, gamma_s 1.15; allowable stresses Ec 30 GPa, n 15,
// sigma_c -9.75 MPa, sigma_s 255 MPa, Rck 30 MPa.
constexpr double Fcd = 0.85 * 25 * MPa / 1.5;
constexpr double Fyd = 450 * MPa / 1.15;
constexpr double Ec = 3.0e10;
constexpr double N = 15.0;

double positiveRoot(double a, double b, double c) {
    return (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
}

void expectRelative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << "expected " << expected;
}

// Rectangle 0.3 x 0.5, 4 bars of 16 mm at d = 0.46; neutral axis of the cracked
// transformed section from b x^2 / 2 = n As (d - x): x = 0.1563 m, I = 1.4945e-3 m^4;
// under 100 kN m sigma_c = -10.46 MPa, sigma_s = 304.8 MPa.
TEST(StressTA, RectangleUnderAGivenMomentMatchesTheTransformedSection) {
    const double b = 0.3, h = 0.5, d = 0.46, as = BarArea(4, 0.016), m = 1e5;
    const PolygonVertex polygon[] = {{-b / 2, 0}, {b / 2, 0}, {b / 2, h}, {-b / 2, h}};
    const BarLayer bars[] = {{0.0, d, as}};
    StrainPlane plane{};
    int32_t error = -1;
    StressTA({0.0, 0.0, m}, Ec, plane, N * Ec, polygon, bars, 4, 1, error);
    ASSERT_EQ(error, stress::Converged);

    const double x = positiveRoot(b / 2, N * as, -N * as * d);
    const double inertia = b * x * x * x / 3 + N * as * (d - x) * (d - x);
    EXPECT_NEAR(x, 0.1563, 1e-4);
    expectRelative(Ec * plane[0], -m * x / inertia, 1e-3); // top fibre
    expectRelative(N * Ec * (plane[0] + plane[2] * d), N * m * (d - x) / inertia, 1e-3);
    EXPECT_EQ(plane[1], 0.0);
    // The plane passes through zero at the neutral axis.
    EXPECT_NEAR(-plane[0] / plane[2], x, 1e-4);
}

// T section: flange 0.8 x 0.10, web 0.3, height 0.6, 5 bars of 20 mm at d = 0.55. The neutral
// axis lies in the web: B hf (x - hf/2) + bw (x - hf)^2 / 2 = n As (d - x), x = 0.1588 m.
TEST(StressTA, TSectionWithTheNeutralAxisInTheWeb) {
    const double bf = 0.8, hf = 0.1, bw = 0.3, h = 0.6, d = 0.55, as = BarArea(5, 0.02);
    const double m = 2e5;
    const PolygonVertex polygon[] = {{-bf / 2, 0}, {bf / 2, 0},  {bf / 2, hf},  {bw / 2, hf},
                                     {bw / 2, h},  {-bw / 2, h}, {-bw / 2, hf}, {-bf / 2, hf}};
    const BarLayer bars[] = {{0.0, d, as}};
    StrainPlane plane{};
    int32_t error = -1;
    StressTA({0.0, 0.0, m}, Ec, plane, N * Ec, polygon, bars, 8, 1, error);
    ASSERT_EQ(error, stress::Converged);

    // bw/2 x^2 + (B hf - bw hf + n As) x + (bw hf^2/2 - B hf^2/2 - n As d) = 0
    const double x = positiveRoot(bw / 2, bf * hf - bw * hf + N * as,
                                  bw * hf * hf / 2 - bf * hf * hf / 2 - N * as * d);
    ASSERT_GT(x, hf);
    EXPECT_NEAR(x, 0.1588, 1e-4);
    const double inertia =
        bf * x * x * x / 3 - (bf - bw) * std::pow(x - hf, 3) / 3 + N * as * (d - x) * (d - x);
    expectRelative(Ec * plane[0], -m * x / inertia, 1e-3);
    expectRelative(N * Ec * (plane[0] + plane[2] * d), N * m * (d - x) / inertia, 1e-3);
}

// Concrete alone carries no bending once cracked: the compressed zone shrinks at every
// iteration and no plane is found.
TEST(StressTA, NoBarsFindsNoPlane) {
    const PolygonVertex polygon[] = {{-0.15, 0}, {0.15, 0}, {0.15, 0.5}, {-0.15, 0.5}};
    StrainPlane plane{};
    int32_t error = 0;
    StressTA({0.0, 0.0, 1.0}, Ec, plane, N * Ec, polygon, {}, 4, 0, error);
    EXPECT_NE(error, stress::Converged);
}

TEST(SolveSymmetric, SolvesWithTheSignOfTheRightHandSideReversed) {
    // A = [[4, 2, 0], [2, 5, 1], [0, 1, 3]], x = (1, -1, 2): A x = (2, -1, 5).
    std::array<double, 9> a = {4, 2, 0, 2, 5, 1, 0, 1, 3};
    std::array<double, 6> r = {-2, 1, -5, -4, -2, 0}; // second: A (1, 0, 0) = (4, 2, 0)
    int32_t error = -1, row = -1;
    SolveSymmetric(a, 3, r, 2, error, row);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(row, 0);
    EXPECT_NEAR(r[0], 1, 1e-12);
    EXPECT_NEAR(r[1], -1, 1e-12);
    EXPECT_NEAR(r[2], 2, 1e-12);
    EXPECT_NEAR(r[3], 1, 1e-12);
    EXPECT_NEAR(r[4], 0, 1e-12);
    EXPECT_NEAR(r[5], 0, 1e-12);
}

TEST(SolveSymmetric, NonPositiveDiagonalAndPivotAreReportedWithTheirRow) {
    std::array<double, 9> zeroDiagonal = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    std::array<double, 3> r{};
    int32_t error = 0, row = 0;
    SolveSymmetric(zeroDiagonal, 3, r, 1, error, row);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(row, 2);
    // Singular: [[1, 1], [1, 1]] loses its second pivot.
    std::array<double, 4> singular = {1, 1, 1, 1};
    std::array<double, 2> r2{};
    SolveSymmetric(singular, 2, r2, 1, error, row);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(row, 2);
    // A pivot that is not a number is not positive either.
    std::array<double, 1> notNumber = {std::nan("")};
    std::array<double, 1> r1{};
    SolveSymmetric(notNumber, 1, r1, 1, error, row);
    EXPECT_EQ(error, 1);
}

TEST(SafetyRatio, Cases) {
    struct Case {
        double demand, resistance, ratio;
    };
    const Case cases[] = {
        {0, 100, 99.99},    {0, 0, 99.99},      {100, 150, 1.5}, {-100, -150, 1.5},
        {100, -150, 99.99}, {-100, 150, 99.99}, {100, 0, 0.0},   {1, 1e6, 99.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.demand << " " << c.resistance);
        EXPECT_DOUBLE_EQ(SafetyRatio(c.demand, c.resistance), c.ratio);
    }
}

class SectionChecks : public CheckTest {
protected:
    // A 6 m span, 0.3 x 0.5, bars over the whole span.
    void rectangleBeam(std::vector<RebarRecord> bars) {
        beam({6.0}, Rectangle(0.3, 0.5));
        test::PutBars(bars);
    }
};

// Allowable stresses, 4 bars of 16 mm at the bottom and 2 of 12 mm at the top: the transformed
// section (bars with n, concrete under them not taken off) on each side.
TEST_F(SectionChecks, BendingTAStressesAndResistingMomentsOfBothSides) {
    const double b = 0.3, h = 0.5, bottom = BarArea(4, 0.016), top = BarArea(2, 0.012);
    rectangleBeam({StraightBar(0.46, 0.0, 6.0, 4, 0.016), StraightBar(0.04, 0.0, 6.0, 2, 0.012)});
    designEverywhere(-60e3, 100e3, 0, 0);
    int32_t error = -1, span = -1, station = -1;
    BendingTA(records, error, span, station);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(span, 0);
    EXPECT_EQ(station, 0);

    // Depth x of the compressed edge, from b x^2/2 + n sum A (x - y) = 0 with y measured from
    // that edge; I about the neutral axis.
    struct Side {
        double x, inertia, tensionDepth;
    };
    const auto side = [&](double yTension, double aTension, double yCompression,
                          double aCompression) {
        const double sumA = aTension + aCompression;
        const double sumAy = aTension * yTension + aCompression * yCompression;
        const double x = positiveRoot(b / 2, N * sumA, -N * sumAy);
        const double inertia = b * x * x * x / 3 + N * aTension * (yTension - x) * (yTension - x) +
                               N * aCompression * (yCompression - x) * (yCompression - x);
        return Side{x, inertia, yTension};
    };
    const Side sagging = side(0.46, bottom, 0.04, top);
    const Side hogging = side(h - 0.04, top, h - 0.46, bottom);

    for (int32_t k : {1, 41, 81}) {
        SCOPED_TRACE(k);
        const StationCheck& r = at(1, k);
        expectRelative(r.concreteStressMax, -100e3 * sagging.x / sagging.inertia, 1e-3);
        expectRelative(r.steelStressMax,
                       N * 100e3 * (sagging.tensionDepth - sagging.x) / sagging.inertia, 1e-3);
        expectRelative(r.concreteStressMin, -60e3 * hogging.x / hogging.inertia, 1e-3);
        expectRelative(r.steelStressMin,
                       N * 60e3 * (hogging.tensionDepth - hogging.x) / hogging.inertia, 1e-3);
        // Moments at which the first of the two allowable stresses is reached.
        const auto resisting = [](const Side& s, int32_t& governs) {
            const double c = 9.75 * MPa * s.inertia / s.x;
            const double d = 255 * MPa * s.inertia / (N * (s.tensionDepth - s.x));
            governs = c > d ? StationCheck::GovernsSteel : StationCheck::GovernsConcrete;
            return std::min(c, d);
        };
        int32_t governsSagging = 0, governsHogging = 0;
        expectRelative(r.resistingSagging, resisting(sagging, governsSagging), 1e-3);
        expectRelative(r.resistingHogging, resisting(hogging, governsHogging), 1e-3);
        EXPECT_EQ(r.governsSagging, governsSagging);
        EXPECT_EQ(r.governsHogging, governsHogging);
    }
    EXPECT_EQ(at(1, 41).governsSagging, StationCheck::GovernsSteel);
}

// A bar whose effectiveness is no number makes every stress calculation of the stations it
// crosses fail: zero values, code -1, the first failure recorded, and a flag only when the
// last calculation failed.
TEST_F(SectionChecks, BendingTAFailureGivesZerosAndTheFirstFailingStation) {
    RebarRecord broken = StraightBar(0.44, 2.0, 3.0, 1, 0.016);
    broken.effectiveness[0] = broken.effectiveness[1] = std::nan("");
    rectangleBeam(
        {StraightBar(0.46, 0.0, 6.0, 4, 0.016), StraightBar(0.04, 0.0, 6.0, 2, 0.012), broken});
    designEverywhere(-15e3, 50e3, 0, 0); // covered wherever the stresses are computed
    int32_t error = -1, span = -1, station = -1;
    BendingTA(records, error, span, station);
    EXPECT_EQ(error, 0) << "the last station calculated without fault";
    EXPECT_EQ(span, 1);
    EXPECT_EQ(station, 28); // z = 2.025 is the first station on the broken bar
    const StationCheck& r = at(1, 28);
    EXPECT_EQ(r.governsHogging, StationCheck::StressFailed);
    EXPECT_EQ(r.governsSagging, StationCheck::StressFailed);
    EXPECT_EQ(r.resistingHogging, 0.0);
    EXPECT_EQ(r.resistingSagging, 0.0);
    EXPECT_EQ(r.concreteStressMax, 0.0);
    EXPECT_EQ(r.steelStressMin, 0.0);
    EXPECT_GT(at(1, 27).resistingSagging, 0.0);

    // The inner failure alone adds no 14710; the zero resistance fails the moment outcome.
    Document().block.CalcMethod = 1;
    int32_t checkError = 0;
    CheckTA(records, checkError);
    EXPECT_EQ(checkError, 1);
    ASSERT_FALSE(dialogs.messageBoxes.empty());
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "Momento resistente insufficiente: campata 1, sezione 28 di 81");
    for (const auto& box : dialogs.messageBoxes) {
        EXPECT_EQ(box.text.find("Errore nel calcolo delle tensioni"), std::string::npos);
    }
}

TEST_F(SectionChecks, CheckTAReportsAFailureOfTheLastCalculation) {
    RebarRecord broken = StraightBar(0.44, 5.5, 6.0, 1, 0.016);
    broken.effectiveness[0] = broken.effectiveness[1] = std::nan("");
    rectangleBeam(
        {StraightBar(0.46, 0.0, 6.0, 4, 0.016), StraightBar(0.04, 0.0, 6.0, 2, 0.012), broken});
    designEverywhere(-15e3, 50e3, 0, 0);
    Document().block.CalcMethod = 1;
    int32_t error = 0;
    CheckTA(records, error);
    EXPECT_EQ(error, 1);
    ASSERT_FALSE(dialogs.messageBoxes.empty());
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "Errore nel calcolo delle tensioni: campata 1, sezione 75.\n"
              "Controllare le armature e gli ancoraggi.");
}

// Limit states, 4 bars of 20 mm at top and bottom (cover 0.04): concrete at eps_cu = -0.0035
// governs; equilibrium of the parabola-rectangle block (17/21 b x fcd at 99/238 x) and the
// elastic compression bars against the yielded tension bars.
TEST_F(SectionChecks, BendingSLUMatchesStrainCompatibilityAndIsSymmetric) {
    const double b = 0.3, d = 0.46, d2 = 0.04, as = BarArea(4, 0.02), es = 2e11, ecu = 0.0035;
    rectangleBeam({StraightBar(0.46, 0.0, 6.0, 4, 0.02), StraightBar(0.04, 0.0, 6.0, 4, 0.02)});
    int32_t error = -1, span = -1, station = -1;
    BendingSLU(records, error, span, station);
    ASSERT_EQ(error, 0);

    const double block = 17.0 / 21.0 * b * Fcd;
    // block x + As Es ecu (x - d2) / x = As fyd
    const double x = positiveRoot(block, as * es * ecu - as * Fyd, -as * es * ecu * d2);
    const double compressionStrain = ecu * (x - d2) / x;
    ASSERT_LT(compressionStrain * es, Fyd);
    const double expected =
        block * x * (d - 99.0 / 238.0 * x) + as * es * compressionStrain * (d - d2);
    for (int32_t k : {1, 41, 81}) {
        SCOPED_TRACE(k);
        expectRelative(at(1, k).resistingSagging, expected, 5e-3);
        expectRelative(at(1, k).resistingHogging, expected, 5e-3);
        EXPECT_EQ(at(1, k).governsSagging, StationCheck::GovernsConcrete);
        EXPECT_EQ(at(1, k).governsHogging, StationCheck::GovernsConcrete);
    }
}

// More bar layers at a station than any fixed list held (150): the check takes all of them,
// as one layer of the same total area at each height.
TEST_F(SectionChecks, ManyLayersAtAStationAreAllTaken) {
    std::vector<RebarRecord> bars;
    // 99 records of the list's 100, each one layer at the station.
    for (int32_t i = 0; i < 33; ++i) {
        bars.push_back(StraightBar(0.46, 0.0, 6.0, 1, 0.004));
        bars.push_back(StraightBar(0.04, 0.0, 6.0, 1, 0.004));
        bars.push_back(StraightBar(0.04, 0.0, 6.0, 1, 0.004));
    }
    rectangleBeam(bars);
    int32_t error = -1, span = -1, station = -1;
    BendingSLU(records, error, span, station);
    ASSERT_EQ(error, 0);
    const double sagging = at(1, 41).resistingSagging;
    const double hogging = at(1, 41).resistingHogging;

    RebarRecord bottom = StraightBar(0.46, 0.0, 6.0, 1, 0.004);
    RebarRecord top = StraightBar(0.04, 0.0, 6.0, 1, 0.004);
    bottom.effectiveness[0] = bottom.effectiveness[1] = 33.0;
    top.effectiveness[0] = top.effectiveness[1] = 66.0;
    test::PutBars({bottom, top});
    BendingSLU(records, error, span, station);
    ASSERT_EQ(error, 0);
    expectRelative(sagging, at(1, 41).resistingSagging, 1e-6);
    expectRelative(hogging, at(1, 41).resistingHogging, 1e-6);
}

TEST_F(SectionChecks, CheckSLUReportsAnAnalysisThatIsNoNumber) {
    RebarRecord broken = StraightBar(0.44, 2.0, 3.0, 1, 0.016);
    broken.effectiveness[0] = broken.effectiveness[1] = std::nan("");
    rectangleBeam(
        {StraightBar(0.46, 0.0, 6.0, 4, 0.02), StraightBar(0.04, 0.0, 6.0, 4, 0.02), broken});
    int32_t error = 0, span = 0, station = 0;
    BendingSLU(records, error, span, station);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(span, 1);
    EXPECT_EQ(station, 28);
    EXPECT_GT(at(1, 27).resistingSagging, 0.0);
    EXPECT_EQ(at(1, 28).resistingSagging, 0.0) << "left as it was";

    dialogs.messageBoxes.clear();
    int32_t checkError = 0;
    CheckSLU(records, checkError);
    EXPECT_EQ(checkError, 1);
    bool reported = false;
    for (const auto& box : dialogs.messageBoxes) {
        reported = reported ||
                   box.text == "Errore nel calcolo del momento resistente: campata 1, sezione 28."
                               "\nControllare le armature e gli ancoraggi.";
    }
    EXPECT_TRUE(reported);
}

// A check run again takes over the outcome of each station whose section, bars and materials
// are bit for bit those of the check before; whatever changed in between, its resistances are
// those of a check that remembers nothing.
TEST_F(SectionChecks, ACheckRunAgainGivesWhatACheckFromNothingGives) {
    const std::vector<RebarRecord> bars = {StraightBar(0.46, 0.0, 6.0, 4, 0.02),
                                           StraightBar(0.04, 0.0, 6.0, 2, 0.016)};
    struct Edit {
        const char* what;
        void (*apply)(const std::vector<RebarRecord>& bars);
    };
    const Edit edits[] = {
        {"nothing", [](const std::vector<RebarRecord>&) {}},
        {"a bar count",
         [](const std::vector<RebarRecord>& b) {
             test::PutBars({b[0], StraightBar(0.04, 0.0, 6.0, 3, 0.016)});
         }},
        {"a bar over part of the span",
         [](const std::vector<RebarRecord>& b) {
             test::PutBars({b[0], b[1], StraightBar(0.46, 2.0, 4.0, 2, 0.02)});
         }},
        {"the concrete",
         [](const std::vector<RebarRecord>&) {
             test::PutConcrete({.fck = 32 * MPa, .ec = 2.5e10});
         }},
        {"the steel",
         [](const std::vector<RebarRecord>&) { test::PutSteel({.fyk = 500 * MPa, .n = 10.0}); }},
        {"the concrete law",
         [](const std::vector<RebarRecord>&) {
             Document().block.ConcreteLaw = static_cast<int32_t>(ConcreteLaw::TriangleRectangle);
         }},
    };
    for (const int32_t method : {1, 2}) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(method == 1 ? "allowable stresses, " : "limit states, ") +
                         edit.what);
            test::PutConcrete({});
            test::PutSteel({});
            Document().block.ConcreteLaw = static_cast<int32_t>(ConcreteLaw::ParabolaRectangle);
            Document().block.CalcMethod = method;
            rectangleBeam(bars);
            designEverywhere(-60e3, 100e3, 0, 0);
            int32_t error = 0;
            const auto check = [&] {
                method == 1 ? CheckTA(records, error) : CheckSLU(records, error);
            };
            check();
            edit.apply(bars);
            designEverywhere(-80e3, 120e3, 0, 0);
            check();
            std::vector<StationCheck> fresh = records;
            int32_t failed = 0, span = 0, station = 0;
            method == 1 ? BendingTA(fresh, failed, span, station)
                        : BendingSLU(fresh, failed, span, station);
            for (std::size_t i = 0; i < records.size(); ++i) {
                ASSERT_EQ(records[i].resistingHogging, fresh[i].resistingHogging) << i;
                ASSERT_EQ(records[i].resistingSagging, fresh[i].resistingSagging) << i;
                ASSERT_EQ(records[i].governsHogging, fresh[i].governsHogging) << i;
                ASSERT_EQ(records[i].governsSagging, fresh[i].governsSagging) << i;
            }
        }
    }
}

// Shear by limit states on 0.3 x 0.5: d = 0.47, z = 0.423, Vc = v1 fcd z b = 898 875 N;
// stirrups of 8 mm, two legs, every 0.20 m: Asw/s = 5.0265e-4 m^2/m.
class ShearChecks : public SectionChecks {
protected:
    static constexpr double Z = 0.9 * 0.47;
    static constexpr double Vc = 0.5 * Fcd * Z * 0.3;
    static double aswOf(double diameter, double spacing) {
        return 2 * std::numbers::pi / 4 * diameter * diameter / spacing;
    }
    void shearBeam(bool withStirrups) {
        rectangleBeam({});
        if (withStirrups) {
            test::PutStirrups({Stirrups(0.008, {{6.0, 0.2}})});
        }
    }
};

TEST_F(ShearChecks, ModeOneKeepsTheSetting) {
    shearBeam(true);
    Document().block.CotThetaMode = 1;
    designEverywhere(0, 0, -150e3, 120e3);
    ShearSLU(records);
    const double asw = aswOf(0.008, 0.2);
    const StationCheck& r = at(1, 41);
    EXPECT_NEAR(Vc, 898875.0, 0.5);
    EXPECT_DOUBLE_EQ(r.webWidth, 0.3);
    EXPECT_DOUBLE_EQ(r.effectiveDepth, 0.47);
    EXPECT_DOUBLE_EQ(r.leverArm, Z);
    EXPECT_NEAR(r.stirrupAreaPerLength, 5.0265e-4, 1e-8);
    EXPECT_DOUBLE_EQ(r.cotTheta, 2.5);
    EXPECT_NEAR(r.vrdc, Vc * 2.5 / 7.25, 1e-6);
    EXPECT_NEAR(r.vrdw, Fyd * Z * asw * 2.5, 1e-6); // 208 kN
    EXPECT_DOUBLE_EQ(r.vrdpMin, 0.0);
    EXPECT_DOUBLE_EQ(r.vrdwpMax, r.vrdw);
    EXPECT_DOUBLE_EQ(r.resistingShearMin, std::min(r.vrdc, r.vrdw));
    EXPECT_DOUBLE_EQ(r.resistingShearMax, std::min(r.vrdc, r.vrdw));

    // A setting outside 1..2.5 is held inside.
    Document().block.CotTheta = 3.0;
    ShearSLU(records);
    EXPECT_DOUBLE_EQ(at(1, 41).cotTheta, 2.5);
    Document().block.CotTheta = 0.5;
    ShearSLU(records);
    EXPECT_DOUBLE_EQ(at(1, 41).cotTheta, 1.0);
}

TEST_F(ShearChecks, ModeTwoSolvesTheStrutAngleFromTheShear) {
    shearBeam(true);
    struct Case {
        double shear, cotTheta;
    };
    const double r400 = Vc / 400e3;
    const Case cases[] = {
        {0.0, 2.5},                                       // no shear: the upper limit
        {200e3, 2.5},                                     // root 4.26 cut to the setting
        {400e3, (r400 + std::sqrt(r400 * r400 - 4)) / 2}, // 1.636
        {Vc / 2, 1.0},                                    // r exactly 2
        {500e3, 1.0},                                     // r below 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shear);
        designEverywhere(0, 0, 0, c.shear);
        ShearSLU(records);
        EXPECT_NEAR(at(1, 41).cotTheta, c.cotTheta, 1e-12);
        EXPECT_NEAR(at(1, 41).vrdc, Vc * c.cotTheta / (1 + c.cotTheta * c.cotTheta), 1e-6);
    }
    // A setting below the root wins.
    Document().block.CotTheta = 1.2;
    designEverywhere(0, 0, 0, 200e3);
    ShearSLU(records);
    EXPECT_DOUBLE_EQ(at(1, 41).cotTheta, 1.2);
}

// Where the strut angle is solved from the shear the strut resistance equals the shear: no
// rounding may turn that into a failure. Shears in whole newtons over 2 < Vc/V <= 2.9.
TEST_F(ShearChecks, StrutResistanceSolvedFromTheShearNeverFallsShortOfIt) {
    shearBeam(false);
    test::PutStirrups({Stirrups(0.012, {{6.0, 0.05}})}); // stirrups well above the shear
    int32_t roundsBelow = 0;
    for (int32_t i = 1; i < 200; ++i) {
        const double v = std::round(Vc / 2.9 + (Vc / 2 - Vc / 2.9) * i / 200);
        const double r = Vc / v;
        const double cot = (r + std::sqrt(r * r - 4)) / 2;
        roundsBelow += Vc * cot / (1 + cot * cot) < v ? 1 : 0;
        designEverywhere(0, 0, -v, v);
        ShearSLU(records);
        SCOPED_TRACE(v);
        ASSERT_GE(at(1, 41).vrdc, v);
        ASSERT_GE(at(1, 41).resistingShearMax, v);
    }
    EXPECT_GT(roundsBelow, 0) << "the probe must reach shears where the formula rounds low";
}

TEST_F(ShearChecks, WithoutStirrupsTheLimitStateResistanceIsZero) {
    shearBeam(false);
    designEverywhere(0, 0, -100e3, 100e3);
    ShearSLU(records);
    const StationCheck& r = at(1, 41);
    EXPECT_EQ(r.stirrupAreaPerLength, 0.0);
    EXPECT_EQ(r.vrdw, 0.0);
    EXPECT_EQ(r.vrdwpMin, 0.0);
    EXPECT_EQ(r.vrdwpMax, 0.0);
    EXPECT_EQ(r.resistingShearMin, 0.0);
    EXPECT_EQ(r.resistingShearMax, 0.0);
    EXPECT_GT(r.vrdc, 0.0);
}

// Allowable stresses: tau_c0 = 0.4 + (Rck - 15)/75 = 0.6 MPa, tau_c1 = 1.4 + (Rck - 15)/35 =
// 1.8286 MPa with Rck 30 MPa; b z = 0.1269 m^2.
TEST_F(ShearChecks, AllowableStressShearWithAndWithoutStirrups) {
    const double bz = 0.3 * Z;
    const double tauC0 = 0.6 * MPa;
    const double tauC1 = (1.4 + 15.0 / 35.0) * MPa;
    for (bool withStirrups : {false, true}) {
        SCOPED_TRACE(withStirrups);
        shearBeam(withStirrups);
        designEverywhere(0, 0, -90e3, 60e3);
        ShearTA(records);
        const StationCheck& r = at(1, 41);
        const double stirrups = withStirrups ? Z * aswOf(0.008, 0.2) * 255 * MPa : 0.0;
        EXPECT_NEAR(r.shearTauC0, tauC0 * bz, 1e-6);    // 76.14 kN
        EXPECT_NEAR(r.shearTauC1, tauC1 * bz, 1e-6);    // 232.05 kN
        EXPECT_NEAR(r.shearStirrupsTA, stirrups, 1e-6); // 54.2 kN
        EXPECT_NEAR(r.tauMin, 90e3 / bz, 1e-6);
        EXPECT_NEAR(r.tauMax, 60e3 / bz, 1e-6);
        EXPECT_DOUBLE_EQ(r.effectiveDepth, 0.47);
        // The concrete alone always carries tau_c0 b z.
        EXPECT_DOUBLE_EQ(r.resistingShearMin, std::max(tauC0 * bz, stirrups));
        EXPECT_DOUBLE_EQ(r.resistingShearMax, r.resistingShearMin);
    }
    // Shears of the other sign give no tangential stress on their side.
    designEverywhere(0, 0, 90e3, -60e3);
    ShearTA(records);
    EXPECT_EQ(at(1, 41).tauMin, 0.0);
    EXPECT_EQ(at(1, 41).tauMax, 0.0);
}

// Stations of a 6 m span lie every 0.075 m (station 1 at 0.001); zones from the span start.
TEST_F(SectionChecks, StirrupAreaByZoneKindAndBoundary) {
    beam({6.0}, Rectangle(0.3, 0.5));
    StirrupRecord drawingOnly = Stirrups(0.01, {{6.0, 0.1}});
    drawingOnly.positionCodes = (drawingOnly.positionCodes & ~(7 << StirrupRecord::KindShift)) |
                                (StirrupRecord::KindDrawingOnly << StirrupRecord::KindShift);
    test::PutStirrups({Stirrups(0.008, {{1.5, 0.1}, {3.0, 0.0}, {1.5, 0.2}}),
                       Stirrups(0.006, {{0.75, 0.15}}, 0.0), drawingOnly});
    const double a8 = 2 * std::numbers::pi / 4 * 0.008 * 0.008;
    const double a6 = 2 * std::numbers::pi / 4 * 0.006 * 0.006;
    struct Case {
        int32_t station;
        double asw;
    };
    const Case cases[] = {
        {1, a8 / 0.1 + a6 / 0.15},  // both runs start at the span start
        {11, a8 / 0.1 + a6 / 0.15}, // z = 0.75: the end of the short run belongs to it
        {12, a8 / 0.1},
        {21, a8 / 0.1}, // z = 1.5: the zone boundary belongs to the first zone
        {22, 0.0},      // spacing 0: no stirrups in the middle zone
        {61, 0.0},      // z = 4.5: still the middle zone
        {62, a8 / 0.2},
        {81, a8 / 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        EXPECT_NEAR(GetStaAsw(1, c.station), c.asw, 1e-12);
    }
}

// A bar bent up at 45 degrees over the support region of a 6 m span, stations every 0.075 m.
class BentBars : public SectionChecks {
protected:
    static ShearWork workWithDepth(double d) {
        ShearWork work{};
        for (ShearWorkEntry& e : work) {
            e = {0.0, 0.0, d, 1.0};
        }
        return work;
    }
    static constexpr double Sigma = 255 * MPa;
};

TEST_F(BentBars, RisingToTheRightHelpsTheSideOfTheMinimumShear) {
    // From the bottom at z = 4.6 up to the top at z = 5.0: upper end on the right.
    rectangleBeam({PlacedBar({{0.45, 3.0, 1.0, RebarRecord::SegmentStraight},
                              {0.45, 4.6, 0.8, RebarRecord::SegmentInclined},
                              {0.05, 5.0, 1.0, RebarRecord::SegmentStraight},
                              {0.05, 6.0, 1.0, 0}},
                             2, 0.016)});
    ShearWork work = workWithDepth(0.47);
    ShearBentBars(work, Sigma, 1);
    const double alpha = std::numbers::pi / 4;
    const double force = 0.8 * Sigma * BarArea(2, 0.016) * std::sin(alpha);
    // c = 1: zone from 5.0 - 0.025 - 0.47 to 5.0 + 0.025 + 0.2 x 0.47.
    const double from = 5.0 - 0.025 - 0.47, to = 5.0 + 0.025 + 0.2 * 0.47;
    for (int32_t k = 1; k <= 81; ++k) {
        SCOPED_TRACE(k);
        const double z = k == 81 ? 6.0 : (k - 1) * 0.075;
        const bool inside = from <= z && z <= to;
        EXPECT_NEAR(work[static_cast<std::size_t>(k - 1)].bentMin, inside ? force : 0.0, 1e-6);
        EXPECT_EQ(work[static_cast<std::size_t>(k - 1)].bentMax, 0.0);
    }
}

TEST_F(BentBars, RunsSupportsAndSlopes) {
    // Descending with z from the top at z = 0.5 in two bent segments (one run, its smallest
    // effectiveness 0.6); the zone start comes within 1.05 x half the 0.8 m support of the
    // span start and is moved there.
    RebarRecord run = PlacedBar({{0.05, 0.0, 1.0, RebarRecord::SegmentStraight},
                                 {0.05, 0.5, 1.0, RebarRecord::SegmentInclined},
                                 {0.25, 0.7, 0.6, RebarRecord::SegmentInclined},
                                 {0.45, 0.9, 0.9, RebarRecord::SegmentStraight},
                                 {0.45, 6.0, 1.0, 0}},
                                1, 0.02);
    // Flatter than 36 degrees: 0.3 over 0.5 is 31 degrees.
    RebarRecord flat = PlacedBar({{0.05, 2.0, 1.0, RebarRecord::SegmentInclined},
                                  {0.35, 2.5, 1.0, RebarRecord::SegmentStraight},
                                  {0.35, 3.0, 1.0, 0}},
                                 1, 0.02);
    // Reaching past the span end.
    RebarRecord outside =
        PlacedBar({{0.05, 5.8, 1.0, RebarRecord::SegmentInclined}, {0.45, 6.2, 1.0, 0}}, 1, 0.02);
    rectangleBeam({run, flat, outside});
    {
        int32_t spans = 0;
        std::byte* rows = SpanTableRows(spans);
        SpanRecord first = ReadSpanRecord(rows, 1);
        first.supportWidth = 0.8;
        WriteSpanRecord(rows, 1, first);
    }
    ShearWork work = workWithDepth(0.47);
    ShearBentBars(work, Sigma, 1);
    const double force = 0.6 * Sigma * BarArea(1, 0.02) * std::sin(std::numbers::pi / 4);
    // Upper end on the left at z1 = 0.5: up to 0.5 + 0.025 + 0.47, from the span start since
    // 0.5 - 0.025 - 0.2 x 0.47 = 0.381 lies within 0.42 of it.
    for (int32_t k = 1; k <= 81; ++k) {
        SCOPED_TRACE(k);
        const double z = (k - 1) * 0.075;
        EXPECT_NEAR(work[static_cast<std::size_t>(k - 1)].bentMax, z <= 0.995 ? force : 0.0, 1e-6);
        EXPECT_EQ(work[static_cast<std::size_t>(k - 1)].bentMin, 0.0);
    }
}

// The bent bar of the first case with stirrups of 8 mm every 0.20 m: under limit states
// (cot(theta) kept at 1) the bent bars count for at most the stirrups' Vrdw; under allowable
// stresses for at most 1.5 times the stirrups, which this bar stays below.
TEST_F(BentBars, ShearChecksCapWhatBentBarsCarry) {
    rectangleBeam({PlacedBar({{0.45, 3.0, 1.0, RebarRecord::SegmentStraight},
                              {0.45, 4.6, 0.8, RebarRecord::SegmentInclined},
                              {0.05, 5.0, 1.0, RebarRecord::SegmentStraight},
                              {0.05, 6.0, 1.0, 0}},
                             2, 0.016)});
    test::PutStirrups({Stirrups(0.008, {{6.0, 0.2}})});
    Document().block.CotThetaMode = 1;
    Document().block.CotTheta = 1.0;
    const double z = 0.9 * 0.47;
    const double asw = 2 * std::numbers::pi / 4 * 0.008 * 0.008 / 0.2;
    const double bent = 0.8 * BarArea(2, 0.016) * std::sin(std::numbers::pi / 4);
    const int32_t inZone = 69; // z = 5.1

    ShearSLU(records);
    const double vrdw = Fyd * z * asw; // 83.2 kN, below the bent bars' 89 kN
    EXPECT_NEAR(at(1, inZone).vrdpMin, bent * Fyd, 1e-6);
    EXPECT_NEAR(at(1, inZone).vrdwpMin, 2 * vrdw, 1e-6);
    EXPECT_NEAR(at(1, inZone).resistingShearMin, 2 * vrdw, 1e-6);
    EXPECT_NEAR(at(1, inZone).resistingShearMax, vrdw, 1e-6);
    EXPECT_NEAR(at(1, 81).resistingShearMin, vrdw, 1e-6);

    ShearTA(records);
    const double stirrups = z * asw * Sigma; // 54.2 kN; the bent bars give 58 kN
    EXPECT_NEAR(at(1, inZone).resistingShearMin, stirrups + bent * Sigma, 1e-6);
    // Elsewhere tau_c0 b z (76.1 kN) carries more than the stirrups alone.
    EXPECT_NEAR(at(1, inZone).resistingShearMax, 0.6 * MPa * 0.3 * z, 1e-6);
}

} // namespace
} // namespace ruv
