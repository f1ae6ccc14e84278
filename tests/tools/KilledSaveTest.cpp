// The analysis tool killed (SIGKILL) at moments spread over its whole run while it saves over
// a document: the document is always the old file or the new one, whole, and the next run
// leaves nothing of the killed ones, beside the document or in the temporary folder.
#include "TestPaths.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ruv::test {
namespace {

namespace fs = std::filesystem;

class KilledSave : public AnalyseTool {
protected:
    // Starts the tool saving document into saved, with TMPDIR set to temp, output discarded.
    pid_t start(const std::string& document, const std::string& saved, const std::string& temp) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::setenv("TMPDIR", temp.c_str(), 1);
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

} // namespace
} // namespace ruv::test
