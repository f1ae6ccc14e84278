// The POSIX file layer and the private temporary folder: dispositions, locks (within the
// process and across processes; shared to read, exclusive to write), descriptor hygiene, name
// conversion, modes and uniqueness.
#include "platform/posix/Files.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ruv::posix {
namespace {

namespace fs = std::filesystem;

// A fresh folder under $TMPDIR for each test, removed afterwards.
class PosixFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return scratch_.path(name); }
    static void put(const std::string& file, const std::string& bytes) {
        test::ScratchFolder::put(file, bytes);
    }
    static std::string get(const std::string& file) { return test::ScratchFolder::get(file); }

    test::ScratchFolder scratch_;
};

TEST_F(PosixFiles, DispositionsCreateKeepOrTruncateAsTheirCodeSays) {
    struct Case {
        int32_t disposition;
        bool exists;
        bool opens;
        const char* contentAfter; // nullptr: the file must not exist afterwards
    };
    const Case cases[] = {
        {1, false, true, ""},       {1, true, false, "abc"}, // create new
        {2, false, true, ""},       {2, true, true, ""},     // create always
        {3, false, false, nullptr}, {3, true, true, "abc"},  // open existing
        {4, false, true, ""},       {4, true, true, "abc"},  // open always
        {5, false, false, nullptr}, {5, true, true, ""},     // truncate existing
        {0, true, false, "abc"},    {6, true, false, "abc"}, // not a disposition
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = path(std::string("d").append(std::to_string(n++)));
        if (c.exists) {
            put(file, "abc");
        }
        const int32_t fd = OpenPath(file, c.disposition, 3);
        EXPECT_EQ(fd != 0, c.opens) << c.disposition << " exists " << c.exists;
        if (fd != 0) {
            EXPECT_TRUE(CloseDescriptor(fd));
        }
        if (c.contentAfter == nullptr) {
            EXPECT_FALSE(fs::exists(file)) << c.disposition;
        } else {
            EXPECT_EQ(get(file), c.contentAfter) << c.disposition << " exists " << c.exists;
        }
    }
}

// A writer keeps every other open out; readers share the file with readers only, in this
// process and in others.
TEST_F(PosixFiles, AHeldFileIsRefusedToWritersAndNeverTruncatedUntilClosed) {
    const std::string file = path("held");
    put(file, "keep me");
    for (const int32_t heldAccess : {1, 3}) {
        const int32_t held = OpenPath(file, 3, heldAccess);
        ASSERT_GT(held, 0);
        for (int32_t disposition : {2, 3, 4, 5}) {
            for (int32_t access : {1, 2, 3}) {
                // A truncation without write access is refused whatever holds the file.
                const bool truncatesToRead = access == 1 && (disposition == 2 || disposition == 5);
                const bool shared = heldAccess == 1 && access == 1 && !truncatesToRead;
                const int32_t fd = OpenPath(file, disposition, access);
                EXPECT_EQ(fd != 0, shared) << heldAccess << ": " << disposition << "/" << access;
                if (fd != 0) {
                    CloseDescriptor(fd);
                } else if (!truncatesToRead) {
                    EXPECT_EQ(errno, EWOULDBLOCK);
                }
            }
        }
        EXPECT_EQ(get(file), "keep me");

        // Another process is told the same.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int32_t reader = OpenPath(file, 3, 1);
            const int32_t writer = OpenPath(file, 3, 3);
            ::_exit((reader != 0) == (heldAccess == 1) && writer == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << heldAccess;

        EXPECT_TRUE(CloseDescriptor(held));
        const int32_t again = OpenPath(file, 3, 3);
        EXPECT_GT(again, 0);
        EXPECT_TRUE(CloseDescriptor(again));
    }
}

TEST_F(PosixFiles, DescriptorsAreCloseOnExecBlockingAndClearOfTheStandardOnes) {
    // With stdin closed the system would hand out descriptor 0, which means "no file".
    const int savedStdin = ::dup(STDIN_FILENO);
    ASSERT_GE(savedStdin, 0);
    ::close(STDIN_FILENO);
    const int32_t fd = OpenPath(path("f"), 4, 3);
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);

    ASSERT_GT(fd, STDERR_FILENO);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(CloseDescriptor(fd));
}

