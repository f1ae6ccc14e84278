// The unit formats written without printf give printf's digits, halves and signs included.
#include "report/CFormat.h"
#include "report/TextHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

std::string printed(const std::string& format, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), value);
    return text;
}

// Binary and decimal halves at every scale, both signs, the ends of the range and a spread
// of values with seeded random bits.
std::vector<double> values() {
    std::vector<double> v = {0.0,       -0.0,   0.125,   0.375,      2.5,        -2.675,
                             1e-20,     1e20,   1e23,    123456.785, -54687.5,   9.99995e-5,
                             1.0 / 3.0, 1e300,  -1e-300, 0.005,      0.015,      0.5,
                             1.5,       -0.5,   DBL_MAX, -DBL_MAX,   DBL_MIN,    5e-324,
                             999.9995,  9.5,    99.5,    0.05,       1e15 + 0.5, 4503599627370497.5,
                             1e-5,      0.0001, 1e16,    123456789.0};
    for (int scale = -12; scale <= 16; ++scale) {
        const double unit = std::pow(10.0, scale);
        for (const double digits : {1.0, 5.0, 12.5, 0.5, 2.675, 1.005, 9.995, 99.95}) {
            v.push_back(digits * unit);
            v.push_back(-digits * unit);
        }
        v.push_back(std::ldexp(3.0, scale * 3) / 2.0);
    }
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 3000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Exponents near the units' range most of the time, anywhere sometimes.
        uint64_t bits = state;
        if (i % 4 != 0) {
            const uint64_t exponent = 1023 - 40 + (state >> 20) % 100;
            bits = (bits & 0x800FFFFFFFFFFFFFu) | (exponent << 52);
        }
        double d = 0.0;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) {
            v.push_back(d);
        }
    }
    return v;
}

// Every format the units build ("%.Nf", "%+.Ne", "%.Ng" with N a digit), the bare ones, and
// a few that still go to the C library.
std::vector<std::string> formats() {
    std::vector<std::string> f = {"%f", "%e", "%g", "%+f", "%10.3f", "%-12.4E", "%G", "%.12f"};
    for (int n = 0; n <= 9; ++n) {
        for (const char* sign : {"", "+"}) {
            for (const char letter : {'f', 'e', 'g'}) {
                f.push_back(std::string("%") + sign + "." + std::to_string(n) + letter);
            }
        }
    }
    return f;
}

TEST(FormatReal, EveryUnitFormatMatchesTheCLibrary) {
    const std::vector<double> all = values();
    for (const std::string& format : formats()) {
        const RealFormat parsed = ParseRealFormat(format);
        for (const double v : all) {
            std::string appended = "x";
            AppendReal(appended, parsed, v);
            const std::string expected = printed(format, v);
            ASSERT_EQ(appended, "x" + expected) << format << " " << v;
            ASSERT_EQ(FormatReal(format, v), expected) << format << " " << v;
        }
    }
}

