// Number fields, placeholder insertion, trimming, comparing, conversions and grid-cell codes
// of the wide-text library, against the documented worked values.
#include "core/WideText.h"
#include "core/StringTable.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ruv {
namespace {

// A buffer of the given capacity holding the text (and its zero when it fits); the rest of
// the buffer is filled with '#', so that a routine reading past its text is noticed.
std::vector<char16_t> buffer(std::u16string_view text, std::size_t capacity) {
    // The '#' fill is laid down first, then the text, then its zero. A text of "ab" with capacity
    // 4 gives a, b, zero, '#'. A text longer than the capacity is cut to it without complaint.
    std::vector<char16_t> b(capacity, u'#');
    std::copy_n(text.begin(), std::min(text.size(), capacity), b.begin());
    // No zero is written when the text is as long as the capacity or longer. Several tests rely on
    // this: buffer(u"abc", 3) is a full buffer without an end, the case in which the library
    // counts a text as empty.
    if (text.size() < capacity) {
        b[text.size()] = 0;
    }
    return b;
}

// The length comes from the library's own LengthUCString, bounded by the buffer's capacity. A test
// of a buffer without a zero therefore has to read the units directly, as Trimming does, since
// this helper would go by the length rule under test.
std::u16string textOf(const std::vector<char16_t>& b) {
    return std::u16string(b.data(), static_cast<std::size_t>(
                                        LengthUCString(b.data(), static_cast<int32_t>(b.size()))));
}

// Takes exactly width units and looks for no zero, because the number routines fill a field from
// edge to edge and add no end mark.
std::u16string field(const char16_t* text, int32_t width) {
    return std::u16string(text, static_cast<std::size_t>(width));
}

// An integer is set against the right edge of its field with blanks before it, and a field too
// narrow is filled with question marks over its whole width, never cut. The smallest int32 needs
// eleven units, ten digits and the sign, so width 11 shows it and width 10 gives ten question
// marks. Negating that value in 32 bits would overflow, which is why it is in the table.
TEST(WideText, Int4ToUStringFields) {
    struct Case {
        int32_t value;
        int32_t width;
        std::u16string expected;
    };
    const Case cases[] = {
        {-45, 5, u"  -45"},
        {123, 2, u"??"},
        {-5, 1, u"?"},
        {-5, 2, u"-5"},
        {0, 3, u"  0"},
        {7, 1, u"7"},
        {std::numeric_limits<int32_t>::min(), 11, u"-2147483648"},
        {std::numeric_limits<int32_t>::min(), 10, u"??????????"},
        {std::numeric_limits<int32_t>::max(), 11, u" 2147483647"},
    };
    for (const Case& c : cases) {
        // The vector has exactly the field's width, so there is no room for a zero after the
        // number; the routine must not write one.
        std::vector<char16_t> out(static_cast<std::size_t>(c.width), u'#');
        Int4ToUString(c.value, out.data(), c.width);
        EXPECT_EQ(field(out.data(), c.width), c.expected) << c.value << " in " << c.width;

        // The eight-bit twin must give the same field. Widening the bytes one by one is enough for
        // the comparison, as blanks, digits, the minus sign and the question mark are all ASCII.
        std::string bytes(static_cast<std::size_t>(c.width), '#');
        Int4ToString(c.value, bytes.data(), c.width);
        EXPECT_EQ(std::u16string(bytes.begin(), bytes.end()), c.expected);
    }
}

TEST(WideText, Real8ToUStringFields) {
    struct Case {
        double value;
        int32_t width;
        int32_t format;
        int32_t decimals;
        std::u16string expected;
    };
    // Halves round away from zero (2.5 gives 3), and a negative value keeps its sign even when all
    // its shown digits are zero (-0.001 gives -0.00). Without decimals the point goes too, so
    // 1E+02 needs only five units. An exponent has at least two digits and takes a third when
    // needed, which is why 2e-150 fits in nine units and not in eight.
    const Case cases[] = {
        // fixed
        {123.456, 8, 1, 2, u"  123.46"},
        {0.05, 6, 1, 2, u"  0.05"},
        {-0.001, 5, 1, 2, u"-0.00"},
        {1234567891.25, 14, 1, 2, u" 1234567890.00"}, // nine significant digits, then zeros
        {1e15, 20, 1, 2, u" 1000000000000000.00"},
        {9.9996, 8, 1, 3, u"  10.000"}, // rounding adds an integer digit
        {0.006, 5, 1, 2, u" 0.01"},     // and a first significant digit
        {0.3, 3, 1, 0, u"  0"},
        {-0.4, 3, 1, 0, u" -0"},
        {2.5, 3, 1, 0, u"  3"},
        {0, 5, 1, 2, u" 0.00"},
        {0.00001, 5, 1, 2, u" 0.00"},
        {123.456, 5, 1, 2, u"?????"},
        {-12.5, 5, 1, 1, u"-12.5"},
        {-12.5, 4, 1, 1, u"????"},
        // exponential
        {9.999, 8, 2, 2, u"1.00E+01"},
        {0, 8, 2, 2, u"0.00E-01"},
        {123, 5, 2, 0, u"1E+02"},
        {123, 3, 2, 0, u"???"},
        {-0.5, 3, 2, 0, u"???"},
        {-0.000123456, 10, 2, 2, u" -1.23E-04"},
        {1.23456789012, 16, 2, 9, u" 1.234567890E+00"}, // the tenth digit is a zero
        {1.5e100, 10, 2, 2, u" 1.50E+100"},
        {2e-150, 9, 2, 2, u"2.00E-150"},
        {2e-150, 8, 2, 2, u"????????"},
        // fixed while it fits, else exponential
        {0.5, 8, 3, 2, u"5.00E-01"},
        {0.9999, 8, 3, 2, u"    1.00"},
        {1.234567e5, 8, 3, 2, u"1.23E+05"},
        {123.456, 8, 3, 2, u"  123.46"},
        {-123.456, 8, 3, 2, u" -123.46"},
        {-1234.56, 8, 3, 2, u"-1234.56"},
        {0, 8, 3, 2, u"    0.00"},
        {12345.6, 8, 3, 2, u"12345.60"},
        {-12345.6, 8, 3, 2, u"????????"}, // neither form has room for the sign
        {1234.56, 8, 3, 2, u" 1234.56"},
        {9999.996, 8, 3, 2, u"10000.00"},  // rounds up to five integer digits, still fits
        {99999.996, 8, 3, 2, u"1.00E+05"}, // rounds up to six: no room
    };
    for (const Case& c : cases) {
        std::vector<char16_t> out(static_cast<std::size_t>(c.width), u'#');
        Real8ToUString(c.value, out.data(), c.width, c.format, c.decimals);
        EXPECT_EQ(field(out.data(), c.width), c.expected)
            << c.value << " width " << c.width << " format " << c.format << " decimals "
            << c.decimals;
    }
}

TEST(WideText, Real8ToUStringShowsQuestionMarksForWhatIsNoNumber) {
    // Twelve units would hold a number with two decimals in each format, so the question marks
    // here come from the value and not from the width.
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        for (int32_t format : {1, 2, 3}) {
            char16_t out[12];
            Real8ToUString(v, out, 12, format, 2);
            EXPECT_EQ(field(out, 12), u"????????????");
        }
    }
}

