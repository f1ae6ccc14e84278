// The shift of the moment envelopes for shear after an analysis, and the envelopes in the
// check records.
#include "rcdesign/MomentShift.h"

#include "analysis/AnalysisDrivers.h"
#include "analysis/EquationNumbering.h"
#include "analysis/GuardMoments.h"
#include "analysis/ResultBlocks.h"
#include "core/Messages.h"
#include "core/Styles.h"
#include "core/records/StationCheck.h"
#include "model/CheckRegistry.h"
#include "model/LoadConditions.h"
#include "tests/analysis/ModelFixture.h"
#include "tests/support/BeamJob.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::BeamJob;

// Each test runs the whole analysis through analyse(), copies the stored blocks it cares about,
// calls the shift and compares the blocks afterwards. The results live in the document store, not
// in the fixture, so whatever a test wants to compare must be copied out before the shift.
class MomentShift : public test::ModelStore {
protected:
    // The analysed two-span beam with its station records, the shift option as given.
    void analyse(int32_t shift) {
        BeamJob job;
        job.calcMethod = 2;
        job.shearShift = shift;
        job.guardMoments = 1;
        job.permanent = {1.0, 0.0};
        job.variable = {{0.0, 1.0}};
        job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 8000.0}, {2, 2, 8000.0}};
        test::PutBeamJob(job);
        // C = 8 asks for the whole simply supported moment: the guard moments act.
        Document().block.GuardCoeffEnd = 8.0;
        CheckSpans();
        // Starts at a value other than 0, so a driver that never sets it fails the assertion too.
        int32_t error = -1;
        AnalysisDrive(1, error);
        ASSERT_EQ(error, 0);
        // Room for the station records of the two members. The calls under test take these records
        // from StoredStationChecks(), so they have to exist before any of them runs.
        BoxPacketAlloc(2 * StationCheck::PerMember * static_cast<int32_t>(sizeof(StationCheck)), 2,
                       StationCheck::Packet, 0);
    }
    // Returns a copy: the shift rewrites the stored values in place, and a span kept from before
    // would show the new ones.
    static std::vector<double> block(int32_t id) {
        const std::span<double> values = StoredResultValues(id);
        return {values.begin(), values.end()};
    }
    // Minima and maxima alternate, and the tests rely on it: an odd index is a maxima block, and
    // index 3 is the envelope maxima.
    static std::vector<int32_t> momentIds() {
        return {result::MinimaId(result::MemberForces, 1),
                result::MaximaId(result::MemberForces, 1),
                result::EnvelopeMinimaId(result::MemberForces),
                result::EnvelopeMaximaId(result::MemberForces)};
    }
};

TEST_F(MomentShift, OptionOffChangesNothing) {
    analyse(0);
    std::vector<std::vector<double>> before;
    for (int32_t id : momentIds()) {
        before.push_back(block(id));
    }
    const std::array<double, 81> guard = GuardBlock::Stored(result::GuardEnvelopeId).diagram(1);
    ShiftEnvelope(StoredStationChecks());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(block(momentIds()[i]), before[i]);
    }
    EXPECT_EQ(GuardBlock::Stored(result::GuardEnvelopeId).diagram(1), guard);
    // With the option off the records are left alone as well: neither cot(theta) nor the shears
    // are written by ShiftEnvelope.
    for (const StationCheck& record : StoredStationChecks()) {
        EXPECT_EQ(record.cotTheta, 0.0);
        EXPECT_EQ(record.shearMax, 0.0);
    }
}

