// The design with and without the reuse of unchanged stations' bending outcomes gives the same
// beam to the bit: bars, stirrups, every value of every station record, the summary and the
// warnings shown; on jobs of both methods, with many options, and with a station whose
// envelope moment equals its resistance exactly.
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"

#include <cstring>
#include <string>

namespace ruv {
namespace {

using test::DesignBeam;
using test::Flanged;
using test::UniformDesignBeam;

// Copies the stored packet into a vector the caller owns, so one run's bytes can still be compared
// after another run has replaced the store. A null pointer or a size of zero or less gives an
// empty vector, so two runs that both left no such packet compare equal.
std::vector<std::byte> packetBytes(int32_t id) {
    int32_t size = 0, rows = 0, extra = 0;
    const std::byte* data = BoxPacketControl(size, rows, id, extra);
    return data != nullptr && size > 0 ? std::vector<std::byte>(data, data + size)
                                       : std::vector<std::byte>{};
}

// Takes the raw bytes of the records, not their values, so a comparison is stricter than == on the
// doubles: 0.0 and -0.0 count as different, while two NaNs with the same bits count as equal.
std::vector<std::byte> recordBytes(StationChecks records) {
    const auto* data = reinterpret_cast<const std::byte*>(records.data());
    return {data, data + records.size_bytes()};
}

// Everything a design run leaves behind.
struct DesignResult {
    std::vector<std::byte> bars;
    std::vector<std::byte> stirrups;
    std::vector<std::byte> records;
    DesignSummary summary;
    // Message box texts come first, then error report contents, each group in the order shown. The
    // order between a box and a report is not kept.
    std::vector<std::string> warnings;
};

// An aggregate: a case that leaves out the last value gets borderline false. The name is a
// borrowed pointer, so it must outlive the case, as a string literal does.
struct ReuseCase {
    const char* name;
    DesignBeam beam;
    // Set the sagging envelope of the station with the least margin to its designed resistance.
    bool borderline = false;
};

// One section per span, all alike. The count must match the number of span lengths given to the
// beam, such as 6 for the six spans from 4.0 to 5.0 m.
std::vector<SectionRecord> sections(std::size_t spans, const SectionRecord& s) {
    return std::vector<SectionRecord>(spans, s);
}

std::vector<ReuseCase> reuseCases() {
    std::vector<ReuseCase> cases;
    {
        DesignBeam b = UniformDesignBeam({5.0, 6.0, 5.0}, 2, 30e3, 20e3);
        b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = 0.02;
        cases.push_back({"three spans, limit states, passing bars", b});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 6.0, 7.0, 6.0}, 1, 60e3, 40e3);
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        // The hairpin kinds are flags joined with |, so one design can lay several kinds at once.
        b.params.hairpins =
            RebarDesignParams::HairpinStraight | RebarDesignParams::HairpinShortBent;
        b.params.stirrupZones = RebarDesignParams::ZonesThree;
        b.minLongitudinal = 1;
        b.minStirrupsNational = 1;
        cases.push_back({"four spans, allowable stresses, interrupted bars, hairpins", b});
    }
    {
        DesignBeam b = UniformDesignBeam({4.0, 4.25, 4.5, 4.75, 5.0, 4.0}, 2, 80e3, 50e3);
        b.sections = sections(6, Flanged(SectionRecord::TypeT, 1.0, 0.7, 0.3, 0.15));
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.bottomBars = RebarDesignParams::BarsInterrupted;
        b.params.webBars = RebarDesignParams::BarsInterrupted | RebarDesignParams::WebStructural;
        b.params.hairpins = RebarDesignParams::HairpinShortBent |
                            RebarDesignParams::HairpinMediumBent |
                            RebarDesignParams::HairpinLongBent | RebarDesignParams::HairpinStraight;
        b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = 0.014;
        b.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb |
                                    RebarDesignParams::StirrupInnerWeb |
                                    RebarDesignParams::StirrupFlange;
        b.params.stirrupZones = RebarDesignParams::ZonesFive;
        b.minLongitudinal = 1;
        b.minStirrupsEurocode = 1;
        b.beamEndLeft = 0.3;
        b.beamEndRight = 0.3;
        cases.push_back({"six spans, T, every option", b});
    }
    {
        DesignBeam b = UniformDesignBeam({4.5, 6.0, 4.5}, 1, 60e3, 40e3);
        b.sections = sections(3, Flanged(SectionRecord::TypeInvertedT, 0.7, 0.7, 0.3, 0.2));
        b.params.webBars = RebarDesignParams::BarsPassing | RebarDesignParams::WebStructural;
        b.params.hairpins = RebarDesignParams::HairpinMediumBent;
        b.beamEndLeft = 0.5;
        // One width per support, not per span: three spans stand on four supports, so the list has
        // four entries.
        b.supportWidths = {0.6, 0.5, 0.5, 0.6};
        cases.push_back({"three spans, inverted T, allowable stresses, web bars", b});
    }
    {
        DesignBeam b = UniformDesignBeam({5.0, 6.0, 5.0}, 2, 30e3, 20e3);
        b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = 0.02;
        b.params.topBars = RebarDesignParams::BarsInterrupted;
        b.params.hairpins = RebarDesignParams::HairpinStraight;
        // Wide enough for the bars as the options lay them: the border is one of their
        // stations, not of a layout tried after.
        b.job.width = 0.4;
        cases.push_back({"three spans, limit states, a moment equal to its resistance", b, true});
    }
    return cases;
}