TEST(FormatReal, HardCasesAsTheCLibraryWritesThem) {
    // Each against snprintf: exact halves (ties go to the even digit), values just beside
    // them, negatives that round to zero, carries into a new digit or exponent, the
    // exponent's guess off by one beside the powers of ten, three-digit exponents, values
    // too large for the exact path, and the signs of zero.
    struct Case {
        const char* format;
        double value;
    };
    const Case cases[] = {
        // exact halves and values beside them
        {"%.2f", 0.125},
        {"%.2f", 0.375},
        {"%.0f", 0.5},
        {"%.0f", 1.5},
        {"%.0f", 2.5},
        {"%.1f", 0.25},
        {"%.1f", -0.25},
        {"%.2f", 1.005},
        {"%.3f", 2.0005},
        // negatives that round to zero, and the signs of zero
        {"%.2f", -0.004},
        {"%.2f", -0.005},
        {"%.2f", -0.0051},
        {"%.0f", -0.5},
        {"%.3f", -1e-9},
        {"%+.2f", -0.001},
        {"%+.2f", 0.0},
        {"%+.2f", -0.0},
        // carries into a new digit or exponent
        {"%.2f", 9.995},
        {"%.2f", 99.995},
        {"%.0f", 9.5},
        {"%.2e", 9.995},
        {"%.3e", 9.9996},
        {"%.2e", 0.0},
        {"%+.2e", -0.0},
        // the exponent guessed one off beside the powers of ten; subnormals
        {"%.2e", 1e15},
        {"%.2e", 999999999999999.9},
        {"%.2e", 1e-5},
        {"%.4e", 0.00099999},
        {"%.1e", 1e-300},
        {"%.3e", 5e-324},
        {"%.3e", 2.2250738585072014e-308},
        // large values, some past the exact path
        {"%.3e", 1e300},
        {"%+.3e", -1.7976931348623157e308},
        {"%.9e", 123456789012.5},
        {"%.9f", 1e10 + 0.5},
        {"%.2f", 1e300},
        {"%.3f", 1.8446744073709552e19},
        {"%.0f", 4503599627370497.5},
        // the rest
        {"%.9f", 0.1},
        {"%.0e", 5.5},
        {"%.0e", 6.5},
        {"%.1f", 1e22},
        {"%.2f", -123456.785},
        {"%.4f", 2.675e-4},
        {"%.6g", 100000.5},
        {"%g", 1e-5},
        {"%.3g", 9995.0},
    };
    for (const Case& c : cases) {
        const RealFormat format = ParseRealFormat(c.format);
        EXPECT_EQ(FormatReal(c.format, c.value), printed(c.format, c.value))
            << c.format << " " << c.value;
        // The buffer writer gives the same text, or leaves the value to the C library.
        char buffer[RealTextCapacity];
        if (char* end = WriteReal(buffer, format, c.value)) {
            EXPECT_EQ(std::string(buffer, end), printed(c.format, c.value))
                << c.format << " " << c.value;
        }
    }
    char buffer[RealTextCapacity];
    EXPECT_EQ(WriteReal(buffer, ParseRealFormat("%10.3f"), 1.0), nullptr);
    EXPECT_EQ(WriteReal(buffer, ParseRealFormat("%d"), 1.0), buffer);
}

TEST(FormatReal, InfinitiesAndOtherFormats) {
    for (const std::string format : {"%.2f", "%+.3e", "%g", "%.0g", "%+.1f", "%10.2f"}) {
        for (const double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")}) {
            EXPECT_EQ(FormatReal(format, v), printed(format, v)) << format;
        }
    }
    EXPECT_EQ(FormatReal("%d", 1.0), "");
    EXPECT_EQ(FormatReal("", 1.0), "");
    EXPECT_EQ(FormatReal("%.2f%.2f", 1.0), "");
    EXPECT_EQ(FormatReal("x%.1fy", 2.25), "x2.2y");
    EXPECT_EQ(ParseRealFormat("%.2f").kind, RealFormat::Kind::Digits);
    EXPECT_EQ(ParseRealFormat("%.31f").kind, RealFormat::Kind::Printf);
}

// A figure shown in a report or a cell never reads "-0": a residue of rounding below the last
// digit and a -0 lose the sign, in the unit formats and in those the C library writes; a
// figure with a digit keeps it, and the width stays.
TEST(FormatReal, AShownFigureNeverReadsMinusZero) {
    struct Case {
        const char* format;
        double value;
        const char* shown;
    };
    const Case cases[] = {{"%15.2f", -7.275957614183426e-12, "           0.00"},
                          {"%.2f", -0.0, "0.00"},
                          {"%.2f", -0.004, "0.00"},
                          {"%.2f", -0.006, "-0.01"},
                          {"%-8.2f", -1e-9, "0.00    "},
                          {"%.31f", -1e-40, "0.0000000000000000000000000000000"},
                          {"%.4e", -1.5e-20, "-1.5000e-20"},
                          {"%.4e", -0.0, "0.0000e+00"},
                          {"%.2f", -HUGE_VAL, "-inf"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTypedValue(&c.value, 0, 34, 8, 0, 1.0, c.format), c.shown)
            << c.format << " " << c.value;
    }
}

} // namespace
} // namespace ruv
