// What a finding of bars that do not fit says: where a station needs more bars than one layer
// of its face holds, that station with the two numbers.
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarDesignParams.h"
#include "rcdesign/BarPlacement.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/StationNeed.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::UniformDesignBeam;

class LayerFindings : public test::DesignTest {};

// 0.25 m wide under 60 + 40 kN/m on two 8 m spans: the bars the moments ask for do not fit one
// layer of either face. Each face's finding names a failing station whose need exceeds one
// layer, with that need against what one layer holds.
TEST_F(LayerFindings, AStationNeedingMoreThanOneLayerIsNamedWithItsNeedAndTheLayer) {
    for (double diameter : {0.012, 0.016, 0.020}) {
        SCOPED_TRACE(diameter);
        fresh();
        test::DesignBeam b = UniformDesignBeam({8.0, 8.0}, 2, 60e3, 40e3);
        b.job.width = 0.25;
        b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = diameter;
        const DesignSummary s = design(b);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(s.success);
        const StationChecks checks = StoredStationChecks();
        for (int32_t f : {face::Top, face::Bottom}) {
            const int32_t text = DoNotFitText(f);
            const auto held =
                std::find_if(s.findings.begin(), s.findings.end(), [&](const DesignFinding& x) {
                    if (x.message != text || x.needed <= 0) {
                        return false;
                    }
                    const StationCheck& c =
                        checks[static_cast<std::size_t>(StationCheckIndex(x.span, x.station) - 1)];
                    return x.needed == BarsStationNeeds(c, x.span, x.station, f, x.diameter) &&
                           x.fits == OneLayerHolds(x.span, x.station, f, x.diameter);
                });
            ASSERT_NE(held, s.findings.end()) << "face " << f;
            EXPECT_GT(held->needed, held->fits);
            EXPECT_EQ(held->diameter, diameter);
            // 0.19 m between the covers: 5.9 pitches of 12 mm bars, 5.3 of 16, 4.8 of 20.
            EXPECT_EQ(held->fits, diameter < 0.019 ? 6 : 5);
        }
        // No finding of a face says fewer bars are needed than one layer holds.
        for (const DesignFinding& x : s.findings) {
            if (x.message == DoNotFitText(face::Top) || x.message == DoNotFitText(face::Bottom)) {
                EXPECT_GT(x.needed, x.fits);
            }
        }
    }
}

// Two 5 m spans of 12 mm bars: the bottom bars at the left end cannot take what the end asks
// for where the passing bars of the two spans lap over support 2. The finding names that
// place and the record beside them there, as the message shows it.
TEST_F(LayerFindings, ALayerFullByAnotherRecordNamesThatRecord) {
    test::DesignBeam b = UniformDesignBeam({5.0, 5.0}, 2, 10e3, 15e3);
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    b.params.hairpins = RebarDesignParams::HairpinStraight;
    b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = 0.012;
    const DesignSummary s = designAsLaid(b);
    ASSERT_FALSE(HasFatalFailure());
    const auto bottom =
        std::find_if(s.findings.begin(), s.findings.end(), [](const DesignFinding& f) {
            return f.message == finding::BottomBarsDoNotFit;
        });
    ASSERT_NE(bottom, s.findings.end());
    const std::vector<RebarRecord> bars = test::StoredBars();
    ASSERT_GE(bottom->beside, 1);
    ASSERT_LE(bottom->beside, static_cast<int32_t>(bars.size()));
    const RebarRecord& other = bars[static_cast<std::size_t>(bottom->beside - 1)];
    EXPECT_EQ(other.designGroup, 10);
    EXPECT_EQ(other.designSpan, 2);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_NE(dialogs.errorReports[0].content.find(
                  "lo strato ne contiene " + std::to_string(bottom->fits) +
                  "; accanto all'armatura " + std::to_string(bottom->beside)),
              std::string::npos)
        << dialogs.errorReports[0].content;
}

// A short span with interrupted top bars and long bent hairpins: each hairpin starts with one
// bar and lies alone at its end of the beam, where the stirrup's corners need two. The layer
// holds them: the hairpins get their two and the design succeeds, the two alike.
TEST_F(LayerFindings, ARecordAloneOnItsFaceGetsItsTwoCornerBarsWhereTheLayerHoldsThem) {
    test::DesignBeam b = UniformDesignBeam({1.65}, 2, 14e3, 22.5e3);
    b.sections = {test::Rectangle(0.3, 0.35)};
    b.supportWidths = {0.24, 0.33};
    b.barCover = 0.044;
    b.params.topBars = RebarDesignParams::BarsInterrupted;
    b.params.hairpins = RebarDesignParams::HairpinLongBent;
    b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter = 0.016;
    const DesignSummary s = design(b);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(s.success);
    EXPECT_TRUE(s.findings.empty());
    std::vector<int32_t> hairpins;
    for (const RebarRecord& r : test::StoredBars()) {
        if (r.designGroup == 4) {
            hairpins.push_back(r.barCount);
        }
    }
    EXPECT_EQ(hairpins, (std::vector<int32_t>{2, 2}));
}

} // namespace
} // namespace ruv
