// Message boxes (titles, icons, filled texts, cuts) and the message list: its growth, a single
// finding shown as a box, several written as a report into the MessageFile.
#include "core/Messages.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/StringTable.h"
#include "platform/posix/BlockAllocator.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace ruv {
namespace {

using namespace std::string_literals;

// An arbitrary nonzero window handle; finding it in a recorded box proves that the owner was taken
// from the interface region and not left at zero.
constexpr int32_t Owner = 77;

// Runs each test on a reset interface region with scripted dialogs, and compares the number of
// live blocks before and after. A test that forgets MessageListFree therefore fails in TearDown,
// not at the place where the list was made.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        startBlocks = posix::LiveBlockCount();
        ResetInterfaceRegion();
        Interface().ownerWindow = Owner;
    }
    void TearDown() override {
        if (messageFile != 0) {
            CloseFile(messageFile, path.c_str(), 1);
        }
        ResetInterfaceRegion();
        // Some tests select a small table of their own. Without this step the next test would look
        // up its message numbers in that table and get the wrong texts.
        SelectStringTable(StringTableKind::Main);
        EXPECT_EQ(posix::LiveBlockCount(), startBlocks) << "blocks leaked";
    }
    // The application's MessageFile, on a temporary file that already holds older content.
    void openMessageFile(const std::string& oldContent) {
        // The path is kept as Windows-1252 bytes because the file functions are given 8-bit names;
        // the same string serves to open and to close the file.
        path = posix::Utf8ToCp1252(posix::CreateTempFile("msg", ".TXT"));
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with messageFile still 0 and MessageFile unset.
        ASSERT_FALSE(path.empty());
        CreateFileHandle(messageFile, path.c_str(), file::OpenExisting, file::AccessReadWrite);
        ASSERT_NE(messageFile, 0);
        WriteFile(messageFile, 1, oldContent.data(), static_cast<int32_t>(oldContent.size()));
        Interface().MessageFile = messageFile;
    }
    // Reads the whole file through the handle that is still open. Positions count from 1, so 1 is
    // the first byte, and the size asked for beforehand makes leftover bytes after a report
    // visible.
    std::string fileContent() {
        int32_t size = 0;
        GetFileSize(messageFile, size);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        ReadFile(messageFile, 1, bytes.data(), size);
        return bytes;
    }
    // Checks that exactly one box was shown and returns it. The reference points into the recorded
    // list, so it must not be used after that list is cleared or another box is shown.
    const test::MessageBoxCall& onlyBox() {
        EXPECT_EQ(dialogs.messageBoxes.size(), 1u);
        return dialogs.messageBoxes.back();
    }

    test::ScriptedDialogs dialogs;
    std::size_t startBlocks = 0;
    std::string path;
    int32_t messageFile = 0;
};

// "[§V]" as the boxes receive it, in Windows-1252.
const std::string ValueMark = "[\xA7V]";

// Kinds 1, 2 and 3 have their own title and icon; the values on either side, 0 and 4, are handled
// like 1, so an unknown kind appears as an error.
TEST_F(MessagesTest, MessageBoxTextKindsGiveTitleAndIcon) {
    struct Case {
        int32_t kind;
        std::string caption;
        uint32_t type;
    };
    const Case cases[] = {
        {1, "Errore", mb::IconError | mb::Ok},
        {2, "Attenzione", mb::IconWarning | mb::Ok},
        {3, " ", mb::Ok},
        {0, "Errore", mb::IconError | mb::Ok},
        {4, "Errore", mb::IconError | mb::Ok},
    };
    for (const Case& c : cases) {
        // The list of boxes is emptied for each case because onlyBox expects exactly one.
        dialogs.messageBoxes.clear();
        EXPECT_EQ(MessageBoxText(14503, c.kind), mb::IdOk);
        const auto& box = onlyBox();
        EXPECT_EQ(box.owner, Owner);
        EXPECT_EQ(box.text, "Divisione per zero");
        EXPECT_EQ(box.caption, c.caption) << c.kind;
        EXPECT_EQ(box.type, c.type) << c.kind;
    }
}

