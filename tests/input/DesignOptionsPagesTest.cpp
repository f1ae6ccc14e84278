// Checks of the stored reinforcement design options, page by page.
#include "input/DesignOptionsPages.h"

#include "core/records/RebarDesignParams.h"
#include "tests/input/JobDataFixture.h"

#include <limits>

namespace ruv {
namespace {

using DesignOptionChecks = test::JobDataFixture;

// Each case changes one aspect of the default record, stores it and checks four pages in turn.
// Page 0 covers the whole record: its expected list is in each case the bars list followed by the
// stirrups list.
TEST_F(DesignOptionChecks, EachPageChecksItsOwnValues) {
    struct Case {
        const char* what;
        void (*change)(RebarDesignParams&);
        std::vector<int32_t> page0, bars, stirrups;
    };
    const Case cases[] = {
        {"good", [](RebarDesignParams&) {}, {}, {}, {}},
        {"web diameter 0", [](RebarDesignParams& p) { p.webDiameter = 0.0; }, {14532}, {14532}, {}},
        {"two bar diameters",
         [](RebarDesignParams& p) {
             // A negative diameter and a NaN are both refused, with one finding each, hence 14532
             // twice. NaN needs its own case because a plain "<= 0" test is false for it.
             p.topDiameter = -0.01;
             p.hairpinDiameter = std::numeric_limits<double>::quiet_NaN();
         },
         {14532, 14532},
         {14532, 14532},
         {}},
        {"zones 4", [](RebarDesignParams& p) { p.stirrupZones = 4; }, {14533}, {}, {14533}},
        {"zones 0", [](RebarDesignParams& p) { p.stirrupZones = 0; }, {14533}, {}, {14533}},
        {"type 5 on every stirrup",
         [](RebarDesignParams& p) {
             // Findings are given per stirrup, not per page: three types of 5 give 14534 three
             // times, while 4 still passes below.
             p.stirrupTypes[0] = p.stirrupTypes[1] = p.stirrupTypes[2] = 5;
         },
         {14534, 14534, 14534},
         {},
         {14534, 14534, 14534}},
        {"type 4 passes", [](RebarDesignParams& p) { p.stirrupTypes[2] = 4; }, {}, {}, {}},
        {"stirrup diameter 0",
         [](RebarDesignParams& p) { p.stirrupDiameters[1] = 0.0; },
         {14535},
         {},
         {14535}},
        {"spacing 0",
         [](RebarDesignParams& p) { p.maxStirrupSpacing = 0.0; },
         {14536},
         {},
         {14536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RebarDesignParams p = test::DefaultDesignParams();
        c.change(p);
        // ControlPAM is not handed the record, so the changed copy has to be stored first. With
        // zones 4 the calls expect 14533, nothing, then 14533 again, so findings must not carry
        // over between pages.
        put(p, RebarDesignParams::Packet);
        ControlPAM(list, 0);
        EXPECT_EQ(findings(), texts(c.page0));
        ControlPAM(list, designpage::Bars);
        EXPECT_EQ(findings(), texts(c.bars));
        ControlPAM(list, designpage::Stirrups);
        EXPECT_EQ(findings(), texts(c.stirrups));
        ControlPAM(list, designpage::Minimums);
        EXPECT_EQ(findings(), texts({}));
    }
}

} // namespace
} // namespace ruv