TEST_F(MomentShift, MomentsOfEveryBlockMoveByHalfTheLeverArmTimesCotTheta) {
    analyse(1);
    std::vector<std::vector<double>> before;
    for (int32_t id : momentIds()) {
        before.push_back(block(id));
    }
    const std::vector<double> shears = block(result::EnvelopeMaximaId(result::MemberForces));
    const GuardBlock guardBefore = GuardBlock::Stored(result::GuardEnvelopeId);
    // Without guard moments acting in member 1, the comparison of its guard diagram further down
    // would prove nothing.
    ASSERT_EQ(guardBefore.flag(1), 1);
    const std::array<double, 81> guard = guardBefore.diagram(1);
    ShiftEnvelope(StoredStationChecks());
    const StationChecks records = StoredStationChecks();
    // The shear envelope went into the records first, and the shear check gave cot(theta).
    EXPECT_EQ(records[5].shearMax, shears[5]);
    const double z = 0.9 * (0.5 - 0.03);
    for (int32_t member = 1; member <= 2; ++member) {
        std::array<double, 81> distances{};
        for (int32_t k = 1; k <= 81; ++k) {
            const double cot =
                records[static_cast<std::size_t>(StationCheckIndex(member, k) - 1)].cotTheta;
            ASSERT_GE(cot, 1.0);
            // The distance varies by station with the cot(theta) stored there. With z = 0.9 x 0.47
            // = 0.423 m and cot(theta) = 1, the smallest value let through above, it is 0.2115 m.
            distances[static_cast<std::size_t>(k - 1)] = 0.5 * z * cot;
        }
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool maxima = i % 2 == 1;
            // A member takes 243 values, three diagrams of 81 stations, and the moments are the
            // third. They start at 162 for member 1 and at 405 for member 2; row - 162 is the
            // start of the member's shears.
            const std::size_t row = static_cast<std::size_t>(member - 1) * 243 + 162;
            std::array<double, 81> diagram{}, low{}, high{};
            std::copy_n(before[i].begin() + static_cast<std::ptrdiff_t>(row), 81, diagram.begin());
            ShiftDiagram(low, high, diagram, distances, 5.0);
            const std::vector<double> after = block(momentIds()[i]);
            bool moved = false;
            for (std::size_t k = 0; k < 81; ++k) {
                const double expected = maxima ? high[k] : low[k];
                EXPECT_DOUBLE_EQ(after[row + k], expected) << i << " " << member << " " << k;
                // The expected values come from ShiftDiagram itself, so they only show that the
                // right diagram and distances were used. This line checks the direction on its
                // own: a shift may lower minima and raise maxima, never narrow the envelope.
                EXPECT_TRUE(maxima ? after[row + k] >= diagram[k] : after[row + k] <= diagram[k]);
                moved = moved || after[row + k] != diagram[k];
            }
            // At least one station must differ in each block and member, or a shift that did
            // nothing would pass the direction check.
            EXPECT_TRUE(moved);
            // The guard diagram is one per member rather than one per block, so one pass is enough
            // to check it. It follows the upper side of the shift, like the maxima.
            if (member == 1 && i == 3) {
                std::array<double, 81> guardLow{}, guardHigh{};
                ShiftDiagram(guardLow, guardHigh, guard, distances, 5.0);
                EXPECT_EQ(GuardBlock::Stored(result::GuardEnvelopeId).diagram(1), guardHigh);
            }
            // Shears are not shifted.
            EXPECT_EQ(after[row - 162 + 40], before[i][row - 162 + 40]);
        }
    }
}

// The records and the shifted blocks as the three steps one after the other leave them: the
// shear envelope stored once in place of twice changes no bit, with the shift off or on.
TEST_F(MomentShift, EnvelopesIntoChecksLeaveWhatTheStepsInTurnLeave) {
    // Compares raw bytes, so every field counts and even 0.0 and -0.0 differ. The copy also
    // outlives the second analysis.
    const auto bytesOf = [](std::span<const StationCheck> records) {
        std::vector<unsigned char> bytes(records.size_bytes());
        std::memcpy(bytes.data(), records.data(), bytes.size());
        return bytes;
    };
    for (const int32_t shift : {0, 1}) {
        SCOPED_TRACE(shift);
        analyse(shift);
        // The order matters: the moments go into the records only after the shift, so that the
        // records hold the shifted values.
        ShiftEnvelope(StoredStationChecks());
        StoreMomentEnvelope(StoredStationChecks());
        StoreShearEnvelope(StoredStationChecks());
        const std::vector<unsigned char> expected = bytesOf(StoredStationChecks());
        std::vector<std::vector<double>> blocks;
        for (int32_t id : momentIds()) {
            blocks.push_back(block(id));
        }
        const std::array<double, 81> guard = GuardBlock::Stored(result::GuardEnvelopeId).diagram(1);

        // The analysis is run again because the steps above have already moved the stored moments;
        // starting from those blocks would shift them twice.
        analyse(shift);
        EnvelopesIntoChecks(StoredStationChecks());
        EXPECT_EQ(bytesOf(StoredStationChecks()), expected);
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(block(momentIds()[i]), blocks[i]);
        }
        EXPECT_EQ(GuardBlock::Stored(result::GuardEnvelopeId).diagram(1), guard);
        // The shears are there in both cases.
        EXPECT_NE(StoredStationChecks()[5].shearMax, 0.0);
    }
}

} // namespace
} // namespace ruv
