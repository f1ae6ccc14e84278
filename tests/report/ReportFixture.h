// A report file made the data side's ReportFile, with the real report writers installed, and
// its bytes read back as lines.
#pragma once

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "report/ReportWriters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruv::test {

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
        InstallReportWriters(&FrontReportWriters());
        name = folder.path("report.txt");
        CreateFileHandle(handle, name.c_str(), file::CreateAlways, file::AccessReadWrite);
        ASSERT_NE(handle, 0);
        Interface().ReportFile = handle;
    }
    void TearDown() override {
        Interface().ReportFile = 0;
        if (handle != 0) {
            CloseFile(handle, name.c_str(), 0);
        }
        InstallReportWriters(nullptr);
    }

    std::string bytes() const { return ScratchFolder::get(name); }

    // The report's lines without their CR LF; a last line without one is kept as it is.
    std::vector<std::string> lines() const {
        const std::string all = bytes();
        std::vector<std::string> out;
        std::size_t from = 0;
        while (from < all.size()) {
            const std::size_t end = all.find("\r\n", from);
            out.push_back(all.substr(from, end == std::string::npos ? end : end - from));
            if (end == std::string::npos) {
                break;
            }
            from = end + 2;
        }
        return out;
    }

    ScriptedDialogs dialogs;
    ScratchFolder folder;
    std::string name;
    int32_t handle = 0;
};

} // namespace ruv::test