// Message 14013 has two placeholders. With one value the second keeps its mark and shows up in the
// text; with the values 12 and 3 both are replaced, from left to right.
TEST_F(MessagesTest, ValuesFillThePlaceholdersInOrder) {
    MessageBoxValue(14013, 1, 12);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "Nodo 12 componente " + ValueMark);
    EXPECT_EQ(dialogs.messageBoxes.back().type, mb::IconError | mb::Ok);

    const int32_t values[] = {12, 3};
    MessageBoxValues(14013, 2, values, 2);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "Nodo 12 componente 3");
    EXPECT_EQ(dialogs.messageBoxes.back().caption, "Attenzione");
    EXPECT_EQ(dialogs.messageBoxes.back().type, mb::IconWarning | mb::Ok);
}

TEST_F(MessagesTest, TextsFillTheFirstValuePlaceholder) {
    const char16_t name[] = u"prova.ruv";
    // The length 10 counts the nine characters of the name and its zero unit, which must not reach
    // the text.
    MessageBoxUCString(18511, 1, name, 10);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "prova.ruv\nFile incompatibile.");
    EXPECT_EQ(dialogs.messageBoxes.back().caption, "Errore");

    // An 8-bit text is widened from Windows-1252 and ends at its zero byte.
    const char ansi[16] = "caff\xE8.STI";
    MessageBoxString(18511, 2, ansi, 16);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "caff\xE8.STI\nFile incompatibile.");
    EXPECT_EQ(dialogs.messageBoxes.back().caption, "Attenzione");

    // Without a zero byte the length decides.
    MessageBoxString(18511, 1, "abcdefgh", 5);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "abcde\nFile incompatibile.");
}

// One answer is scripted for two questions: the first call takes IdYes, and the second, with no
// answer left, gets IdNo. The length 6 again includes the zero unit.
TEST_F(MessagesTest, QuestionIsYesNoWithoutIconTitledAttenzione) {
    const char16_t name[] = u"a.STI";
    dialogs.messageBoxAnswers = {mb::IdYes};
    EXPECT_EQ(MessageBoxQuestion(18515, msg::KindQuestion, name, 6), mb::IdYes);
    EXPECT_EQ(MessageBoxQuestion(18515, msg::KindQuestion, name, 6), mb::IdNo);
    ASSERT_EQ(dialogs.messageBoxes.size(), 2u);
    EXPECT_EQ(dialogs.messageBoxes[0].type, mb::YesNo);
    EXPECT_EQ(dialogs.messageBoxes[0].caption, "Attenzione");
    EXPECT_EQ(dialogs.messageBoxes[0].text,
              "a.STI\nFile di versione diversa da quella compatibile con il programma in "
              "esecuzione.\n\nSOVRASCRIVERE?");
}

TEST_F(MessagesTest, LinesAreJoinedByCrLfAndCutAt1024Units) {
    const int32_t ids[] = {18400, 18402, 18111};
    MessageBoxLines(ids, 3, 1);
    EXPECT_EQ(dialogs.messageBoxes.back().text, "Errore\r\nAttenzione\r\nCONTROLLO DATI");
    EXPECT_EQ(dialogs.messageBoxes.back().caption, "Errore");

    // The table text has one message per line: number, tab, text. The joined lines reach the limit
    // inside the second one: 600 + 2 for CR LF + 422 = 1024, so the third line is dropped
    // altogether.
    SelectStringTable("1\t" + std::string(600, 'a') + "\n2\t" + std::string(600, 'b') + "\n");
    const int32_t longIds[] = {1, 2, 1};
    MessageBoxLines(longIds, 3, 2);
    EXPECT_EQ(dialogs.messageBoxes.back().text,
              std::string(600, 'a') + "\r\n" + std::string(422, 'b'));
}

// An unfilled text is cut at 511 characters, a filled one at 255. Message 2 has its placeholder
// after 300 letters, so the cut removes it and the value 5 never appears.
TEST_F(MessagesTest, LongTextsAreCutToTheirBuffers) {
    // The placeholders stay in the table, since filling a text loads them.
    SelectStringTable("1\t" + std::string(600, 'a') + "\n2\t" + std::string(300, 'b') +
                      " [§V]\n18200\t[§I]\n18201\t[§V]\n");
    MessageBoxText(1, 1);
    EXPECT_EQ(dialogs.messageBoxes.back().text, std::string(511, 'a'));
    MessageBoxValue(2, 1, 5);
    EXPECT_EQ(dialogs.messageBoxes.back().text, std::string(255, 'b'));
}

