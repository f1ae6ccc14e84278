// Scripted pages of the bar and stirrup wizards: a fresh input job on a beam of two spans with
// a message file, and the cells of an open page read back.
#pragma once

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "model/InputDescriptor.h"
#include "tests/support/BeamJob.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ruv::test {

// The cells of row r of an open page.
template <class T> T cell(const InputDescriptor& d, int32_t row, int32_t item) {
    T value{};
    std::memcpy(&value, CellAddress(d, row, item), sizeof value);
    return value;
}
inline std::u16string text(const InputDescriptor& d, int32_t row, int32_t item) {
    const auto* units = reinterpret_cast<const char16_t*>(CellAddress(d, row, item));
    const int32_t size = ItemWord(d, inputword::ItemSizes, item) / 2;
    int32_t n = 0;
    while (n < size && units[n] != 0) {
        ++n;
    }
    return {units, static_cast<std::size_t>(n)};
}

class ListPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshInputJob();
        PutBeamJob(BeamJob{});
        ASSERT_TRUE(MakeWorkFile(messageFile));
        Interface().MessageFile = messageFile.handle;
    }
    void TearDown() override {
        Interface().MessageFile = 0;
        DiscardWorkFile(messageFile);
        BoxPacketListFree(TheStore());
    }

    PageScript dialogs;
    WorkFile messageFile;
};

} // namespace ruv::test