// Each call has one argument just outside its range: a capacity or width of 0 or less, a format of
// 0 or 4 where 1 to 3 are known, decimals of -1 or 10 where 0 to 9 are allowed. The expected text
// names the routine and, for the insertion routines, the number of the check that stopped.
TEST(WideText, ImpossibleArgumentsStopTheProgram) {
    test::ScriptedDialogs dialogs;
    char16_t text[8] = u"a";
    char bytes[8] = {};
    const int32_t values[1] = {1};
    const double reals[1] = {1.0};
    EXPECT_FATAL_STOP(InsertValuesToUCString(text, 0, values, 1), "InsertIValuesToUCString-0");
    EXPECT_FATAL_STOP(InsertRValuesToUCString(text, 0, reals, 1, 1, 2),
                      "InsertRValuesToUCString-0");
    EXPECT_FATAL_STOP(InsertUCStringToUCString(text, -1, text, 8), "InsertUCStringToUCString-0");
    EXPECT_FATAL_STOP(Int4ToUString(1, text, 0), "Int4ToUString");
    EXPECT_FATAL_STOP(Int4ToString(1, bytes, 0), "Int4ToString");
    EXPECT_FATAL_STOP(Real8ToUString(1, text, 0, 1, 2), "Real8ToUString");
    EXPECT_FATAL_STOP(Real8ToUString(1, text, 8, 0, 2), "Real8ToUString");
    EXPECT_FATAL_STOP(Real8ToUString(1, text, 8, 4, 2), "Real8ToUString");
    EXPECT_FATAL_STOP(Real8ToUString(1, text, 8, 1, -1), "Real8ToUString");
    EXPECT_FATAL_STOP(Real8ToUString(1, text, 8, 1, 10), "Real8ToUString");
    EXPECT_FATAL_STOP(TrimUCString(text, 0), "TrimUCString");
    EXPECT_FATAL_STOP(TrimLeftUCString(text, 0), "TrimLeftUCString");
}

