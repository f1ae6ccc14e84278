// The block list of the CAD exchange. The CAD program writes the same memory, so every header
// is read once into locals and checked against the mapping before any byte is moved: a corrupt
// list ends the walk there instead of sending a copy outside the mapping.
#include "cadlink/CadExchange.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <vector>

namespace ruv {

namespace {
// Keeps a list of id-tagged blocks in named shared memory and passes data through it between two
// processes. Create lays down one free block over the whole mapping, while Open joins an existing
// one and leaves its contents alone. Put splits the first free block that fits, and Get copies a
// block out, frees it and merges free neighbours. Each walk goes through readBlock, which vets a
// header before its length is used, and runs while the named mutex is held. The header size is
// 64-bit so that offset sums are computed without 32-bit overflow.
constexpr int64_t HeaderSize = 8;
constexpr const char* SharedObjectFolder = "/dev/shm";
constexpr const char* MutexSuffix = "MUX";
constexpr std::size_t MappingNameLength = 8; // "%08X"

bool isMappingName(const std::string& name) {
    return name.size() == MappingNameLength &&
           name.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
} // namespace

// Only the mutex name is looked for, since it is the one that tells whether its creator has ended;
// the mapping name is what remains without the suffix. Answers 0 when the folder cannot be opened.
int CCADExchange::RemoveDeadRunsLeftovers() {
    DIR* dir = ::opendir(SharedObjectFolder);
    if (dir == nullptr) {
        return 0;
    }
    std::vector<std::string> ended;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For a name shorter than the suffix this unsigned difference wraps round. The size test
        // below must therefore stay first, before compare and substr use it. For "0012ABCDMUX" it
        // is 11 - 3 = 8.
        const std::size_t suffix = name.size() - std::strlen(MutexSuffix);
        if (name.size() > MappingNameLength &&
            name.compare(suffix, std::string::npos, MutexSuffix) == 0 &&
            isMappingName(name.substr(0, suffix)) && posix::SharedMutexCreatorEnded(name)) {
            ended.push_back(name.substr(0, suffix));
        }
    }
    ::closedir(dir);
    // Removal waits until the folder has been read, so entries are not deleted during the readdir
    // walk.
    for (const std::string& name : ended) {
        posix::RemoveSharedObject(name);
        posix::RemoveSharedObject(name + MutexSuffix);
    }
    return static_cast<int>(ended.size());
}

CCADExchange::~CCADExchange() {
    // Qualified because a virtual call in a destructor does not reach an override in a derived
    // class.
    CCADExchange::Close();
}

bool CCADExchange::Create(const std::string& name, int32_t size) {
    Close();
    if (size < HeaderSize) {
        return false;
    }
    auto mapping = std::make_unique<posix::SharedMemory>();
    auto mutex = std::make_unique<posix::SharedMutex>();
    if (!mapping->create(name, static_cast<std::size_t>(size)) || !mutex->create(name + "MUX")) {
        return false; // what was made goes with the unique pointers
    }
    // The members change only once both objects exist, so a failure above leaves the exchange
    // closed.
    mapping_ = std::move(mapping);
    mutex_ = std::move(mutex);
    view_ = static_cast<std::byte*>(mapping_->data());
    size_ = size;
    // The mutex is held while the list is laid out, so a process that joins and takes the lock
    // does not walk a half-written header.
    posix::SharedMutexLock lock(*mutex_);
    if (!lock.owns()) {
        Close();
        return false;
    }
    std::memset(view_, 0, static_cast<std::size_t>(size_));
    // The free length excludes its own header: a size of 1024 gives one free block of 1016 bytes.
    writeHeader(0, 0, size_ - static_cast<int32_t>(HeaderSize));
    return true;
}

bool CCADExchange::Open(const std::string& name, int32_t size) {
    Close();
    if (size < HeaderSize) {
        return false;
    }
    auto mapping = std::make_unique<posix::SharedMemory>();
    auto mutex = std::make_unique<posix::SharedMutex>();
    if (!mapping->attach(name, static_cast<std::size_t>(size)) || !mutex->attach(name + "MUX")) {
        return false;
    }
    mapping_ = std::move(mapping);
    mutex_ = std::move(mutex);
    view_ = static_cast<std::byte*>(mapping_->data());
    size_ = size;
    return true;
}

void CCADExchange::Close() {
    // Both the view and the size describe the mapping, so they are reset with it. IsOpen, Put and
    // Get go by the mutex pointer, which has to be cleared too.
    mapping_.reset();
    view_ = nullptr;
    size_ = 0;
    mutex_.reset();
}

bool CCADExchange::readBlock(int64_t offset, Block& block) const {
    // A header needs at least one byte behind it to count as a block. With size 1024 the list ends
    // at offset 1016, so an empty free header written there is not visited.
    if (offset < 0 || offset >= size_ - HeaderSize) {
        return false;
    }
    int32_t id;
    int32_t len;
    std::memcpy(&id, view_ + offset, sizeof id);
    std::memcpy(&len, view_ + offset + 4, sizeof len);
    // Written as a subtraction from the space left: at offset 100 of 1024 a length up to 916
    // passes. A negative length is refused too, which also keeps each walk moving forward by at
    // least 8 bytes.
    if (len < 0 || len > size_ - HeaderSize - offset) {
        return false;
    }
    block = {offset, id, len};
    return true;
}

void CCADExchange::writeHeader(int64_t offset, int32_t id, int32_t len) {
    std::memcpy(view_ + offset, &id, sizeof id);
    std::memcpy(view_ + offset + 4, &len, sizeof len);
}

// First fit, with no merging beforehand. False covers a closed exchange, bad arguments, a lock not
// obtained and no block large enough. With n = 0 data may be null, and a block of header only is
// stored.
bool CCADExchange::Put(int32_t id, const void* data, int32_t n) {
    if (mutex_ == nullptr || n < 0 || (n > 0 && data == nullptr)) {
        return false;
    }
    posix::SharedMutexLock lock(*mutex_);
    if (!lock.owns()) {
        return false;
    }
    Block block{};
    for (int64_t offset = 0; readBlock(offset, block); offset += HeaderSize + block.len) {
        // The free header written behind the data needs 8 bytes of its own.
        if (block.id == 0 && block.len >= int64_t{n} + HeaderSize) {
            writeHeader(offset, id, n);
            if (n > 0) {
                std::memmove(view_ + offset + HeaderSize, data, static_cast<std::size_t>(n));
            }
            // The rest of the old block becomes a free block. Storing 100 bytes in a free block of
            // 1016 at offset 0 puts this header at 108 with length 908, and 108 + 8 + 908 is again
            // 1024.
            writeHeader(offset + HeaderSize + n, 0,
                        block.len - n - static_cast<int32_t>(HeaderSize));
            return true;
        }
    }
    return false;
}

bool CCADExchange::Get(int32_t id, void* buffer, int32_t n) {
    if (mutex_ == nullptr || n < 0 || (n > 0 && buffer == nullptr)) {
        return false;
    }
    posix::SharedMutexLock lock(*mutex_);
    if (!lock.owns()) {
        return false;
    }
    Block block{};
    for (int64_t offset = 0; readBlock(offset, block); offset += HeaderSize + block.len) {
        if (block.id == id) {
            // A buffer shorter than the block receives only the beginning; the remainder is lost,
            // because the whole block is freed below.
            const int32_t count = std::min(block.len, n);
            if (count > 0) {
                std::memmove(buffer, view_ + offset + HeaderSize, static_cast<std::size_t>(count));
            }
            // The length is kept, since it is what leads the walk to the next header.
            writeHeader(offset, 0, block.len);
            // The locked form is called because this method already holds the mutex.
            coalesceLocked();
            return true;
        }
    }
    return false;
}

void CCADExchange::Coalesce() {
    if (mutex_ == nullptr) {
        return;
    }
    posix::SharedMutexLock lock(*mutex_);
    if (lock.owns()) {
        coalesceLocked();
    }
}

// The caller must hold the mutex. Of three free blocks in a row, the first two merge and the third
// is left for a later pass.
void CCADExchange::coalesceLocked() {
    Block block{};
    int64_t offset = 0;
    while (readBlock(offset, block)) {
        if (block.id == 0) {
            Block following{};
            // Also ends at a following header that is not sound.
            if (!readBlock(offset + HeaderSize + block.len, following)) {
                return;
            }
            if (following.id == 0) {
                // The absorbed header becomes data space: free lengths 20 and 12 give 20 + 8 + 12
                // = 40.
                block.len += static_cast<int32_t>(HeaderSize) + following.len;
                writeHeader(offset, 0, block.len);
            }
            // Clears the old data and, after a merge, the absorbed header. The length stays inside
            // the mapping because readBlock accepted both blocks.
            std::memset(view_ + offset + HeaderSize, 0, static_cast<std::size_t>(block.len));
        }
        offset += HeaderSize + block.len;
    }
}

} // namespace ruv