class DesignReuse : public test::DesignTest {
protected:
    // The envelopes of the analysed beam.
    std::vector<StationCheck> envelopes(const DesignBeam& beam) {
        fresh();
        analyse(beam);
        const StationChecks stored = StoredStationChecks();
        return {stored.begin(), stored.end()};
    }

    // The design of beam on the given envelopes.
    DesignResult run(const DesignBeam& beam, const std::vector<StationCheck>& start, bool reuse) {
        fresh();
        analyse(beam);
        DesignResult out;
        const StationChecks records = StoredStationChecks();
        // An ASSERT cannot be used in a function that returns a value, so the mismatch is recorded
        // here and the return below is explicit. Without that return the copy could write past the
        // end of the stored records.
        EXPECT_EQ(records.size(), start.size());
        if (HasFatalFailure() || records.size() != start.size()) {
            return out;
        }
        // records is a view, so this writes into the store itself, and the design works on these
        // envelopes instead of those just analysed.
        std::copy(start.begin(), start.end(), records.begin());
        DesignOptions options;
        options.reuseUnchangedStations = reuse;
        ProgettoArmature(records, &out.summary, options);
        out.bars = packetBytes(RebarRecord::Packet);
        out.stirrups = packetBytes(StirrupRecord::Packet);
        out.records = recordBytes(StoredStationChecks());
        for (const test::MessageBoxCall& call : dialogs.messageBoxes) {
            out.warnings.push_back(call.text);
        }
        for (const test::ErrorReportCall& call : dialogs.errorReports) {
            out.warnings.push_back(call.content);
        }
        return out;
    }
};

void expectSameFindings(const DesignSummary& a, const DesignSummary& b) {
    // A differing count must stop here, as the loop indexes both lists by the size of the first.
    // The fatal failure leaves only this helper; the calling test goes on with its remaining
    // comparisons.
    ASSERT_EQ(a.findings.size(), b.findings.size());
    for (std::size_t i = 0; i < a.findings.size(); ++i) {
        EXPECT_EQ(a.findings[i].message, b.findings[i].message) << i;
        EXPECT_EQ(a.findings[i].span, b.findings[i].span) << i;
        EXPECT_EQ(a.findings[i].station, b.findings[i].station) << i;
    }
}

