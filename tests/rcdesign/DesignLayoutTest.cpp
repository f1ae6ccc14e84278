// The layout of the designed bars on beams an engineer meets: no record stored without bars,
// an exact fit fits, and the records that meet at a full layer share it before a needed bar
// is refused.
#include "tests/rcdesign/BarSiteChecks.h"
#include "tests/rcdesign/DesignFixture.h"

#include "core/PacketStore.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarGeometry.h"
#include "rcdesign/BarLists.h"
#include "rcdesign/BarPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace ruv {
namespace {

using test::DesignBeam;
using test::Flanged;
using test::Rectangle;
using test::UniformDesignBeam;

// Interrupted top bars, straight hairpins, passing bottom bars, outer web stirrups, all bars
// of one diameter.
DesignBeam Ordinary(DesignBeam b, double diameter) {
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    b.params.bottomBars = RebarDesignParams::BarsPassing;
    b.params.hairpins = RebarDesignParams::HairpinStraight;
    b.params.webBars = 0;
    b.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    b.params.stirrupZones = test::DesignDefaults().stirrupZones;
    b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = diameter;
    return b;
}

// Limit states, 0.30 x 0.50 m, permanent 20 kN/m (1.0) and variable 10 kN/m (1.5) span by
// span.
DesignBeam ShortSpans(std::vector<double> spans, double diameter) {
    DesignBeam b = UniformDesignBeam(std::move(spans), 2, 20e3, 10e3);
    b.job.permanent = {1.0, 0.0};
    b.job.variable = {{0.0, 1.5}};
    return Ordinary(b, diameter);
}

// A frame beam of 0.30 m web in the uniform-loads mode: permanent 25 kN/m with the own weight,
// variable 15 kN/m span by span.
DesignBeam Frame(std::vector<double> spans, int32_t method, double height, double diameter) {
    DesignBeam b = UniformDesignBeam(std::move(spans), method);
    b.job.loads.clear();
    b.job.uniformLoads = true;
    b.job.uniformPermanent = 25e3;
    b.job.uniformVariable = 15e3;
    b.job.height = height;
    b = Ordinary(b, diameter);
    b.params.stirrupZones = RebarDesignParams::ZonesThree;
    return b;
}

// A 2 m cantilever, then 6 + 6 m, a T 0.80 x 0.50 m with its flange at the top, clamped at
// its last support.
DesignBeam Clamped(double diameter) {
    DesignBeam b = Ordinary(UniformDesignBeam({2.0, 6.0, 6.0}, 2, 10e3, 15e3), diameter);
    b.sections.assign(3, Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12));
    b.supportTypes = {SpanRecord::SupportFree, SpanRecord::SupportColumn, SpanRecord::SupportColumn,
                      SpanRecord::SupportColumn};
    b.job.rotationalSprings = {0.0, 0.0, 0.0, 1e12};
    return b;
}

struct FrameCase {
    const char* name;
    DesignBeam (*beam)(double diameter);
};

const FrameCase FrameBeams[] = {
    {"2 x 5 m 30 x 50",
     [](double d) {
         return Frame({5.0, 5.0}, 2, 0.5, d);
     }},
    {"2 x 5 m 30 x 50 allowable",
     [](double d) {
         return Frame({5.0, 5.0}, 1, 0.5, d);
     }},
    {"4.5 + 6 + 4.5 m 30 x 55",
     [](double d) {
         return Frame({4.5, 6.0, 4.5}, 2, 0.55, d);
     }},
    {"4.5 + 6 + 4.5 m 30 x 55 allowable",
     [](double d) {
         return Frame({4.5, 6.0, 4.5}, 1, 0.55, d);
     }},
    {"4 x 5 m T",
     [](double d) {
         DesignBeam b = Frame({5.0, 5.0, 5.0, 5.0}, 2, 0.5, d);
         b.sections.assign(4, Flanged(SectionRecord::TypeT, 0.8, 0.5, 0.3, 0.12));
         return b;
     }},
    {"6.5 m 30 x 60", [](double d) { return Frame({6.5}, 2, 0.6, d); }},
    {"7 + 4 m 30 x 60",
     [](double d) {
         return Frame({7.0, 4.0}, 2, 0.6, d);
     }},
    {"5 m + 1.8 m cantilever 30 x 50",
     [](double d) {
         DesignBeam b = Frame({5.0, 1.8}, 2, 0.5, d);
         b.supportTypes = {SpanRecord::SupportColumn, SpanRecord::SupportColumn,
                           SpanRecord::SupportFree};
         return b;
     }},
};

