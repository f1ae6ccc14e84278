// What the channel peer test program understands: one message number, the operation in
// wparam, its argument in lparam. Shared by the peer and the tests that start it.
#pragma once

#include <cstdint>

namespace ruv::test::peer {

constexpr uint32_t Message = 0x52554C4B;

// Posted by the peer as its first frame; lparam 1 when everything named on its command line
// could be attached.
constexpr int64_t Hello = 1000;

enum Op : int64_t {
    Echo = 1,             // answers lparam
    Nested = 2,           // sends us (AskBack, lparam + 1) and answers twice our answer
    PostSome = 3,         // posts lparam frames (Posted, 0 .. lparam - 1), answers lparam
    Slow = 4,             // sleeps lparam ms, answers 4
    Exit = 5,             // ends with exit status lparam, without answering
    LeaveOrphan = 6,      // leaves a process holding the channel, ends without answering
    CountDescriptors = 7, // answers how many descriptors above 3 are open
    LockMutex = 20,       // answers 1, or 2 when the mutex came from a dead holder; 0 failed
    UnlockMutex = 21,
    ReverseBlock = 30, // takes block lparam, puts it back reversed; answers its length or -1
    PutPeerBlock = 31, // puts "peer" under lparam; answers 1 or 0
};

constexpr int64_t AskBack = 50;
constexpr int64_t Posted = 60;

} // namespace ruv::test::peer