TEST_F(PosixFiles, OnlyRegularFilesOpen) {
    const std::string folder = path("folder");
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (int32_t access : {1, 3}) {
        EXPECT_EQ(OpenPath(folder, 3, access), 0);
        EXPECT_EQ(OpenPath(fifo, 3, access), 0); // refused without waiting for a peer
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(OpenPath("", 4, 3), 0);
}

TEST_F(PosixFiles, NamesAreWindows1252OnTheWayInAndUtf8OnDisk) {
    const std::string name = path("perch\xE8-\x80.dat"); // e grave, euro sign
    const int32_t fd = OpenFile(name, 1, 3);
    ASSERT_GT(fd, 0);
    EXPECT_TRUE(CloseDescriptor(fd));
    const std::string onDisk = path("perch\xC3\xA8-\xE2\x82\xAC.dat");
    EXPECT_TRUE(fs::exists(onDisk));
    EXPECT_TRUE(RemoveFile(name));
    EXPECT_FALSE(fs::exists(onDisk));
    EXPECT_FALSE(RemoveFile(name));
}

TEST_F(PosixFiles, AccessCodesLimitTheTransfers) {
    const std::string file = path("a");
    put(file, "abcdef");
    char byte = 0;
    const int32_t reader = OpenPath(file, 3, 1);
    ASSERT_GT(reader, 0);
    EXPECT_FALSE(WriteFully(reader, "x", 1));
    EXPECT_EQ(ReadFully(reader, &byte, 1), 1);
    EXPECT_TRUE(CloseDescriptor(reader));

    const int32_t writer = OpenPath(file, 3, 2);
    ASSERT_GT(writer, 0);
    EXPECT_EQ(ReadFully(writer, &byte, 1), -1);
    EXPECT_TRUE(WriteFully(writer, "x", 1));
    EXPECT_TRUE(CloseDescriptor(writer));

    // Truncating dispositions need write access and leave the file alone without it.
    for (int32_t access : {0, 1, 7}) {
        EXPECT_EQ(OpenPath(file, 2, access), 0);
        EXPECT_EQ(OpenPath(file, 5, access), 0);
    }
    EXPECT_EQ(get(file), "xbcdef");
    const int32_t none = OpenPath(file, 3, 0); // no data access asked: still opens
    EXPECT_GT(none, 0);
    EXPECT_TRUE(CloseDescriptor(none));
}

TEST_F(PosixFiles, TransfersMoveEveryByteAndReportTheEnd) {
    std::string data(3'000'007, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 131 + i / 251);
    }
    const std::string file = path("big");
    const int32_t fd = OpenPath(file, 1, 3);
    ASSERT_GT(fd, 0);
    ASSERT_TRUE(WriteFully(fd, data.data(), data.size()));
    EXPECT_EQ(FileLength(fd), static_cast<int64_t>(data.size()));
    EXPECT_EQ(SeekTo(fd, 0), 0);
    std::string back(data.size() + 10, '\0');
    EXPECT_EQ(ReadFully(fd, back.data(), back.size()), static_cast<int64_t>(data.size()));
    back.resize(data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(ReadFully(fd, back.data(), 4), 0);
    EXPECT_EQ(SeekBy(fd, -7), static_cast<int64_t>(data.size()) - 7);
    EXPECT_EQ(SeekBy(fd, 0), static_cast<int64_t>(data.size()) - 7);
    EXPECT_EQ(SeekTo(fd, -1), -1);
    EXPECT_TRUE(TruncateAt(fd, 5));
    EXPECT_EQ(FileLength(fd), 5);
    EXPECT_EQ(SeekBy(fd, 0), static_cast<int64_t>(data.size()) - 7); // the offset stays
    EXPECT_TRUE(CloseDescriptor(fd));
    EXPECT_EQ(get(file), data.substr(0, 5));
}

TEST_F(PosixFiles, NoDescriptorAndClosedOnesFail) {
    char byte = 0;
    for (int32_t bad : {0, -1}) {
        EXPECT_EQ(ReadFully(bad, &byte, 0), -1);
        EXPECT_FALSE(WriteFully(bad, &byte, 0));
        EXPECT_EQ(SeekTo(bad, 0), -1);
        EXPECT_EQ(SeekBy(bad, 0), -1);
        EXPECT_FALSE(TruncateAt(bad, 0));
        EXPECT_EQ(FileLength(bad), -1);
        EXPECT_FALSE(CloseDescriptor(bad));
    }
    const int32_t fd = OpenPath(path("c"), 1, 3);
    ASSERT_GT(fd, 0);
    EXPECT_TRUE(CloseDescriptor(fd));
    EXPECT_EQ(ReadFully(fd, &byte, 0), -1); // a zero count still checks the descriptor
    EXPECT_FALSE(WriteFully(fd, &byte, 0));
    EXPECT_FALSE(CloseDescriptor(fd));
}

TEST_F(PosixFiles, AWriteCutShortIsAFailure) {
    const int32_t fd = OpenPath(path("limited"), 1, 3);
    ASSERT_GT(fd, 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string data(300, 'z');
    const bool written = WriteFully(fd, data.data(), data.size()); // the system takes 100
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(FileLength(fd), 100);
    EXPECT_TRUE(CloseDescriptor(fd));
}

// --- private temporary folder ---

TEST(TempFolder, IsPrivateUnderTmpdirAndMadeOnce) {
    ASSERT_TRUE(MakeTempFolder());
    const std::string folder = TempFolderPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(TempFolderParent(std::getenv("TMPDIR"))));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(MakeTempFolder());
    EXPECT_EQ(TempFolderPath(), folder);
}

TEST(TempFolder, FilesAreNewPrivateAndNamedPrefixHexSuffix) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) { // many within the same millisecond
        const std::string file = CreateTempFile("~$", ".TMP");
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(names.insert(file).second) << file;
        const fs::path p(file);
        EXPECT_EQ(p.parent_path(), fs::path(TempFolderPath()));
        const std::string name = p.filename().string();
        ASSERT_EQ(name.size(), 12u) << name;
        EXPECT_EQ(name.substr(0, 2), "~$");
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 2), 8u) << name;
        EXPECT_EQ(name.substr(8), ".TMP");
        struct stat st {};
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_size, 0);
    }
    EXPECT_TRUE(CreateTempFile("a/b", ".TMP").empty());
    EXPECT_TRUE(CreateTempFile("~$", "/x").empty());
    for (const std::string& file : names) {
        fs::remove(file);
    }
}