// Least distance between segments ab and cd in the plane.
double SegmentDistance(double ay, double az, double by, double bz, double cy, double cz, double dy,
                       double dz) {
    const auto toSegment = [](double py, double pz, double qy, double qz, double ry, double rz) {
        const double ey = ry - qy, ez = rz - qz, e2 = ey * ey + ez * ez;
        const double t =
            e2 > 0.0 ? std::clamp(((py - qy) * ey + (pz - qz) * ez) / e2, 0.0, 1.0) : 0.0;
        return std::hypot(py - qy - t * ey, pz - qz - t * ez);
    };
    const double cross1 = (by - ay) * (cz - az) - (bz - az) * (cy - ay);
    const double cross2 = (by - ay) * (dz - az) - (bz - az) * (dy - ay);
    const double cross3 = (dy - cy) * (az - cz) - (dz - cz) * (ay - cy);
    const double cross4 = (dy - cy) * (bz - cz) - (dz - cz) * (by - cy);
    if (cross1 * cross2 < 0.0 && cross3 * cross4 < 0.0) {
        return 0.0; // they cross
    }
    return std::min({toSegment(ay, az, cy, cz, dy, dz), toSegment(by, bz, cy, cz, dy, dz),
                     toSegment(cy, cz, ay, az, by, bz), toSegment(dy, dz, ay, az, by, bz)});
}

