// The tool on a job that others use at the same time: readers never shut each other out, a
// save never goes over a job that a running program holds, and every file it cannot open or
// write is told with the cause in words.
#include "TestPaths.h"
#include "platform/posix/DocumentLock.h"
#include "platform/posix/Files.h"
#include "tests/support/OtherAccount.h"
#include "tests/tools/AnalyseToolFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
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
    // The tool's save of source onto job run by the colleague's account (in the project
    // group), with its temporary folder in a shared tmp; its status, and what it said in said.
    int colleaguesSave(const std::string& job, const std::string& source, std::string& said) {
        const std::string temp = folder.path("tmp");
        fs::create_directory(temp);
        ::chmod(temp.c_str(), 01777);
        const std::string err = folder.path("colleague.err");
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open("/dev/null", O_WRONLY);
            const int to = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || to < 0 || ::dup2(out, 1) < 0 || ::dup2(to, 2) < 0 ||
                !test::BecomeAccount(test::Colleague, test::Project)) {
                ::_exit(98);
            }
            ::setenv("TMPDIR", temp.c_str(), 1);
            ::execl(RUV_ANALYSE_TOOL, RUV_ANALYSE_TOOL, "--save", job.c_str(), source.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const int status = finish(child);
        said = ScratchFolder::get(err);
        return status;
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

// A colleague's program holds the job with a lock that others cannot read (made 0600 under a
// umask of 077 before locks were made readable): alive or killed, another account's save is
// refused with status 1, naming the account, the lock file and, in a folder with the sticky
// bit, who may remove it; the job stays byte for byte.
TEST_F(SharedJob, AJobHeldByALockOthersCannotReadIsNeverWritten) {
    if (!test::OtherAccountsCanReach(folder.dir())) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string job = writeDocument(ShiftedGuardedJob(), "Trave.ruv");
    const std::string source = writeDocument(PatternJob(), "source.ruv");
    ::chmod(job.c_str(), 0666);
    ::chmod(source.c_str(), 0644);
    const std::string before = ScratchFolder::get(job);
    const std::string lockFile = posix::LockFileName(job);
    const std::string refused = "ruv_analyse: impossibile scrivere " + job +
                                ": il file \u00e8 bloccato dall'utente nobody: il suo file di "
                                "blocco " +
                                lockFile + " non si pu\u00f2 leggere";
    for (const mode_t folderMode : {mode_t{0777}, mode_t{01777}}) {
        ::chmod(folder.dir().c_str(), folderMode);
        test::OtherAccountsLock theirs(job, test::Nobody, 0600);
        ASSERT_TRUE(theirs.ok());
        for (const bool alive : {true, false}) {
            if (!alive) {
                theirs.kill();
            }
            const std::string what =
                (alive ? "alive, folder " : "dead, folder ") + std::to_string(folderMode);
            std::string said;
            EXPECT_EQ(colleaguesSave(job, source, said), Failed) << what;
            EXPECT_EQ(said.rfind(refused, 0), 0u) << what << "\n" << said;
            EXPECT_EQ(said.find("(pu\u00f2 eliminarlo solo nobody o root, proprietario della "
                                "cartella)") != std::string::npos,
                      folderMode == 01777)
                << what << "\n"
                << said;
            EXPECT_EQ(ScratchFolder::get(job), before) << what;
            EXPECT_TRUE(fs::exists(lockFile)) << what;
        }
        fs::remove(lockFile);
    }
    ::chmod(folder.dir().c_str(), 0700);
}

// Two accounts on one job, in a folder with the sticky bit (1777) and in a project group's
// folder (2775), under each umask engineers have (022, 027, 077), and with each lock the other
// account may plant: the colleague's save never goes over a job the other holds, a dead
// holder's lock is taken over where the folder allows it, and every refusal names the account
// and the lock file.
TEST_F(SharedJob, TwoAccountsInSharedFoldersNeverWriteOverEachOther) {
    if (!test::OtherAccountsCanReach(folder.dir())) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string job = writeDocument(ShiftedGuardedJob(), "Trave.ruv");
    const std::string source = writeDocument(PatternJob(), "source.ruv");
    ::chmod(source.c_str(), 0644);
    const std::string before = ScratchFolder::get(job);
    const std::string lockFile = posix::LockFileName(job);
    const std::string refused = "impossibile scrivere " + job + ": ";
    const std::string removers = " (pu\u00f2 eliminarlo solo nobody o root, proprietario della "
                                 "cartella)";
    // What the colleague's save must do: Done (the job then replaced) or Failed, saying all of
    // the words.
    int cases = 0;
    const auto expect = [&](const std::string& what, int status,
                            const std::vector<std::string>& words) {
        ++cases;
        std::string said;
        EXPECT_EQ(colleaguesSave(job, source, said), status) << what << "\n" << said;
        for (const std::string& word : words) {
            EXPECT_NE(said.find(word), std::string::npos) << what << ": " << word << "\n" << said;
        }
        EXPECT_EQ(ScratchFolder::get(job) == before, status == Failed) << what;
        if (status == Done) {
            EXPECT_FALSE(fs::exists(lockFile)) << what;
        }
        fs::remove_all(lockFile);
        ScratchFolder::put(job, before);
    };
    struct Folder {
        const char* kind;
        mode_t mode;
        gid_t group;
        bool mayRemove; // the colleague may remove a lock of the other account
    };
    const Folder folders[] = {{"sticky", 01777, 0, false}, {"group", 02775, test::Project, true}};
    for (const Folder& shared : folders) {
        ::chown(folder.dir().c_str(), 0, shared.group);
        ::chmod(folder.dir().c_str(), shared.mode);
        ::chown(job.c_str(), 0, shared.group);
        ::chmod(job.c_str(), 0664);
        for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
            const std::string what = std::string(shared.kind) + ", umask 0" +
                                     std::to_string(mask / 8) + std::to_string(mask % 8);
            const mode_t was = ::umask(mask);
            test::OtherAccountsLock theirs(job, test::Nobody, 0, test::Project);
            ::umask(was);
            ASSERT_TRUE(theirs.ok()) << what;
            struct stat st {};
            EXPECT_EQ(::stat(lockFile.c_str(), &st) == 0 ? st.st_mode & 0444 : 0, 0444u) << what;
            expect(what + ", alive", Failed,
                   {refused + "il file \u00e8 aperto da nobody sul computer " +
                        posix::CurrentHostName(),
                    "(file di blocco " + lockFile + ")"});
            // Killed: its lock stays, and is judged again.
            fs::remove(lockFile);
            test::OtherAccountsLock again(job, test::Nobody, 0, test::Project);
            again.kill();
            ASSERT_TRUE(fs::exists(lockFile)) << what;
            if (shared.mayRemove) {
                expect(what + ", dead", Done, {});
            } else {
                expect(what + ", dead", Failed,
                       {refused + "il file era aperto da nobody sul computer ",
                        "il suo file di blocco " + lockFile + " non pu\u00f2 essere sostituito",
                        removers});
            }
        }
        // Whatever the other account plants where the lock goes.
        const std::string outside = folder.path("outside");
        const auto aged = [&] {
            const timespec old[2] = {{std::time(nullptr) - 3600, 0},
                                     {std::time(nullptr) - 3600, 0}};
            ::utimensat(AT_FDCWD, lockFile.c_str(), old, AT_SYMLINK_NOFOLLOW);
        };
        struct Plant {
            const char* what;
            std::function<void()> make;
            bool notAFile;
            bool old;
        };
        const Plant plants[] = {
            {"fifo", [&] { ::mkfifo(lockFile.c_str(), 0644); }, true, false},
            {"device", [&] { ::mknod(lockFile.c_str(), S_IFCHR | 0644, makedev(1, 3)); }, true,
             false},
            {"folder", [&] { fs::create_directory(lockFile); }, true, false},
            {"link", [&] { fs::create_symlink(outside, lockFile); }, true, false},
            {"dangling link", [&] { fs::create_symlink(folder.path("nowhere"), lockFile); }, true,
             false},
            {"garbage, new", [&] { ScratchFolder::put(lockFile, "\x01\x02garbage"); }, false,
             false},
            {"garbage, old", [&] { ScratchFolder::put(lockFile, "\x01\x02garbage"); }, false, true},
            {"huge, old",
             [&] {
                 ScratchFolder::put(lockFile, "");
                 ::truncate(lockFile.c_str(), off_t{1} << 32);
             },
             false, true},
        };
        for (const Plant& plant : plants) {
            ScratchFolder::put(outside, "untouched");
            plant.make();
            ::lchown(lockFile.c_str(), test::Nobody, test::Project);
            if (plant.old) {
                aged();
            }
            const std::string what = std::string(shared.kind) + ", " + plant.what;
            if (plant.notAFile) {
                expect(what, Failed,
                       {refused + "il file di blocco " + lockFile +
                        " (dell'utente nobody) non \u00e8 un file"});
            } else if (!plant.old) {
                expect(what, Failed,
                       {refused + "il file \u00e8 aperto da un programma dell'utente nobody"});
            } else if (shared.mayRemove) {
                expect(what, Done, {});
            } else {
                expect(
                    what, Failed,
                    {refused + "il file era aperto da un programma dell'utente nobody", removers});
            }
            EXPECT_EQ(ScratchFolder::get(outside), "untouched") << what;
            EXPECT_FALSE(fs::exists(folder.path("nowhere"))) << what;
        }
    }
    EXPECT_EQ(cases, 2 * (3 * 2 + 8));
    ::chmod(folder.dir().c_str(), 0700);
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
        {"--report /dev/full " + job,
         "ruv_analyse: impossibile scrivere /dev/full: il nome non \u00e8 quello di un file\n"},
        {"--save " + planted + " " + job,
         "impossibile scrivere " + planted + ": il file di blocco " + posix::LockFileName(planted) +
             " (dell'utente " + posix::CurrentUserName() + ") non \u00e8 un file"},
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
