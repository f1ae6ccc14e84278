// Title-block heading files: the header test, the record read into packet 1001 with every
// text ended at its 24th unit, short records, and the start-up file of the installation
// folder.
#include "input/TitleBlockFiles.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Styles.h"
#include "tests/core/InstallTree.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ruv {
namespace {

using test::ScratchFolder;
using test::smallFileHeader;
using test::TitleBlockKind;

// Seven texts of 24 units; text k holds units 'A' + k, as many as given.
std::string headingRecord(int32_t unitsPerText, int32_t bytes = 336) {
    std::string record(336, '\0');
    for (int32_t k = 0; k < 7; ++k) {
        for (int32_t u = 0; u < unitsPerText; ++u) {
            record[static_cast<std::size_t>(48 * k + 2 * u)] = static_cast<char>('A' + k);
        }
    }
    return record.substr(0, static_cast<std::size_t>(bytes));
}

class TitleBlockFiles : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }

    // Runs the test and, when accepted, the reader, on a file holding bytes.
    int32_t load(const std::string& bytes, int32_t mode = 1) {
        const std::string name = folder.path("heading.ICA");
        ScratchFolder::put(name, bytes);
        int32_t handle = 0;
        CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
        EXPECT_NE(handle, 0);
        int32_t refused = -1;
        CheckFileICA(handle, name.c_str(), mode, refused);
        if (refused == 0) {
            ReadFileICA(handle);
        }
        CloseFile(handle, name.c_str(), 0);
        return refused;
    }

    std::string packet(int32_t& attribute1, int32_t& attribute2) const {
        int32_t size = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, 1001, attribute2);
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(size))
                    : std::string();
    }

    test::ScriptedDialogs dialogs;
    ScratchFolder folder;
};

TEST_F(TitleBlockFiles, FullTextsAreCutTo23Units) {
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100) + headingRecord(24)), 0);
    int32_t attribute1 = 0;
    int32_t attribute2 = -1;
    EXPECT_EQ(packet(attribute1, attribute2), headingRecord(23));
    EXPECT_EQ(attribute1, 1);
    EXPECT_EQ(attribute2, 0);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(TitleBlockFiles, ShortAndLongRecordsReadWhatFits) {
    // 100 bytes of record: the rest of the packet is zero.
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100) + headingRecord(10, 100)), 0);
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    std::string expected = headingRecord(10, 100);
    expected.resize(336, '\0');
    EXPECT_EQ(packet(attribute1, attribute2), expected);
    // A header alone gives an empty heading; bytes beyond the record are not read.
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100)), 0);
    EXPECT_EQ(packet(attribute1, attribute2), std::string(336, '\0'));
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100) + headingRecord(5) + "trailing"), 0);
    EXPECT_EQ(packet(attribute1, attribute2), headingRecord(5));
}

TEST_F(TitleBlockFiles, RefusedFilesLeaveThePacketAlone) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"older version", smallFileHeader(TitleBlockKind, 99) + headingRecord(3), "precedente"},
        {"newer version", smallFileHeader(TitleBlockKind, 101) + headingRecord(3), "successiva"},
        {"layout file", smallFileHeader(0x41435015, 100) + std::string(184, 'x'), "incompatibile"},
        {"shorter than a header", "\x03\x04\x05\x06Ruv", "incompatibile"},
        {"empty", "", "incompatibile"},
    };
    for (const Case& c : cases) {
        dialogs.messageBoxes.clear();
        EXPECT_EQ(load(c.bytes), 1) << c.what;
        int32_t attribute1 = 0;
        int32_t attribute2 = 0;
        EXPECT_EQ(packet(attribute1, attribute2), "") << c.what;
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << c.what;
        EXPECT_NE(dialogs.messageBoxes[0].text.find(c.message), std::string::npos) << c.what;
    }
    int32_t refused = 0;
    CheckFileICA(0, "none", 1, refused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(dialogs.messageBoxes.size(), 1u); // no message for a missing file
}

TEST_F(TitleBlockFiles, StartUpFileIsReadWhenPresent) {
    test::InstallTree tree;
    AutoLoadTitleBlock(AutoLoadTitleBlockName); // missing: nothing, silently
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    EXPECT_EQ(packet(attribute1, attribute2), "");
    tree.put("AUTOLOAD-RUV.ica", smallFileHeader(TitleBlockKind, 100) + headingRecord(12));
    AutoLoadTitleBlock(AutoLoadTitleBlockName);
    EXPECT_EQ(packet(attribute1, attribute2), headingRecord(12));
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

} // namespace
} // namespace ruv