// Bars of two different records that come closer than the sum of their radii anywhere along
// them, legs and hooks included: every segment of every bar against every other.
std::vector<std::string> Clashes() {
    const std::vector<RebarRecord> bars = test::StoredBars();
    std::vector<std::string> out;
    const auto enabled = [](const RebarRecord& r) {
        return ((r.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask) !=
               RebarRecord::KindDisabled;
    };
    for (std::size_t a = 0; a < bars.size(); ++a) {
        for (std::size_t b = a + 1; b < bars.size(); ++b) {
            const RebarRecord &ra = bars[a], &rb = bars[b];
            if (!enabled(ra) || !enabled(rb)) {
                continue;
            }
            const double touch = (ra.diameter + rb.diameter) / 2;
            double least = 1e9;
            for (int32_t i = 0; i < ra.barCount; ++i) {
                for (int32_t j = 0; j < rb.barCount; ++j) {
                    const double dx = ra.transversePositions[i] - rb.transversePositions[j];
                    if (std::fabs(dx) >= touch - 1e-9) {
                        continue;
                    }
                    for (int32_t p = 0; p + 1 < ra.pointCount; ++p) {
                        for (int32_t q = 0; q + 1 < rb.pointCount; ++q) {
                            const double yz = SegmentDistance(
                                ra.placedY[p], ra.placedZ[p], ra.placedY[p + 1], ra.placedZ[p + 1],
                                rb.placedY[q], rb.placedZ[q], rb.placedY[q + 1], rb.placedZ[q + 1]);
                            least = std::min(least, std::hypot(dx, yz));
                        }
                    }
                }
            }
            if (least < touch - 1e-9) {
                std::ostringstream f;
                f << "records " << a + 1 << " (group " << ra.designGroup << " at " << ra.designSpan
                  << ") and " << b + 1 << " (group " << rb.designGroup << " at " << rb.designSpan
                  << ") " << least << " apart";
                out.push_back(f.str());
            }
        }
    }
    return out;
}

class DesignLayout : public test::DesignTest {
protected:
    static std::string listed(const DesignSummary& s) {
        std::ostringstream out;
        for (const DesignFinding& f : s.findings) {
            out << f.message << "/" << f.span << "/" << f.station;
            if (f.needed > 0) {
                out << "(" << f.needed << ">" << f.fits << ")";
            }
            out << " ";
        }
        return out.str();
    }
    static std::string counts() {
        std::ostringstream out;
        for (const RebarRecord& r : test::StoredBars()) {
            out << r.designGroup << "@" << r.designSpan << ":" << r.barCount << " ";
        }
        return out.str();
    }
};

// Short spans whose hairpins and span bars crowd the 0.30 m face at 16 and 20 mm: no design
// stores a record outside 1..19 bars, and one whose bars the layer cannot place fails and
// names that layer.
TEST_F(DesignLayout, NoRecordIsStoredWithoutBars) {
    for (const std::vector<double>& spans :
         {std::vector<double>{2.0, 2.0}, std::vector<double>{2.5, 2.5},
          std::vector<double>{2.5, 2.5, 2.5}, std::vector<double>{3.0, 3.0, 3.0}}) {
        for (double d : {0.016, 0.02}) {
            SCOPED_TRACE(std::to_string(spans.size()) + " x " + std::to_string(spans[0]) +
                         " m at " + std::to_string(d));
            fresh();
            const DesignSummary s = design(ShortSpans(spans, d));
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(s.success, s.findings.empty()) << listed(s);
            bool unplaced = false;
            for (const RebarRecord& r : test::StoredBars()) {
                EXPECT_GE(r.barCount, 1) << counts();
                EXPECT_LE(r.barCount, RebarRecord::MaxBars) << counts();
                unplaced = unplaced || ((r.positionCodes >> RebarRecord::KindShift) &
                                        RebarRecord::CodeFieldMask) == RebarRecord::KindDisabled;
            }
            if (unplaced) {
                EXPECT_FALSE(s.success);
                EXPECT_TRUE(std::any_of(s.findings.begin(), s.findings.end(),
                                        [](const DesignFinding& f) {
                                            return f.message == finding::TopBarsDoNotFit &&
                                                   f.needed > f.fits;
                                        }))
                    << listed(s);
            }
        }
    }
}

// A document's bar cover of 0 takes the standard cover everywhere, as the cage and d do: the
// top and bottom bars stand 0.03 m inside the faces.
TEST_F(DesignLayout, OneCoverRuleForEveryBar) {
    DesignBeam b = Ordinary(UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3), 0.016);
    b.barCover = 0.0;
    design(b);
    ASSERT_FALSE(HasFatalFailure());
    for (const RebarRecord& r : test::StoredBars()) {
        SCOPED_TRACE("group " + std::to_string(r.designGroup));
        const double runY = LayerFace(r) == face::Top ? 0.03 : 0.5 - 0.03;
        double top = 1.0, bottom = -1.0;
        for (int32_t p = 0; p < r.pointCount; ++p) {
            top = std::min(top, r.placedY[p]);
            bottom = std::max(bottom, r.placedY[p]);
        }
        EXPECT_NEAR(LayerFace(r) == face::Top ? top : bottom, runY, 1e-9);
        EXPECT_GE(top, 0.03 - 1e-9);
        EXPECT_LE(bottom, 0.5 - 0.03 + 1e-9);
    }
}