// For tests that swap the string table. The table is shared by the whole program, so it has to be
// put back after each of them: tests such as LoadUCString expect the main table's texts under
// 18400 and 18431.
class PlaceholderTextsTest : public ::testing::Test {
protected:
    void TearDown() override { SelectStringTable(StringTableKind::Main); }
    test::ScriptedDialogs dialogs;
};

// The placeholder texts themselves come from the string table, under 18200 and 18201, and are
// checked before use. In the first table the value placeholder has a fifth unit, which stops all
// three routines. In the second it is right but the integer one has only three units, which stops
// the integer routine once it has to look for that one.
TEST_F(PlaceholderTextsTest, WrongPlaceholderTextsStopTheProgram) {
    const int32_t values[1] = {1};
    const double reals[1] = {1.0};
    auto b = buffer(u"x [\u00A7I]", 12);
    SelectStringTable("18200\t[\u00A7I]\n18201\t[\u00A7V]x\n");
    EXPECT_FATAL_STOP(InsertValuesToUCString(b.data(), 12, values, 1), "InsertValuesToUCString-1");
    EXPECT_FATAL_STOP(InsertRValuesToUCString(b.data(), 12, reals, 1, 1, 2),
                      "InsertRValuesToUCString-4");
    EXPECT_FATAL_STOP(InsertUCStringToUCString(b.data(), 12, b.data(), 12),
                      "InsertUCStringToUCString-4");
    SelectStringTable("18200\t[I]\n18201\t[\u00A7V]\n");
    EXPECT_FATAL_STOP(InsertValuesToUCString(b.data(), 12, values, 1), "InsertValuesToUCString-2");
    // A text that has its "[§V]" does not need "[§I]".
    b = buffer(u"x [\u00A7V]", 12);
    // The result is the new length: "x 1" has three units.
    EXPECT_EQ(InsertValuesToUCString(b.data(), 12, values, 1), 3);
}