// A new list has its two blocks before anything is added, and nextPosition starts at 1 because
// pool positions count from 1. Showing the empty list returns 0 and opens neither a box nor a
// report.
TEST_F(MessagesTest, InitGivesTwoBlocksOf64Bytes) {
    MessageList list;
    MessageListInit(list);
    EXPECT_NE(list.entries, 0);
    EXPECT_NE(list.pool, 0);
    EXPECT_EQ(list.entriesAllocated, 64);
    EXPECT_EQ(list.poolAllocated, 64);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.errors, 0);
    EXPECT_EQ(list.textBytes, 0);
    EXPECT_EQ(list.nextPosition, 1);
    EXPECT_EQ(MessageListShow(list, 18111, 1), 0);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    EXPECT_TRUE(dialogs.errorReports.empty());
    MessageListFree(list);
    EXPECT_EQ(list.entries, 0);
    EXPECT_EQ(list.pool, 0);
}

// The blocks double when they are full, so that a long list (a check can give hundreds of
// thousands of warnings) is copied a few times rather than once per entry.
TEST_F(MessagesTest, EntryArrayAndPoolGrowByDoubling) {
    MessageList list;
    MessageListInit(list);
    // An entry takes 12 bytes: five fill 60 of the 64, and the sixth needs 72, so the array goes
    // to 128. The texts take 10, 12, 14 bytes and so on; their sums 10, 22, 36, 52 fit in 64, 70
    // needs 128, and 136 needs 256.
    const int32_t expectedEntryBytes[] = {64, 64, 64, 64, 64, 128, 128, 128};
    const int32_t expectedPoolBytes[] = {64, 64, 64, 64, 128, 128, 128, 256};
    std::u16string texts[8];
    int32_t position = 1;
    for (int32_t i = 0; i < 8; ++i) {
        texts[i] = std::u16string(static_cast<std::size_t>(5 + i), static_cast<char16_t>(u'a' + i));
        const auto length = static_cast<int32_t>(texts[i].size());
        // The severities run 0, 1, 2 in turn, and only 2 counts as an error. Lengths are given
        // here in 16-bit units, while the entry and the pool positions count bytes, hence the
        // factor 2 below.
        MessageListAddUCString(list, texts[i].data(), length, i % 3);
        EXPECT_EQ(list.entriesAllocated, expectedEntryBytes[i]) << "entry " << i + 1;
        const MessageListEntry entry = MessageListEntryAt(list, i);
        EXPECT_EQ(entry.position, position);
        EXPECT_EQ(entry.length, 2 * length);
        EXPECT_EQ(entry.severity, i % 3);
        position += 2 * length;
        EXPECT_EQ(list.nextPosition, position);
        EXPECT_EQ(list.textBytes, position - 1);
        EXPECT_EQ(list.poolAllocated, expectedPoolBytes[i]) << "entry " << i + 1;
    }
    EXPECT_EQ(list.count, 8);
    EXPECT_EQ(list.errors, 2); // entries 3 and 6
    // The texts are read again after all the growth, since each larger block must have received
    // the bytes of the one before it.
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(MessageListText(list, i), texts[i]) << "text " << i + 1 << " lost in growth";
    }
    // A text longer than the doubled pool gets a block of its own size.
    const std::u16string longText(300, u'z');
    // The pool holds 136 bytes and this text adds 600. Doubling 256 to 512 would not hold the 736
    // needed, so the block gets exactly that size.
    MessageListAddUCString(list, longText.data(), 300, msg::Warning);
    EXPECT_EQ(list.poolAllocated, position - 1 + 600);
    EXPECT_EQ(MessageListText(list, 8), longText);

    // Many entries: the blocks stay within twice what they hold; taking entries off counts
    // the errors of those that remain.
    for (int32_t i = 0; i < 20000; ++i) {
        MessageListAddValues(list, 14013, i, 1, i % 2 == 0 ? msg::Error : msg::Warning);
    }
    EXPECT_EQ(list.count, 20009);
    EXPECT_LE(list.entriesAllocated, 2 * 12 * list.count);
    EXPECT_LE(list.poolAllocated, 2 * (list.nextPosition - 1));
    EXPECT_EQ(MessageListText(list, 20008), u"Nodo 19999 componente 1");
    EXPECT_EQ(list.errors, 2 + 10000);
    // This keeps the first nine entries and those for i from 0 to 1000. The even ones are errors,
    // 501 of them, and the two errors among the first nine remain.
    MessageListTruncate(list, 9 + 1001);
    EXPECT_EQ(list.errors, 2 + 501);
    MessageListFree(list);
}

