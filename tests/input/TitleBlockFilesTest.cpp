// Title-block heading and sheet layout files: the header test, the record read into packet
// 1001 with every text ended at its 24th unit, short records, the start-up file of the
// installation folder, and the import and export commands on real files.
#include "input/TitleBlockFiles.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Styles.h"
#include "tests/core/InstallTree.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
            // Text k starts at byte 48 * k and unit u lies 2 * u bytes further: the fourth unit of
            // the third text (k = 2, u = 3) is at byte 102. Only the low byte is set, the high one
            // stays zero.
            record[static_cast<std::size_t>(48 * k + 2 * u)] = static_cast<char>('A' + k);
        }
    }
    // The record is built in full and then cut, so bytes can shorten it but not make it longer
    // than 336.
    return record.substr(0, static_cast<std::size_t>(bytes));
}

// The packet store is shared by the whole process, so each test starts with an empty one and frees
// it at the end. Message boxes and chosen file names go through the scripted dialogs.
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
        // Starts at -1 so that a check which leaves its answer unset is not taken for an accepted
        // file.
        int32_t refused = -1;
        CheckFileICA(handle, name.c_str(), mode, refused);
        // The reader runs only on a file the check accepted. After a refusal the packet must
        // therefore be as it was before.
        if (refused == 0) {
            ReadFileICA(handle);
        }
        CloseFile(handle, name.c_str(), 0);
        return refused;
    }

    std::string packet(int32_t& attribute1, int32_t& attribute2) const {
        int32_t size = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, 1001, attribute2);
        // The string is built with its size because the record is full of zero bytes. A missing
        // packet gives an empty string.
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(size))
                    : std::string();
    }

    test::ScriptedDialogs dialogs;
    ScratchFolder folder;
};

// A text of 24 units fills its 48 bytes and leaves no room for a terminator. The reader clears the
// last unit, so the packet must equal a record written with 23 units.
TEST_F(TitleBlockFiles, FullTextsAreCutTo23Units) {
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100) + headingRecord(24)), 0);
    int32_t attribute1 = 0;
    // Starts at -1 because the expected value is 0.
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
    // The 100 bytes hold two whole texts of 48 bytes and two units of the third; everything after
    // them must read as zero.
    expected.resize(336, '\0');
    EXPECT_EQ(packet(attribute1, attribute2), expected);
    // A header alone gives an empty heading; bytes beyond the record are not read.
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100)), 0);
    // The packet of the load before is still in the store, so the zeros also show that a header
    // alone replaces it and does not leave old text behind.
    EXPECT_EQ(packet(attribute1, attribute2), std::string(336, '\0'));
    ASSERT_EQ(load(smallFileHeader(TitleBlockKind, 100) + headingRecord(5) + "trailing"), 0);
    EXPECT_EQ(packet(attribute1, attribute2), headingRecord(5));
}

// Each bad file gives exactly one message, worded by its fault, and no packet is made. A file too
// short for a header counts as one of another kind.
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
    // Handle 0 stands for a file that could not be opened.
    int32_t refused = 0;
    CheckFileICA(0, "none", 1, refused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(dialogs.messageBoxes.size(), 1u); // no message for a missing file
}

// The same call is made without the file and then with it; neither may show a message, since
// nobody has asked for a file at start-up.
TEST_F(TitleBlockFiles, StartUpFileIsReadWhenPresent) {
    test::InstallTree tree;
    AutoLoadTitleBlock(AutoLoadTitleBlockName); // missing: nothing, silently
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    EXPECT_EQ(packet(attribute1, attribute2), "");
    // The file name is spelt out here instead of taken from the constant, so a changed constant
    // fails this test.
    tree.put("AUTOLOAD-RUV.ica", smallFileHeader(TitleBlockKind, 100) + headingRecord(12));
    AutoLoadTitleBlock(AutoLoadTitleBlockName);
    EXPECT_EQ(packet(attribute1, attribute2), headingRecord(12));
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

// The bytes of the files as the layout of the header and the records fixes them.
const std::string HeadingHeader("\x03\x04\x05\x06Ruv \x15ICA\x64\0\0\0\0\0\0\0\0\0\0\0", 24);
// The length 24 is given because the literal holds zero bytes, at which a string built from the
// bare pointer would end. The version is the byte at offset 12: \x64 is 100, and the tests below
// use \x65 for a newer file and \x63 for an older one.
const std::string LayoutHeader("\x03\x04\x05\x06Ruv \x15PCA\x64\0\0\0\0\0\0\0\0\0\0\0", 24);

void putWord(std::string& bytes, std::size_t offset, int32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        // Writes the low byte first whatever the machine's own order: 11 becomes 0B 00 00 00. The
        // shift works on the unsigned value, so a negative number gives its plain bit pattern. The
        // four bytes must already exist in the string.
        bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
}

void putReal(std::string& bytes, std::size_t offset, double value) {
    uint64_t raw = 0;
    // Takes the bits of the double as an integer, so that they too can be written low byte first.
    std::memcpy(&raw, &value, sizeof raw);
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[offset + i] = static_cast<char>((raw >> (8 * i)) & 0xFF);
    }
}