// A deep middle span between shallower ones: its bottom bars end with legs the cover short
// of both support axes. With covers that are not whole centimetres the run, rounded to the
// centimetre, ends inside the cover limit, and the bars keep their place in the layer.
TEST_F(DesignLayout, ARunEndingAtTheCoverRoundsInwards) {
    for (double cover : {0.041, 0.042, 0.046, 0.047}) {
        SCOPED_TRACE(cover);
        fresh();
        DesignBeam b = Ordinary(UniformDesignBeam({5.5, 7.0, 5.5}, 2, 10e3, 15e3), 0.016);
        b.sections = {Rectangle(0.3, 0.55), Rectangle(0.3, 0.7), Rectangle(0.3, 0.55)};
        b.barCover = cover;
        design(b);
        ASSERT_FALSE(HasFatalFailure());
        bool seen = false;
        for (const RebarRecord& r : test::StoredBars()) {
            if (r.designGroup != 10 || r.designSpan != 2) {
                continue;
            }
            seen = true;
            EXPECT_GE(r.barCount, 2);
            EXPECT_EQ((r.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask,
                      RebarRecord::KindStructural);
            for (int32_t p = 0; p < r.pointCount; ++p) {
                EXPECT_GE(r.placedZ[p], 5.5 + cover - 1e-9);
                EXPECT_LE(r.placedZ[p], 12.5 - cover + 1e-9);
            }
        }
        EXPECT_TRUE(seen);
    }
    // The drops of bent hairpins end at the bottom cover: rounded up they would leave the
    // concrete and the hairpins would find no place at all.
    fresh();
    DesignBeam b = Ordinary(UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3), 0.016);
    b.job.height = 0.75;
    b.params.hairpins = RebarDesignParams::HairpinMediumBent;
    b.barCover = 0.041;
    design(b);
    ASSERT_FALSE(HasFatalFailure());
    int32_t bent = 0;
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup != 5) {
            continue;
        }
        ++bent;
        EXPECT_EQ((r.positionCodes >> RebarRecord::KindShift) & RebarRecord::CodeFieldMask,
                  RebarRecord::KindStructural);
        for (int32_t p = 0; p < r.pointCount; ++p) {
            EXPECT_LE(r.placedY[p], 0.75 - 0.041 + 1e-9);
        }
    }
    EXPECT_EQ(bent, 3);
}

