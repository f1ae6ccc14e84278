// The data channel to the companion CAD program: a named shared-memory block, guarded by a
// mutex of the name + "MUX", holding a list of blocks tagged by id. Its layout is shared with
// the CAD program, so it is a wire format: each block is {int32 id (0 = free), int32 len,
// len data bytes}, one after the other from offset 0.
#pragma once

#include "platform/posix/SharedMemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ruv {

class CCADExchange {
public:
    CCADExchange() = default;
    virtual ~CCADExchange();
    CCADExchange(const CCADExchange&) = delete;
    CCADExchange& operator=(const CCADExchange&) = delete;

    // The joining side: maps the existing exchange of that name (size bytes of it) and its
    // mutex. False when either is missing, or the mapping is shorter than size.
    virtual bool Open(const std::string& name, int32_t size);
    // Makes a new exchange of size bytes (at least 8) and its mutex, both exclusively and for
    // this user only, holding one free block. False when either cannot be made.
    virtual bool Create(const std::string& name, int32_t size);
    // Unmaps; the creating side also removes both names. Nothing happens when closed.
    virtual void Close();

    // Stores n bytes under id in the first free block of at least n + 8 bytes.
    bool Put(int32_t id, const void* data, int32_t n);
    // Takes the first block with that id: copies min(len, n) bytes and frees the whole block.
    bool Get(int32_t id, void* buffer, int32_t n);
    // One pass that merges each free block with at most its direct free successor.
    void Coalesce();

    bool IsOpen() const { return mutex_ != nullptr; }

    // Removes the exchanges (mapping and mutex) that runs of ours which have died left
    // behind: only pairs of the exchange's naming whose mutex names an ended creator. Answers
    // how many went.
    static int RemoveDeadRunsLeftovers();
    int32_t Size() const { return size_; }

private:
    struct Block {
        int64_t offset;
        int32_t id;
        int32_t len;
    };
    // The block at offset, or false where the list ends (offset at or beyond size - 8) or the
    // header is not sound (a length running outside the mapping).
    bool readBlock(int64_t offset, Block& block) const;
    void writeHeader(int64_t offset, int32_t id, int32_t len);
    void coalesceLocked();

    std::unique_ptr<posix::SharedMemory> mapping_;
    std::byte* view_ = nullptr;
    int32_t size_ = 0;
    std::unique_ptr<posix::SharedMutex> mutex_;
};

} // namespace ruv
