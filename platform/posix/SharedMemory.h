// Named shared memory between this program and a process it starts: POSIX shared-memory
// objects, created exclusively and owner-only, removed by their creator on close. Also the
// process-shared robust mutex kept in an object of its own, so that a peer that dies while
// holding it never blocks us.
#pragma once

#include <cstddef>
#include <string>

namespace ruv::posix {

// Whether a name can be used for a shared object: not empty, at most 200 bytes, no '/' and no
// zero byte. The system name is "/" + name.
bool IsSharedObjectName(const std::string& name);
// Whether a shared object of that name exists (whoever owns it).
bool SharedObjectExists(const std::string& name);

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory() { close(); }
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Makes a new object of size bytes (zero-filled), mode 0600, failing when the name is in
    // use, and maps all of it for reading and writing. The object is removed by close().
    bool create(const std::string& name, std::size_t size);
    // Maps size bytes of an existing object; fails when the object is smaller than that, since
    // touching a page beyond its end would kill the process.
    bool attach(const std::string& name, std::size_t size);
    // Unmaps; the creator also removes the name. Nothing happens when closed.
    void close();

    bool isOpen() const { return data_ != nullptr; }
    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    // errno of the last failed create or attach.
    int error() const { return error_; }

private:
    bool map(int fd, std::size_t size);

    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::string unlinkName_; // set only for the creator
    int error_ = 0;
};

// A mutex that two processes share through the object of its name. The creator makes and
// initialises it; the other side attaches. When the holder dies the next lock still succeeds
// (the state it guarded may be half-changed, so its users must check what they read).
class SharedMutex {
public:
    SharedMutex() = default;
    ~SharedMutex() { close(); }
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

    // Exclusive and owner-only like SharedMemory::create; initially not owned.
    bool create(const std::string& name);
    // Fails when the object is missing or has not been initialised by its creator.
    bool attach(const std::string& name);
    void close();
    bool isOpen() const { return memory_.isOpen(); }

    // Waits without limit. False only when the mutex is unusable (closed or unrecoverable).
    bool lock();
    // Waits at most timeoutMs milliseconds; false on time-out as well.
    bool lockFor(int timeoutMs);
    void unlock();
    // Whether the last successful lock took the mutex over from a holder that had died.
    bool recoveredFromDeadOwner() const { return recovered_; }

private:
    bool settle(int rc);

    SharedMemory memory_;
    bool recovered_ = false;
};

// Whether the mutex object of that name is one of ours (this user, initialised) whose
// creator has ended: a left-over of a run that died. False when in any doubt.
bool SharedMutexCreatorEnded(const std::string& name);
// Removes the name of a shared object (mapped copies stay valid).
bool RemoveSharedObject(const std::string& name);

// Holds a SharedMutex for a scope; check owns() before touching what it guards.
class SharedMutexLock {
public:
    explicit SharedMutexLock(SharedMutex& mutex) : mutex_(mutex), owns_(mutex.lock()) {}
    ~SharedMutexLock() {
        if (owns_) {
            mutex_.unlock();
        }
    }
    SharedMutexLock(const SharedMutexLock&) = delete;
    SharedMutexLock& operator=(const SharedMutexLock&) = delete;
    bool owns() const { return owns_; }

private:
    SharedMutex& mutex_;
    bool owns_;
};

} // namespace ruv::posix
