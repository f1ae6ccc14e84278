// A beam that is its own mirror image gets a design that is too: where the bars of two spans
// meet over a support in a layer that cannot hold them all, or both beam ends ask for more
// bottom bars than that layer leaves, neither side is served before the other.
#include "tests/rcdesign/DesignFixture.h"

#include "core/records/RebarRecord.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace ruv {
namespace {

using test::DesignBeam;

// Bar counts by design group and span (or support).
std::map<std::pair<int32_t, int32_t>, int32_t> CountsOf(const std::vector<RebarRecord>& bars) {
    std::map<std::pair<int32_t, int32_t>, int32_t> counts;
    for (const RebarRecord& r : bars) {
        counts[{r.designGroup, r.designSpan}] = r.barCount;
    }
    return counts;
}

std::string Listed(const std::vector<RebarRecord>& bars) {
    std::ostringstream out;
    for (const RebarRecord& r : bars) {
        out << "group " << r.designGroup << " at " << r.designSpan << ": " << r.barCount << "; ";
    }
    return out.str();
}

class DesignSymmetry : public test::DesignTest {};

TEST_F(DesignSymmetry, EqualSpansUnderEqualLoadsGetMirroredBars) {
    for (int32_t spans : {2, 3}) {
        for (int32_t method : {1, 2}) {
            for (bool hairpins : {false, true}) {
                for (double diameter : {0.016, 0.02}) {
                    // Passing top and bottom bars, or interrupted top bars with straight hairpins.
                    DesignBeam b = test::UniformDesignBeam(std::vector<double>(spans, 5.0), method,
                                                           10e3, 15e3);
                    if (hairpins) {
                        b.params.topBars = RebarDesignParams::BarsInterrupted;
                        b.params.hairpins = RebarDesignParams::HairpinStraight;
                    }
                    b.params.topDiameter = b.params.bottomDiameter = b.params.hairpinDiameter =
                        diameter;
                    SCOPED_TRACE(std::to_string(spans) + " spans, method " +
                                 std::to_string(method) + (hairpins ? ", hairpins, " : ", ") +
                                 std::to_string(diameter));
                    fresh();
                    design(b);
                    ASSERT_FALSE(HasFatalFailure());
                    const std::vector<RebarRecord> bars = test::StoredBars();
                    ASSERT_FALSE(bars.empty());
                    const auto counts = CountsOf(bars);
                    for (const auto& [at, count] : counts) {
                        const auto [group, place] = at;
                        const bool support = group >= 3 && group <= 6;
                        const int32_t mirror = (support ? spans + 2 : spans + 1) - place;
                        const auto other = counts.find({group, mirror});
                        ASSERT_NE(other, counts.end()) << Listed(bars);
                        EXPECT_EQ(count, other->second) << Listed(bars);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace ruv