TEST_F(MessagesTest, AddFromTheStringTableWithValuesAndRaw) {
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 18111, msg::Heading);
    MessageListAddValues(list, 14013, 12, 3, msg::Error);

    MessageList copy;
    MessageListInit(copy);
    const std::u16string second = MessageListText(list, 1);
    // The raw add takes length and severity from the source entry and the text from the pointer,
    // so an entry can pass from one list to another. The copy counts its error by itself.
    MessageListAddRaw(copy, MessageListEntryAt(list, 1), second.data());

    EXPECT_EQ(MessageListText(list, 0), u"CONTROLLO DATI");
    EXPECT_EQ(MessageListText(list, 1), u"Nodo 12 componente 3");
    EXPECT_EQ(list.errors, 1);
    EXPECT_EQ(copy.count, 1);
    EXPECT_EQ(copy.errors, 1);
    EXPECT_EQ(MessageListText(copy, 0), u"Nodo 12 componente 3");
    MessageListFree(copy);
    MessageListFree(list);
}

TEST_F(MessagesTest, HeadingsTakenOffLeaveTheirTextsInThePool) {
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 14503, msg::Error);
    const int32_t before = MessageListCount(list);
    MessageListAdd(list, 18111, msg::Heading);
    MessageListAdd(list, 18400, msg::Heading);
    // Truncating takes off entries only. The pool position stays where it is, so the next text
    // goes after the abandoned ones and its entry must record that later position.
    const int32_t next = list.nextPosition;
    MessageListTruncate(list, before);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.errors, 1);
    EXPECT_EQ(list.nextPosition, next);
    MessageListAdd(list, 18402, msg::Warning);
    EXPECT_EQ(MessageListEntryAt(list, 1).position, next);
    EXPECT_EQ(MessageListText(list, 1), u"Attenzione");
    MessageListFree(list);
}

// Headings held back until a finding follows give the list of headings added first and
// taken off where no finding followed: nested groups, one without findings, after an entry.
TEST_F(MessagesTest, HeadingsHeldBackStandWhereTheyWouldHaveBeenAddedFirst) {
    // The two lists get the same messages. In eager the headings are added directly, in held they
    // go through MessageListHeadings, and at the end both must agree entry by entry.
    MessageList eager, held;
    MessageListInit(eager);
    MessageListInit(held);
    for (MessageList* list : {&eager, &held}) {
        MessageListAdd(*list, 14503, msg::Error);
    }
    // What the groups give when their headings are added at once.
    MessageListAdd(eager, 18400, msg::Heading);
    MessageListAddValues(eager, 14013, 7, 0, msg::Heading);
    MessageListAdd(eager, 14503, msg::Warning);
    MessageListAdd(eager, 18402, msg::Heading);
    MessageListAddValues(eager, 14013, 12, 3, msg::Error);

    MessageListHeadings outer(held);
    outer.heading(18400);
    // Only the first value is given. The matching entry of eager passes 7 and 0, so the value left
    // out must come out as 0 in the text.
    outer.heading(14013, 7);
    {
        MessageListHeadings empty(held);
        empty.heading(18402);
        // The position in the pool is compared as well as the count: a heading that was added and
        // then taken off would restore the count but leave its text behind. A count of 1 also
        // shows that the outer headings are still waiting.
        const int32_t next = held.nextPosition;
        empty.close();
        EXPECT_EQ(held.nextPosition, next) << "no text formed for a group without findings";
        EXPECT_EQ(held.count, 1);
    }
    MessageListAdd(held, 14503, msg::Warning);
    {
        MessageListHeadings inner(held);
        inner.heading(18402);
        MessageListAddValues(held, 14013, 12, 3, msg::Error);
        inner.close();
    }
    outer.close();

    ASSERT_EQ(held.count, eager.count);
    // The two errors are the entry added before the groups and the one in the inner group;
    // headings and the warning do not count.
    EXPECT_EQ(held.errors, 2);
    for (int32_t i = 0; i < eager.count; ++i) {
        EXPECT_EQ(MessageListText(held, i), MessageListText(eager, i)) << i;
        EXPECT_EQ(MessageListEntryAt(held, i).severity, MessageListEntryAt(eager, i).severity) << i;
    }
    MessageListFree(eager);
    MessageListFree(held);
}

