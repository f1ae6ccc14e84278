// File headers byte for byte, and the header checks on real files: what is refused with which
// message, what is asked before overwriting, and the FileState of the document check.
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

using Bytes = std::vector<uint8_t>;

// Compares headers as raw bytes and runs the checks that decide whether a file may be read or
// overwritten. Expected headers are typed by headerBytes and turned into structures by headerFrom,
// so the builders are not tested against themselves. CheckFileHeader makes the common decision and
// the CheckVersion routines then refine it for the small kinds. CheckDocumentFile works on a real
// open file and also records its verdict in the shared FileState. Message boxes pile up in the
// scripted dialogs until shownTexts takes them.
Bytes bytesOf(const FileHeader& header) {
    Bytes bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// A little-endian word appended to a byte list.
void word(Bytes& bytes, uint32_t value) {
    // The lowest byte goes first: 0x49545315 is stored as 15 53 54 49, which is 0x15 followed by
    // "STI".
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Headers as the files carry them, typed from the layout rather than built by the program.
Bytes headerBytes(uint32_t kind, uint32_t version, uint32_t format = 0, uint32_t tail = 0) {
    // Eight fixed bytes, the last of them a space, and four words make 24 bytes. The small kinds
    // leave the last two words at their default of zero.
    Bytes bytes = {0x03, 0x04, 0x05, 0x06, 'R', 'u', 'v', ' '};
    word(bytes, kind);
    word(bytes, version);
    word(bytes, format);
    word(bytes, tail);
    return bytes;
}

// Fewer than 24 bytes give an all-zero header rather than a partly filled one; bytes after the
// first 24 are ignored.
FileHeader headerFrom(const Bytes& bytes) {
    FileHeader header{};
    if (bytes.size() >= sizeof header) {
        std::memcpy(&header, bytes.data(), sizeof header);
    }
    return header;
}

class FileHeadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The region behind Interface() is shared between tests, so it is reset before the
        // defaults are set and once more in TearDown. A FileState left by one test then cannot
        // decide another.
        ResetInterfaceRegion();
        InterfaceRegionDefaults();
    }
    void TearDown() override {
        for (const auto& [handle, name] : files) {
            // Mode 1 deletes the file by its name after closing it, so the name has to be kept
            // along with the handle.
            CloseFile(handle, name.c_str(), 1);
        }
        ResetInterfaceRegion();
    }
    // A temporary file holding the bytes, open for reading and writing.
    int32_t fileWith(const Bytes& content) {
        // This one converted name opens the file, appears in the expected messages and deletes the
        // file at the end, so the three cannot differ.
        const std::string name = posix::Utf8ToCp1252(posix::CreateTempFile("hdr", ".ruv"));
        EXPECT_FALSE(name.empty());
        int32_t handle = 0;
        // OpenExisting is enough because the temporary file has already been created; a missing
        // one would give handle 0.
        CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessReadWrite);
        EXPECT_NE(handle, 0);
        // An empty list may have a null data pointer, and skipping the write leaves the file at
        // zero length, as the empty-file cases need.
        if (!content.empty()) {
            // The write leaves the position after the content, for example at 25 after a 24-byte
            // header. A check that reads the file therefore cannot count on being at its start.
            WriteFile(handle, 1, content.data(), static_cast<int32_t>(content.size()));
        }
        files.emplace_back(handle, name);
        lastName = name;
        return handle;
    }
    // The texts of the boxes shown since the last call.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.messageBoxes) {
            texts.push_back(box.text);
        }
        // Without this the next comparison would see the old boxes again. A caption or type has to
        // be looked at before the call, since only the texts are returned.
        dialogs.messageBoxes.clear();
        return texts;
    }
    // The expected form is the file name, a line break and the message. It uses the name of the
    // latest fileWith call.
    std::string named(const std::string& tail) const { return lastName + "\n" + tail; }

    test::ScriptedDialogs dialogs;
    std::vector<std::pair<int32_t, std::string>> files;
    std::string lastName;
};

const std::string Incompatible = "File incompatibile.";
const std::string OlderRefused =
    "File di versione precedente non compatibile con il programma in esecuzione.";
const std::string Newer =
    "File di versione successiva a quella compatibile con il programma in esecuzione.";
const std::string Question = "File di versione diversa da quella compatibile con il programma in "
                             "esecuzione.\n\nSOVRASCRIVERE?";
