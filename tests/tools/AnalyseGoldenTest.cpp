// Golden digests of the analysis tool's JSON for a set of documents: the largest job with and
// without its options, and the jobs of the integration tests. Any change of a result, down to
// its last bit, changes a digest. On a mismatch the actual output is written beside the build's
// temporary files; RUV_REWRITE_DIGESTS=1 rewrites the digest file on purpose.
#include "bench/LargestJob.h"
#include "core/records/LoadRecords.h"
#include "tests/support/BeamJob.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::AnalyseTool;
using test::BeamJob;

const std::string DigestFile = std::string(RUV_TEST_DATA_DIR) + "/AnalyseDigests.txt";

// FNV-1a, 64 bits: enough to tell outputs apart, simple enough to need no library.
std::string digestOf(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

struct GoldenJob {
    std::string name;
    BeamJob job;
    bool checks = false;
};

MemberLoadRow load(uint8_t direction, uint8_t type, uint8_t mode, double z1, double z2, double q1,
                   double q2) {
    return MemberLoadRow{1, MemberLoadRow::ReferenceRelative, direction, type, mode, z1, z2, q1,
                         q2};
}

std::vector<GoldenJob> goldenJobs() {
    std::vector<GoldenJob> jobs;
    const BeamJob largest = LargestJob();
    jobs.push_back({"largest", largest});
    jobs.push_back({"largest-checks", largest, true});
    BeamJob plain = largest;
    plain.calcMethod = 1;
    plain.guardMoments = plain.supportReduction = plain.supportSmoothing = plain.shearShift = 0;
    jobs.push_back({"largest-plain", plain});
    BeamJob users = largest;
    users.combinationKind = 2;
    jobs.push_back({"largest-users", users});

    BeamJob full;
    full.permanent = {1.0, 0.0};
    full.variable = {{0.0, 0.0}};
    full.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}};
    jobs.push_back({"two-spans-full", full});
    BeamJob pattern;
    pattern.permanent = {0.0, 0.0};
    pattern.variable = {{0.0, 1.0}};
    pattern.loads = {{2, 1, 8000.0}};
    jobs.push_back({"pattern", pattern});
    BeamJob shifted;
    shifted.calcMethod = 2;
    shifted.shearShift = 1;
    shifted.guardMoments = 1;
    shifted.permanent = {1.0, 0.0};
    shifted.variable = {{0.0, 1.0}, {0.0, 0.0}};
    shifted.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 80000.0}, {2, 2, 5000.0}};
    jobs.push_back({"shift-guard-checks", shifted, true});
    BeamJob mixed;
    mixed.permanent = {1.0, 0.0};
    mixed.variable = {{0.0, 1.0}};
    mixed.memberLoads = {
        {1, load(MemberLoadRow::DirectionY, MemberLoadRow::TypeConcentrated, 0, 2.0, 0, 4e4, 0)},
        {2, load(MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform, MemberLoadRow::ModeFromTo,
                 1.25, 3.75, 12000.0, 12000.0)},
        {2, load(MemberLoadRow::DirectionY, MemberLoadRow::TypeLinear, MemberLoadRow::ModeFromTo,
                 1.25, 3.75, 4000.0, 16000.0)},
        {1, load(MemberLoadRow::DirectionXX, MemberLoadRow::TypeConcentrated, 0, 2.0, 0, 3e4, 0)},
    };
    mixed.memberLoads[1].row.memberCode = 2;
    mixed.settlements = {{1, 2, 0.004}};
    mixed.guardMoments = 1;
    mixed.supportReduction = 1;
    mixed.supportSmoothing = 1;
    jobs.push_back({"mixed-loads", mixed});
    BeamJob spring;
    spring.spans = {5.0};
    spring.permanent = {1.0, 0.0};
    spring.variable = {{0.0, 0.0}};
    spring.loads = {{1, 1, 10000.0}};
    spring.rotationalSprings = {3.0 * 30.0e9 * 0.3 * 0.125 / 12.0 / 5.0, 0.0};
    jobs.push_back({"spring", spring});
    return jobs;
}

std::map<std::string, std::string> storedDigests() {
    std::map<std::string, std::string> digests;
    std::istringstream lines(test::ScratchFolder::get(DigestFile));
    std::string name, digest;
    while (lines >> name >> digest) {
        digests[name] = digest;
    }
    return digests;
}

TEST_F(AnalyseTool, OutputsKeepTheirGoldenDigests) {
    const std::map<std::string, std::string> expected = storedDigests();
    const bool rewrite = std::getenv("RUV_REWRITE_DIGESTS") != nullptr;
    std::string rewritten;
    for (const GoldenJob& g : goldenJobs()) {
        SCOPED_TRACE(g.name);
        const std::string document = writeDocument(g.job, g.name + ".ruv");
        const test::ToolRun r = run((g.checks ? "--checks " : "") + document);
        EXPECT_EQ(r.status, g.checks ? 1 : 0) << r.err; // no bars: the checks fail
        ASSERT_TRUE(r.parsed);
        const std::string digest = digestOf(r.out);
        rewritten += g.name + " " + digest + "\n";
        const auto stored = expected.find(g.name);
        if (rewrite) {
            continue;
        }
        ASSERT_NE(stored, expected.end()) << "no digest stored for " << g.name;
        if (stored->second != digest) {
            const std::string actual =
                std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + g.name +
                ".actual.json";
            test::ScratchFolder::put(actual, r.out);
            ADD_FAILURE() << g.name << ": digest " << digest << ", stored " << stored->second
                          << "; output written to " << actual;
        }
    }
    if (rewrite) {
        test::ScratchFolder::put(DigestFile, rewritten);
    }
}

} // namespace
} // namespace ruv
