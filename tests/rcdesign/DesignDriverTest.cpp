// The design driver on analysed beams: what it stores, and the property that matters: the
// section checks of the designed beam find no bending and no shear failure.
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"

namespace ruv {
namespace {

using test::DesignBeam;

DesignBeam ThreeSpans(int32_t method) {
    DesignBeam beam;
    beam.job.spans = {5.0, 6.0, 5.0};
    beam.job.calcMethod = method;
    beam.job.loads = {{1, 1, 20e3}, {1, 2, 20e3}, {1, 3, 20e3},
                      {2, 1, 10e3}, {2, 2, 10e3}, {2, 3, 10e3}};
    beam.params.topBars = RebarDesignParams::BarsPassing;
    beam.params.bottomBars = RebarDesignParams::BarsPassing;
    beam.params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    return beam;
}

class DesignDriver : public test::DesignTest {};

TEST_F(DesignDriver, SmokeThreeSpans) {
    for (int32_t method : {1, 2}) {
        const DesignSummary s = design(ThreeSpans(method));
        EXPECT_EQ(s.bars, 6);
        EXPECT_EQ(s.stirrups, 3);
        CheckOutcome moment, shear;
        checkAsCommand(moment, shear);
        EXPECT_EQ(moment.message, 0) << method << " " << moment.span << " " << moment.station;
        EXPECT_EQ(shear.message, 0) << method << " " << shear.span << " " << shear.station;
        for (const RebarRecord& r : test::StoredBars()) {
            std::string text;
            for (char16_t c : r.drawingCodes) {
                if (c == 0)
                    break;
                text += static_cast<char>(c);
            }
            std::printf("g%d s%d n%d shape%d D %.2f %.2f %.2f '%s'\n", r.designGroup, r.designSpan,
                        r.barCount, r.shape, r.dimensions[0], r.dimensions[1], r.dimensions[2],
                        text.c_str());
        }
        std::printf("iter %d passes %d\n", s.countIterations, s.shearPasses);
        for (int k : {1, 2, 80, 81}) {
            const StationCheck& c =
                StoredStationChecks()[static_cast<std::size_t>(StationCheckIndex(3, k) - 1)];
            std::printf("3/%d M %g %g R %g %g\n", k, c.momentMin, c.momentMax, c.resistingHogging,
                        c.resistingSagging);
        }
        for (const RebarRecord& r : test::StoredBars()) {
            if (r.designSpan != 3)
                continue;
            for (int i = 0; i < r.pointCount; ++i)
                std::printf("  p%d y %.3f z %.3f s %.3f u %.3f c %d\n", i, r.placedY[i],
                            r.placedZ[i], r.developedLength[i], r.effectiveness[i],
                            r.placedSegmentCodes[i]);
        }
    }
}

} // namespace
} // namespace ruv