// Where an arm or a passing bar would run beyond the beam's first or last support into a
// short end span, it ends at the end face less the cover, with a leg, whatever its reach.
TEST_F(DesignLayout, EveryBarEndsInsideTheEndFaces) {
    struct Case {
        const char* name;
        DesignBeam beam;
    };
    std::vector<Case> cases;
    {
        DesignBeam b = Ordinary(UniformDesignBeam({0.95, 3.35}, 2, 10e3, 15e3), 0.016);
        b.sections.assign(2, Flanged(SectionRecord::TypeT, 0.6, 0.4, 0.3, 0.12));
        cases.push_back({"0.95 m end span beside 3.35 m", b});
    }
    cases.push_back({"11.8 m beside a 2.85 m end span",
                     Ordinary(UniformDesignBeam({11.8, 2.85}, 2, 10e3, 15e3), 0.016)});
    {
        DesignBeam b = Ordinary(UniformDesignBeam({6.0, 1.0}, 2, 10e3, 15e3), 0.016);
        b.params.topBars = RebarDesignParams::BarsPassing;
        b.supportTypes = {SpanRecord::SupportColumn, SpanRecord::SupportColumn,
                          SpanRecord::SupportFree};
        cases.push_back({"passing top bars over a 1 m cantilever", b});
    }
    {
        // The bottom bars over the inner support reach the start face from both sides.
        DesignBeam b = Ordinary(UniformDesignBeam({0.8, 4.0}, 2, 10e3, 15e3), 0.02);
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        cases.push_back({"interrupted bottom bars beside a 0.8 m end span", b});
    }
    for (double span : {0.6, 0.75}) {
        // The end supports' bottom bars reach past the far end face of a lintel.
        DesignBeam b = Ordinary(UniformDesignBeam({span}, 2, 15e3, 15e3), 0.02);
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        b.sections.assign(1, Rectangle(0.3, 0.35));
        cases.push_back({span < 0.7 ? "interrupted bottom bars over a 0.6 m span"
                                    : "interrupted bottom bars over a 0.75 m span",
                         b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        design(c.beam);
        ASSERT_FALSE(HasFatalFailure());
        const double cover = CageCover();
        double length = 0.0;
        for (double l : c.beam.job.spans) {
            length += l;
        }
        const double start = -0.15 + cover, end = length + 0.15 - cover;
        for (const RebarRecord& r : test::StoredBars()) {
            for (int32_t p = 0; p < r.pointCount; ++p) {
                EXPECT_GE(r.placedZ[p], start - 1e-9)
                    << "group " << r.designGroup << " at " << r.designSpan;
                EXPECT_LE(r.placedZ[p], end + 1e-9)
                    << "group " << r.designGroup << " at " << r.designSpan;
            }
        }
    }
}

// At the beam's ends the top bars' legs come down and the bottom bars' legs go up: the bottom
// legs stand one diameter inside the top ones, and no bar of one record passes through a bar
// of another anywhere along them.
TEST_F(DesignLayout, NoTwoBarsStandInOnePlace) {
    for (const FrameCase& c : FrameBeams) {
        for (double d : {0.016, 0.02}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(d));
            fresh();
            design(c.beam(d));
            ASSERT_FALSE(HasFatalFailure());
            for (const std::string& f : Clashes()) {
                ADD_FAILURE() << f;
            }
        }
    }
}

// Short spans whose hairpins overlap tip to tip over the span bars: each hairpin takes the
// units its neighbours leave free where they meet, so the hairpins of a symmetric beam are
// laid alike and a face that holds the steel is not reported full.
TEST_F(DesignLayout, HairpinTipsThatOverlapShareTheFaceAlike) {
    for (const std::vector<double>& spans :
         {std::vector<double>{2.0, 2.0}, std::vector<double>{2.5, 2.5},
          std::vector<double>{3.0, 3.0}, std::vector<double>{2.5, 2.5, 2.5},
          std::vector<double>{3.0, 3.0, 3.0}}) {
        for (double d : {0.016, 0.02}) {
            SCOPED_TRACE(std::to_string(spans.size()) + " x " + std::to_string(spans[0]) +
                         " m at " + std::to_string(d));
            fresh();
            const DesignSummary s = design(ShortSpans(spans, d));
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(s.success) << listed(s);
            const std::vector<RebarRecord> bars = test::StoredBars();
            const auto n = static_cast<int32_t>(spans.size());
            for (const RebarRecord& r : bars) {
                const int32_t mirror =
                    r.designGroup == 3 ? n + 2 - r.designSpan : n + 1 - r.designSpan;
                for (const RebarRecord& m : bars) {
                    if (m.designGroup == r.designGroup && m.designSpan == mirror) {
                        EXPECT_EQ(r.barCount, m.barCount) << counts();
                    }
                }
            }
            for (const std::string& f : Clashes()) {
                ADD_FAILURE() << f;
            }
        }
    }
}

// A T beam clamped at its last support: the hairpin over that support keeps its whole leg
// down the web, its bars stand over the web, and the design that holds the steel in one
// layer succeeds; no support with a hairpin is reported as one without top bars.
TEST_F(DesignLayout, AClampedEndKeepsTheHairpinsLegOverTheWeb) {
    for (double d : {0.016, 0.02}) {
        SCOPED_TRACE(d);
        fresh();
        const DesignSummary s = design(Clamped(d));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(std::any_of(s.findings.begin(), s.findings.end(), [](const DesignFinding& f) {
            return f.message == finding::SupportWithoutTopBars;
        })) << listed(s);
        if (d == 0.02) {
            EXPECT_TRUE(s.success) << listed(s);
        } else {
            // 7 bars of 16 mm over the 0.30 m web are too few at the clamp: the layer is named.
            EXPECT_TRUE(std::any_of(
                s.findings.begin(), s.findings.end(),
                [](const DesignFinding& f) { return f.message == finding::TopBarsDoNotFit; }))
                << listed(s);
        }
        for (const RebarRecord& r : test::StoredBars()) {
            if (r.designGroup == 3 && r.designSpan == 4) {
                EXPECT_GT(r.placedY[r.pointCount - 1], 0.3); // below the 0.12 m flange
                for (int32_t j = 0; j < r.barCount; ++j) {
                    EXPECT_LE(std::fabs(r.transversePositions[j]), 0.15 - 0.03 + 1e-9);
                }
            }
        }
        for (const std::string& f : Clashes()) {
            ADD_FAILURE() << f;
        }
    }
}

// Where the hairpin over a cantilever's root runs to the free end, the cantilever's own top
// bars would lie wholly within it doing its work: the layout has none, and the design holds.
TEST_F(DesignLayout, NoRecordLiesWithinAnotherDoingItsWork) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first span" : "last span");
        fresh();
        DesignBeam b = Ordinary(UniformDesignBeam(first ? std::vector<double>{1.5, 5.0, 5.0}
                                                        : std::vector<double>{5.0, 5.0, 1.5},
                                                  2, 10e3, 15e3),
                                0.016);
        b.supportTypes.assign(4, SpanRecord::SupportColumn);
        (first ? b.supportTypes.front() : b.supportTypes.back()) = SpanRecord::SupportFree;
        const DesignSummary s = design(b);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(s.success) << listed(s);
        const int32_t cantilever = first ? 1 : 3, root = first ? 2 : 3;
        bool hairpinToTheEnd = false, own = false;
        for (const RebarRecord& r : test::StoredBars()) {
            hairpinToTheEnd =
                hairpinToTheEnd || (r.designGroup == 3 && r.designSpan == root && r.shape == 2);
            own = own || (r.designGroup == 2 && r.designSpan == cantilever);
        }
        EXPECT_TRUE(hairpinToTheEnd);
        EXPECT_FALSE(own) << counts();
    }
}

