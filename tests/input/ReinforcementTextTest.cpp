// The drawing-code text tools as pure functions: field splitting, the integer, keyword and
// letter-number readers, the expression syntax check, and the variable substitution with its
// position map and capacity.
#include "model/ReinforcementText.h"

#include "core/Expression.h"
#include "model/SectionGeometry.h"
#include "tests/input/ReinforcementFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruv {
namespace {

using test::ReinforcementTest;

// Checks the text functions behind the reinforcement line parser, mostly with tables of short
// inputs and the status, position or message each must give. The functions take a pointer and a
// length in 16-bit units, which this helper supplies, and positions in their results count from 1.
// The substitution tests go through Working, which keeps the typed line beside an upper-case copy
// and a map from that copy back to the typed positions; VariableToConstant rewrites the copy and
// the map in place. Tests that need span dimensions or the shared message list use the fixture
// with its two-span beam.
int32_t n(std::u16string_view s) {
    return static_cast<int32_t>(s.size());
}

TEST(ReinforcementText, FieldsAndCharacters) {
    std::u16string line = u"ordina=3; Unisci=2";
    UpperUCString(line.data(), n(line));
    EXPECT_EQ(line, u"ORDINA=3; UNISCI=2");

    struct Case {
        std::u16string_view text;
        // In the first row the comment starts at unit 9, so 8 units remain, and the two equals
        // signs are units 7 and 16. A character not found gives 0. For the last non-blank, 0 means
        // all blanks and -1 an empty text.
        int32_t cut, lastNonBlank, first, last; // of "="
    };
    const Case cases[] = {
        {u"ORDINA=3;UNISCI=2", 8, 17, 7, 16},
        {u"MARK=D1  ", 9, 7, 5, 5},
        {u"   ", 0, 0, 0, 0},
        {u";A=1", 0, 4, 3, 3},
        {u"", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(CutCommentUCString(c.text.data(), n(c.text)), c.cut);
        EXPECT_EQ(LastNonBlankUCString(c.text.data(), n(c.text)), c.lastNonBlank);
        EXPECT_EQ(FindCharUCString(c.text.data(), n(c.text), u'='), c.first);
        EXPECT_EQ(FindLastCharUCString(c.text.data(), n(c.text), u'='), c.last);
    }
}

TEST(ReinforcementText, ReadInt4UString) {
    struct Case {
        std::u16string_view text;
        // Status 0 is a number with at most blanks around it, 3 a number followed by something
        // else, 1 no number and -1 an empty text. Values too large are clamped to 2147483647 with
        // their sign, and the status stays 0.
        int32_t status, value; // value 99 when left alone
    };
    const Case cases[] = {
        {u" -12", 0, -12},
        {u"12)", 3, 12},
        {u"+7 ", 0, 7},
        {u"", -1, 99},
        {u"   ", 1, 99},
        {u"x1", 1, 99},
        {u"99999999999", 0, 2147483647},
        {u"-99999999999", 0, -2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        int32_t value = 99;
        EXPECT_EQ(ReadInt4UString(value, c.text.data(), n(c.text)), c.status);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(ReinforcementTest, DrawCodeKeywordAndLetterNumberField) {
    struct Case {
        std::u16string_view field;
        // The answer is the position of the equals sign, blanks included: 8 in "ORDINA = 5". An
        // unknown word still returns that position, with code 0.
        int32_t answer, code;
    };
    const Case cases[] = {
        {u"ORDINA = 5", 8, 7011}, {u" ALLINEA=1", 9, 7021}, {u"QUOTA=A1,N1", 6, 7031},
        {u"MARK=D1", 5, 7041},    {u"UNISCI=2", 7, 7051},   {u"ORDINE=5", 7, 0},
        {u"ORDINAX=5", 8, 0},
    };
    for (const Case& c : cases) {
        int32_t code = -1;
        EXPECT_EQ(DrawCodeKeyword(list, c.field.data(), n(c.field), code), c.answer);
        EXPECT_EQ(code, c.code);
    }
    // Unknown keywords add no message of their own, so a caller has to look at the code; a missing
    // equals sign, tried next, is reported at once.
    EXPECT_EQ(MessageListCount(list), 0);
    int32_t code = -1;
    EXPECT_EQ(DrawCodeKeyword(list, u"ORDINA 5", 8, code), -1);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Sintassi errata : ORDINA 5 : Carattere \"=\" mancante"}));
    EXPECT_EQ(list.errors, 1);

    clear();
    int32_t value = 0;
    // Three outcomes: 1 with the number read, 0 without a message when the letter is absent, and
    // -1 with a message when the letter is there but its number is missing or has something after
    // it.
    EXPECT_EQ(LetterNumberField(list, u" D12 ", 5, u'D', value), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(LetterNumberField(list, u"12", 2, u'D', value), 0);
    EXPECT_EQ(MessageListCount(list), 0);
    EXPECT_EQ(LetterNumberField(list, u"D", 1, u'D', value), -1);
    EXPECT_EQ(LetterNumberField(list, u"D1x", 3, u'D', value), -1);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Sintassi errata : D : Numero dimensione oltre i limiti o assente",
                           "Sintassi errata : D1x : Numero dimensione oltre i limiti o assente"}));
}

