// The CAD exchange's block list, checked byte for byte through an independent view of the
// shared memory: fresh layout, put and get, the room a put needs, one coalescing pass, short
// buffers, closed exchanges, both sides of the name and a corrupt list written by the peer.
#include "cadlink/CadExchange.h"
#include "cadlink/CadSession.h"
#include "platform/posix/SharedMemory.h"
#include "tests/frontend/helpers/PeerSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ruv {
namespace {

using test::UniqueObjectName;
using test::Watchdog;

constexpr int32_t ProgramSize = 16000;

struct Header {
    int32_t id;
    int32_t len;
    bool operator==(const Header&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Header& header) {
    return out << "{id " << header.id << ", len " << header.len << "}";
}

// An exchange made by the code under test and a raw view of the same bytes.
class CadExchangeBlocks : public ::testing::Test {
protected:
    void open(int32_t size = ProgramSize) {
        name_ = UniqueObjectName("cad");
        ASSERT_TRUE(exchange.Create(name_, size));
        ASSERT_TRUE(raw_.attach(name_, static_cast<std::size_t>(size)));
    }
    const std::string& name() const { return name_; }
    unsigned char* bytes() { return static_cast<unsigned char*>(raw_.data()); }
    std::vector<unsigned char> snapshot() { return {bytes(), bytes() + raw_.size()}; }
    Header header(std::size_t offset) {
        Header header{};
        std::memcpy(&header.id, bytes() + offset, 4);
        std::memcpy(&header.len, bytes() + offset + 4, 4);
        return header;
    }
    void setHeader(std::size_t offset, int32_t id, int32_t len) {
        std::memcpy(bytes() + offset, &id, 4);
        std::memcpy(bytes() + offset + 4, &len, 4);
    }
    bool zeroes(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (bytes()[i] != 0) {
                return false;
            }
        }
        return true;
    }
    // The bytes of a fresh exchange of size bytes: all zero but the first block's len.
    static std::vector<unsigned char> fresh(int32_t size) {
        std::vector<unsigned char> expected(static_cast<std::size_t>(size), 0);
        const int32_t len = size - 8;
        std::memcpy(expected.data() + 4, &len, 4);
        return expected;
    }
    bool put(int32_t id, std::size_t n, char fill) {
        const std::vector<char> data(n, fill);
        return exchange.Put(id, data.data(), static_cast<int32_t>(n));
    }