// Values go in from left to right at their natural width, without padding. Surplus values are
// ignored and surplus placeholders stay. The integer placeholder is used only in a text without a
// value placeholder.
TEST(WideText, InsertValuesToUCString) {
    test::ScriptedDialogs dialogs;
    struct Case {
        std::u16string text;
        std::size_t capacity;
        std::vector<int32_t> values;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"Nodo [\u00A7V] componente [\u00A7V]", 40, {12, 3}, u"Nodo 12 componente 3"},
        {u"Nodo [\u00A7V] componente [\u00A7V]", 40, {12}, u"Nodo 12 componente [\u00A7V]"},
        {u"Nodo [\u00A7V]", 40, {12, 3, 4}, u"Nodo 12"},
        {u"Riscontrati [\u00A7I] errori nei dati", 40, {7}, u"Riscontrati 7 errori nei dati"},
        // with both kinds in the text, every integer goes to a "[§V]"
        {u"a [\u00A7I] b [\u00A7V] c [\u00A7V]", 40, {1, 2}, u"a [\u00A7I] b 1 c 2"},
        {u"[\u00A7V][\u00A7V]", 40, {-5, 0}, u"-50"},
        // a longer text is cut after capacity - 1 units
        {u"ab[\u00A7V]cd", 10, {1234567}, u"ab1234567"},
        {u"ab[\u00A7V]cd", 10, {12345}, u"ab12345cd"},
        {u"ab[\u00A7V]", 6, {12345}, u"ab123"},
        // a placeholder cut by the capacity is not one
        {u"abcd[\u00A7V]", 7, {1}, u"abcd[\u00A7"},
    };
    for (const Case& c : cases) {
        // In the last case the eight units of "abcd[§V]" meet a capacity of 7, so the buffer
        // starts without a zero. The routine puts its zero on the seventh unit, which leaves six
        // units and no complete placeholder to fill.
        auto b = buffer(c.text, c.capacity);
        const auto capacity = static_cast<int32_t>(c.capacity);
        const int32_t length = InsertValuesToUCString(b.data(), capacity, c.values.data(),
                                                      static_cast<int32_t>(c.values.size()));
        EXPECT_EQ(textOf(b), c.expected);
        EXPECT_EQ(length, static_cast<int32_t>(c.expected.size()));
        // The fill was '#', so a zero in the last unit must have been written by the routine, also
        // where the text ends long before it.
        EXPECT_EQ(b[c.capacity - 1], 0);
    }
}

TEST(WideText, InsertRValuesAndTexts) {
    test::ScriptedDialogs dialogs;
    auto b = buffer(u"ascissa  [\u00A7V] + [\u00A7V] m", 40);
    const double reals[2] = {2.5, -0.125};
    // Reals are inserted at their natural width too. The length is 9 units up to the first number,
    // 4 for 2.50, 3 for the plus sign with its blanks, 5 for -0.13 and 2 for the unit: 23.
    EXPECT_EQ(InsertRValuesToUCString(b.data(), 40, reals, 2, 1, 2), 23);
    EXPECT_EQ(textOf(b), u"ascissa  2.50 + -0.13 m");

    // Integers are not real placeholders.
    b = buffer(u"n [\u00A7I]", 10);
    EXPECT_EQ(InsertRValuesToUCString(b.data(), 10, reals, 1, 2, 1), 6);

    b = buffer(u"[\u00A7V]\nFile incompatibile. [\u00A7V]", 60);
    const auto path = buffer(u"/home/u/trave.ruv", 20);
    // One call fills one placeholder, the first; the second stays for a later call.
    InsertUCStringToUCString(b.data(), 60, path.data(), 20);
    EXPECT_EQ(textOf(b), u"/home/u/trave.ruv\nFile incompatibile. [\u00A7V]");

    // An inserted buffer without a zero counts as empty: the placeholder just goes.
    b = buffer(u"<[\u00A7V]>", 10);
    const auto full = buffer(u"abc", 3);
    EXPECT_EQ(InsertUCStringToUCString(b.data(), 10, full.data(), 3), 2);
    EXPECT_EQ(textOf(b), u"<>");

    // The inserted text may be the buffer itself.
    b = buffer(u"x[\u00A7V]", 16);
    // The inserted text is the buffer as it stood before the call, and the placeholder that
    // arrives with it is not filled again; otherwise the text would go on growing to the end of
    // the buffer.
    InsertUCStringToUCString(b.data(), 16, b.data(), 16);
    EXPECT_EQ(textOf(b), u"xx[\u00A7V]");
}

