// The exchange between this process and a peer process, as the CAD link uses it: a block put
// before a send is taken and answered by the peer, and a peer that dies holding the exchange's
// mutex does not stop us.
#include "cadlink/CadExchange.h"
#include "tests/frontend/helpers/PeerSession.h"

#include <gtest/gtest.h>

#include <string>

namespace ruv {
namespace {

using test::PeerSession;
using test::UniqueObjectName;
using test::Watchdog;
namespace peer = test::peer;

TEST(CadExchangePeer, ABlockPutBeforeASendComesBackAnswered) {
    const std::string name = UniqueObjectName("cad");
    CCADExchange exchange;
    ASSERT_TRUE(exchange.Create(name, 16000));
    PeerSession session;
    ASSERT_TRUE(session.serve({"exchange", name, "16000"}));

    ASSERT_TRUE(exchange.Put(205, "abcdef", 6));
    EXPECT_EQ(session.ask(peer::ReverseBlock, 205), 6);
    char out[6];
    ASSERT_TRUE(exchange.Get(205, out, 6));
    EXPECT_EQ(std::string(out, 6), "fedcba");
    EXPECT_FALSE(exchange.Get(205, out, 6));

    EXPECT_EQ(session.ask(peer::PutPeerBlock, 1004), 1);
    ASSERT_TRUE(exchange.Get(1004, out, 4));
    EXPECT_EQ(std::string(out, 4), "peer");
}

TEST(CadExchangePeer, APeerThatDiesHoldingTheMutexDoesNotBlockTheExchange) {
    const std::string name = UniqueObjectName("cad");
    CCADExchange exchange;
    ASSERT_TRUE(exchange.Create(name, 16000));
    PeerSession session;
    ASSERT_TRUE(session.serve({"mutex", name + "MUX"}));
    EXPECT_EQ(session.ask(peer::LockMutex, 0), 1);
    int64_t result = 0;
    EXPECT_EQ(session.channel.send(peer::Message, peer::Exit, 0, result, -1),
              posix::SendStatus::PeerGone);
    ASSERT_TRUE(session.child.waitForExit(5000));

    Watchdog watchdog(30);
    EXPECT_TRUE(exchange.Put(30, "on", 2));
    char out[2];
    EXPECT_TRUE(exchange.Get(30, out, 2));
}

} // namespace
} // namespace ruv
