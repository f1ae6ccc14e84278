// The closing check of the design runs the checks as the section-check command does, peak
// smoothing included, so a resistance that only a short bar lifts at one station cannot pass
// there unseen; it changes none of the records it is given.
#include "rcdesign/DesignDriver.h"

#include "rcdesign/StationChecks.h"
#include "tests/rcdesign/StationChecksFixture.h"

namespace ruv {
namespace {

using test::StraightBar;

class DesignClosingCheckTest : public test::CheckTest {};

TEST_F(DesignClosingCheckTest, SeesWhatThePeakSmoothingTakesAway) {
    beam({5.0}, test::Rectangle(0.3, 0.5));
    // A short bar under stations 40 and 41 only (2.4375 m and 2.5 m) lifts their resistance.
    test::PutBars({StraightBar(0.47, 0.0, 5.0, 2, 0.012), StraightBar(0.03, 0.0, 5.0, 2, 0.012),
                   StraightBar(0.45, 2.42, 2.52, 4, 0.016)});
    designEverywhere(0.0, 0.0, 0.0, 0.0);
    int32_t error = 0, span = 0, station = 0;
    BendingSLU(records, error, span, station);
    ASSERT_EQ(error, 0);
    ASSERT_GT(at(1, 41).resistingSagging, 1.5 * at(1, 42).resistingSagging);
    at(1, 41).momentMax = 0.9 * at(1, 41).resistingSagging;

    CheckOutcome unsmoothed;
    CheckMomentOutcome(records, unsmoothed);
    EXPECT_EQ(unsmoothed.message, 0); // what the design's own iterations see

    const std::vector<StationCheck> before = records;
    CheckOutcome moment, shear;
    DesignClosingCheck(records, moment, shear);
    EXPECT_EQ(moment.message, 14816);
    EXPECT_EQ(moment.span, 1);
    EXPECT_EQ(moment.station, 41);
    EXPECT_EQ(shear.message, 0);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Attenzione");
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "Momento resistente insufficiente: campata 1, sezione 41 di 81");
    EXPECT_EQ(std::memcmp(before.data(), records.data(), before.size() * sizeof(StationCheck)), 0);
}

} // namespace
} // namespace ruv