TEST(TempFolder, NamesInUseAreSteppedOverAndLinksNeverFollowed) {
    const std::string folder = TempFolderPath();
    ASSERT_FALSE(folder.empty());
    const std::string victim = folder + "/victim";
    std::ofstream(victim) << "untouched";
    // Plant links under every name the next few seconds of the clock would give.
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long now = static_cast<unsigned long>(ts.tv_sec) * 1000UL +
                              static_cast<unsigned long>(ts.tv_nsec / 1000000);
    std::set<std::string> planted;
    for (unsigned long c = now; c < now + 3000; ++c) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%06lX", c & 0xFFFFFFUL);
        const std::string link = folder + "/~$" + digits + ".TMP";
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
        planted.insert(link);
    }
    const std::string file = CreateTempFile("~$", ".TMP");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(planted.count(file), 0u) << file;
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
    for (const std::string& link : planted) {
        ::unlink(link.c_str());
    }
    fs::remove(file);
    fs::remove(victim);
}

TEST(TempFolder, RemovalTakesTheContentAndALaterUseMakesANewFolder) {
    const std::string first = TempFolderPath();
    ASSERT_FALSE(first.empty());
    const std::string file = CreateTempFile("~$", ".EMF");
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(::mkdir((first + "/sub").c_str(), 0700), 0);
    std::ofstream(first + "/sub/x") << "x";
    RemoveTempFolder();
    EXPECT_FALSE(fs::exists(first));
    const std::string second = TempFolderPath();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_TRUE(fs::is_directory(second));
    RemoveTempFolder();
}

// A cleaner of old temporary files removes the folder while the program runs: the next file
// gets a new private folder; a name planted where the folder was is left alone.
TEST(TempFolder, AFolderRemovedWhileRunningIsMadeAgain) {
    const std::string first = TempFolderPath();
    ASSERT_FALSE(first.empty());
    fs::remove_all(first);
    const std::string file = CreateTempFile("~$", ".TMP");
    ASSERT_FALSE(file.empty());
    const std::string second = TempFolderPath();
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(second));
    struct stat st {};
    ASSERT_EQ(::lstat(second.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    fs::remove_all(second);
    ASSERT_EQ(::mkdir(second.c_str(), 0755), 0); // someone else's folder under the old name
    const std::string third = TempFolderPath();
    ASSERT_FALSE(third.empty());
    EXPECT_NE(third, second);
    RemoveTempFolder();
    EXPECT_TRUE(fs::is_directory(second));
    fs::remove_all(second);
}

// The line a forked child wrote into the pipe; both ends are closed here.
std::string lineFromChild(int pipeEnds[2]) {
    ::close(pipeEnds[1]);
    std::string line;
    char c;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(pipeEnds[0]);
    return line;
}

TEST(TempFolder, EachProcessRemovesOnlyItsOwnFolderAtExit) {
    const std::string mine = TempFolderPath();
    ASSERT_FALSE(mine.empty());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string theirs = TempFolderPath() + "\n";
        const bool made = theirs.size() > 1 && !CreateTempFile("~$", ".TMP").empty();
        const bool sent = ::write(pipeEnds[1], theirs.data(), theirs.size()) ==
                          static_cast<ssize_t>(theirs.size());
        ::close(pipeEnds[1]);
        std::exit(made && sent ? 0 : 1); // runs the exit hooks
    }
    const std::string theirs = lineFromChild(pipeEnds);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(theirs.empty());
    EXPECT_FALSE(fs::exists(theirs));
    EXPECT_TRUE(fs::is_directory(mine));
}

