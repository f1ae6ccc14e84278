// Byte-exact golden files of reports, kept in the test folder's data directory. The
// environment switch RUV_UPDATE_GOLDENS=1 rewrites them; a mismatch leaves the actual bytes
// beside the golden as name.actual.
#pragma once

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ruv::test {

inline void ExpectGolden(const std::string& actual, const std::string& name) {
    const std::string path = std::string(RUV_TEST_DATA_DIR) + "/" + name;
    if (const char* update = std::getenv("RUV_UPDATE_GOLDENS"); update && *update == '1') {
        ScratchFolder::put(path, actual);
        return;
    }
    const std::string expected = ScratchFolder::get(path);
    if (actual != expected) {
        ScratchFolder::put(path + ".actual", actual);
    }
    EXPECT_TRUE(actual == expected) << name << " differs; see " << path << ".actual";
}

} // namespace ruv::test