TEST_F(DesignReuse, ReusedOutcomesGiveTheSameDesignToTheBit) {
    // Counts that grow between bending checks are what the reuse must see.
    bool countsGrew = false;
    for (const ReuseCase& c : reuseCases()) {
        SCOPED_TRACE(c.name);
        std::vector<StationCheck> start = envelopes(c.beam);
        ASSERT_FALSE(HasFatalFailure());
        // The number of stations serves as "none chosen yet", since it is no valid index.
        std::size_t border = start.size();
        if (c.borderline) {
            // The station whose sagging resistance exceeds its moment least, in a first
            // design, gets that resistance as its moment.
            const DesignResult first = run(c.beam, start, false);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<StationCheck> designed(start.size());
            // The byte count is checked first because the copy below fills exactly the memory of
            // designed. Copying into real StationCheck objects also avoids reading records through
            // a byte buffer.
            ASSERT_EQ(first.records.size(), designed.size() * sizeof(StationCheck));
            std::memcpy(designed.data(), first.records.data(), first.records.size());
            double least = 0.0;
            for (std::size_t i = 0; i < designed.size(); ++i) {
                const StationCheck& r = designed[i];
                // With a resistance of 120 and a moment of 100 the margin is 1.2, which wins over
                // 180 / 100 = 1.8. A station with a zero moment gives no usable ratio, but the
                // test for a positive moment below discards it before the margin is compared.
                const double margin = r.resistingSagging / r.momentMax;
                // The first station with a positive moment is taken whatever its margin, so the
                // starting 0.0 in least is never compared. On equal margins the earlier station
                // stays.
                if (r.momentMax > 0.0 && (border == start.size() || margin < least)) {
                    least = margin;
                    border = i;
                }
            }
            // Fails when no station has a positive sagging moment, before border is used as an
            // index.
            ASSERT_LT(border, start.size());
            // The double is copied unchanged, so moment and resistance are equal to the last bit,
            // with no rounding between them. The change is made in start, so both runs below get
            // it.
            start[border].momentMax = designed[border].resistingSagging;
        }

        const DesignResult off = run(c.beam, start, false);
        ASSERT_FALSE(HasFatalFailure());
        const DesignResult on = run(c.beam, start, true);
        ASSERT_FALSE(HasFatalFailure());

        // Two designs that laid nothing would also match byte for byte, so there must be bars for
        // the comparisons below to mean something.
        EXPECT_GT(off.summary.bars, 0);
        // The byte vectors are compared inside EXPECT_TRUE, so a failure tells which packet
        // differs but not at which byte.
        EXPECT_TRUE(off.bars == on.bars);
        EXPECT_TRUE(off.stirrups == on.stirrups);
        EXPECT_TRUE(off.records == on.records);
        EXPECT_EQ(off.summary.bars, on.summary.bars);
        EXPECT_EQ(off.summary.stirrups, on.summary.stirrups);
        // The numbers of iterations, phases and shear passes must agree too: reuse may spare
        // section calculations, but not change the path by which the design reaches its result.
        EXPECT_EQ(off.summary.countIterations, on.summary.countIterations);
        EXPECT_EQ(off.summary.phases, on.summary.phases);
        EXPECT_EQ(off.summary.shearPasses, on.summary.shearPasses);
        EXPECT_EQ(off.summary.moment.message, on.summary.moment.message);
        EXPECT_EQ(off.summary.moment.span, on.summary.moment.span);
        EXPECT_EQ(off.summary.moment.station, on.summary.moment.station);
        EXPECT_EQ(off.summary.shear.message, on.summary.shear.message);
        EXPECT_EQ(off.summary.success, on.summary.success);
        expectSameFindings(off.summary, on.summary);
        EXPECT_EQ(off.warnings, on.warnings);

        // Without the reuse nothing is taken over; with it the closing check at least finds
        // the stations of the count design's last check unchanged.
        countsGrew = countsGrew || off.summary.countIterations > 1;
        EXPECT_EQ(off.summary.sectionsReused, 0);
        EXPECT_GT(on.summary.sectionsReused, 0);
        if (c.borderline) {
            std::vector<StationCheck> designed(start.size());
            std::memcpy(designed.data(), on.records.data(), on.records.size());
            // The moment was set from the resistance of the first design, and the new moment could
            // have led to other bars. This confirms that the finished design still has the exact
            // tie at that station, so the case tests what its name says.
            EXPECT_EQ(designed[border].momentMax, designed[border].resistingSagging);
        }
    }
    // One case with more than one count iteration is enough; the others may settle at the first.
    EXPECT_TRUE(countsGrew);
}

} // namespace
} // namespace ruv
