// The embedded string tables are well-formed and hold the placeholder texts the text routines
// rely on; the parser catches the faults a hand-edited table can have.
#include "core/StringTable.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"

#include <gtest/gtest.h>

namespace ruv {
namespace {

class StringTableTest : public ::testing::Test {
protected:
    // The selected table is global state. Restoring Main here, and not at the end of a test body,
    // also covers a test that an ASSERT ended early while Setup was selected.
    void TearDown() override { SelectStringTable(StringTableKind::Main); }
};

TEST_F(StringTableTest, EmbeddedTablesAreWellFormed) {
    for (StringTableKind kind : {StringTableKind::Main, StringTableKind::Setup}) {
        const ParsedStringTable table = ParseStringTable(EmbeddedStringTable(kind));
        EXPECT_TRUE(table.errors.empty())
            << (kind == StringTableKind::Main ? "strings.txt: " : "setup-strings.txt: ")
            << ::testing::PrintToString(table.errors);
        // A missing error alone would not show that any text was read.
        EXPECT_FALSE(table.texts.empty());
    }
}

// Texts reach message boxes and files as 8-bit text, so each must exist in the code page;
// and a misspelt placeholder would silently stay in the shown text.
TEST_F(StringTableTest, EmbeddedTextsFitTheCodePageAndSpellPlaceholdersRight) {
    const std::u16string known[] = {u"[\u00A7V]", u"[\u00A7I]", u"[\u00A7UdM]", u"[\u00A7n]"};
    for (StringTableKind kind : {StringTableKind::Main, StringTableKind::Setup}) {
        // The loop keeps the temporary table alive because texts is a data member of it. Going
        // through a function that returns a reference into the table would lose that guarantee
        // before C++23.
        for (const auto& [id, text] : ParseStringTable(EmbeddedStringTable(kind)).texts) {
            for (char16_t unit : text) {
                // The converted byte is ignored and the verdict comes through this flag, which
                // starts as false so that it has to be set for each unit.
                bool mapped = false;
                posix::UnitToCp1252(unit, &mapped);
                EXPECT_TRUE(mapped) << "text " << id << " unit " << static_cast<int>(unit);
            }
            for (std::size_t at = text.find(u"[\u00A7"); at != std::u16string::npos;
                 at = text.find(u"[\u00A7", at + 1)) {
                // The bracket is at the found position and the section sign one further, so the
                // deciding character is at + 2. A text that ends before it gives a null character,
                // which is no digit and matches no known mark, so it is reported.
                const char16_t next = at + 2 < text.size() ? text[at + 2] : u'\0';
                if (next >= u'0' && next <= u'9') {
                    continue; // a paragraph reference such as "[§11.3.2.1]"
                }
                bool matched = false;
                for (const auto& mark : known) {
                    // Compares the whole mark including the closing bracket. Near the end of the
                    // text compare takes the shorter rest, so a cut-off "[§Ud" is unequal and does
                    // not read past the end.
                    matched = matched || text.compare(at, mark.size(), mark) == 0;
                }
                EXPECT_TRUE(matched) << "text " << id << " at " << at;
            }
        }
    }
}

TEST_F(StringTableTest, PlaceholderTextsArePresentInBothTables) {
    for (StringTableKind kind : {StringTableKind::Main, StringTableKind::Setup}) {
        SelectStringTable(kind);
        // An unknown id gives a null pointer, so this assertion stops the test before the first
        // dereference.
        ASSERT_NE(StringTableText(18200), nullptr);
        EXPECT_EQ(*StringTableText(18200), u"[\u00A7I]");
        EXPECT_EQ(*StringTableText(18201), u"[\u00A7V]");
        EXPECT_EQ(*StringTableText(18202), u"[\u00A7UdM]");
        EXPECT_EQ(*StringTableText(18100), u" ");
        EXPECT_EQ(*StringTableText(18400), u"Errore");
        EXPECT_EQ(*StringTableText(18402), u"Attenzione");
    }
}

// Id 10204 exists in both tables with different texts, which shows that the selection takes
// effect. An id the selected table lacks gives null in the wide form and an empty string in the
// 8-bit form.
TEST_F(StringTableTest, EachProgramReadsItsOwnTable) {
    EXPECT_EQ(*StringTableText(10204), u"FORMATO FOGLIO");
    SelectStringTable(StringTableKind::Setup);
    EXPECT_EQ(*StringTableText(10204), u"[\u00A7V]Selezionare la modalit\u00E0 di installazione");
    // In the 8-bit form the accented letter is the single code page byte E0, not its two-byte
    // UTF-8 sequence.
    EXPECT_EQ(LoadAnsiString(10409), "Modalit\xE0 di installazione non selezionata");
    SelectStringTable(StringTableKind::Main);
    EXPECT_EQ(StringTableText(10001), nullptr);
    EXPECT_EQ(LoadAnsiString(10001), "");
}

TEST_F(StringTableTest, EscapesAndEightBitForm) {
    const std::u16string* text = StringTableText(18502);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, u"File dati di versione precedente.\nIl file dati \u00E8 automaticamente "
                     u"convertito.");
    EXPECT_EQ(LoadAnsiString(57600), "&Nuovo\tCtrl+N");
    EXPECT_EQ(LoadAnsiString(15081), "Calcestruzzo: [\xA7V] m\xB3");