// Short spans where the bars of one face come near those of the other away from the layer:
// the bottom runs of bent hairpins beside the bottom bars, the legs of the top bars beside
// those of the bottom bars at the end faces. Every bar keeps clear of the others along its
// whole line, or its legs stand in contact with theirs.
TEST_F(DesignLayout, BarsKeepClearAlongTheirWholeLine) {
    struct Case {
        const char* name;
        std::vector<double> spans;
        double width, height, top, hairpin, bottom, cover;
        int32_t hairpins;
        int32_t topBars = RebarDesignParams::BarsInterrupted;
        std::vector<double> heights = {}; // of each span, where they differ
        bool freeEnd = false;             // the last span a cantilever
        bool succeeds = false;            // a layer holds the steel: the design succeeds
    };
    const Case cases[] = {
        {"long bent hairpins over 1.05 m",
         {1.05},
         0.35,
         0.35,
         0.012,
         0.02,
         0.016,
         0.027,
         RebarDesignParams::HairpinLongBent},
        {"straight hairpins over 1.4 m",
         {1.4},
         0.3,
         0.35,
         0.016,
         0.02,
         0.02,
         0.033,
         RebarDesignParams::HairpinStraight},
        // Spans too short for the bends of both their hairpins: laid bent, each hairpin's run
        // along the bottom would pass the other's slope.
        {"long bent hairpins over spans of 4.15 m",
         {4.15, 4.15},
         0.3,
         0.5,
         0.012,
         0.02,
         0.016,
         0.039,
         RebarDesignParams::HairpinLongBent},
        // A hairpin over an end support within the passing top bars by less than the rounding
        // of their length is no lap of theirs: it keeps the clear gap from them.
        {"passing top bars and straight hairpins over 7 m",
         {7.0},
         0.3,
         0.5,
         0.012,
         0.012,
         0.016,
         0.044,
         RebarDesignParams::HairpinStraight,
         RebarDesignParams::BarsPassing},
        // At a change of depth the deep span's bottom bars turn up at the support, past the
        // runs of the shallower spans' bottom bars and up to the top bars passing over it.
        {"passing bars over spans of 0.40, 0.50 and 0.40 m",
         {4.5, 4.5, 4.5},
         0.3,
         0.4,
         0.016,
         0.016,
         0.016,
         0.03,
         0,
         RebarDesignParams::BarsPassing,
         {0.4, 0.5, 0.4}},
        // Steps of depth smaller than a bar pitch: the runs of both spans' bottom bars, a
        // centimetre or two apart in height, cannot stand one over the other, so they share
        // the face; nor can they touch as a lap pair does. The deep span's leg up then passes
        // between the shallow span's runs.
        {"passing bars over a span of 0.38 m and a cantilever of 0.40 m",
         {2.4, 1.95},
         0.3,
         0.38,
         0.016,
         0.016,
         0.02,
         0.04,
         RebarDesignParams::HairpinStraight,
         RebarDesignParams::BarsPassing,
         {0.38, 0.4},
         true,
         true},
        {"passing bars over spans of 0.40, 0.39 and 0.40 m",
         {4.0, 4.0, 4.0},
         0.3,
         0.4,
         0.012,
         0.012,
         0.012,
         0.03,
         0,
         RebarDesignParams::BarsPassing,
         {0.4, 0.39, 0.4}},
        // The top bars of the end span pass through a short cantilever to its free end: the
        // cantilever's own would lie within them, their leg beside the other's.
        {"passing top bars over a 0.85 m cantilever",
         {5.15, 0.85},
         0.3,
         0.35,
         0.02,
         0.016,
         0.02,
         0.036,
         0,
         RebarDesignParams::BarsPassing,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        DesignBeam b = UniformDesignBeam(c.spans, 2, 13e3, 17.5e3);
        b.job.width = c.width;
        b.job.height = c.height;
        b.params.topBars = c.topBars;
        b.params.hairpins = c.hairpins;
        b.params.topDiameter = c.top;
        b.params.hairpinDiameter = c.hairpin;
        b.params.bottomDiameter = c.bottom;
        b.barCover = c.cover;
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            b.sections.push_back(test::Rectangle(c.width, c.heights[i]));
        }
        if (c.freeEnd) {
            b.supportTypes.assign(c.spans.size() + 1, SpanRecord::SupportColumn);
            b.supportTypes.back() = SpanRecord::SupportFree;
        }
        const DesignSummary s = designAsLaid(b);
        ASSERT_FALSE(HasFatalFailure());
        if (c.succeeds) {
            EXPECT_TRUE(s.success) << listed(s);
        }
        for (const test::SiteFault& f : test::ClashFaults(test::BarLines(test::StoredBars()))) {
            ADD_FAILURE() << f.kind << ": " << f.text;
        }
    }
}

