// A clean store with a beam of two spans for the tests of the reinforcement parsers and checks,
// and message lists read back as texts.
#pragma once

#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "platform/posix/Cp1252.h"
#include "tests/support/BeamJob.h"
#include "tests/support/ReinforcementRecords.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ruv::test {

// The entries of a list as UTF-8 texts.
inline std::vector<std::string> Texts(const MessageList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < MessageListCount(list); ++i) {
        texts.push_back(posix::Utf16ToUtf8(MessageListText(list, i)));
    }
    return texts;
}

// A two-span beam (5 m each, 0.3 x 0.5 m, supports 0.3 m wide) with its model; a fresh
// message list for each test.
class ReinforcementTest : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        BoxPacketListInit(TheStore());
        PutBeamJob(BeamJob{});
        MessageListInit(list);
        // Lists of several findings are shown through the message file.
        ASSERT_TRUE(MakeWorkFile(messageFile));
        Interface().MessageFile = messageFile.handle;
    }
    void TearDown() override {
        Interface().MessageFile = 0;
        DiscardWorkFile(messageFile);
        MessageListFree(list);
        BoxPacketListFree(TheStore());
    }

    std::vector<std::string> texts() const { return Texts(list); }
    void clear() {
        MessageListFree(list);
        MessageListInit(list);
    }

    ScriptedDialogs dialogs;
    MessageList list{};
    WorkFile messageFile;
};

} // namespace ruv::test
