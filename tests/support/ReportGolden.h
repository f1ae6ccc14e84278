// Byte-exact golden files of reports, kept in the test folder's data directory. The
// environment switch RUV_UPDATE_GOLDENS=1 rewrites them; a mismatch tells the first differing
// lines and leaves the actual bytes in $TMPDIR as name.actual.
#pragma once

#include "TestPaths.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/Joined.h"

#include <gtest/gtest.h>

#include <string>

namespace ruv::test {

inline void ExpectGolden(const std::string& actual, const std::string& name) {
    EXPECT_TRUE(MatchesGoldenFile(Joined(RUV_TEST_DATA_DIR, "/", name), actual));
}

} // namespace ruv::test
