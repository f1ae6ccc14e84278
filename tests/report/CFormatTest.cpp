// The unit formats written without printf give printf's digits, halves and signs included.
#include "report/CFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ruv {
namespace {

TEST(FormatReal, UnitFormatsMatchTheCLibrary) {
    const double values[] = {0.0,   -0.0,    0.125,      0.375,    2.5,        -2.675,
                             1e-20, 1e20,    123456.785, -54687.5, 9.99995e-5, 1.0 / 3.0,
                             1e300, -1e-300, 0.005,      0.015};
    for (const char* format : {"%.2f", "%+.2f", "%.0f", "%.4e", "%+.3e", "%.9f", "%.0e"}) {
        for (const double v : values) {
            char expected[512];
            std::snprintf(expected, sizeof expected, format, v);
            EXPECT_EQ(FormatReal(format, v), expected) << format << " " << v;
        }
    }
}

} // namespace
} // namespace ruv