TEST(WideText, LoadUCString) {
    test::ScriptedDialogs dialogs;
    auto b = buffer(u"", 4);
    // The result is the length stored, at most capacity - 1: "Err" in 4 units, 19 units in 20. An
    // unknown number clears the buffer, here the old "zz", and a capacity of 1 leaves room for the
    // zero alone.
    EXPECT_EQ(LoadUCString(18400, b.data(), 4), 3);
    EXPECT_EQ(textOf(b), u"Err");
    b = buffer(u"", 20);
    EXPECT_EQ(LoadUCString(18431, b.data(), 20), 19);
    EXPECT_EQ(textOf(b), u"Riscontrati [\u00A7I] er");
    b = buffer(u"zz", 8);
    EXPECT_EQ(LoadUCString(1, b.data(), 8), 0);
    EXPECT_EQ(b[0], 0);
    b = buffer(u"", 1);
    EXPECT_EQ(LoadUCString(18400, b.data(), 1), 0);
    EXPECT_EQ(b[0], 0);
}

TEST_F(PlaceholderTextsTest, LoadUCStringLoadsAsEightBitText) {
    // A character without a place in the eight-bit code page becomes one question mark, although
    // it took three bytes in UTF-8. The euro sign has a place there and comes back as U+20AC,
    // which gives four units in all.
    SelectStringTable("3\tx\xE4\xB8\x80y\xE2\x82\xAC\n"); // "x一y€" in UTF-8
    auto b = buffer(u"", 8);
    EXPECT_EQ(LoadUCString(3, b.data(), 8), 4);
    EXPECT_EQ(textOf(b), u"x?y\u20AC");
}

// Positions count from 1, and 0 means not found. Both lengths are given, so a zero is a unit like
// the others and the search goes on past it: the pair is found at 4, behind the zero at 3. With
// length 4 the pair would end one unit outside and is not found.
TEST(WideText, FindInUCString) {
    const char16_t text[] = {u'a', u'b', 0, u'c', u'd', u'c', u'd'};
    const char16_t cd[] = {u'c', u'd'};
    const char16_t zeroC[] = {0, u'c'};
    EXPECT_EQ(FindInUCString(text, cd, 7, 2), 4);
    EXPECT_EQ(FindInUCString(text, zeroC, 7, 2), 3);
    EXPECT_EQ(FindInUCString(text, cd, 4, 2), 0); // must lie wholly within the length
    EXPECT_EQ(FindInUCString(text, cd, 5, 2), 4);
}

TEST(WideText, Trimming) {
    test::ScriptedDialogs dialogs;
    struct Case {
        std::u16string text;
        std::size_t capacity;
        bool left;
        std::u16string expected;
        int32_t length;
    };
    const Case cases[] = {
        {u"  ab  ", 8, false, u"ab", 2}, {u"  ab  ", 8, true, u"ab  ", 4},
        {u"a b", 8, false, u"a b", 3},   {u"    ", 8, false, u"", 0},
        {u"", 1, false, u"", 0},
    };
    for (const Case& c : cases) {
        // The zero-length text in a capacity of 1 is the smallest valid buffer: it holds only its
        // zero.
        auto b = buffer(c.text, c.capacity);
        const auto capacity = static_cast<int32_t>(c.capacity);
        EXPECT_EQ(c.left ? TrimLeftUCString(b.data(), capacity) : TrimUCString(b.data(), capacity),
                  c.length);
        EXPECT_EQ(textOf(b), c.expected);
    }
    // No zero within the capacity: the text counts as empty and is left as it is.
    for (bool left : {false, true}) {
        auto b = buffer(u"  ab", 4);
        EXPECT_EQ(left ? TrimLeftUCString(b.data(), 4) : TrimUCString(b.data(), 4), 0);
        EXPECT_EQ(std::u16string(b.data(), 4), u"  ab");
    }
}

