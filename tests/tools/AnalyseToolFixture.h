// The command-line analysis run as a program on documents written by the document writer, as
// the integration tests use it.
#pragma once

#include "TestPaths.h"
#include "core/StartUp.h"
#include "tests/support/BeamJob.h"
#include "tests/support/JobDocument.h"
#include "tests/support/Joined.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/tools/JsonValue.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace ruv::test {

// Two spans with a variable load on the first alone, and the same spans by the limit states
// with the guard moments and the moment shift: jobs of the golden outputs and of the tests of
// the check moments.
inline BeamJob PatternJob() {
    BeamJob job;
    job.permanent = {0.0, 0.0};
    job.variable = {{0.0, 1.0}};
    job.loads = {{2, 1, 8000.0}};
    return job;
}

inline BeamJob ShiftedGuardedJob() {
    BeamJob job;
    job.calcMethod = 2;
    job.shearShift = 1;
    job.guardMoments = 1;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.0}, {0.0, 0.0}};
    job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 80000.0}, {2, 2, 5000.0}};
    return job;
}

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    JsonValue json;
    bool parsed = false;
};

class AnalyseTool : public ::testing::Test {
protected:
    void SetUp() override { InitProgramFrom(0, "/dev/null/Ruv/System/ruv"); }

    // Writes the job as a document, as the program saves one.
    // damage, when given, changes the store after the job was put, as a damaged file would.
    std::string writeDocument(const BeamJob& job, const std::string& file = "job.ruv",
                              const std::function<void()>& damage = {}) {
        return SaveJobDocument(folder.path(file), [&] {
            PutBeamJob(job);
            if (damage) {
                damage();
            }
        });
    }

    ToolRun run(const std::string& arguments) {
        ToolRun result;
        const std::string out = folder.path("out.json"), err = folder.path("err.txt");
        const std::string command = Joined(RUV_ANALYSE_TOOL, " ", arguments, " >", out, " 2>", err);
        const int status = std::system(command.c_str());
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ScratchFolder::get(out);
        result.err = ScratchFolder::get(err);
        result.parsed = JsonParser(result.out).parse(result.json);
        return result;
    }

    ToolRun analyse(const BeamJob& job) {
        ToolRun result = run(writeDocument(job));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.parsed) << result.out;
        EXPECT_EQ(result.err, "");
        return result;
    }

    ScriptedDialogs dialogs;
    ScratchFolder folder;
};

} // namespace ruv::test
