// Shared-memory objects and the robust process-shared mutex. Objects are made with O_EXCL and
// mode 0600 so that nobody else can plant or read them; an attaching side refuses objects of
// another user, objects others may reach, and objects shorter than the size it means to use.
#include "platform/posix/SharedMemory.h"

#include "platform/posix/ProcessIdentity.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::posix {

namespace {
// Creates, attaches, maps and removes named memory objects, and places in one of them a mutex that
// two processes lock. SharedMutex works through a SharedMemory member: create builds a MutexObject
// in the zero-filled mapping and publishes it by storing ready last, and attach accepts the object
// only once it sees that mark. Both lock calls pass their result through settle, which repairs the
// mutex after its holder has died. SharedMutexCreatorEnded judges a left-over object from a copy
// of its bytes, without mapping it or touching the mutex.
constexpr std::size_t MaxNameLength = 200;

std::string systemName(const std::string& name) {
    return "/" + name;
}

void closeKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// The mutex object: ready is set by the creator once the mutex is initialised, so that an
// attaching side never uses a mutex still being made.
// The creator's identity lets a later run tell the objects of a run that died from those of
// one still going.
struct MutexObject {
    // Both processes lay this struct over the same bytes, so they must agree on its field order
    // and sizes.
    pthread_mutex_t mutex;
    std::atomic<uint32_t> ready;
    int32_t creatorPid;
    uint64_t creatorStartTime;
};
// A new object is zero-filled, so ready reads 0 until the creator stores this value.
constexpr uint32_t ReadyMark = 0x52554D58; // "XMUR"
// An atomic that fell back on a lock would keep that lock inside one process and would not order
// accesses between two.
static_assert(std::atomic<uint32_t>::is_always_lock_free);
} // namespace

// The length 2 given to std::string keeps the zero byte in the searched set. A name of 200 bytes
// passes, one of 201 does not.
bool IsSharedObjectName(const std::string& name) {
    return !name.empty() && name.size() <= MaxNameLength &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool SharedObjectExists(const std::string& name) {
    if (!IsSharedObjectName(name)) {
        return false;
    }
    const int fd = ::shm_open(systemName(name).c_str(), O_RDONLY, 0);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EACCES; // there, but someone else's
}

bool SharedMemory::map(int fd, std::size_t size) {
    // The mapping outlives the descriptor, which is why create and attach can close fd straight
    // afterwards.
    void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        return false;
    }
    data_ = data;
    size_ = size;
    return true;
}

bool SharedMemory::create(const std::string& name, std::size_t size) {
    // Closing first also removes a name this object created earlier, so making the same name again
    // does not collide with itself under O_EXCL.
    close();
    if (!IsSharedObjectName(name) || size == 0 || size > INT32_MAX) {
        error_ = EINVAL;
        return false;
    }
    const std::string full = systemName(name);
    const int fd = ::shm_open(full.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    // The umask must not leave the peer (the same user) unable to open it for writing.
    const bool made = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                      ::ftruncate(fd, static_cast<off_t>(size)) == 0 && map(fd, size);
    if (!made) {
        // errno is taken before close and shm_unlink, which may overwrite it.
        error_ = errno;
        ::close(fd);
        ::shm_unlink(full.c_str());
        return false;
    }
    ::close(fd);
    // Set only on success: when O_EXCL fails because the name is in use, a later close() must not
    // remove the other owner's object.
    unlinkName_ = full;
    error_ = 0;
    return true;
}

bool SharedMemory::attach(const std::string& name, std::size_t size) {
    close();
    if (!IsSharedObjectName(name) || size == 0 || size > INT32_MAX) {
        error_ = EINVAL;
        return false;
    }
    const int fd = ::shm_open(systemName(name).c_str(), O_RDWR, 0);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        closeKeepingErrno(fd);
        return false;
    }
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error_ = EPERM;
        ::close(fd);
        return false;
    }
    // The sign is tested before the cast, since a negative size would turn into a huge unsigned
    // one and pass.
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) < size) {
        error_ = EINVAL;
        ::close(fd);
        return false;
    }
    const bool mapped = map(fd, size);
    error_ = mapped ? 0 : errno;
    ::close(fd);
    return mapped;
}

void SharedMemory::close() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
    }
    if (!unlinkName_.empty()) {
        ::shm_unlink(unlinkName_.c_str());
    }
    // Clearing all three lets the destructor run after an explicit close() without unmapping or
    // unlinking twice. error_ is kept for the caller.
    data_ = nullptr;
    size_ = 0;
    unlinkName_.clear();
}