// Equality needs a common zero within the capacity as well as equal units. The bracket and the
// brace differ by 0x20 just as a capital and its small letter do, so a folding that only cleared
// that bit would wrongly call them equal.
TEST(WideText, CompareUCStringNoCase) {
    struct Case {
        std::u16string a;
        std::u16string b;
        std::size_t capacity;
        int32_t equal;
    };
    const Case cases[] = {
        {u"abc", u"ABC", 4, 1},
        {u"abc", u"ABC", 3, 0}, // identical units but no zero within
                                // the capacity
        {u"abc", u"abd", 8, 0},
        {u"ab", u"abc", 8, 0},
        {u"", u"", 1, 1},
        {u"[", u"{", 4, 0}, // only a-z are folded
        {u"\u00E0", u"\u00C0", 4, 0},
    };
    for (const Case& c : cases) {
        const auto a = buffer(c.a, c.capacity);
        const auto b = buffer(c.b, c.capacity);
        // Starting at -1, which is neither answer, shows that the routine sets its result in every
        // case.
        int32_t equal = -1;
        CompareUCStringNoCase(a.data(), b.data(), static_cast<int32_t>(c.capacity), equal);
        EXPECT_EQ(equal, c.equal) << static_cast<int>(c.a[0]);
    }
    // Units after the common zero do not count.
    const char16_t a[] = {u'x', 0, u'1'};
    const char16_t b[] = {u'X', 0, u'2'};
    int32_t equal = 0;
    CompareUCStringNoCase(a, b, 3, equal);
    EXPECT_EQ(equal, 1);
}

TEST(WideText, EightBitRoutines) {
    char upper[] = "aZ{\xE0z";
    // Only a to z are raised; the brace and the byte 0xE0 stay as they are.
    UpperString(upper, 5);
    EXPECT_STREQ(upper, "AZ{\xE0Z");

    char compact[] = " a b  c";
    // Blanks are taken out, the rest moves left and the freed end is filled with blanks, so the
    // byte count stays 7 while the result is 3. A length of 0 is answered with -1.
    EXPECT_EQ(CompactString(compact, 7), 3);
    EXPECT_STREQ(compact, "abc    ");
    EXPECT_EQ(CompactString(compact, 0), -1);

    const char name[] = "n\0l\xE0";
    EXPECT_EQ(LengthString(name, 4), 1);
    // The literal's own zero is the fifth byte, outside the length of 4, so the text counts as
    // empty.
    EXPECT_EQ(LengthString("abcd", 4), 0);

    char16_t wide[4] = {};
    // The count decides how much is converted: the zero in the middle is carried over and the unit
    // after it as well.
    EXPECT_EQ(MultiByteToUCString("\x80\xE0\x00z", wide, 4), 4);
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"\u20AC\u00E0\0z", 4));

    const char16_t units[] = {u'\u00E8', u'\u0142', 0xD83D, 0xDE00, u'a'};
    char bytes[10] = {};
    // Five units give four bytes, because a surrogate pair becomes a single question mark, not
    // two.
    EXPECT_EQ(UCStringToMultiByte(units, bytes, 5), 4);
    EXPECT_EQ(std::string(bytes, 4), "\xE8??a");
}

// A positive table number turns a number into its code: three units padded with blanks, then a
// zero. Numbers the table does not hold and tables that do not exist give three blanks. The number
// is passed by reference but must come back unchanged.
TEST(WideText, ConvertCellCodeWrites) {
    struct Case {
        int32_t table;
        int8_t number;
        std::u16string expected;
    };
    const Case cases[] = {
        {2, 5, u"YY "}, {2, 1, u"X  "}, {2, 7, u"   "}, {2, 0, u"   "}, {3, 3, u"DL "},
        {4, 3, u"E  "}, {1, 2, u"R  "}, {1, 3, u"   "}, {5, 1, u"   "},
    };
    for (const Case& c : cases) {
        char16_t code[4] = {u'#', u'#', u'#', u'#'};
        int8_t number = c.number;
        ConvertCellCode(number, code, c.table);
        EXPECT_EQ(std::u16string(code, 3), c.expected) << c.table << "/" << int(c.number);
        EXPECT_EQ(code[3], 0);
        EXPECT_EQ(number, c.number);
    }
}