// \xE8 is the accented e in Windows-1252, the encoding in which box texts are compared. This
// notice carries no file name.
const std::string OlderDocument =
    "File dati di versione precedente.\nIl file dati \xE8 automaticamente convertito.";

TEST_F(FileHeadersTest, BuildersGiveTheHeaderOfEachKind) {
    FileHeader header{};
    FileHeaderDocument(header);
    EXPECT_EQ(bytesOf(header), headerBytes(300001, 1031, 101, 100));
    // The same variable goes through all the builders, so each must overwrite the whole header.
    // The 101 and 100 left by the document header would otherwise show in the last two words.
    FileHeaderSTI(header);
    EXPECT_EQ(bytesOf(header), headerBytes(0x49545315, 100));
    FileHeaderUdM(header);
    EXPECT_EQ(bytesOf(header), headerBytes(0x4D645515, 100));
    FileHeaderICA(header);
    EXPECT_EQ(bytesOf(header), headerBytes(0x41434915, 100));
    FileHeaderPCA(header);
    EXPECT_EQ(bytesOf(header), headerBytes(0x41435015, 100));
    // The small kinds spell 0x15 and the extension.
    EXPECT_EQ(bytesOf(header)[8], 0x15);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytesOf(header).data()) + 9, 3), "PCA");
}

TEST_F(FileHeadersTest, GetExeNameKnowsOnlyThisProgram) {
    const int32_t tag = GetExeName(17523);
    char bytes[4];
    std::memcpy(bytes, &tag, 4);
    EXPECT_EQ(std::string(bytes, 4), "Ruv ");
    // Neighbouring codes and zero stop the program instead of returning some default tag.
    for (int32_t code : {17520, 17521, 17522, 17534, 17535, 0}) {
        EXPECT_FATAL_STOP(GetExeName(code), "GetExeName");
    }
}

TEST_F(FileHeadersTest, ShortAndEmptyFiles) {
    FileHeader expected{};
    FileHeaderSTI(expected);
    const FileHeader zero{};
    int32_t refused = -1;

    fileWith(Bytes(10, 0x03));
    // The check gets the size as an argument, and 10 is less than the 24 bytes of a header. Such a
    // file is refused for overwriting as well as for reading, and without a question.
    CheckFileHeader(zero, expected, lastName.c_str(), 10, 1, refused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{named(Incompatible)});
    CheckFileHeader(zero, expected, lastName.c_str(), 10, 2, refused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{named(Incompatible)});

    // A size of zero is accepted for overwriting, as there is no content to lose, but refused for
    // reading.
    CheckFileHeader(zero, expected, "vuoto.STI", 0, 2, refused);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(shownTexts().empty());
    CheckFileHeader(zero, expected, "vuoto.STI", 0, 1, refused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"vuoto.STI\n" + Incompatible});
}

TEST_F(FileHeadersTest, ErrorsUseTheErrorBoxAndTheQuestionIsYesNo) {
    FileHeader expected{};
    FileHeaderSTI(expected);
    int32_t refused = 0;
    CheckFileHeader(FileHeader{}, expected, "a.STI", 3, 1, refused);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Errore");
    EXPECT_EQ(dialogs.messageBoxes[0].type, mb::IconError | mb::Ok);
    // Version 99 against the expected 100 in mode 2 leads to the question. The boxes are not
    // cleared in between, so the error stays at index 0 and the question is at index 1.
    CheckFileHeader(headerFrom(headerBytes(0x49545315, 99)), expected, "a.STI", 24, 2, refused);
    ASSERT_EQ(dialogs.messageBoxes.size(), 2u);
    EXPECT_EQ(dialogs.messageBoxes[1].caption, "Attenzione");
    EXPECT_EQ(dialogs.messageBoxes[1].type, mb::YesNo);
    EXPECT_EQ(dialogs.messageBoxes[1].text, "a.STI\n" + Question);
}

