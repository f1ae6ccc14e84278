// A fresh store and document region for the tests of the job-data pages, scripted dialogs,
// and a check's findings as texts next to the texts of the ids a test expects.
#pragma once

#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/RebarDesignParams.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::test {

// Design options of a new document: every diameter and the stirrup values set, no bar group
// chosen.
inline RebarDesignParams DefaultDesignParams() {
    RebarDesignParams p{};
    p.topDiameter = p.bottomDiameter = p.hairpinDiameter = 0.012;
    p.webDiameter = 0.008;
    p.joistSupportDiameter = p.joistShortDiameter = p.joistLongDiameter = 0.010;
    p.group14Diameter = 0.005;
    p.stirrupZones = 1;
    for (int32_t k = 0; k < 3; ++k) {
        p.stirrupTypes[k] = 1;
        p.stirrupDiameters[k] = 0.008;
    }
    p.maxStirrupSpacing = 0.3;
    return p;
}

class JobDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        ResetDocumentRegion();
        MessageListInit(list);
    }
    void TearDown() override {
        MessageListFree(list);
        BoxPacketListFree(TheStore());
    }

    // The texts of the findings, emptied for the next check.
    std::vector<std::u16string> findings() {
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < MessageListCount(list); ++i) {
            out.push_back(MessageListText(list, i));
            EXPECT_EQ(MessageListEntryAt(list, i).severity, msg::Error);
        }
        MessageListTruncate(list, 0);
        return out;
    }

    static std::vector<std::u16string> texts(const std::vector<int32_t>& ids) {
        std::vector<std::u16string> out;
        for (const int32_t id : ids) {
            const std::u16string* text = StringTableText(id);
            out.push_back(text ? *text : u"<missing text>");
        }
        return out;
    }

    template <class Record>
    static void put(const Record& record, int32_t packet, int32_t attribute2 = 0) {
        BoxPacketPut(&record, static_cast<int32_t>(sizeof record), 1, packet, attribute2);
    }

    ScriptedDialogs dialogs;
    MessageList list;
};

} // namespace ruv::test