// A negative table number reads the code back into the number. Case does not matter, but the whole
// code must match: "DL" is 3 while "D" alone is 0. U+0158 has the low byte 0x58, which is X, so
// two of them read as "XX". Starting at 99 shows that a failed match writes 0.
TEST(WideText, ConvertCellCodeReads) {
    struct Case {
        int32_t table;
        std::u16string code;
        int8_t expected;
    };
    const Case cases[] = {
        {-3, u"dl ", 3}, {-3, u"Q  ", 0},           {-3, u"D  ", 0}, {-3, u"C  ", 1},
        {-2, u"XY ", 1}, {-2, u"xx ", 4},           {-2, u"X  ", 1}, {-2, u"zz ", 6},
        {-2, u"Yy ", 5}, {-4, u"e  ", 3},           {-1, u"g  ", 1}, {-5, u"X  ", 0},
        {0, u"X  ", 0},  {-2, u"\u0158\u0158 ", 4}, // only the low bytes count
    };
    for (const Case& c : cases) {
        auto b = buffer(c.code, 4);
        int8_t number = 99;
        ConvertCellCode(number, b.data(), c.table);
        EXPECT_EQ(number, c.expected) << c.table;
    }
}

// Negative decimals round to the left of the point: 1250 to -2 gives 1300. Ten to the 400th is
// beyond a double, so the last two rows would turn into infinity or not-a-number if the scale were
// multiplied in blindly; the value must stay as it is or become 0.
TEST(WideText, RoundReal8) {
    struct Case {
        double value;
        int32_t decimals;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 3},      {-2.5, 0, -3},      {1.234e3, -2, 1.2e3}, {1250, -2, 1300},
        {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {0.4, 0, 0},          {7.0, 3, 7.0},
        {123.0, -5, 0},   {1.5, 400, 1.5},    {1e300, -400, 0},
    };
    for (const Case& c : cases) {
        double v = c.value;
        RoundReal8(v, c.decimals);
        EXPECT_DOUBLE_EQ(v, c.expected) << c.value << " to " << c.decimals;
    }
}

TEST(WideText, MinMaxAndSwaps) {
    // Each row has 16 bytes with the double first, so the byte stride passed below has to carry
    // the routine over the two integers.
    struct Row {
        double value;
        int32_t other;
        int32_t pad;
    };
    const Row rows[] = {{3.0, 1, 0}, {-2.0, 2, 0}, {7.5, 3, 0}, {0.0, 4, 0}};
    double minimum = 1;
    double maximum = 1;
    MinMaxReal8(&rows[0].value, minimum, maximum, 4, sizeof(Row));
    EXPECT_EQ(minimum, -2.0);
    EXPECT_EQ(maximum, 7.5);
    // A count of 0 sets both results to 0; the values of the call before must not survive.
    MinMaxReal8(&rows[0].value, minimum, maximum, 0, sizeof(Row));
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 0.0);

    double a = 1;
    double b = 2;
    SwapReal8(a, b);
    EXPECT_EQ(a, 2);
    int32_t i = 1;
    int32_t j = 2;
    SwapInt4(i, j);
    EXPECT_EQ(i, 2);
    char x[] = "abc";
    char y[] = "xyz";
    // Only the first two bytes change places, and a count of 0 leaves both texts alone.
    SwapBytes(x, y, 2);
    EXPECT_STREQ(x, "xyc");
    EXPECT_STREQ(y, "abz");
    SwapBytes(x, y, 0);
    EXPECT_STREQ(x, "xyc");
}

} // namespace
} // namespace ruv