TEST(ReinforcementText, ExpressionSintaxControl) {
    struct Case {
        std::u16string_view text;
        // 14500 stands for an empty text, 14501 for any other fault. A sign is taken at the start
        // or after an opening parenthesis, so (-2)*3 passes and 2*-3 does not. Equal counts of
        // parentheses are not enough: 2)+(3 closes before it opens.
        int32_t code;
    };
    const Case cases[] = {
        {u"2**3", 0},         {u"2x(3+1)", 0},  {u"-2", 0},        {u"(-2)*3", 0},
        {u" 1.5E+2 / 3 ", 0}, {u"((1))^2", 0},  {u"(2+3", 14501},  {u"2+", 14501},
        {u"2 3", 14501},      {u"2*-3", 14501}, {u"2)+(3", 14501}, {u"(2)3", 14501},
        {u"2(3)", 14501},     {u"*2", 14501},   {u"E5", 14501},    {u"   ", 14501},
        {u"", 14500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        int32_t code = -1;
        ExpressionSintaxControl(c.text.data(), n(c.text), code);
        EXPECT_EQ(code, c.code);
    }
}

TEST(ReinforcementText, AddParseMessageQuotesSixteenUnits) {
    test::ScriptedDialogs dialogs;
    MessageList list;
    MessageListInit(list);
    const std::u16string_view typed = u"ALLINEA=1,12345678901234567890";
    // Skipping the 8 units of "ALLINEA=" leaves 22, of which 16 are quoted: "1," and fourteen
    // digits. A last argument of 0 adds no explanation after the quote; 14512 adds one.
    AddParseMessage(list, typed.data() + 8, n(typed) - 8, 14500, 0);
    AddParseMessage(list, u"101", 3, 14500, 14512);
    EXPECT_EQ(test::Texts(list),
              (std::vector<std::string>{"Sintassi errata : 1,12345678901234",
                                        "Sintassi errata : 101 : Numero armatura oltre i limiti"}));
    EXPECT_EQ(MessageListEntryAt(list, 1).severity, msg::Error);
    MessageListFree(list);
}

// The working copy of a line with its map, as the parser starts it.
struct Working {
    // The buffers are sized to the capacity, not to the line, because replacing a variable makes
    // the text longer in place. The line must fit in the capacity, as the copy loop does not check
    // it.
    explicit Working(std::u16string_view line, int32_t capacity = 2048)
        : typed(line), text(static_cast<std::size_t>(capacity), u'\0'),
          map(static_cast<std::size_t>(capacity), 0) {
        length = n(line);
        for (int32_t j = 0; j < length; ++j) {
            text[static_cast<std::size_t>(j)] = line[static_cast<std::size_t>(j)];
            // Counts from 1, so unit 0 of the working text maps to typed position 1.
            map[static_cast<std::size_t>(j)] = static_cast<uint16_t>(j + 1);
        }
        // Upper-cases the working text alone. The typed line keeps its letters, which is why a
        // message can quote hsz(3) as it was entered.
        UpperUCString(text.data(), length);
    }
    int32_t substitute(MessageList& list, int32_t mode = 7111) {
        return VariableToConstant(list, map.data(), typed, text.data(), length,
                                  static_cast<int32_t>(text.size()), mode);
    }
    // Units past length are not part of the line, so they are cut off before comparing.
    std::u16string value() const { return text.substr(0, static_cast<std::size_t>(length)); }

    std::u16string typed;
    std::u16string text;
    std::vector<uint16_t> map;
    int32_t length = 0;
};

TEST_F(ReinforcementTest, VariablesBecomeNumbersWithTheirTypedPositions) {
    Working w(u"hsz(2)/2+HAL(1)");
    EXPECT_EQ(w.substitute(list), 0);
    EXPECT_EQ(MessageListCount(list), 0);
    // A rectangle's flange height is its height.
    EXPECT_EQ(w.value(), u" 5.000000000E-01/2+ 5.000000000E-01");
    // Each number takes 16 units, and all of them map to the first letter of the variable they
    // replace: units 0 to 15 to position 1, units 19 to 34 to position 10. The three units between
    // keep their own positions 7 to 9.
    for (int32_t j = 0; j < 16; ++j) {
        EXPECT_EQ(w.map[static_cast<std::size_t>(j)], 1);
        EXPECT_EQ(w.map[static_cast<std::size_t>(19 + j)], 10);
    }
    EXPECT_EQ(w.map[16], 7);
    EXPECT_EQ(w.map[18], 9);
    double value = 0.0;
    int32_t error = -1;
    ExpressionResult(w.text.data(), w.length, value, error);
    EXPECT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(value, 0.75);

    // Stirrup lines have no variables.
    Working stirrup(u"HSZ(1)");
    EXPECT_EQ(stirrup.substitute(list, 7121), 0);
    EXPECT_EQ(stirrup.value(), u"HSZ(1)");
    // Neither a longitudinal nor a stirrup mode as used above, so the call must stop instead of
    // returning the line unchanged.
    EXPECT_FATAL_STOP(stirrup.substitute(list, 7000), "VariableToConstant");
}

TEST_F(ReinforcementTest, VariableErrorsQuoteTheTypedText) {
    struct Case {
        std::u16string_view typed;
        int32_t capacity;
        std::string line;
    };
    const Case cases[] = {
        {u"1+hsz(3)", 2048, "Sintassi errata : hsz(3) : Numero campata oltre i limiti"},
        {u"HSZ(0)", 2048, "Sintassi errata : HSZ(0) : Numero campata oltre i limiti"},
        {u"HSZ(2", 2048, "Sintassi errata : HSZ(2 : Carattere \")\" mancante"},
        {u"HSZ(2 )", 2048, "Sintassi errata : HSZ(2 ) : Carattere \")\" mancante"},
        {u"HSZ(x)", 2048, "Sintassi errata : HSZ(x) : Codice sconosciuto"},
        {u"HAL(", 2048, "Sintassi errata : HAL( : Codice sconosciuto"},
        // The first value fits (13 + 16 = 29 units), the second would pass 30.
        {u"HSZ(1)+HSZ(2)", 30, "Sintassi errata : HSZ(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The fixture makes one list per test, so the message of the case before has to go first.
        clear();
        Working w(c.typed, c.capacity);
        EXPECT_NE(w.substitute(list), 0);
        EXPECT_EQ(texts(), std::vector<std::string>{c.line});
        // Holds on failure too. In the last case the first replacement turns 13 units into 13 - 6
        // + 16 = 23; a second would make 33, over the capacity of 30, so it must not be written.
        EXPECT_LE(w.length, c.capacity);
    }
}

TEST_F(ReinforcementTest, SectionWithoutTypeGivesZero) {
    // The section check reports such a section; its dimensions read as 0 meanwhile.
    int32_t spans = 0;
    std::byte* rows = SpanTableRows(spans);
    for (const auto& [row, type] : {std::pair{2, SectionRecord::TypeNone}, std::pair{1, 999}}) {
        SpanRecord span = ReadSpanRecord(rows, row);
        span.section.SectionType = type;
        // ReadSpanRecord returns a copy, so the changed type reaches the table only through this
        // write.
        WriteSpanRecord(rows, row, span);
    }
    Working w(u"HSZ(2)+HAL(1)+1");
    EXPECT_EQ(w.substitute(list), 0);
    // A zero is printed as wide as any other value: 16 + 1 + 16 + 2 = 35 units. The expression
    // then evaluates to 0 + 0 + 1.
    EXPECT_EQ(w.length, 35);
    double value = -1.0;
    int32_t error = -1;
    ExpressionResult(w.text.data(), w.length, value, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, 1.0);
}

} // namespace
} // namespace ruv