    // The compiler halves the backslashes first, so the parser sees a\nb\tc\\d and turns it into
    // a, newline, b, tab, c, one backslash, d. The second line has a tab but no text, which is
    // valid and kept as an empty string.
    const ParsedStringTable table = ParseStringTable("1\ta\\nb\\tc\\\\d\n2\t\n");
    EXPECT_TRUE(table.errors.empty());
    EXPECT_EQ(table.texts.at(1), u"a\nb\tc\\d");
    EXPECT_EQ(table.texts.at(2), u"");
}

TEST_F(StringTableTest, MalformedLinesAreReported) {
    struct Case {
        const char* source;
        const char* error;
    };
    // An id is a decimal number without a leading zero, above 0 and below 65536, and ids must rise
    // from line to line. A blank line is not skipped but counts as a line without a tab. In the
    // last case the lone byte E9 would open a three-byte UTF-8 sequence that the newline breaks
    // off.
    const Case cases[] = {
        {"5\tone\n5\ttwo\n", "line 2: duplicate id 5"},
        {"7\tb\n6\ta\n", "line 2: id 6 out of order"},
        {"5 one\n", "line 1: no tab after the id"},
        {"\n", "line 1: no tab after the id"},
        {"x5\tone\n", "line 1: bad id \"x5\""},
        {"05\tone\n", "line 1: bad id \"05\""},
        {"0\tone\n", "line 1: bad id \"0\""},
        {"65536\tone\n", "line 1: bad id \"65536\""},
        {"\tone\n", "line 1: bad id \"\""},
        {"5\tone\\x\n", "line 1: bad escape"},
        {"5\tone\\\n", "line 1: bad escape"},
        {"5\tone\r\n", "line 1: carriage return in the text"},
        {"5\tcaf\xE9\n", "line 1: text is not UTF-8"},
    };
    for (const Case& c : cases) {
        const ParsedStringTable table = ParseStringTable(c.source);
        // Exactly one error per fault, so one bad line may not set off follow-up messages. The
        // assertion also protects the access to errors[0] below.
        ASSERT_EQ(table.errors.size(), 1u) << c.source;
        EXPECT_EQ(table.errors[0], c.error) << c.source;
    }
    // Of a duplicate the first text stays.
    EXPECT_EQ(ParseStringTable("5\tone\n5\ttwo\n").texts.at(5), u"one");
}

} // namespace
} // namespace ruv