// The stored design options, byte for byte.
std::vector<std::byte> StoredOptions() {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data =
        BoxPacketControl(size, attribute1, RebarDesignParams::Packet, attribute2);
    return data != nullptr ? std::vector<std::byte>(data, data + size) : std::vector<std::byte>{};
}

// Two 5 m spans by allowable stresses at 16 mm: the interrupted top bars and the hairpin that
// lap over the middle support cannot stand in one layer, which holds the steel. The design
// lays the top face with passing bars instead and says so first in its list; the options the
// user stored stay. Where only bars that lap nowhere fit (2 x 5 m at 16 mm), both faces run
// from end face to end face, no longer than a stock bar of 12 m. Where every other layout
// fails too (7 + 4 m at 20 mm, whose bars end to end would be 12.2 m), the design is the one
// of the options' layout, bars, stirrups, resistances and findings alike.
TEST_F(DesignLayout, AFaceTheOptionsCannotLayInOneLayerIsLaidWithPassingBars) {
    const DesignBeam beam = FrameBeams[1].beam(0.016);
    const DesignSummary asLaid = designAsLaid(beam);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(asLaid.success);
    EXPECT_TRUE(
        std::any_of(asLaid.findings.begin(), asLaid.findings.end(),
                    [](const DesignFinding& f) { return f.message == finding::TopBarsDoNotFit; }))
        << listed(asLaid);
    fresh();
    analyse(beam);
    const std::vector<std::byte> options = StoredOptions();
    dialogs.messageBoxes.clear();
    DesignSummary s;
    ProgettoArmature(StoredStationChecks(), &s);
    EXPECT_TRUE(s.success) << listed(s);
    EXPECT_EQ(s.notices, std::vector<int32_t>{notice::TopBarsLaidPassing});
    EXPECT_EQ(StoredOptions(), options);
    for (const RebarRecord& r : test::StoredBars()) {
        EXPECT_TRUE(r.designGroup != 2 && r.designGroup != 3) << counts();
    }
    // One line: a box, not the list viewer.
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "Barre superiori disposte passanti, senza cavallotti: come richieste non sono "
              "contenute in uno strato");
    for (const std::string& f : Clashes()) {
        ADD_FAILURE() << f;
    }

    // Two 5 m spans at 20 mm: the passing bottom bars cannot take what the left end asks for
    // where they lap over the middle support; interrupted bottom bars with their support bars
    // can.
    fresh();
    const DesignSummary bottom = design(FrameBeams[0].beam(0.02));
    EXPECT_TRUE(bottom.success) << listed(bottom);
    EXPECT_EQ(bottom.notices, std::vector<int32_t>{notice::BottomBarsLaidInterrupted});

    // Two 5 m spans at 16 mm: the bottom bars that the left end asks for do not fit beside
    // span 2's where they lap over support 2, whether passing or interrupted. Laid end to end,
    // one record a face, 11 m long.
    fresh();
    const DesignSummary joined = design(FrameBeams[0].beam(0.016));
    EXPECT_TRUE(joined.success) << listed(joined);
    EXPECT_EQ(joined.notices, std::vector<int32_t>{notice::BarsLaidEndToEnd});
    const std::vector<RebarRecord> endToEnd = test::StoredBars();
    for (int32_t group : {1, 10}) {
        EXPECT_EQ(std::count_if(endToEnd.begin(), endToEnd.end(),
                                [&](const RebarRecord& r) { return r.designGroup == group; }),
                  1)
            << counts();
    }
    for (const RebarRecord& r : endToEnd) {
        EXPECT_TRUE(r.designGroup != 2 && r.designGroup != 3 && r.designGroup != 11) << counts();
        double length = 0.0;
        ArmLength(r, length);
        EXPECT_LE(length, 12.0);
    }
    for (const std::string& f : Clashes()) {
        ADD_FAILURE() << f;
    }

    const DesignBeam both = FrameBeams[6].beam(0.02);
    fresh();
    const DesignSummary failed = designAsLaid(both);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<RebarRecord> bars = test::StoredBars();
    const std::vector<StirrupRecord> stirrups =
        test::StoredRows<StirrupRecord>(StirrupRecord::Packet);
    const std::vector<StationCheck> checks(StoredStationChecks().begin(),
                                           StoredStationChecks().end());
    fresh();
    const DesignSummary again = design(both);
    EXPECT_FALSE(again.success);
    EXPECT_TRUE(again.notices.empty());
    EXPECT_EQ(listed(again), listed(failed));
    const std::vector<RebarRecord> barsAgain = test::StoredBars();
    ASSERT_EQ(barsAgain.size(), bars.size());
    EXPECT_EQ(std::memcmp(barsAgain.data(), bars.data(), bars.size() * sizeof(RebarRecord)), 0);
    const std::vector<StirrupRecord> stirrupsAgain =
        test::StoredRows<StirrupRecord>(StirrupRecord::Packet);
    ASSERT_EQ(stirrupsAgain.size(), stirrups.size());
    EXPECT_EQ(
        std::memcmp(stirrupsAgain.data(), stirrups.data(), stirrups.size() * sizeof(StirrupRecord)),
        0);
    const StationChecks checksAgain = StoredStationChecks();
    ASSERT_EQ(checksAgain.size(), checks.size());
    EXPECT_EQ(std::memcmp(checksAgain.data(), checks.data(), checks.size() * sizeof(StationCheck)),
              0);
}

