// printf-style formatting in the C locale: a running Qt application sets the C library's
// locale from the environment, and an Italian one would write decimal commas.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ruv {

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A real format built by the program itself ("%.2f", "%+10.3E", "%g") read once, for writing
// many values with it: exactly one conversion among f, F, e, E, g, G with optional flags,
// width and precision. Any other format writes nothing.
struct RealFormat {
    enum class Kind : uint8_t { None, Printf, Digits };
    std::string text;
    Kind kind = Kind::None;
    // Digits: "%.Nf", "%+.Ng" and the like, written without the C library's printf.
    std::chars_format style = std::chars_format::fixed;
    bool plus = false;
    int precision = 6;
};
RealFormat ParseRealFormat(const std::string& format);

// The value as printf writes it with the format in the C locale, appended to text.
void AppendReal(std::string& text, const RealFormat& format, double value);
// What a Digits format writes at most: a sign, 309 integer digits, the point and 30 decimals.
constexpr std::size_t RealTextCapacity = 400;
// The same into to, which holds RealTextCapacity bytes, for a Digits or None format (None
// writes nothing): its end. nullptr for a format the C library writes.
char* WriteReal(char* to, const RealFormat& format, double value);
std::string FormatReal(const std::string& format, double value);

} // namespace ruv
