// The expression evaluator and the numeric-field checks. A parenthesised part is evaluated
// first and written back into the text as a 16-unit literal; those literals are remembered, so
// that a negative one stays a signed operand ((-8)^0.5 is refused, 5-(1-3) is 7) while a sign
// the user wrote at the start of a part still applies after the powers (-2^2 is -4).
#include "core/Expression.h"

#include "core/WideText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace ruv {

namespace {

constexpr int32_t WorkUnits = 2048;
constexpr int32_t MaxPairs = 99;
constexpr int32_t LiteralWidth = 16;
constexpr int32_t LiteralDecimals = 9;
constexpr double Limit = 1e40;
// The literal's exponent has two digits; smaller magnitudes are taken as zero.
constexpr double SmallestLiteral = 1e-99;
constexpr int32_t MantissaDigits = 16;
constexpr int32_t LargestExponent = 300;

enum Operator : int32_t { None = 0, Plus = 1, Minus = 2, Times = 3, Divide = 4, Power = 5 };

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isSign(char16_t c) {
    return c == u'+' || c == u'-';
}
bool isExponentLetter(char16_t c) {
    return c == u'D' || c == u'E' || c == u'd' || c == u'e';
}

Operator operatorOf(char16_t c) {
    switch (c) {
    case u'+':
        return Plus;
    case u'-':
        return Minus;
    case u'*':
        return Times;
    case u'/':
        return Divide;
    case u'^':
        return Power;
    default:
        return None;
    }
}

// The value of a field that CheckReal8UString found valid over its first length units.
double convertValid(const char16_t* text, int32_t length) {
    int32_t i = 0;
    while (i < length && text[i] == u' ') {
        ++i;
    }
    double sign = 1.0;
    if (i < length && isSign(text[i])) {
        sign = text[i] == u'-' ? -1.0 : 1.0;
        ++i;
    }
    std::string digits;
    int32_t scale = 0;
    bool fraction = false;
    for (; i < length; ++i) {
        const char16_t c = text[i];
        if (c == u'.') {
            fraction = true;
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        const auto digit = static_cast<char>('0' + (c - u'0'));
        if (digits.empty() && digit == '0') {
            scale -= fraction ? 1 : 0; // a leading zero is not a significant digit
        } else if (static_cast<int32_t>(digits.size()) < MantissaDigits) {
            digits += digit;
            scale -= fraction ? 1 : 0;
        } else if (!fraction) {
            ++scale;
        }
    }
    int32_t exponent = 0;
    int32_t exponentSign = 1;
    if (i < length && isExponentLetter(text[i])) {
        ++i;
        if (i < length && isSign(text[i])) {
            exponentSign = text[i] == u'-' ? -1 : 1;
            ++i;
        }
        // Every exponent digit counts: a long exponent saturates rather than being cut short.
        for (; i < length && isDigit(text[i]); ++i) {
            exponent = std::min(exponent * 10 + (text[i] - u'0'), 100000);
        }
    }
    if (digits.empty()) {
        return 0.0;
    }
    const int32_t e = scale + exponentSign * exponent;
    if (e + static_cast<int32_t>(digits.size()) > LargestExponent) {
        return sign * 1e300;
    }
    const std::string literal = digits + "e" + std::to_string(e);
    double magnitude = 0.0;
    const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), magnitude);
    if (result.ec != std::errc{}) {
        return 0.0; // below the smallest double
    }
    return sign * magnitude;
}

// a op b with the evaluator's checks; returns the error code.
int32_t combine(double a, double b, int32_t op, double& result) {
    if (std::fabs(a) > Limit || std::fabs(b) > Limit) {
        return expr::Overflow;
    }
    switch (op) {
    case Power:
        if (a < 0 || (a == 0 && b < 0)) {
            return expr::InvalidOperation;
        }
        if (a != 0 && b * std::log10(std::fabs(a)) > 40) {
            return expr::Overflow;
        }
        result = std::pow(a, b);
        return expr::Valid;
    case Plus:
        result = a + b;
        break;
    case Minus:
        result = a - b;
        break;
    case Times:
        result = a * b;
        break;
    case Divide:
        if (b == 0) {
            return expr::DivisionByZero;
        }
        result = a / b;
        break;
    default:
        return expr::Syntax;
    }
    return std::fabs(result) > Limit ? expr::Overflow : expr::Valid;
}