// The ordinary frame beams at 16 and 20 mm: y succeeds, n fails, per diameter. Every layer
// finding has more bars needed than fit; RUV_PRINT_DESIGN_TABLE prints the findings and counts.
TEST_F(DesignLayout, FrameBeamsAt16And20Millimetres) {
    const char* outcomes[] = {"yy", "yy", "yy", "yy", "yy", "ny", "nn", "yy"};
    ASSERT_EQ(std::size(outcomes), std::size(FrameBeams));
    std::ostringstream table;
    for (std::size_t i = 0; i < std::size(FrameBeams); ++i) {
        const FrameCase& c = FrameBeams[i];
        for (std::size_t k = 0; k < 2; ++k) {
            const double d = k == 0 ? 0.016 : 0.02;
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(d));
            fresh();
            const DesignSummary s = design(c.beam(d));
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(s.success, outcomes[i][k] == 'y') << listed(s);
            for (const DesignFinding& f : s.findings) {
                if (f.needed > 0) {
                    EXPECT_GT(f.needed, f.fits) << listed(s);
                }
            }
            table << c.name << " " << d * 1000 << " mm: "
                  << (!s.success          ? listed(s)
                      : s.notices.empty() ? std::string("ok")
                                          : "ok, laid otherwise:" + test::Notices(s))
                  << "\n   " << counts() << "\n";
        }
    }
    if (std::getenv("RUV_PRINT_DESIGN_TABLE") != nullptr) {
        std::cout << table.str();
    }
}

} // namespace
} // namespace ruv
