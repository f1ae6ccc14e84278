// The open and save file dialogs: the filter, title and default extension handed to the front
// end, and what the caller's buffer holds afterwards.
#include "core/FileMemory.h"
#include "core/StringTable.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace ruv {
namespace {

using namespace std::string_literals;

// Runs the open and save dialogs against a scripted front end: a test queues a path in
// dialogs.fileNames, calls the routine with string numbers, then checks the recorded call and the
// caller's buffer. A call with no queued path counts as cancelled. Several tests fill the buffer
// with 'x' first, so a byte the routine fails to clear shows up. The selected string table
// outlives a test, which is why TearDown puts the main one back.
class FileDialogsTest : public ::testing::Test {
protected:
    void TearDown() override { SelectStringTable(StringTableKind::Main); }
    test::ScriptedDialogs dialogs;
    char name[260];
    void fill() { std::fill(std::begin(name), std::end(name), 'x'); }
    bool allZero(const char* b, std::size_t n) {
        return std::all_of(b, b + n, [](char c) { return c == 0; });
    }
};

TEST_F(FileDialogsTest, OpenDialogGetsTheAssembledFilterAndLeavesThePath) {
    fill();
    dialogs.fileNames = {"/home/u/Esempi/trave.STI"};
    OpenFileDialog(7, 9, 17071, 17072, 17073, name, 260);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const auto& call = dialogs.fileDialogs[0];
    EXPECT_FALSE(call.save);
    // The s suffix keeps the embedded zero bytes in the expected text; a plain literal would end
    // at the first one.
    EXPECT_EQ(call.filter, "Stili (*.STI)\0*.STI\0Tutti i file (*.*)\0*.*\0\0"s);
    EXPECT_EQ(call.title, "APRI FILE STILI ORIGINE");
    EXPECT_EQ(call.defaultExtension, "STI");
    EXPECT_STREQ(name, "/home/u/Esempi/trave.STI");
    // The path has 24 characters, so bytes 24 to 259 must all be zero, not just the one that ends
    // the string.
    const std::size_t used = std::string(name).size();
    EXPECT_TRUE(allZero(name + used, sizeof name - used));
}

TEST_F(FileDialogsTest, CancelLeavesTheWholeBufferZero) {
    fill();
    OpenFileDialog(7, 9, 17081, 17082, 17083, name, 260);
    EXPECT_TRUE(allZero(name, sizeof name));
    fill();
    SaveFileDialog(7, 9, 17081, 17082, 17084, name, 260, 1);
    EXPECT_TRUE(allZero(name, sizeof name));
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[1].title, "APRI FILE DESTINAZIONE : INTESTAZIONE CARTIGLIO");
}

TEST_F(FileDialogsTest, SaveDialogAsksToConfirmOverwritingOnlyWithBitZero) {
    for (int32_t flags : {0, 1, 2, 3}) {
        dialogs.fileNames = {"/tmp/a.PCA"};
        SaveFileDialog(7, 9, 17085, 17086, 17088, name, 260, flags);
        EXPECT_TRUE(dialogs.fileDialogs.back().save);
        EXPECT_EQ(dialogs.fileDialogs.back().confirmOverwrite, (flags & 1) != 0) << flags;
        EXPECT_EQ(dialogs.fileDialogs.back().defaultExtension, "PCA");
        EXPECT_STREQ(name, "/tmp/a.PCA");
    }
}

// A path that does not fit with its zero byte is refused rather than cut into another name.
TEST_F(FileDialogsTest, APathTooLongForTheBufferIsRefused) {
    // "/a/b.STI" is 8 characters and needs 9 bytes with its zero, one more than the buffer.
    // "/ab.STI" below needs exactly 8 and is accepted.
    char small[8];
    std::fill(std::begin(small), std::end(small), 'x');
    dialogs.fileNames = {"/a/b.STI"};
    OpenFileDialog(7, 9, 17071, 17072, 17073, small, 8);
    EXPECT_TRUE(allZero(small, sizeof small));
    EXPECT_TRUE(dialogs.messageBoxes.empty());

    dialogs.fileNames = {"/ab.STI"};
    OpenFileDialog(7, 9, 17071, 17072, 17073, small, 8);
    EXPECT_STREQ(small, "/ab.STI");
}

TEST_F(FileDialogsTest, TextsAreEightBitAndCutToTheRoomLeft) {
    const std::string longName(300, 'n');
    SelectStringTable("1\t" + longName +
                      "\n2\t*.ab;*.cd\n3\tT\xC3\xA0\n17089\tTutti\n17090\t*.*\n");
    OpenFileDialog(7, 9, 1, 2, 3, name, 260);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    // The name takes 259 bytes and its zero; nothing else has room; the list still ends
    // with two zero bytes.
    EXPECT_EQ(dialogs.fileDialogs[0].filter, std::string(259, 'n') + "\0\0"s);
    // The table text is UTF-8, and its two bytes C3 A0 reach the dialog as the single byte E0.
    EXPECT_EQ(dialogs.fileDialogs[0].title, "T\xE0");
    EXPECT_EQ(dialogs.fileDialogs[0].defaultExtension, "ab");

    SelectStringTable("1\t" + std::string(250, 'n') + "\n2\t*.ab\n17089\tTutti\n17090\t*.*\n");
    OpenFileDialog(7, 9, 1, 2, 3, name, 260);
    // 250 letters and a zero take 251 bytes, "*.ab" and its zero bring that to 256, and the last 4
    // hold "Tut" and a zero.
    EXPECT_EQ(dialogs.fileDialogs[1].filter, std::string(250, 'n') + "\0*.ab\0Tut\0\0"s);
    // This table has no entry 3, so the title is empty.
    EXPECT_EQ(dialogs.fileDialogs[1].title, "");
    // "*.*" names no extension
    SelectStringTable("2\t*.*\n");
    OpenFileDialog(7, 9, 1, 2, 3, name, 260);
    EXPECT_EQ(dialogs.fileDialogs[2].defaultExtension, "");
}

} // namespace
} // namespace ruv
