// The tool on a job that others use at the same time: readers never shut each other out, a
// save never goes over a job that a running program holds, and every file it cannot open or
// write is told with the cause in words.
#include "TestPaths.h"
#include "platform/posix/DocumentLock.h"
#include "platform/posix/Files.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

extern char** environ;

namespace ruv::test {
namespace {

namespace fs = std::filesystem;
constexpr int Done = 0, Failed = 1; // the tool's exit statuses

class SharedJob : public AnalyseTool {
protected:
    // Starts the tool with arguments, its output into files named after slot.
    pid_t start(const std::vector<std::string>& arguments, int slot) {
        std::vector<std::string> words = {RUV_ANALYSE_TOOL};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = folder.path("out" + std::to_string(slot));
        const std::string err = folder.path("err" + std::to_string(slot));
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    static int finish(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errorOf(int slot) const {
        return ScratchFolder::get(folder.path("err" + std::to_string(slot)));
    }
};

// Four readers and a writer of one job at once, round after round, while another program reads
// it too: no reader fails, and the writer replaces the job whole each time; while a program holds
// the job the writer is refused and the readers still read it.
TEST_F(SharedJob, FourReadersAndAWriterAtOnce) {
    const std::string job = writeDocument(PatternJob());
    const std::string source = writeDocument(PatternJob(), "source.ruv");
    const int alone = run("--checks " + job).status;
    ASSERT_NE(alone, Failed) << "the job itself is analysed";
    constexpr int Rounds = 40, Readers = 4;
    for (int round = 0; round < Rounds; ++round) {
        const bool held = round >= Rounds / 2;
        posix::DocumentLock program;
        posix::LockHolder holder;
        if (held) {
            ASSERT_EQ(program.Acquire(job, holder), posix::LockResult::Taken);
        }
        const std::string before = ScratchFolder::get(job);
        // A colleague's program reading the job all through the round.
        const int32_t reading = posix::OpenPath(job, 3, 1);
        ASSERT_GT(reading, 0);
        std::vector<pid_t> readers;
        for (int r = 0; r < Readers; ++r) {
            readers.push_back(start({"--checks", job}, r));
        }
        const pid_t writer = start({"--save", job, source}, Readers);
        for (int r = 0; r < Readers; ++r) {
            EXPECT_EQ(finish(readers[static_cast<std::size_t>(r)]), alone)
                << "round " << round << ", reader " << r << ": " << errorOf(r);
        }
        EXPECT_EQ(finish(writer), held ? Failed : Done)
            << "round " << round << ": " << errorOf(Readers);
        posix::CloseDescriptor(reading);
        if (held) {
            EXPECT_EQ(ScratchFolder::get(job), before) << "round " << round;
        }
    }
}

// A save onto a job that a running program holds is refused with who holds it; the job stays
// byte for byte, and it is still read as any reader reads it.
TEST_F(SharedJob, ASaveOntoAHeldJobIsRefusedWithItsHolder) {
    const std::string job = writeDocument(ShiftedGuardedJob(), "Trave.ruv");
    const std::string source = writeDocument(PatternJob(), "source.ruv");
    const std::string before = ScratchFolder::get(job);
    posix::DocumentLock program;
    posix::LockHolder holder;
    ASSERT_EQ(program.Acquire(job, holder), posix::LockResult::Taken);
    const ToolRun saved = run("--save " + job + " " + source);
    EXPECT_EQ(saved.status, Failed);
    EXPECT_NE(saved.err.find("impossibile scrivere " + job + ": il file \u00e8 aperto da " +
                             posix::CurrentUserName() + " sul computer " +
                             posix::CurrentHostName() + " (processo " + std::to_string(::getpid()) +
                             ")"),
              std::string::npos)
        << saved.err;
    EXPECT_EQ(ScratchFolder::get(job), before);
    EXPECT_EQ(run(job).status, Done);

    // Released: the save goes through, and leaves no lock behind.
    program.Release();
    EXPECT_EQ(run("--save " + job + " " + source).status, Done);
    EXPECT_NE(ScratchFolder::get(job), before);
    EXPECT_FALSE(fs::exists(posix::LockFileName(job)));
}

// Every file the tool cannot open or write is named with the reason.
TEST_F(SharedJob, FilesThatCannotBeUsedAreToldWithTheCause) {
    const std::string job = writeDocument(PatternJob());
    const std::string fifo = folder.path("fifo.ruv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string planted = writeDocument(PatternJob(), "planted.ruv");
    ASSERT_EQ(::mkfifo(posix::LockFileName(planted).c_str(), 0644), 0);
    const std::string written = writeDocument(PatternJob(), "written.ruv");
    const int32_t writer = posix::OpenPath(written, 3, 3); // a program writing it
    ASSERT_GT(writer, 0);
    struct Case {
        std::string arguments;
        std::string said;
    };
    const std::string missing = folder.path("missing.ruv");
    const Case cases[] = {
        {missing, "impossibile aprire " + missing + ": il file o la cartella non esiste"},
        {folder.dir(),
         "impossibile aprire " + folder.dir() + ": il nome \u00e8 quello di una cartella"},
        {"--units " + folder.path("missing.UdM") + " " + job,
         "impossibile aprire " + folder.path("missing.UdM") + ": il file o la cartella non esiste"},
        {written,
         "impossibile aprire " + written + ": il file \u00e8 in uso da un altro programma"},
        {"--save " + fifo + " " + job,
         "impossibile scrivere " + fifo + ": il nome non \u00e8 quello di un file"},
        {"--report /dev/full " + job, "il nome non \u00e8 quello di un file"},
        {"--save " + planted + " " + job, "impossibile scrivere " + planted +
                                              ": il file di blocco " +
                                              posix::LockFileName(planted) + " non \u00e8 un file"},
    };
    for (const Case& c : cases) {
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, Failed) << c.arguments;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.err.find("errore di sistema"), std::string::npos) << result.err;
    }
    posix::CloseDescriptor(writer);
}

} // namespace
} // namespace ruv::test
