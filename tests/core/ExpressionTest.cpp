// The expression evaluator against a table of expressions with their values or error codes,
// and the numeric-field checkers and converter.
#include "core/Expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ruv {
namespace {

struct Outcome {
    double value;
    int32_t error;
};

// Both outputs start with values no case expects. A result written despite an error is therefore
// noticed, and an error code that was never set cannot pass for success.
Outcome evaluate(const std::u16string& text) {
    constexpr double Untouched = -12345.0;
    Outcome outcome{Untouched, -1};
    ExpressionResult(text.data(), static_cast<int32_t>(text.size()), outcome.value, outcome.error);
    if (outcome.error != 0) {
        EXPECT_EQ(outcome.value, Untouched) << "value written despite an error";
    }
    return outcome;
}

struct ValueCase {
    const char16_t* text;
    double value;
};

// The table fixes precedence and grouping. Powers bind tighter than a leading sign, so -2^2 is -4,
// and group from the right, so 2^3^2 is 2^9 = 512. Division groups from the left: 8/4/2 is 2/2 =
// 1. A sign may follow an operator, as in 5--2.
TEST(ExpressionTest, Values) {
    const ValueCase cases[] = {
        {u"2**3", 8},           {u"2^3", 8},      {u"3x4", 12},
        {u"3X4", 12},           {u"-2^2", -4},    {u"(1/3)*3", 0.999999999},
        {u"1.5D2+1E-1", 150.1}, {u"2^3^2", 512},  {u"8/4/2", 1},
        {u"5-(1-3)", 7},        {u"2*(-3)", -6},  {u" 2 + 3 * 4 ", 14},
        {u"10-4-3", 3},         {u"2-3^2", -7},   {u"((2+3)*(4-1))", 15},
        {u"5--2", 7},           {u"2^-1", 0.5},   {u"(2)^(0-1)", 0.5},
        {u"-(2)", -2},          {u"--2", 2},      {u"0^0", 1},
        {u"1e40", 1e40},        {u"12.5 ", 12.5},
    };
    for (const ValueCase& c : cases) {
        const Outcome outcome = evaluate(c.text);
        const std::string shown(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(outcome.error, 0) << shown;
        // The tolerance is relative but never below 1e-12: for 1e40 it is 1e28, for 0.5 it stays
        // 1e-12.
        EXPECT_NEAR(outcome.value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << shown;
    }
}

// Only nine significant digits survive a parenthesis.
TEST(ExpressionTest, ParenthesisedValuesKeepNineSignificantDigits) {
    // The parenthesis turns 1/3 into 0.333333333, and three times that is 0.999999999 rather than
    // 1.
    EXPECT_NEAR(evaluate(u"(1/3)*3").value, 0.999999999, 1e-15);
    EXPECT_NEAR(evaluate(u"(2/3)").value, 0.666666667, 1e-15);
    // Digits before the decimal point are lost as well: the last three, 012, become zeroes.
    EXPECT_NEAR(evaluate(u"(123456789012)").value, 123456789000.0, 1e-3);
    // Without a parenthesis nothing is rounded to nine digits, so the full precision of a double
    // is expected.
    EXPECT_NEAR(evaluate(u"1/3").value, 1.0 / 3.0, 1e-16);
}

struct ErrorCase {
    const char16_t* text;
    int32_t error;
};

// In these cases 14503 goes with a zero divisor, 14502 with a power that has no real value, 14504
// with a magnitude past 1e40 and 14500 with malformed text. The range applies to intermediate
// values too: 1e41-1e41 fails although the difference would be zero. A number directly before a
// parenthesis is malformed, not a product.
TEST(ExpressionTest, Errors) {
    const ErrorCase cases[] = {
        {u"2/0", 14503},       {u"1/(1-1)", 14503}, {u"(-8)^0.5", 14502}, {u"(0-8)^0.5", 14502},
        {u"0^-1", 14502},      {u"10^41", 14504},   {u"1e41", 14504},     {u"1e30*1e11", 14504},
        {u"1e41-1e41", 14504}, {u"2)", 14500},      {u"", 14500},         {u"   ", 14500},
        {u"()", 14500},        {u"2+( )", 14500},   {u"(2", 14500},       {u"2+a", 14500},
        {u"2,5", 14500},       {u"2*/3", 14500},    {u"2***3", 14500},    {u"2+", 14500},
        {u"*2", 14500},        {u"2 3", 14500},     {u"2(3)", 14500},     {u"2(-3)", 14500},
        {u"1E+*2", 14500},     {u".", 14500},
    };
    for (const ErrorCase& c : cases) {
        const std::string shown(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(evaluate(c.text).error, c.error) << "'" << shown << "'";
    }
}

TEST(ExpressionTest, AtMost99PairsAndTheWorkingBuffer) {
    std::u16string sum = u"1";
    for (int i = 0; i < 98; ++i) {
        sum += u"+1";
    }
    // The loop adds 98 terms to the first, so 99 operands pass. The hundredth is refused with the
    // code for malformed text, although the sum is well formed.
    EXPECT_EQ(evaluate(sum).error, 0);
    EXPECT_EQ(evaluate(sum).value, 99);
    EXPECT_EQ(evaluate(sum + u"+1").error, 14500);

    // 2048 units fit; each parenthesis widens to 16 units and may then no longer fit.
    EXPECT_EQ(evaluate(std::u16string(2047, u' ') + u"7").value, 7);
    // 2049 blanks and the digit make 2050 units, two more than the buffer takes.
    EXPECT_EQ(evaluate(std::u16string(2049, u' ') + u"7").error, 14500);
    // The text itself has 2043 units and would fit, but replacing "(7)" by 16 units needs 2040 +
    // 16 = 2056.
    EXPECT_EQ(evaluate(std::u16string(2040, u' ') + u"(7)").error, 14500);
}

TEST(ExpressionTest, OnlyTheGivenLengthIsEvaluated) {
    const std::u16string text = u"2+3)garbage";
    double value = 0;
    int32_t error = -1;
    // The three units are "2+3"; reading on to the closing parenthesis would give 14500, as "2)"
    // does in the error table. The text needs no terminator at the given length.
    ExpressionResult(text.data(), 3, value, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, 5);
    ExpressionResult(text.data(), 0, value, error);
    EXPECT_EQ(error, 14500);
}

TEST(ExpressionTest, CalcWithoutParentheses) {
    const std::u16string text = u"-2^2+10/4";
    double value = 0;
    int32_t error = -1;
    // The value comes before the length here, the reverse of ExpressionResult. The result is
    // -(2^2) + 10/4 = -4 + 2.5 = -1.5.
    ExpressionResult_EXP_Calc(text.data(), value, static_cast<int32_t>(text.size()), error);
    EXPECT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(value, -1.5);
    // Outside an expression a leading sign is the user's, not a written-back value.
    const std::u16string negative = u"-8^0.5";
    // The power is taken first and the sign applied afterwards, giving about -2.83. With the sign
    // inside a parenthesis, (-8)^0.5 is error 14502 instead.
    ExpressionResult_EXP_Calc(negative.data(), value, static_cast<int32_t>(negative.size()), error);
    EXPECT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(value, -std::sqrt(8.0));
}

int32_t len(const std::u16string& s) {
    return static_cast<int32_t>(s.size());
}

// The text is moved to the front of its own buffer, and the answer is its length without the
// blanks at both ends; inner blanks stay. Callers must use that length, since the buffer is
// neither shortened nor cleared.
TEST(ExpressionTest, LeftAlign) {
    std::u16string field = u"  ab c  ";
    EXPECT_EQ(LeftAlignUString(field.data(), len(field)), 4);
    EXPECT_EQ(field.substr(0, 4), u"ab c");
    // The units after the aligned text keep what they held.
    std::u16string tight = u"  ab";
    EXPECT_EQ(LeftAlignUString(tight.data(), len(tight)), 2);
    // Units 0 and 1 receive "ab", while units 2 and 3 still hold the old copy.
    EXPECT_EQ(tight, u"abab");
    std::u16string blank = u"    ";
    EXPECT_EQ(LeftAlignUString(blank.data(), len(blank)), 0);
    EXPECT_EQ(blank, u"    ");
    // A length of zero answers -1, which sets it apart from a blank field with its 0.
    EXPECT_EQ(LeftAlignUString(blank.data(), 0), -1);
}

struct CheckCase {
    const char16_t* text;
    int32_t answer;
};

// The answer is 0 for a valid text, otherwise the position of the offending unit counted from 1:
// in "12 4" the blank is third. For integers, blanks around the number are accepted but not within
// it, and a sign without digits is reported at the sign.
TEST(ExpressionTest, CheckDigitsAndIntegers) {
    EXPECT_EQ(CheckDigitsUString(u"0123456789", 10), 0);
    EXPECT_EQ(CheckDigitsUString(u"12 4", 4), 3);
    EXPECT_EQ(CheckDigitsUString(u"-1", 2), 1);
    EXPECT_EQ(CheckDigitsUString(u"1", 0), -1);

    const CheckCase cases[] = {
        {u"  -12 ", 0}, {u"+7", 0},  {u"42", 0},  {u"1 2", 2}, {u"    ", 1},
        {u" - ", 2},    {u"1.5", 2}, {u"--1", 2}, {u"12a", 3},
    };
    for (const CheckCase& c : cases) {
        const std::u16string text = c.text;
        EXPECT_EQ(CheckInt4UString(text.data(), len(text)), c.answer)
            << std::string(text.begin(), text.end());
    }
    EXPECT_EQ(CheckInt4UString(u"1", 0), -1);
}

// Positions include leading blanks, so "  E5" answers 3. An exponent that ends without digits is
// blamed on its letter, 2 for "1E+", whereas a wrong unit inside it is blamed itself, 4 for
// "1e-x".
TEST(ExpressionTest, CheckRealLiterals) {
    const CheckCase cases[] = {
        {u"5.", 0},   {u".5", 0},   {u"-1.5e+03", 0}, {u"1D2", 0},   {u"  3  ", 0},
        {u"    ", 1}, {u"E5", 1},   {u"  E5", 3},     {u"-", 1},     {u".", 1},
        {u"-.", 2},   {u"1E", 2},   {u"1E+", 2},      {u"1.2.3", 4}, {u"1 2", 2},
        {u"1E5x", 4}, {u"1e-x", 4}, {u"+E1", 1},      {u"12,5", 3},  {u"7d-2", 0},
    };
    for (const CheckCase& c : cases) {
        const std::u16string text = c.text;
        EXPECT_EQ(CheckReal8UString(text.data(), len(text)), c.answer)
            << std::string(text.begin(), text.end());
    }
    EXPECT_EQ(CheckReal8UString(u"1", 0), -1);
}

TEST(ExpressionTest, ConvertRealLiterals) {
    struct Case {
        const char16_t* text;
        int32_t answer;
        double value;
    };
    const Case cases[] = {
        {u"1.5D2", 0, 150.0},      {u" -2.5e-1 ", 0, -0.25},
        {u"0.000125", 0, 1.25e-4}, {u"5.", 0, 5.0},
        {u".5", 0, 0.5},           {u"12+3", 3, 12.0}, // the valid part before the offending unit
        {u"-x", 2, 0.0},                               // no digit read
        {u"1E300", 0, 1e300}, // beyond the range: the mantissa's sign times 1e300
        {u"-9E300", 0, -1e300},    {u"-9E299", 0, -9e299},
        {u"5E299", 0, 5e299},      {u"1E100", 0, 1e100}, // every exponent digit counts
        {u"1E-100", 0, 1e-100},    {u"000000000000000000000012", 0, 12.0},
    };
    for (const Case& c : cases) {
        const std::u16string text = c.text;
        // The start value differs from all the expected ones, so a conversion that writes nothing
        // is noticed. A non-zero answer does not mean an untouched value: "12+3" answers 3 and
        // still stores 12.
        double value = -7.0;
        EXPECT_EQ(UStringToReal8(value, text.data(), len(text)), c.answer)
            << std::string(text.begin(), text.end());
        EXPECT_DOUBLE_EQ(value, c.value) << std::string(text.begin(), text.end());
    }

    // Sixteen significant digits are used; further integer digits only scale.
    double value = 0;
    const std::u16string twenty = u"12345678901234567890";
    // The first sixteen digits form 1234567890123456 and the last four, 7890, count only as a
    // factor of 1e4.
    EXPECT_EQ(UStringToReal8(value, twenty.data(), len(twenty)), 0);
    EXPECT_DOUBLE_EQ(value, 1234567890123456.0 * 1e4);
    // Further fraction digits are ignored.
    const std::u16string fraction = u"0.12345678901234567890";
    UStringToReal8(value, fraction.data(), len(fraction));
    EXPECT_DOUBLE_EQ(value, 0.1234567890123456);

    // All blank and an offending first unit leave the value as it was.
    value = 3.0;
    // Both texts fail before a sign or digit is read, so the 3.0 survives; "-x" above gets past
    // its sign and stores 0.
    EXPECT_EQ(UStringToReal8(value, u"   ", 3), 1);
    EXPECT_EQ(UStringToReal8(value, u"E5", 2), 1);
    EXPECT_EQ(UStringToReal8(value, u"5", 0), -1);
    EXPECT_EQ(value, 3.0);
}

} // namespace
} // namespace ruv