// Each small kind: older is refused for reading only, newer always, another kind always.
TEST_F(FileHeadersTest, SmallFileVersionsOnReadingAndOverwriting) {
    // Pairs a builder with its version check and its kind word, so that one sequence of steps
    // covers the four small kinds.
    struct Kind {
        void (*build)(FileHeader&);
        void (*check)(const FileHeader&, const FileHeader&, const char*, int32_t, int32_t&);
        uint32_t kind;
    };
    const Kind kinds[] = {{FileHeaderSTI, CheckVersionSTI, 0x49545315},
                          {FileHeaderUdM, CheckVersionUdM, 0x4D645515},
                          {FileHeaderICA, CheckVersionICA, 0x41434915},
                          {FileHeaderPCA, CheckVersionPCA, 0x41435015}};
    for (const Kind& k : kinds) {
        FileHeader expected{};
        k.build(expected);
        const char* name = "f.X";
        const FileHeader older = headerFrom(headerBytes(k.kind, 99));
        const FileHeader newer = headerFrom(headerBytes(k.kind, 101));
        const FileHeader same = headerFrom(headerBytes(k.kind, 100));
        // Adding 1 changes only the lowest byte of the kind word. The version is still the right
        // one, so a refusal can only come from the kind.
        const FileHeader other = headerFrom(headerBytes(k.kind + 1, 100));
        int32_t refused = -1;

        // Reading an older file: the common check lets it through, the version check refuses.
        CheckFileHeader(older, expected, name, 24, 1, refused);
        EXPECT_EQ(refused, 0);
        k.check(older, expected, name, 1, refused);
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"f.X\n" + OlderRefused});

        // Overwriting it after Yes, or not after No.
        dialogs.messageBoxAnswers = {mb::IdYes, mb::IdNo};
        CheckFileHeader(older, expected, name, 30, 2, refused);
        EXPECT_EQ(refused, 0);
        // In mode 2 the version check must not ask again. A second question here would use up the
        // queued No and add a third text to the list compared below.
        k.check(older, expected, name, 2, refused);
        EXPECT_EQ(refused, 0);
        CheckFileHeader(older, expected, name, 30, 2, refused);
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(shownTexts(), (std::vector<std::string>{"f.X\n" + Question, "f.X\n" + Question}));

        // A newer version, a foreign kind and an exact match get the same verdict in both modes;
        // only an older version depends on the mode.
        for (int32_t mode : {1, 2}) {
            CheckFileHeader(newer, expected, name, 24, mode, refused);
            EXPECT_EQ(refused, 1);
            EXPECT_EQ(shownTexts(), std::vector<std::string>{"f.X\n" + Newer});
            CheckFileHeader(other, expected, name, 24, mode, refused);
            EXPECT_EQ(refused, 1);
            EXPECT_EQ(shownTexts(), std::vector<std::string>{"f.X\n" + Incompatible});
            CheckFileHeader(same, expected, name, 24, mode, refused);
            EXPECT_EQ(refused, 0);
            k.check(same, expected, name, mode, refused);
            EXPECT_EQ(refused, 0);
            EXPECT_TRUE(shownTexts().empty());
        }
        // Another mode accepts silently.
        CheckFileHeader(other, expected, name, 3, 5, refused);
        EXPECT_EQ(refused, 0);
        EXPECT_TRUE(shownTexts().empty());
    }
}

TEST_F(FileHeadersTest, MagicAndTagMustMatch) {
    FileHeader expected{};
    FileHeaderICA(expected);
    Bytes badMagic = headerBytes(0x41434915, 100);
    // One byte differs while size, kind and version are right, so the refusal must come from the
    // opening bytes.
    badMagic[0] = 0x04;
    Bytes badTag = headerBytes(0x41434915, 100);
    // Replaces the space that ends the tag, which shows that it counts in the comparison.
    badTag[7] = 'x';
    for (const Bytes& bytes : {badMagic, badTag}) {
        int32_t refused = 0;
        CheckFileHeader(headerFrom(bytes), expected, "t.ICA", 24, 1, refused);
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"t.ICA\n" + Incompatible});
    }
}

// One row of the document table: the bytes put in the file, the mode, the answers queued for
// questions, and then the expected refusal, FileState and messages.
struct DocumentCase {
    const char* what;
    Bytes content;
    int32_t mode;
    std::vector<int32_t> answers;
    int32_t refused;
    int32_t state;
    std::vector<std::string> tails; // message texts after the file name; "" for the notice
};

