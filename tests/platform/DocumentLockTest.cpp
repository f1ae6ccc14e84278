// Document locks between processes: a second process is told who holds the document, the
// lock of a process that has gone is taken over, a planted link is never followed; versions
// of a file tell a change made behind the program's back.
#include "platform/posix/DocumentLock.h"
#include "platform/posix/ProcessIdentity.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <grp.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace ruv::posix {
namespace {

namespace fs = std::filesystem;

constexpr int Taken = 10, Held = 11, NotLockable = 12, NotAFile = 13, DeadHolder = 14;
int code(LockResult result) {
    return result == LockResult::Taken ? Taken : result == LockResult::Held ? Held : NotLockable;
}

class DocumentLocks : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return scratch_.path(name); }

    // Runs body in a child process and answers its exit status (body's answer), or -1 when
    // it did not end normally. With keep, the child ends without its exit hooks (killed).
    template <typename Body> static int inChild(Body body, bool killed = false) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int answer = body();
            if (killed) {
                ::_exit(answer);
            }
            std::exit(answer);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A program killed with the document open: its lock stays, naming it. The answer of its
    // Acquire.
    static int killedHolder(const std::string& document) {
        return inChild(
            [&] {
                static DocumentLock kept;
                LockHolder who;
                return code(kept.Acquire(document, who));
            },
            true);
    }

    // Runs body in a child under the account nobody (65534) and answers its status, or Hung
    // when it had not ended within a second (it is then killed). The scratch folder gets
    // folderMode first: by default one that every account can write.
    static constexpr int Hung = 99;
    template <typename Body> int asAnotherAccount(Body body, mode_t folderMode = 0777) const {
        ::chmod(scratch_.dir().c_str(), folderMode);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(98);
            }
            std::exit(body());
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return Hung;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Two accounts need root, and a scratch folder that other accounts can reach.
    bool twoAccounts() const {
        if (::geteuid() != 0) {
            return false;
        }
        for (fs::path part = fs::path(scratch_.dir()).parent_path(); part != part.root_path();
             part = part.parent_path()) {
            struct stat info {};
            if (::stat(part.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) {
                return false;
            }
        }
        return true;
    }

    test::ScratchFolder scratch_;
};

// The answer with the reason of a refusal.
int codeOf(const DocumentLock& lock, LockResult result) {
    if (result != LockResult::NotLockable) {
        return code(result);
    }
    return lock.refusal() == LockRefusal::NotAFile     ? NotAFile
           : lock.refusal() == LockRefusal::DeadHolder ? DeadHolder
                                                       : NotLockable;
}

