// Document locks between processes: a second process is told who holds the document, the
// lock of a process that has gone is taken over, a planted link is never followed; versions
// of a file tell a change made behind the program's back.
#include "platform/posix/DocumentLock.h"
#include "platform/posix/ProcessIdentity.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace ruv::posix {
namespace {

namespace fs = std::filesystem;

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

    test::ScratchFolder scratch_;
};

constexpr int Taken = 10, Held = 11, NotLockable = 12;
int code(LockResult result) {
    return result == LockResult::Taken ? Taken : result == LockResult::Held ? Held : NotLockable;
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
    // A program killed with the document open: its lock stays, naming it.
    EXPECT_EQ(inChild(
                  [&] {
                      static DocumentLock kept;
                      LockHolder who;
                      return code(kept.Acquire(document, who));
                  },
                  true),
              Taken);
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
