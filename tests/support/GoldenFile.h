// Golden text files of the tests: comparison with the stored text, a readable account of the
// first differences, and the actual text left in the build's temporary folder ($TMPDIR), never
// in the source tree. RUV_UPDATE_GOLDENS=1 rewrites the goldens instead.
//
// A golden text may name its columns: a line "@ name name ..." names the fields of the lines
// after it, each of the form "place: value value ...". A changed value is then told as
// "place name: expected X, actual Y"; other lines are shown whole.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace ruv::test {

// RUV_UPDATE_GOLDENS=1 (or the older RUV_UPDATE_GOLDEN=1).
bool GoldenUpdateAsked();

// Where the actual text of a golden goes on a mismatch: $TMPDIR/<file name>.actual.
std::string ActualFileOf(const std::string& goldenPath);

// The first `limit` differences between two texts, line by line; empty when they are equal.
std::string GoldenDifferences(const std::string& expected, const std::string& actual,
                              std::size_t limit = 20);

// Compares actual with the golden at path (or rewrites it when update is set). On a mismatch
// the actual text is written to ActualFileOf(path) and the failure tells the first differences.
::testing::AssertionResult MatchesGoldenFile(const std::string& path, const std::string& actual,
                                             bool update = GoldenUpdateAsked());

} // namespace ruv::test