// A text without parentheses. literal marks the units written back from a parenthesised
// part (nullptr: none); returns the error code and sets value only when it is 0.
int32_t calculate(const char16_t* text, const bool* literal, int32_t length, double& value) {
    int32_t ops[MaxPairs];
    double operands[MaxPairs];
    int32_t n = 0;
    bool afterOperator = false;
    for (int32_t i = 0; i < length;) {
        const char16_t c = text[i];
        if (c == u' ') {
            ++i;
            continue;
        }
        const Operator op = operatorOf(c);
        const bool signedLiteral = literal != nullptr && literal[i] && isSign(c);
        // A sign right after an operator belongs to the operand that follows.
        const bool operandSign = afterOperator && isSign(c);
        if (op != None && !signedLiteral && !operandSign) {
            if (afterOperator || n == MaxPairs || (n == 0 && op > Minus)) {
                return expr::Syntax;
            }
            ops[n] = op;
            operands[n] = 0.0;
            ++n;
            afterOperator = true;
            ++i;
            continue;
        }
        if (n > 0 && !afterOperator) {
            return expr::Syntax; // an operand right after an operand
        }
        if (n == 0) {
            ops[0] = Plus;
            n = 1;
        }
        double operand = 0.0;
        const int32_t answer = UStringToReal8(operand, text + i, length - i);
        const int32_t covered = answer == 0 ? length - i : answer - 1;
        if (answer == 1 || answer == -1 || covered < 1 ||
            CheckReal8UString(text + i, covered) != 0) {
            return expr::Syntax;
        }
        operands[n - 1] = operand;
        afterOperator = false;
        i += covered;
    }
    if (n == 0 || afterOperator) {
        return expr::Syntax;
    }

    auto erase = [&](int32_t k) {
        std::copy(ops + k + 1, ops + n, ops + k);
        std::copy(operands + k + 1, operands + n, operands + k);
        --n;
    };
    // Powers right to left, so that 2^3^2 is 2^9.
    for (int32_t k = n - 1; k >= 1; --k) {
        if (ops[k] == Power) {
            double result = 0.0;
            if (const int32_t code = combine(operands[k - 1], operands[k], Power, result)) {
                return code;
            }
            operands[k - 1] = result;
            erase(k);
        }
    }
    // Products left to right, each pair keeping the operator of the earlier one.
    for (int32_t k = 1; k < n;) {
        if (ops[k] == Times || ops[k] == Divide) {
            double result = 0.0;
            if (const int32_t code = combine(operands[k - 1], operands[k], ops[k], result)) {
                return code;
            }
            operands[k - 1] = result;
            erase(k);
        } else {
            ++k;
        }
    }
    double sum = ops[0] == Minus ? -operands[0] : operands[0];
    for (int32_t k = 1; k < n; ++k) {
        double result = 0.0;
        if (const int32_t code = combine(sum, operands[k], ops[k], result)) {
            return code;
        }
        sum = result;
    }
    // A lone operand is held to the same bound as every result.
    if (std::fabs(sum) > Limit) {
        return expr::Overflow;
    }
    value = sum;
    return expr::Valid;
}

// Last non-blank + 1 and first non-blank of a field; end 0 when all blank.
void bounds(const char16_t* text, int32_t length, int32_t& start, int32_t& end) {
    end = length;
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    start = 0;
    while (start < end && text[start] == u' ') {
        ++start;
    }
}

// The start of both number checks: -1 for a field of no length, 1 for a blank one, else 0 with
// the bounds of its text.
int32_t numberBounds(const char16_t* text, int32_t length, int32_t& start, int32_t& end) {
    if (length < 1) {
        return -1;
    }
    bounds(text, length, start, end);
    return end == 0 ? 1 : 0;
}

} // namespace