// A free 1000 x 700 mm sheet with its frame, 10 mm margins and box k on page k - 1 at
// (k/10, k/20) m, box 2 turned by 0.5 rad; only box 1 is drawn.
std::string layoutRecord() {
    // The 184 bytes are two words, the two sheet sizes and four margins, 56 bytes in all, then
    // four boxes of 32 bytes each.
    std::string bytes(184, '\0');
    putWord(bytes, 0, 1);
    putWord(bytes, 4, 11);
    putReal(bytes, 8, 1.0);
    putReal(bytes, 16, 0.7);
    for (std::size_t m = 0; m < 4; ++m) {
        putReal(bytes, 24 + 8 * m, 0.01);
    }
    for (int32_t k = 1; k <= 4; ++k) {
        // Box 1 starts at byte 56, box 2 at 88 and box 4 at 152, which ends at 184. Within a box
        // come the drawn flag, the page, the two coordinates and the angle.
        const std::size_t box = 56 + 32 * static_cast<std::size_t>(k - 1);
        putWord(bytes, box, k == 1 ? 1 : 0);
        putWord(bytes, box + 4, k - 1);
        putReal(bytes, box + 8, k / 10.0);
        putReal(bytes, box + 16, k / 20.0);
        putReal(bytes, box + 24, k == 2 ? 0.5 : 0.0);
    }
    return bytes;
}

// Adds to the file tests what the commands need: packets put straight into the store, and imports
// that answer their own file dialog.
class TitleBlockCommands : public TitleBlockFiles {
protected:
    void putPacket(int32_t id, const std::string& bytes) {
        // Stored with attributes 1 and 0, the same as the reader leaves on a heading.
        BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), 1, id, 0);
    }
    std::string stored(int32_t id) const {
        int32_t size = 0, attribute1 = 0, attribute2 = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
        // A missing packet gets a text of its own here, so it cannot be mistaken for one of no
        // bytes.
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(size))
                    : std::string("<absent>");
    }
    static bool exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }
    int32_t importHeading(const std::string& name) {
        // The name answers the next file dialog, so it has to be queued before the command runs.
        dialogs.fileNames.push_back(name);
        int32_t cancelled = -1;
        ImportaICA(cancelled);
        return cancelled;
    }
    int32_t importLayout(const std::string& name) {
        dialogs.fileNames.push_back(name);
        int32_t cancelled = -1;
        ImportaPCA(cancelled);
        return cancelled;
    }
};

