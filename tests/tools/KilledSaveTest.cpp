// The analysis tool killed (SIGKILL) at moments spread over its whole run while it saves over
// a document: the document is always the old file or the new one, whole, and the next run
// leaves nothing of the killed ones, beside the document or in the temporary folder.
#include "TestPaths.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;

class KilledSave : public AnalyseTool {
protected:
    // Starts the tool saving document into saved (also: one more option before), with TMPDIR
    // set to temp, output discarded.
    pid_t start(const std::string& document, const std::string& saved, const std::string& temp,
                const char* also = nullptr) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::setenv("TMPDIR", temp.c_str(), 1);
            if (also != nullptr) {
                ::execl(RUV_ANALYSE_TOOL, RUV_ANALYSE_TOOL, also, "--save", saved.c_str(),
                        document.c_str(), static_cast<char*>(nullptr));
            }
            ::execl(RUV_ANALYSE_TOOL, RUV_ANALYSE_TOOL, "--save", saved.c_str(), document.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child;
    }
    int finish(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
    std::vector<std::string> namesIn(const std::string& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(KilledSave, TheDocumentIsOldOrNewAndTheNextRunLeavesNothingOfTheKilledOnes) {
    const std::string document = writeDocument(PatternJob());
    const std::string temp = folder.path("tmp");
    fs::create_directories(temp);
    const std::string saved = folder.path("Trave.ruv");
    const std::string oldBytes = ScratchFolder::get(writeDocument(ShiftedGuardedJob(), "old.ruv"));
    ScratchFolder::put(saved, oldBytes);

    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(finish(start(document, saved, temp)), 0);
    const auto runTime = std::chrono::steady_clock::now() - begun;
    const std::string newBytes = ScratchFolder::get(saved);
    ASSERT_TRUE(newBytes != oldBytes);

    constexpr int Kills = 40;
    for (int i = 0; i < Kills; ++i) {
        ScratchFolder::put(saved, oldBytes);
        const pid_t child = start(document, saved, temp);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(runTime * i / Kills);
        ::kill(child, SIGKILL);
        finish(child);
        const std::string now = ScratchFolder::get(saved);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "kill " << i << ": " << now.size();
    }

    ASSERT_EQ(finish(start(document, saved, temp)), 0);
    EXPECT_EQ(ScratchFolder::get(saved), newBytes);
    for (const std::string& name : namesIn(folder.dir())) {
        EXPECT_NE(name.rfind("~$", 0), 0u) << name;
    }
    EXPECT_EQ(namesIn(temp), std::vector<std::string>{});
}

// SIGTERM, SIGINT and SIGHUP at moments spread over the whole run of a save: the tool ends
// with nothing left, neither its temporary folder nor the job's lock, and the job is the old
// file or the new one, whole.
TEST_F(KilledSave, AStopSignalLeavesNoFolderAndNoLock) {
    const std::string document = writeDocument(PatternJob());
    const std::string temp = folder.path("tmp");
    fs::create_directories(temp);
    const std::string saved = folder.path("Trave.ruv");
    const std::string oldBytes = ScratchFolder::get(writeDocument(ShiftedGuardedJob(), "old.ruv"));
    ScratchFolder::put(saved, oldBytes);
    // The checks make the run longer than its start; the shortest of three runs.
    auto runTime = std::chrono::steady_clock::duration::max();
    const int done = finish(start(document, saved, temp, "--checks"));
    ASSERT_TRUE(WIFEXITED(done) && WEXITSTATUS(done) != 1) << done;
    for (int i = 0; i < 3; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        ASSERT_EQ(finish(start(document, saved, temp, "--checks")), done);
        runTime = std::min(runTime, std::chrono::steady_clock::now() - begun);
    }
    const std::string newBytes = ScratchFolder::get(saved);

    // Stops at moments spread over the run, until enough fell while the tool ran (a stop
    // before it watches for them, or after it ended, counts for nothing but is checked too).
    constexpr int Stops = 10, Moments = 20, Attempts = 100;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int stopped = 0;
        for (int i = 0; i < Attempts && stopped < Stops; ++i) {
            ScratchFolder::put(saved, oldBytes);
            const pid_t child = start(document, saved, temp, "--checks");
            ASSERT_GT(child, 0);
            std::this_thread::sleep_for(runTime * (i % Moments + 1) / (Moments + 1));
            ::kill(child, signal);
            const int status = finish(child);
            const std::string what =
                "signal " + std::to_string(signal) + ", attempt " + std::to_string(i);
            EXPECT_TRUE(
                (WIFEXITED(status) && (WEXITSTATUS(status) == 128 + signal || status == done)) ||
                (WIFSIGNALED(status) && WTERMSIG(status) == signal))
                << what << ": " << status;
            stopped += WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal ? 1 : 0;
            EXPECT_EQ(namesIn(temp), std::vector<std::string>{}) << what;
            EXPECT_FALSE(fs::exists(folder.path(".Trave.ruv.Lock"))) << what;
            const std::string now = ScratchFolder::get(saved);
            EXPECT_TRUE(now == oldBytes || now == newBytes) << what << ": " << now.size();
            for (const std::string& name : namesIn(folder.dir())) {
                EXPECT_NE(name.rfind("~$", 0), 0u) << what << ": " << name;
            }
        }
        EXPECT_EQ(stopped, Stops) << "signal " << signal;
    }
}

} // namespace
} // namespace ruv::test