TEST_F(DocumentLocks, ASecondProcessIsToldWhoHoldsTheDocumentUntilItIsReleased) {
    const std::string document = path("Trave.ruv");
    test::ScratchFolder::put(document, "doc");
    DocumentLock lock;
    LockHolder holder;
    ASSERT_EQ(lock.Acquire(document, holder), LockResult::Taken);
    EXPECT_TRUE(fs::is_regular_file(path(".Trave.ruv.Lock")));
    const std::string text = test::ScratchFolder::get(path(".Trave.ruv.Lock"));
    EXPECT_NE(text.find("user=" + CurrentUserName() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("host=" + CurrentHostName() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pid=" + std::to_string(::getpid()) + "\n"), std::string::npos) << text;

    const pid_t self = ::getpid();
    EXPECT_EQ(inChild([&] {
                  DocumentLock theirs;
                  LockHolder who;
                  const LockResult result = theirs.Acquire(document, who);
                  const bool told = who.known && who.pid == self && who.user == CurrentUserName() &&
                                    who.host == CurrentHostName();
                  return result == LockResult::Held && told ? Held : code(result);
              }),
              Held);
    EXPECT_TRUE(fs::exists(path(".Trave.ruv.Lock"))); // the child's try left the lock alone

    lock.Release();
    EXPECT_FALSE(fs::exists(path(".Trave.ruv.Lock")));
    EXPECT_EQ(inChild([&] {
                  DocumentLock theirs;
                  LockHolder who;
                  return code(theirs.Acquire(document, who));
              }),
              Taken);
    EXPECT_FALSE(fs::exists(path(".Trave.ruv.Lock"))); // released at the child's exit
}

TEST_F(DocumentLocks, TheLockOfAProcessThatHasGoneIsTakenOver) {
    const std::string document = path("Trave.ruv");
    EXPECT_EQ(killedHolder(document), Taken);
    ASSERT_TRUE(fs::exists(path(".Trave.ruv.Lock")));
    DocumentLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.Acquire(document, holder), LockResult::Taken);
    const std::string text = test::ScratchFolder::get(path(".Trave.ruv.Lock"));
    EXPECT_NE(text.find("pid=" + std::to_string(::getpid()) + "\n"), std::string::npos) << text;
    // Held again now, by this process.
    EXPECT_EQ(inChild([&] {
                  DocumentLock theirs;
                  LockHolder who;
                  return code(theirs.Acquire(document, who));
              }),
              Held);
}

// Locks whose flock is free but that cannot be judged dead stay: a process of another host,
// a lock being filled right now; one left unfilled long ago is taken over.
TEST_F(DocumentLocks, OnlyLocksPlainlyLeftByTheDeadAreTakenOver) {
    const std::string document = path("Trave.ruv");
    const std::string lockFile = path(".Trave.ruv.Lock");
    DocumentLock lock;
    LockHolder holder;

    test::ScratchFolder::put(lockFile, "ruv-lock\nuser=anna\nhost=altro-pc\npid=1\nstart=1\n");
    EXPECT_EQ(lock.Acquire(document, holder), LockResult::Held);
    EXPECT_TRUE(holder.known);
    EXPECT_EQ(holder.user, "anna");
    EXPECT_EQ(holder.host, "altro-pc");

    test::ScratchFolder::put(lockFile, "");
    EXPECT_EQ(lock.Acquire(document, holder), LockResult::Held);
    EXPECT_FALSE(holder.known);
    const utimbuf old{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
    ASSERT_EQ(::utime(lockFile.c_str(), &old), 0);
    EXPECT_EQ(lock.Acquire(document, holder), LockResult::Taken);
    lock.Release();
    EXPECT_FALSE(fs::exists(lockFile));
}

TEST_F(DocumentLocks, APlantedLinkIsNeverFollowed) {
    const std::string document = path("Trave.ruv");
    const std::string victim = path("victim");
    test::ScratchFolder::put(victim, "untouched");
    fs::create_symlink(victim, path(".Trave.ruv.Lock"));
    DocumentLock lock;
    LockHolder holder;
    EXPECT_EQ(lock.Acquire(document, holder), LockResult::NotLockable);
    EXPECT_EQ(test::ScratchFolder::get(victim), "untouched");
    EXPECT_TRUE(fs::is_symlink(path(".Trave.ruv.Lock")));
    fs::remove(path(".Trave.ruv.Lock"));
    fs::create_symlink(path("nowhere"), path(".Trave.ruv.Lock")); // dangling
    EXPECT_EQ(lock.Acquire(document, holder), LockResult::NotLockable);
    EXPECT_FALSE(fs::exists(path("nowhere")));
}

// Whatever another account plants under the lock file's name in a folder both can write: the
// lock is had or refused at once, nothing planted is followed or opened, and a regular file
// left by nobody alive is taken over.
TEST_F(DocumentLocks, NothingPlantedByAnotherAccountBlocksOrIsFollowed) {
    if (!twoAccounts()) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string document = path("Trave.ruv");
    const std::string lockFile = path(".Trave.ruv.Lock");
    const std::string outside = path("outside");
    const auto aged = [&] {
        const utimbuf old{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
        ::utime(lockFile.c_str(), &old);
    };
    struct Plant {
        const char* what;
        std::function<void()> make;
        int expected;
    };
    const Plant plants[] = {
        {"fifo", [&] { ::mkfifo(lockFile.c_str(), 0644); }, NotAFile},
        {"device", [&] { ::mknod(lockFile.c_str(), S_IFCHR | 0644, makedev(1, 3)); }, NotAFile},
        {"folder", [&] { fs::create_directory(lockFile); }, NotAFile},
        {"link", [&] { fs::create_symlink(outside, lockFile); }, NotAFile},
        {"dangling link", [&] { fs::create_symlink(path("nowhere"), lockFile); }, NotAFile},
        {"garbage, new", [&] { test::ScratchFolder::put(lockFile, "\x01\x02garbage"); }, Held},
        {"garbage, old",
         [&] {
             test::ScratchFolder::put(lockFile, "\x01\x02garbage");
             aged();
         },
         Taken},
        {"huge, old",
         [&] {
             test::ScratchFolder::put(lockFile, "");
             ::truncate(lockFile.c_str(), off_t{1} << 32);
             aged();
         },
         Taken},
    };
    for (const Plant& plant : plants) {
        test::ScratchFolder::put(outside, "untouched");
        ::chmod(outside.c_str(), 0666);
        fs::remove_all(lockFile);
        plant.make();
        EXPECT_EQ(asAnotherAccount([&] {
                      DocumentLock lock;
                      LockHolder who;
                      return codeOf(lock, lock.Acquire(document, who));
                  }),
                  plant.expected)
            << plant.what;
        EXPECT_EQ(test::ScratchFolder::get(outside), "untouched") << plant.what;
        EXPECT_FALSE(fs::exists(path("nowhere"))) << plant.what;
    }
}

// Root's program killed with the document open leaves a lock only root may rewrite: another
// account takes it over where it may remove it, and is told whose it was and which file to
// remove where it may not (a folder with the sticky bit); a live holder keeps it.
TEST_F(DocumentLocks, ADeadHolderOfAnotherAccountIsTakenOverOrNamed) {
    if (!twoAccounts()) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string document = path("Trave.ruv");
    const std::string lockFile = path(".Trave.ruv.Lock");
    test::ScratchFolder::put(document, "doc");
    const auto leaveADeadLock = [&] {
        fs::remove(lockFile);
        ASSERT_EQ(killedHolder(document), Taken);
        ASSERT_TRUE(fs::exists(lockFile));
    };
    const auto tryIt = [&](bool sticky) {
        return asAnotherAccount(
            [&] {
                DocumentLock lock;
                LockHolder who;
                const int answer = codeOf(lock, lock.Acquire(document, who));
                const bool told = who.known && who.user == "root";
                if (answer == Taken) {
                    return lock.tookOver() && told && fs::exists(lockFile) ? Taken : 1;
                }
                return answer == DeadHolder && !told ? 2 : answer;
            },
            sticky ? 01777 : 0777);
    };
    leaveADeadLock();
    EXPECT_EQ(tryIt(false), Taken);
    EXPECT_FALSE(fs::exists(lockFile)); // released at the child's exit

    leaveADeadLock();
    EXPECT_EQ(tryIt(true), DeadHolder);
    EXPECT_TRUE(fs::exists(lockFile));

    fs::remove(lockFile);
    DocumentLock mine;
    LockHolder holder;
    ASSERT_EQ(mine.Acquire(document, holder), LockResult::Taken);
    EXPECT_EQ(tryIt(false), Held);
    EXPECT_EQ(tryIt(true), Held);
}

// A colleague's lock that others cannot read (made 0600 before locks were made readable, or
// planted) is held by its owner, alive or dead, since nobody else can tell which; whoever may
// not remove it is told who may. A lock made now is readable by everyone whatever the umask,
// so that once its program has gone it is taken over.
TEST_F(DocumentLocks, ALockOthersCannotReadIsHeldByItsOwner) {
    if (!twoAccounts()) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string document = path("Trave.ruv");
    const std::string lockFile = path(".Trave.ruv.Lock");
    test::ScratchFolder::put(document, "doc");
    // What the colleague's account sees: 1 held by nobody unreadably, 2 held by nobody's
    // program (named), 3 taken over from nobody's program; with who may remove it.
    std::string removers;
    const auto seen = [&](mode_t folderMode) {
        ::chmod(scratch_.dir().c_str(), folderMode);
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        const int answer = test::AsAccount(test::Colleague, [&] {
            DocumentLock lock;
            LockHolder who;
            const LockResult result = lock.Acquire(document, who);
            const std::string words = LockRemovers(document);
            [[maybe_unused]] const ssize_t sent = ::write(pipe[1], words.data(), words.size());
            if (result == LockResult::Held && who.unreadable && who.owner == "nobody") {
                return 1;
            }
            if (result == LockResult::Held && who.known && who.user == "nobody") {
                return 2;
            }
            return result == LockResult::Taken && lock.tookOver() && who.user == "nobody" ? 3 : 0;
        });
        ::close(pipe[1]);
        char buffer[256] = {};
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        ::close(pipe[0]);
        removers.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        return answer;
    };
    for (const mode_t folderMode : {mode_t{0777}, mode_t{01777}}) {
        {
            ::chmod(scratch_.dir().c_str(), folderMode);
            test::OtherAccountsLock theirs(document, test::Nobody, 0600);
            ASSERT_TRUE(theirs.ok());
            EXPECT_EQ(seen(folderMode), 1) << "alive, folder " << std::oct << folderMode;
            theirs.kill();
            EXPECT_EQ(seen(folderMode), 1) << "dead, folder " << std::oct << folderMode;
            EXPECT_EQ(removers, folderMode == 0777 ? ""
                                                   : "pu\u00f2 eliminarlo solo nobody o root, "
                                                     "proprietario della cartella");
        }
        fs::remove(lockFile);
    }

    // Made now, under the strictest umask: readable by all, so alive it names its holder,
    // dead it is taken over.
    ::chmod(scratch_.dir().c_str(), 0777);
    const mode_t before = ::umask(077);
    {
        test::OtherAccountsLock theirs(document, test::Nobody, 0);
        ::umask(before);
        ASSERT_TRUE(theirs.ok());
        struct stat st {};
        ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        EXPECT_EQ(seen(0777), 2);
        theirs.kill();
        EXPECT_EQ(seen(0777), 3);
    }
    ::umask(before);
    EXPECT_FALSE(fs::exists(lockFile)); // released by the colleague's exit
}

// A folder this account cannot write gets no lock, and says so.
TEST_F(DocumentLocks, AFolderThatCannotBeWrittenIsNotLockable) {
    if (!twoAccounts()) {
        GTEST_SKIP() << "needs root and a scratch folder other accounts can reach";
    }
    const std::string document = path("Trave.ruv");
    test::ScratchFolder::put(document, "doc");
    EXPECT_EQ(asAnotherAccount(
                  [&] {
                      DocumentLock lock;
                      LockHolder who;
                      const LockResult result = lock.Acquire(document, who);
                      return result == LockResult::NotLockable &&
                                     lock.refusal() == LockRefusal::Folder
                                 ? NotLockable
                                 : code(result);
                  },
                  0755),
              NotLockable);
}

TEST_F(DocumentLocks, MovingToAnotherDocumentReleasesTheFirst) {
    DocumentLock lock;
    LockHolder holder;
    ASSERT_EQ(lock.Acquire(path("A.ruv"), holder), LockResult::Taken);
    ASSERT_EQ(lock.Acquire(path("A.ruv"), holder), LockResult::Taken); // already ours
    ASSERT_EQ(lock.Acquire(path("B.ruv"), holder), LockResult::Taken);
    EXPECT_FALSE(fs::exists(path(".A.ruv.Lock")));
    EXPECT_TRUE(fs::exists(path(".B.ruv.Lock")));
    EXPECT_EQ(lock.document(), path("B.ruv"));
    DocumentLock moved = std::move(lock);
    EXPECT_FALSE(lock.Holds());
    EXPECT_TRUE(moved.Holds());
    EXPECT_TRUE(fs::exists(path(".B.ruv.Lock")));
}

TEST_F(DocumentLocks, AVersionChangesWithEveryRewriteOfTheFile) {
    const std::string file = path("Trave.ruv");
    EXPECT_FALSE(VersionOf(file).exists);
    test::ScratchFolder::put(file, "first");
    const FileVersion first = VersionOf(file);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(VersionOf(file), first);
    // Same size, same second: only the nanoseconds or the inode tell it.
    test::ScratchFolder::put(file, "other");
    EXPECT_NE(VersionOf(file), first);
    const FileVersion second = VersionOf(file);
    test::ScratchFolder::put(path("new"), "other");
    fs::rename(path("new"), file);
    EXPECT_NE(VersionOf(file), second);
}

} // namespace
} // namespace ruv::posix