// This process's temporary folder under a parent of its own for one test, so that the
// start-up sweeps of programs that other tests run at the same time cannot reach what the
// test plants; the folder and TMPDIR are as before afterwards.
class PrivateTempParent {
public:
    PrivateTempParent() { RemoveTempFolder(); }
    ~PrivateTempParent() { RemoveTempFolder(); }
    PrivateTempParent(const PrivateTempParent&) = delete;
    PrivateTempParent& operator=(const PrivateTempParent&) = delete;

    const std::string& dir() const { return scratch_.dir(); }

private:
    test::ScratchFolder scratch_;
    test::ScopedVariable tmpdir_{"TMPDIR", scratch_.dir()};
};

// A run that died (here a child ending without its exit hooks) leaves its folder; the next
// run removes it, and nothing that is not plainly a dead run's own.
TEST(TempFolder, FoldersOfDeadRunsGoAndNothingElse) {
    const PrivateTempParent scope;
    const std::string mine = TempFolderPath();
    ASSERT_FALSE(mine.empty());
    const std::string parent = fs::path(mine).parent_path().string();
    ASSERT_EQ(parent, scope.dir());
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveTempFolder(); // forget the parent's folder, make one of its own
        const std::string theirs = TempFolderPath() + "\n";
        [[maybe_unused]] const ssize_t sent = ::write(pipeEnds[1], theirs.data(), theirs.size());
        ::_exit(0); // killed, as it were: no exit hooks
    }
    const std::string dead = lineFromChild(pipeEnds);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(fs::is_directory(dead)) << dead;
    std::ofstream(dead + "/~$000001.TMP") << "left over";

    // Look-alikes that must stay: no owner mark, a mark naming this live run, a mark of the
    // dead run on a folder of another mode, and a link to the dead run's folder.
    const std::string ownerOfDead = dead + "/owner";
    const std::string unmarked = parent + "/ruv-zzzzz1";
    const std::string live = parent + "/ruv-zzzzz2";
    const std::string open = parent + "/ruv-zzzzz3";
    const std::string link = parent + "/ruv-zzzzz4";
    for (const std::string& folder : {unmarked, live, open}) {
        fs::remove_all(folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    }
    fs::copy_file(mine + "/owner", live + "/owner");
    fs::copy_file(ownerOfDead, open + "/owner");
    ::chmod(open.c_str(), 0755);
    fs::remove(link);
    fs::create_directory_symlink(dead, link);

    // Killed before its mark was written: the name alone says whose it was.
    const std::string unmarkedDead = parent + "/ruv-" + std::to_string(child) + "-1-zzzzz9";
    fs::remove_all(unmarkedDead);
    ASSERT_EQ(::mkdir(unmarkedDead.c_str(), 0700), 0);

    EXPECT_EQ(RemoveDeadRunsTempFolders(parent), 2);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(unmarkedDead));
    EXPECT_TRUE(fs::is_directory(mine));
    EXPECT_TRUE(fs::is_directory(unmarked));
    EXPECT_TRUE(fs::is_directory(live));
    EXPECT_TRUE(fs::is_directory(open));
    EXPECT_TRUE(fs::is_symlink(link));
    for (const std::string& folder : {unmarked, live, open, link}) {
        fs::remove_all(folder);
    }
}

TEST(TempFolder, ParentIsTmpdirOnlyWhenTheDataLayerCanNameFilesInIt) {
    const std::string longParent = "/" + std::string(230, 'a');
    const struct {
        const char* tmpdir;
        std::string parent;
    } cases[] = {
        {nullptr, "/tmp"},
        {"", "/tmp"},
        {"relative/dir", "/tmp"},
        {"/", "/tmp"},
        {"/var/tmp//", "/var/tmp"},
        {"/home/utente/perch\xC3\xA8", "/home/utente/perch\xC3\xA8"}, // Windows-1252 can spell it
        {"/home/\xE4\xB8\x80", "/tmp"},                               // it cannot
        {longParent.c_str(), "/tmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TempFolderParent(c.tmpdir), c.parent) << (c.tmpdir ? c.tmpdir : "(unset)");
    }
}

} // namespace
} // namespace ruv::posix