// The marker, then bytes that are no header.
Bytes exchangeFile() {
    Bytes bytes;
    // The text after the marker would fail as a header, so this file can be accepted only by its
    // marker.
    for (uint8_t b : ExchangeFileMarker) {
        bytes.push_back(b);
    }
    for (char c : std::string("garbage!!")) {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    return bytes;
}

TEST_F(FileHeadersTest, DocumentFileStates) {
    const Bytes current = headerBytes(300001, 1031, 101, 100);
    // Version 999 is accepted without a message, so this word does not decide whether a document
    // can be read. The next word does: 100 is converted and 102 is refused, against the current
    // 101.
    const Bytes otherVersion = headerBytes(300001, 999, 101, 100);
    const Bytes olderFormat = headerBytes(300001, 1031, 100, 100);
    const Bytes newerFormat = headerBytes(300001, 1031, 102, 100);
    const Bytes styles = headerBytes(0x49545315, 100);
    // Every refused row expects state 0, an accepted document 2 and an accepted exchange file 3.
    // An older format, for instance, gives the notice and state 2 when read, but when saved over
    // it asks, and No gives state 0. Two rows are refused without a box: an exchange write over an
    // empty file and a mode above 3.
    const DocumentCase cases[] = {
        {"current format", current, 1, {}, 0, 2, {}},
        {"other program version", otherVersion, 1, {}, 0, 2, {}},
        {"older format is converted", olderFormat, 1, {}, 0, 2, {""}},
        {"newer format", newerFormat, 1, {}, 1, 0, {Newer}},
        {"styles file as document", styles, 1, {}, 1, 0, {Incompatible}},
        {"ten bytes", Bytes(10, 0x03), 1, {}, 1, 0, {Incompatible}},
        {"empty file for reading", {}, 1, {}, 1, 0, {Incompatible}},
        {"exchange file", exchangeFile(), 1, {}, 0, 3, {}},
        {"save over current", current, 2, {}, 0, 2, {}},
        {"save over older, yes", olderFormat, 2, {mb::IdYes}, 0, 2, {Question}},
        {"save over older, no", olderFormat, 2, {mb::IdNo}, 1, 0, {Question}},
        {"save over newer", newerFormat, 2, {}, 1, 0, {Newer}},
        {"save over empty file", {}, 2, {}, 0, 2, {}},
        {"save over a styles file", styles, 2, {}, 1, 0, {Incompatible}},
        {"exchange write over marker", exchangeFile(), 3, {}, 0, 3, {}},
        {"exchange write over document", current, 3, {}, 1, 0, {Incompatible}},
        {"exchange write over empty", {}, 3, {}, 1, 0, {}},
        {"mode above 3", current, 4, {}, 1, 0, {}},
    };
    for (const DocumentCase& c : cases) {
        const int32_t handle = fileWith(c.content);
        // No row expects 99, so a check that left the field alone would fail the comparison.
        Interface().FileState = 99;
        // Replaces the whole queue, so an answer not used by one row cannot reach the next.
        dialogs.messageBoxAnswers.assign(c.answers.begin(), c.answers.end());
        int32_t refused = -1;
        CheckDocumentFile(handle, lastName.c_str(), c.mode, refused);
        EXPECT_EQ(refused, c.refused) << c.what;
        EXPECT_EQ(Interface().FileState, c.state) << c.what;
        std::vector<std::string> expected;
        for (const std::string& tail : c.tails) {
            expected.push_back(tail.empty() ? OlderDocument : named(tail));
        }
        // shownTexts empties the list, so a copy is kept for the caption and type checks that
        // follow.
        const auto boxes = dialogs.messageBoxes;
        EXPECT_EQ(shownTexts(), expected) << c.what;
        // The conversion notice is a warning with only an OK button: the user is told, not asked.
        if (!c.tails.empty() && c.tails[0].empty()) {
            EXPECT_EQ(boxes[0].caption, "Attenzione");
            EXPECT_EQ(boxes[0].type, mb::IconWarning | mb::Ok);
        }
    }
}

TEST_F(FileHeadersTest, NewFileAndMissingHandle) {
    int32_t refused = -1;
    Interface().FileState = 2;
    // With handle 0 the check refuses before it touches FileState. A refused file that is open
    // sets it to 0 instead.
    CheckDocumentFile(0, "x.ruv", 1, refused);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Interface().FileState, 2); // unchanged
    const int32_t handle = fileWith(headerBytes(300001, 1031, 101, 100));
    // Mode 0 gives state 1 although the file holds a valid document header, which mode 1 would
    // report as state 2.
    CheckDocumentFile(handle, lastName.c_str(), 0, refused);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Interface().FileState, 1);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

} // namespace
} // namespace ruv
