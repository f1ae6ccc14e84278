// Shared-memory objects and the robust process-shared mutex: exclusive owner-only creation,
// what an attaching side refuses, removal by the creator, mutual exclusion between processes
// and a holder that dies with the mutex held.
#include "platform/posix/SharedMemory.h"
#include "tests/frontend/helpers/PeerSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ruv::posix {
namespace {

using test::UniqueObjectName;
using test::Watchdog;

struct stat statOf(const std::string& name) {
    struct stat st {};
    const int fd = shm_open(("/" + name).c_str(), O_RDONLY, 0);
    EXPECT_GE(fd, 0) << name;
    if (fd >= 0) {
        fstat(fd, &st);
        close(fd);
    }
    return st;
}

// A child process that does one thing with the mutex when told through a pipe.
class MutexHolder {
public:
    // Forks a child that attaches to the mutex, locks it, reports, then waits for a byte:
    // 'u' unlocks and ends, 'd' ends without unlocking.
    explicit MutexHolder(const std::string& name) {
        int toChild[2];
        int toParent[2];
        EXPECT_EQ(pipe(toChild), 0);
        EXPECT_EQ(pipe(toParent), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(toParent[0]);
            SharedMutex mutex;
            char report = mutex.attach(name) && mutex.lock() ? 'L' : 'F';
            if (write(toParent[1], &report, 1) != 1) {
                _exit(9);
            }
            char command = 'd';
            if (read(toChild[0], &command, 1) != 1) {
                command = 'd';
            }
            if (command == 'u') {
                mutex.unlock();
            }
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        commands_ = toChild[1];
        reports_ = toParent[0];
    }
    ~MutexHolder() {
        close(commands_);
        close(reports_);
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
    }
    bool locked() {
        char report = 0;
        return read(reports_, &report, 1) == 1 && report == 'L';
    }
    void tell(char command) {
        EXPECT_EQ(write(commands_, &command, 1), 1);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int commands_ = -1;
    int reports_ = -1;
};

TEST(SharedMemory, CreationIsExclusiveOwnerOnlyAndUndoneByTheCreator) {
    const std::string name = UniqueObjectName("mem");
    const mode_t oldMask = umask(0); // a lax umask must not widen the mode
    SharedMemory creator;
    ASSERT_TRUE(creator.create(name, 5000));
    umask(oldMask);
    const struct stat st = statOf(name);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_size, 5000);

    SharedMemory second;
    EXPECT_FALSE(second.create(name, 5000));
    EXPECT_EQ(second.error(), EEXIST);

    SharedMemory joiner;
    ASSERT_TRUE(joiner.attach(name, 5000));
    std::memcpy(static_cast<char*>(creator.data()) + 4990, "shared", 6);
    EXPECT_EQ(std::memcmp(static_cast<char*>(joiner.data()) + 4990, "shared", 6), 0);

    joiner.close();
    EXPECT_TRUE(SharedObjectExists(name)); // the joining side leaves the name alone
    creator.close();
    EXPECT_FALSE(SharedObjectExists(name));
    creator.close(); // closing twice does nothing
}

TEST(SharedMemory, AttachRefusesWhatCouldHurtOrBetrayUs) {
    const std::string name = UniqueObjectName("mem");
    SharedMemory memory;
    EXPECT_FALSE(memory.attach(name, 100));
    EXPECT_EQ(memory.error(), ENOENT);

    SharedMemory small;
    ASSERT_TRUE(small.create(name, 100));
    // Touching beyond the object's end would kill the process, so a longer view is refused.
    EXPECT_FALSE(memory.attach(name, 101));
    EXPECT_TRUE(memory.attach(name, 100));
    memory.close();

    const std::string open = UniqueObjectName("open");
    const int fd = shm_open(("/" + open).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100), 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    close(fd);
    EXPECT_FALSE(memory.attach(open, 100)); // others could rewrite it under us
    EXPECT_EQ(memory.error(), EPERM);
    shm_unlink(("/" + open).c_str());

    for (const std::string& bad :
         {std::string(), std::string("a/b"), std::string(201, 'x'), std::string("a\0b", 3)}) {
        EXPECT_FALSE(IsSharedObjectName(bad));
        EXPECT_FALSE(memory.create(bad, 100));
        EXPECT_EQ(memory.error(), EINVAL);
    }
    EXPECT_TRUE(IsSharedObjectName(std::string(200, 'x')));
}

TEST(SharedMutex, ExcludesAnotherProcessUntilItUnlocks) {
    const std::string name = UniqueObjectName("mux");
    SharedMutex mutex;
    ASSERT_TRUE(mutex.create(name));
    EXPECT_EQ(statOf(name).st_mode & 0777, 0600u);
    SharedMutex planted;
    EXPECT_FALSE(planted.create(name));

    MutexHolder holder(name);
    ASSERT_TRUE(holder.locked());
    EXPECT_FALSE(mutex.lockFor(100));
    holder.tell('u');
    ASSERT_TRUE(mutex.lockFor(5000));
    EXPECT_FALSE(mutex.recoveredFromDeadOwner());
    mutex.unlock();
}

TEST(SharedMutex, AHolderThatDiesDoesNotBlockTheNextLock) {
    const std::string name = UniqueObjectName("mux");
    SharedMutex mutex;
    ASSERT_TRUE(mutex.create(name));
    {
        MutexHolder holder(name);
        ASSERT_TRUE(holder.locked());
        holder.tell('d');
    }
    Watchdog watchdog(30);
    ASSERT_TRUE(mutex.lock()); // the wait without limit
    EXPECT_TRUE(mutex.recoveredFromDeadOwner());
    mutex.unlock();
    // Made consistent, so it stays usable for both sides.
    ASSERT_TRUE(mutex.lockFor(1000));
    EXPECT_FALSE(mutex.recoveredFromDeadOwner());
    mutex.unlock();
    MutexHolder next(name);
    EXPECT_TRUE(next.locked());
    next.tell('u');
}

TEST(SharedMutex, AttachNeedsAMutexItsCreatorHasMade) {
    const std::string name = UniqueObjectName("mux");
    SharedMutex mutex;
    EXPECT_FALSE(mutex.attach(name));
    SharedMemory plain; // the right name, but nobody initialised a mutex in it
    ASSERT_TRUE(plain.create(name, 4096));
    EXPECT_FALSE(mutex.attach(name));
    EXPECT_FALSE(mutex.lock());
    plain.close();

    SharedMutex made;
    ASSERT_TRUE(made.create(name));
    ASSERT_TRUE(mutex.attach(name));
    ASSERT_TRUE(mutex.lock());
    mutex.unlock();
    EXPECT_TRUE(made.lockFor(50)); // the same mutex, released through the other mapping
    made.unlock();
    made.close();
    EXPECT_FALSE(SharedObjectExists(name));
}

} // namespace
} // namespace ruv::posix