    CCADExchange exchange;

private:
    std::string name_;
    posix::SharedMemory raw_;
};

TEST_F(CadExchangeBlocks, AFreshExchangeIsOneZeroedFreeBlock) {
    open();
    const std::vector<unsigned char> bytes = snapshot();
    ASSERT_EQ(bytes.size(), 16000u);
    const unsigned char firstBlock[8] = {0, 0, 0, 0, 0x78, 0x3E, 0, 0}; // id 0, len 15992
    EXPECT_EQ(std::memcmp(bytes.data(), firstBlock, 8), 0);
    EXPECT_TRUE(zeroes(8, 16000));
    EXPECT_TRUE(exchange.IsOpen());
    EXPECT_EQ(exchange.Size(), 16000);
}

TEST_F(CadExchangeBlocks, PutThenGetRestoresTheFreshList) {
    open();
    ASSERT_TRUE(exchange.Put(7, "hello", 5));
    EXPECT_EQ(header(0), (Header{7, 5}));
    EXPECT_EQ(std::memcmp(bytes() + 8, "hello", 5), 0);
    EXPECT_EQ(header(13), (Header{0, 16000 - 8 - 5 - 8}));

    ASSERT_TRUE(exchange.Put(-1, "record", 6)); // the start-up record's id
    EXPECT_EQ(header(13), (Header{-1, 6}));
    EXPECT_EQ(header(27), (Header{0, 15965}));

    char out[8] = {};
    ASSERT_TRUE(exchange.Get(7, out, 5));
    EXPECT_EQ(std::string(out, 5), "hello");
    EXPECT_EQ(header(0), (Header{0, 5})); // its successor is in use: nothing to merge
    EXPECT_TRUE(zeroes(8, 13));
    ASSERT_TRUE(exchange.Get(-1, out, 6));
    EXPECT_EQ(std::string(out, 6), "record");
    // The first free block absorbed the second; a further pass absorbs the tail.
    EXPECT_EQ(header(0), (Header{0, 5 + 8 + 6}));
    exchange.Coalesce();
    EXPECT_EQ(snapshot(), fresh(16000));
}

TEST_F(CadExchangeBlocks, AFreeBlockServesOnlyWithRoomForTheDataAndAHeader) {
    open();
    ASSERT_TRUE(put(1, 100, 'a')); // at 0
    ASSERT_TRUE(put(2, 50, 'b'));  // at 108
    EXPECT_EQ(header(166), (Header{0, 16000 - 8 - 166}));
    char out[100];
    ASSERT_TRUE(exchange.Get(1, out, 100)); // a free block of 100 bytes at 0

    // 93 bytes need 101: the block is passed over for the tail.
    ASSERT_TRUE(put(3, 93, 'c'));
    EXPECT_EQ(header(0), (Header{0, 100}));
    EXPECT_EQ(header(166), (Header{3, 93}));
    // 92 bytes fit exactly and leave a zero-length free block behind them.
    ASSERT_TRUE(put(4, 92, 'd'));
    EXPECT_EQ(header(0), (Header{4, 92}));
    EXPECT_EQ(header(100), (Header{0, 0}));
    EXPECT_EQ(header(108), (Header{2, 50}));
    // The walk steps over the empty block to what follows it.
    char second[50];
    ASSERT_TRUE(exchange.Get(2, second, 50));
    EXPECT_EQ(std::string(second, 50), std::string(50, 'b'));
    EXPECT_EQ(header(100), (Header{0, 0 + 8 + 50})); // the empty block absorbed the freed one
}

TEST_F(CadExchangeBlocks, FillingTheWholeExchangeLeavesAnEmptyBlockAtTheEnd) {
    open();
    ASSERT_FALSE(put(1, 15985, 'x')); // one byte too many: nothing changes
    EXPECT_EQ(snapshot(), fresh(16000));
    ASSERT_TRUE(put(1, 15984, 'x'));
    EXPECT_EQ(header(0), (Header{1, 15984}));
    EXPECT_EQ(header(15992), (Header{0, 0}));
    const std::vector<unsigned char> full = snapshot();
    EXPECT_FALSE(exchange.Put(2, "", 0)); // not even an empty block has room
    EXPECT_EQ(snapshot(), full);
    std::vector<char> out(15984);
    ASSERT_TRUE(exchange.Get(1, out.data(), 15984));
    EXPECT_EQ(out, std::vector<char>(15984, 'x'));
    EXPECT_EQ(header(0), (Header{0, 15984}));
}

TEST_F(CadExchangeBlocks, OnePassMergesAFreeBlockWithItsDirectSuccessorOnly) {
    open();
    ASSERT_TRUE(put(10, 10, 'A')); // at 0
    ASSERT_TRUE(put(20, 20, 'B')); // at 18
    ASSERT_TRUE(put(30, 30, 'C')); // at 46
    ASSERT_TRUE(put(40, 40, 'D')); // at 84, free tail at 132
    char out[40];
    ASSERT_TRUE(exchange.Get(10, out, 40));
    ASSERT_TRUE(exchange.Get(30, out, 40));
    EXPECT_EQ(header(0), (Header{0, 10}));
    EXPECT_EQ(header(46), (Header{0, 30}));

    // B is freed between two free blocks: A takes it in, C stays separate for now.
    ASSERT_TRUE(exchange.Get(20, out, 40));
    EXPECT_EQ(std::string(out, 20), std::string(20, 'B'));
    EXPECT_EQ(header(0), (Header{0, 10 + 8 + 20}));
    EXPECT_EQ(header(46), (Header{0, 30}));
    EXPECT_EQ(header(84), (Header{40, 40}));
    EXPECT_TRUE(zeroes(8, 46));
    EXPECT_TRUE(zeroes(54, 84));

    exchange.Coalesce();
    EXPECT_EQ(header(0), (Header{0, 38 + 8 + 30}));
    EXPECT_TRUE(zeroes(8, 84));
    EXPECT_EQ(header(84), (Header{40, 40}));

    ASSERT_TRUE(exchange.Get(40, out, 40)); // the block before D takes D in, not the tail
    EXPECT_EQ(header(0), (Header{0, 76 + 8 + 40}));
    EXPECT_EQ(header(132), (Header{0, 15860}));
    exchange.Coalesce();
    EXPECT_EQ(snapshot(), fresh(16000));
}

TEST_F(CadExchangeBlocks, GetCopiesWhatFitsAndAlwaysFreesTheWholeBlock) {
    struct Case {
        int32_t n;
        std::size_t copied;
    };
    for (const Case& c : {Case{4, 4}, Case{10, 10}, Case{16, 10}, Case{0, 0}}) {
        open();
        ASSERT_TRUE(exchange.Put(5, "0123456789", 10));
        char out[16];
        std::memset(out, 'x', sizeof out);
        ASSERT_TRUE(exchange.Get(5, out, c.n)) << c.n;
        EXPECT_EQ(std::string(out, c.copied), std::string("0123456789", c.copied)) << c.n;
        EXPECT_EQ(std::string(out + c.copied, 16 - c.copied), std::string(16 - c.copied, 'x'));
        EXPECT_FALSE(exchange.Get(5, out, 16)) << c.n; // gone, all ten bytes of it
        EXPECT_EQ(snapshot(), fresh(16000)) << c.n;
        exchange.Close();
    }
}

TEST_F(CadExchangeBlocks, GetOfAnAbsentIdAndBadArgumentsChangeNothing) {
    open();
    ASSERT_TRUE(exchange.Put(5, "abc", 3));
    const std::vector<unsigned char> before = snapshot();
    char out[4] = {'k', 'e', 'e', 'p'};
    EXPECT_FALSE(exchange.Get(6, out, 4));
    EXPECT_EQ(std::string(out, 4), "keep");
    EXPECT_FALSE(exchange.Put(6, "abc", -1));
    EXPECT_FALSE(exchange.Put(6, nullptr, 3));
    EXPECT_FALSE(exchange.Get(5, out, -1));
    EXPECT_FALSE(exchange.Get(5, nullptr, 3));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CadExchangeBlocks, AClosedExchangeAnswersZeroAndTouchesNothing) {
    CCADExchange never;
    open();
    exchange.Close();
    exchange.Close(); // again: nothing happens
    for (CCADExchange* closed : {&never, &exchange}) {
        EXPECT_FALSE(closed->IsOpen());
        EXPECT_EQ(closed->Size(), 0);
        char out[4] = {'k', 'e', 'e', 'p'};
        EXPECT_FALSE(closed->Put(1, "abc", 3));
        EXPECT_FALSE(closed->Get(1, out, 4));
        EXPECT_EQ(std::string(out, 4), "keep");
        closed->Coalesce();
    }
    // The creator's close removed both names.
    EXPECT_FALSE(posix::SharedObjectExists(name()));
    EXPECT_FALSE(posix::SharedObjectExists(name() + "MUX"));
}

TEST(CadExchange, BothObjectsAreExclusiveAndForThisUserOnly) {
    const std::string name = UniqueObjectName("cad");
    CCADExchange exchange;
    ASSERT_TRUE(exchange.Create(name, ProgramSize));
    for (const std::string& object : {name, name + "MUX"}) {
        const int fd = shm_open(("/" + object).c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0) << object;
        struct stat st {};
        ASSERT_EQ(fstat(fd, &st), 0);
        close(fd);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << object;
        EXPECT_EQ(st.st_uid, geteuid()) << object;
    }
    CCADExchange second;
    EXPECT_FALSE(second.Create(name, ProgramSize)); // the name is in use
    EXPECT_TRUE(exchange.Put(1, "still mine", 10));

    // A mutex name planted beforehand refuses the exchange and leaves no mapping behind.
    const std::string planted = UniqueObjectName("cad");
    posix::SharedMemory squatter;
    ASSERT_TRUE(squatter.create(planted + "MUX", 4096));
    CCADExchange refused;
    EXPECT_FALSE(refused.Create(planted, ProgramSize));
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_FALSE(posix::SharedObjectExists(planted));

    EXPECT_FALSE(refused.Create(UniqueObjectName("cad"), 7)); // no room for one header
}

// A run that died (here a child ending without its destructors) leaves its exchange; the next
// run removes it, and never the exchange of a run still going.
TEST(CadExchange, ExchangesOfDeadRunsAreRemovedAndLiveOnesKept) {
    const uint32_t base = 0xFFFE0000u + static_cast<uint32_t>(::getpid() & 0x7FFF) * 4u;
    const std::string dead = CadSession::NewMappingNameFrom(base);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CCADExchange left;
        ::_exit(left.Create(dead, 64) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(posix::SharedObjectExists(dead));
    CCADExchange live;
    const std::string liveName = CadSession::NewMappingNameFrom(base + 1);
    ASSERT_TRUE(live.Create(liveName, 64));

    // Programs that other tests start at the same time sweep the same folder, so the dead
    // exchange may be gone before this call: what is left afterwards is the test, not the count.
    CCADExchange::RemoveDeadRunsLeftovers();
    EXPECT_FALSE(posix::SharedObjectExists(dead));
    EXPECT_FALSE(posix::SharedObjectExists(dead + "MUX"));
    EXPECT_TRUE(posix::SharedObjectExists(liveName));
    EXPECT_TRUE(posix::SharedObjectExists(liveName + "MUX"));
    EXPECT_TRUE(live.Put(1, "still mine", 10));
}

TEST(CadExchange, TheJoiningSideSharesTheListAndLeavesTheNames) {
    const std::string name = UniqueObjectName("cad");
    CCADExchange joiner;
    EXPECT_FALSE(joiner.Open(name, ProgramSize)); // nothing of that name yet
    CCADExchange creator;
    ASSERT_TRUE(creator.Create(name, ProgramSize));
    EXPECT_FALSE(joiner.Open(name, ProgramSize + 1)); // longer than the mapping
    ASSERT_TRUE(joiner.Open(name, ProgramSize));

    ASSERT_TRUE(creator.Put(3, "op three", 8));
    char out[8];
    ASSERT_TRUE(joiner.Get(3, out, 8));
    EXPECT_EQ(std::string(out, 8), "op three");
    EXPECT_FALSE(creator.Get(3, out, 8));
    ASSERT_TRUE(joiner.Put(1004, "\x10\0\0\0\x20\0\0\0", 8));
    ASSERT_TRUE(creator.Get(1004, out, 8));
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[4], 0x20);

    joiner.Close();
    EXPECT_TRUE(posix::SharedObjectExists(name));
    EXPECT_TRUE(posix::SharedObjectExists(name + "MUX"));

    // A mapping without its mutex cannot be joined.
    const std::string lone = UniqueObjectName("cad");
    posix::SharedMemory mapping;
    ASSERT_TRUE(mapping.create(lone, ProgramSize));
    EXPECT_FALSE(joiner.Open(lone, ProgramSize));
    EXPECT_FALSE(joiner.IsOpen());
}

// A list the peer has corrupted: every operation stays inside the mapping (one page, so that
// a stray access beyond it is likely to fault) and ends the walk at the unsound header.
TEST_F(CadExchangeBlocks, ACorruptListNeverLeadsOutsideTheMapping) {
    constexpr int32_t Page = 4096;
    struct Case {
        const char* what;
        int32_t firstLen; // len of a free block at 0
        bool putFits;     // whether a 16-byte put still succeeds
    };
    Watchdog watchdog(30); // an unchecked walk may never end
    const Case cases[] = {
        {"huge", INT32_MAX, false},
        {"negative", -8, false},
        {"one past the end", Page - 8 + 1, false},
        {"exactly to the end", Page - 8, true},
    };
    for (const Case& c : cases) {
        open(Page);
        setHeader(0, 0, c.firstLen);
        const std::vector<unsigned char> before = snapshot();
        char out[32];
        EXPECT_EQ(put(1, 16, 'p'), c.putFits) << c.what;
        if (!c.putFits) {
            EXPECT_FALSE(exchange.Get(0, out, 32)) << c.what;
            exchange.Coalesce();
            EXPECT_EQ(snapshot(), before) << c.what;
        }
        exchange.Close();
    }

    // A sound block, then one whose length runs past the end.
    open(Page);
    ASSERT_TRUE(put(3, 10, 'a')); // at 0, free block at 18
    setHeader(18, 0, Page);
    char out[10];
    ASSERT_TRUE(exchange.Get(3, out, 10));
    EXPECT_EQ(header(0), (Header{0, 10})); // freed but not merged with the unsound block
    EXPECT_EQ(header(18), (Header{0, Page}));
    EXPECT_FALSE(put(4, 11, 'b')); // the only sound free block is too small
    EXPECT_FALSE(exchange.Get(5, out, 10));
    ASSERT_TRUE(put(4, 2, 'b')); // but what fits before the unsound header is still served
    EXPECT_EQ(header(0), (Header{4, 2}));
    EXPECT_EQ(header(10), (Header{0, 0}));
    EXPECT_EQ(header(18), (Header{0, Page}));
}

} // namespace
} // namespace ruv