// With a single entry the box takes its title and icon from that entry's severity, not from the
// title number passed in. The result is the number of errors, so a lone warning gives 0 although a
// box was shown.
TEST_F(MessagesTest, OneWarningIsABoxTitledAttenzioneWhateverTheCallerTitle) {
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 14503, msg::Warning);
    EXPECT_EQ(MessageListShow(list, 18111, 1), 0);
    const auto& box = onlyBox();
    EXPECT_EQ(box.caption, "Attenzione");
    EXPECT_EQ(box.type, mb::IconWarning | mb::Ok);
    EXPECT_EQ(box.text, "Divisione per zero");
    EXPECT_EQ(box.owner, Owner);
    EXPECT_TRUE(dialogs.errorReports.empty());
    MessageListFree(list);
}

TEST_F(MessagesTest, OneErrorShowsItsFirst254Units) {
    MessageList list;
    MessageListInit(list);
    const std::u16string text(300, u'\u00E8');
    MessageListAddUCString(list, text.data(), 300, msg::Error);
    EXPECT_EQ(MessageListShow(list, 14000, 0), 1);
    const auto& box = onlyBox();
    EXPECT_EQ(box.caption, "Errore");
    EXPECT_EQ(box.type, mb::IconError | mb::Ok);
    EXPECT_EQ(box.text, std::string(254, '\xE8'));
    MessageListFree(list);
}

TEST_F(MessagesTest, SeveralEntriesWithSummaryAreWrittenToTheMessageFile) {
    // The old content is far longer than the report, so a file that was overwritten without being
    // shortened would still end in x characters.
    openMessageFile(std::string(500, 'x'));
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 18111, msg::Heading);
    MessageListAddValues(list, 14013, 12, 3, msg::Error);
    MessageListAdd(list, 14503, msg::Warning);

    // The last argument 1 asks for the summary: an empty line and the number of errors. Heading
    // and warning are written as lines too, but the count and the result are 1.
    EXPECT_EQ(MessageListShow(list, 18111, 1), 1);

    const std::string expected = "CONTROLLO DATI\r\n"
                                 "Nodo 12 componente 3\r\n"
                                 "Divisione per zero\r\n"
                                 "\r\n"
                                 "Riscontrati 1 errori nei dati\r\n";
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_EQ(dialogs.errorReports[0].fileHandle, messageFile);
    EXPECT_EQ(dialogs.errorReports[0].captionId, 18111);
    EXPECT_EQ(dialogs.errorReports[0].content, expected); // read from the file's start
    EXPECT_EQ(fileContent(), expected);                   // the older, longer content is gone
    MessageListFree(list);
}

// Each line is cut to 254 characters before its CR LF, and the euro sign becomes the single byte
// 80 hex of Windows-1252. With the last argument 0 the file ends after the last entry, with no
// empty line or count.
TEST_F(MessagesTest, ReportWithoutSummaryCutsLinesAndConvertsToAnsi) {
    openMessageFile("");
    MessageList list;
    MessageListInit(list);
    const std::u16string longLine(260, u'z');
    MessageListAddUCString(list, longLine.data(), 260, msg::Warning);
    const std::u16string accented = u"Perch\u00E9 \u20AC";
    MessageListAddUCString(list, accented.data(), static_cast<int32_t>(accented.size()),
                           msg::Warning);

    EXPECT_EQ(MessageListShow(list, 14026, 0), 0);
    ASSERT_EQ(dialogs.errorReports.size(), 1u);
    EXPECT_EQ(dialogs.errorReports[0].captionId, 14026);
    EXPECT_EQ(fileContent(), std::string(254, 'z') + "\r\nPerch\xE9 \x80\r\n");
    MessageListFree(list);
}

// A list whose only error lies beyond the count set back counts no error.
TEST_F(MessagesTest, ShowCountsOnlyTheEntriesInTheList) {
    openMessageFile("");
    MessageList list;
    MessageListInit(list);
    MessageListAdd(list, 18400, msg::Warning);
    MessageListAdd(list, 18402, msg::Warning);
    MessageListAdd(list, 14503, msg::Error);
    // The error is the third entry, so setting the count back to 2 removes it. The summary is
    // still written and must say 0.
    MessageListTruncate(list, 2);
    EXPECT_EQ(MessageListShow(list, 18111, 1), 0);
    EXPECT_EQ(fileContent(), "Errore\r\nAttenzione\r\n\r\nRiscontrati 0 errori nei dati\r\n");
    MessageListFree(list);
}

} // namespace
} // namespace ruv