void ExpressionResult(const char16_t* text, int32_t length, double& value, int32_t& error) {
    if (length < 1 || length > WorkUnits) {
        error = expr::Syntax;
        return;
    }
    error = expr::Valid;
    char16_t work[WorkUnits];
    bool literal[WorkUnits] = {};
    std::copy(text, text + length, work);
    for (int32_t i = 0; i + 1 < length; ++i) {
        if (work[i] == u'*' && work[i + 1] == u'*') {
            work[i] = u'^';
            work[++i] = u' ';
        }
    }
    std::replace_if(
        work, work + length, [](char16_t c) { return c == u'x' || c == u'X'; }, u'*');

    for (;;) {
        const char16_t* closing = std::find(work, work + length, u')');
        if (closing == work + length) {
            double result = 0.0;
            error = calculate(work, literal, length, result);
            if (error == expr::Valid) {
                value = result;
            }
            return;
        }
        const auto close = static_cast<int32_t>(closing - work);
        int32_t open = close - 1;
        while (open >= 0 && work[open] != u'(') {
            --open;
        }
        if (open < 0) {
            error = expr::Syntax;
            return;
        }
        double inner = 0.0;
        error = calculate(work + open + 1, literal + open + 1, close - open - 1, inner);
        if (error != expr::Valid) {
            return;
        }
        if (std::fabs(inner) < SmallestLiteral) {
            inner = 0.0;
        }
        const int32_t newLength = length - (close - open + 1) + LiteralWidth;
        if (newLength > WorkUnits) {
            error = expr::Syntax;
            return;
        }
        const int32_t tail = length - close - 1;
        std::memmove(work + open + LiteralWidth, work + close + 1,
                     static_cast<std::size_t>(tail) * sizeof(char16_t));
        std::memmove(literal + open + LiteralWidth, literal + close + 1,
                     static_cast<std::size_t>(tail) * sizeof(bool));
        Real8ToUString(inner, work + open, LiteralWidth, 2, LiteralDecimals);
        std::fill(literal + open, literal + open + LiteralWidth, true);
        length = newLength;
    }
}

void ExpressionResult_EXP_Calc(const char16_t* text, double& value, int32_t length,
                               int32_t& error) {
    if (length < 1) {
        error = expr::Syntax;
        return;
    }
    error = calculate(text, nullptr, length, value);
}

int32_t LeftAlignUString(char16_t* text, int32_t length) {
    if (length < 1) {
        return -1;
    }
    int32_t start = 0;
    int32_t end = 0;
    bounds(text, length, start, end);
    const int32_t n = end - start;
    if (n > 0 && start > 0) {
        std::memmove(text, text + start, static_cast<std::size_t>(n) * sizeof(char16_t));
    }
    return n;
}

int32_t CheckDigitsUString(const char16_t* text, int32_t length) {
    if (length < 1) {
        return -1;
    }
    for (int32_t i = 0; i < length; ++i) {
        if (!isDigit(text[i])) {
            return i + 1;
        }
    }
    return 0;
}

int32_t CheckInt4UString(const char16_t* text, int32_t length) {
    int32_t start = 0;
    int32_t end = 0;
    if (const int32_t refused = numberBounds(text, length, start, end); refused != 0) {
        return refused;
    }
    int32_t i = start;
    if (isSign(text[i])) {
        if (i + 1 == end) {
            return i + 1; // a sign alone
        }
        ++i;
    }
    for (; i < end; ++i) {
        if (!isDigit(text[i])) {
            return i + 1;
        }
    }
    return 0;
}

int32_t CheckReal8UString(const char16_t* text, int32_t length) {
    int32_t start = 0;
    int32_t end = 0;
    if (const int32_t refused = numberBounds(text, length, start, end); refused != 0) {
        return refused;
    }
    const int32_t letter =
        static_cast<int32_t>(std::find_if(text + start, text + end, isExponentLetter) - text);
    if (letter == start) {
        return start + 1;
    }
    int32_t i = start;
    if (isSign(text[i])) {
        if (i + 1 == letter) {
            return i + 1; // a sign alone
        }
        ++i;
    }
    int32_t point = -1;
    int32_t digits = 0;
    for (; i < letter; ++i) {
        if (isDigit(text[i])) {
            ++digits;
        } else if (text[i] == u'.' && point < 0) {
            point = i;
        } else {
            return i + 1;
        }
    }
    if (digits == 0) {
        return point + 1; // a point alone
    }
    if (letter == end) {
        return 0;
    }
    i = letter + 1;
    if (i < end && isSign(text[i])) {
        ++i;
    }
    if (i == end) {
        return letter + 1; // the letter ends the field, or only a sign follows it
    }
    for (; i < end; ++i) {
        if (!isDigit(text[i])) {
            return i + 1;
        }
    }
    return 0;
}

int32_t UStringToReal8(double& value, const char16_t* text, int32_t length) {
    const int32_t answer = CheckReal8UString(text, length);
    if (answer == 0) {
        value = convertValid(text, length);
    } else if (answer >= 2) {
        value = convertValid(text, answer - 1);
    }
    return answer;
}

} // namespace ruv