bool SharedMutex::create(const std::string& name) {
    if (!memory_.create(name, sizeof(MutexObject))) {
        return false;
    }
    auto* object = new (memory_.data()) MutexObject{};
    const ProcessIdentity self = CurrentProcess();
    object->creatorPid = self.pid;
    object->creatorStartTime = self.startTime;
    pthread_mutexattr_t attributes;
    bool made = pthread_mutexattr_init(&attributes) == 0;
    if (made) {
        made = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
               pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
               pthread_mutex_init(&object->mutex, &attributes) == 0;
        pthread_mutexattr_destroy(&attributes);
    }
    if (!made) {
        // Also removes the name, so no half-made object stays behind to block the next create.
        memory_.close();
        return false;
    }
    // The release store pairs with the acquire load in attach: a side that sees the mark also sees
    // the finished mutex and the creator fields.
    object->ready.store(ReadyMark, std::memory_order_release);
    return true;
}

bool SharedMutexCreatorEnded(const std::string& name) {
    if (!IsSharedObjectName(name)) {
        return false;
    }
    const int fd = ::shm_open(systemName(name).c_str(), O_RDONLY | O_NOFOLLOW, 0);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    unsigned char bytes[sizeof(MutexObject)];
    const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          st.st_uid == ::geteuid() &&
                          static_cast<std::size_t>(st.st_size) == sizeof bytes &&
                          ::pread(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
    ::close(fd);
    uint32_t ready = 0;
    ProcessIdentity creator;
    if (readable) {
        // Copied by offset because the byte buffer need not be aligned for a MutexObject.
        std::memcpy(&ready, bytes + offsetof(MutexObject, ready), sizeof ready);
        std::memcpy(&creator.pid, bytes + offsetof(MutexObject, creatorPid), sizeof creator.pid);
        std::memcpy(&creator.startTime, bytes + offsetof(MutexObject, creatorStartTime),
                    sizeof creator.startTime);
    }
    // If the creator was pid 1234 with start time 5000 and pid 1234 now has start time 9000, the
    // pid was reused and the result is true.
    return readable && ready == ReadyMark && !ProcessIsRunning(creator);
}

bool RemoveSharedObject(const std::string& name) {
    return IsSharedObjectName(name) && ::shm_unlink(systemName(name).c_str()) == 0;
}

bool SharedMutex::attach(const std::string& name) {
    if (!memory_.attach(name, sizeof(MutexObject))) {
        return false;
    }
    auto* object = static_cast<MutexObject*>(memory_.data());
    // Checked once, without waiting: a caller that comes too early gets false and has to attach
    // again.
    if (object->ready.load(std::memory_order_acquire) != ReadyMark) {
        memory_.close();
        return false;
    }
    return true;
}

void SharedMutex::close() {
    // The mutex is never destroyed: the peer may still have it mapped.
    memory_.close();
    recovered_ = false;
}

bool SharedMutex::settle(int rc) {
    if (rc == 0) {
        recovered_ = false;
        return true;
    }
    // EOWNERDEAD means that the caller now holds the mutex, although the previous holder died with
    // it.
    if (rc == EOWNERDEAD) {
        auto* object = static_cast<MutexObject*>(memory_.data());
        // This must come before the unlock; a robust mutex unlocked while still inconsistent
        // becomes unusable for everyone.
        if (pthread_mutex_consistent(&object->mutex) != 0) {
            pthread_mutex_unlock(&object->mutex);
            return false;
        }
        recovered_ = true;
        return true;
    }
    // Here the mutex is not held (a time-out, for instance), so the caller must not unlock it.
    return false;
}

bool SharedMutex::lock() {
    if (!memory_.isOpen()) {
        return false;
    }
    auto* object = static_cast<MutexObject*>(memory_.data());
    return settle(pthread_mutex_lock(&object->mutex));
}

bool SharedMutex::lockFor(int timeoutMs) {
    if (!memory_.isOpen()) {
        return false;
    }
    if (timeoutMs < 0) {
        return lock();
    }
    // The wait takes an absolute time, and the monotonic clock keeps changes of the wall clock
    // from stretching or cutting it.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    // tv_nsec must stay below one second: 1500 ms added to 10 s 600000000 ns gives 11 s 1100000000
    // ns, carried to 12 s 100000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    auto* object = static_cast<MutexObject*>(memory_.data());
    return settle(pthread_mutex_clocklock(&object->mutex, CLOCK_MONOTONIC, &deadline));
}

// Only for a caller whose lock or lockFor returned true.
void SharedMutex::unlock() {
    if (memory_.isOpen()) {
        pthread_mutex_unlock(&static_cast<MutexObject*>(memory_.data())->mutex);
    }
}

} // namespace ruv::posix