TEST_F(TitleBlockCommands, HeadingExportedAndImportedBack) {
    const std::string name = folder.path("firm.ICA");
    putPacket(1001, headingRecord(23));
    dialogs.fileNames.push_back(name);
    EsportaICA();
    // The file is compared with a header written out byte by byte, so the format on disk is
    // checked apart from the reader.
    EXPECT_EQ(ScratchFolder::get(name), HeadingHeader + headingRecord(23));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_TRUE(dialogs.fileDialogs[0].save);
    EXPECT_TRUE(dialogs.fileDialogs[0].confirmOverwrite);
    EXPECT_EQ(dialogs.fileDialogs[0].title, "APRI FILE DESTINAZIONE : INTESTAZIONE CARTIGLIO");
    EXPECT_NE(dialogs.fileDialogs[0].filter.find("*.ICA"), std::string::npos);

    // Another heading goes into the store first; otherwise the import could do nothing and the
    // comparison would still hold.
    putPacket(1001, headingRecord(4));
    EXPECT_EQ(importHeading(name), 0);
    EXPECT_EQ(stored(1001), headingRecord(23));
    // The title of the import ends in a blank and that of the export does not.
    EXPECT_EQ(dialogs.fileDialogs[1].title, "APRI FILE ORIGINE : INTESTAZIONE CARTIGLIO ");
    EXPECT_FALSE(dialogs.fileDialogs[1].save);
    // A heading whose texts fill all 24 units comes in cut to 23.
    ScratchFolder::put(name, HeadingHeader + headingRecord(24));
    EXPECT_EQ(importHeading(name), 0);
    EXPECT_EQ(stored(1001), headingRecord(23));
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(TitleBlockCommands, LayoutExportedAndImportedBack) {
    const std::string name = folder.path("sheet.PCA");
    putPacket(1003, layoutRecord());
    // Over an older file of the same kind that is longer than a layout: cut to the new one.
    ScratchFolder::put(name, LayoutHeader + std::string(300, 'z'));
    dialogs.fileNames.push_back(name);
    EsportaPCA();
    EXPECT_EQ(ScratchFolder::get(name), LayoutHeader + layoutRecord());
    EXPECT_EQ(dialogs.fileDialogs.back().title, "APRI FILE DESTINAZIONE : PAGINAZIONE CARTIGLIO");

    // The layout is blanked so that the import has to bring it back.
    putPacket(1003, std::string(184, '\0'));
    EXPECT_EQ(importLayout(name), 0);
    EXPECT_EQ(stored(1003), layoutRecord());
    EXPECT_EQ(dialogs.fileDialogs.back().title, "APRI FILE ORIGINE : PAGINAZIONE CARTIGLIO ");
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

// A layout must have exactly 208 bytes: 200 and 209 are both turned down, without a message. This
// is stricter than for a heading, which may be short or have bytes after it. A wrong kind or
// version does give a message.
TEST_F(TitleBlockCommands, ImportsThatReadNothingAnswerCancelled) {
    putPacket(1001, headingRecord(3));
    putPacket(1003, layoutRecord());
    const std::string name = folder.path("in.PCA");
    struct Case {
        const char* what;
        bool layout;
        std::string bytes;
        const char* message; // nullptr: no message
    };
    const Case cases[] = {
        {"a layout file of 200 bytes", true, LayoutHeader + std::string(176, 'q'), nullptr},
        {"a layout file of 209 bytes", true, LayoutHeader + std::string(185, 'q'), nullptr},
        {"a heading file as layout", true, HeadingHeader + std::string(184, 'q'), "incompatibile"},
        {"a newer layout file", true,
         std::string("\x03\x04\x05\x06Ruv \x15PCA\x65\0\0\0\0\0\0\0\0\0\0\0", 24) +
             std::string(184, 'q'),
         "successiva"},
        {"a damaged heading file", false, std::string(10, 'q'), "incompatibile"},
        {"a layout file as heading", false, LayoutHeader + std::string(336, 'q'), "incompatibile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messageBoxes.clear();
        ScratchFolder::put(name, c.bytes);
        EXPECT_EQ(c.layout ? importLayout(name) : importHeading(name), 1);
        // Both packets are compared in every case, so an import that wrote to the other one would
        // be noticed.
        EXPECT_EQ(stored(1001), headingRecord(3));
        EXPECT_EQ(stored(1003), layoutRecord());
        if (c.message) {
            ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
            EXPECT_NE(dialogs.messageBoxes[0].text.find(c.message), std::string::npos);
        } else {
            EXPECT_TRUE(dialogs.messageBoxes.empty());
        }
    }
    // No file chosen, or one that does not open: cancelled, nothing shown.
    EXPECT_EQ(importHeading(""), 1);
    EXPECT_EQ(importLayout(folder.path("missing.PCA")), 1);
    EXPECT_EQ(stored(1003), layoutRecord());
}

TEST_F(TitleBlockCommands, ExportsThatMustNotWrite) {
    const std::string name = folder.path("out.ICA");
    // No packet, or a short one: no file is made.
    dialogs.fileNames.push_back(name);
    // The store is still empty here, so there is no heading to export.
    EsportaICA();
    EXPECT_FALSE(exists(name));
    // Only 100 of the 184 bytes of a layout, which is not enough to export.
    putPacket(1003, layoutRecord().substr(0, 100));
    dialogs.fileNames.push_back(folder.path("out.PCA"));
    EsportaPCA();
    EXPECT_FALSE(exists(folder.path("out.PCA")));

    // A file of another kind or of a newer version is refused and left as it was.
    putPacket(1001, headingRecord(5));
    const std::string newer =
        std::string("\x03\x04\x05\x06Ruv \x15ICA\x65\0\0\0\0\0\0\0\0\0\0\0keep", 28);
    for (const std::string& bytes : {newer, LayoutHeader + layoutRecord(), std::string("notes")}) {
        dialogs.messageBoxes.clear();
        ScratchFolder::put(name, bytes);
        dialogs.fileNames.push_back(name);
        EsportaICA();
        // The whole file is compared, because the refusal has to come before anything is written
        // or cut.
        EXPECT_EQ(ScratchFolder::get(name), bytes);
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    }
    // The boxes are cleared at each pass, so this is the message for the last file, the one
    // holding "notes".
    EXPECT_NE(dialogs.messageBoxes[0].text.find("incompatibile"), std::string::npos);

    // An older version is overwritten only after Yes.
    const std::string older =
        std::string("\x03\x04\x05\x06Ruv \x15ICA\x63\0\0\0\0\0\0\0\0\0\0\0old", 27);
    ScratchFolder::put(name, older);
    dialogs.messageBoxes.clear();
    dialogs.fileNames.push_back(name);
    // The answer is queued before the export, which asks while it runs.
    dialogs.messageBoxAnswers.push_back(mb::IdNo);
    EsportaICA();
    EXPECT_EQ(ScratchFolder::get(name), older);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_NE(dialogs.messageBoxes[0].text.find("SOVRASCRIVERE?"), std::string::npos);
    // The first export used up its file name and its answer, so both are queued again.
    dialogs.fileNames.push_back(name);
    dialogs.messageBoxAnswers.push_back(mb::IdYes);
    EsportaICA();
    // The rewritten file carries the current version, and nothing is left of the old 27 bytes.
    EXPECT_EQ(ScratchFolder::get(name), HeadingHeader + headingRecord(5));
}

} // namespace
} // namespace ruv
