// The C locale made once and used for the duration of each call.
#include "report/CFormat.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <string_view>
#include <vector>

namespace ruv {

namespace {
locale_t cLocale() {
    static locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

class InCLocale {
public:
    InCLocale() : previous_(cLocale() ? ::uselocale(cLocale()) : static_cast<locale_t>(nullptr)) {}
    ~InCLocale() {
        if (previous_) {
            ::uselocale(previous_);
        }
    }
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t previous_;
};

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

bool isRealFormat(const std::string& format) {
    std::size_t i = 0;
    int conversions = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            ++i;
            continue;
        }
        while (i < format.size() &&
               std::string_view("+- #0").find(format[i]) != std::string_view::npos) {
            ++i;
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                ++i;
            }
        }
        if (i >= format.size() ||
            std::string_view("fFeEgG").find(format[i]) == std::string_view::npos) {
            return false;
        }
        ++i;
        ++conversions;
    }
    return conversions == 1;
}
// "%.Nf", "%+.Ng", "%e" and the like: to_chars writes exactly what printf does in the C locale
// for these (the same exactly rounded digits, two-digit exponents) without looking at a locale.
bool readDigitsFormat(std::string_view f, RealFormat& format) {
    if (f.size() < 2 || f[0] != '%') {
        return false;
    }
    f.remove_prefix(1);
    format.plus = f[0] == '+';
    if (format.plus) {
        f.remove_prefix(1);
    }
    if (f.empty()) {
        return false;
    }
    switch (f.back()) {
    case 'f':
        format.style = std::chars_format::fixed;
        break;
    case 'e':
        format.style = std::chars_format::scientific;
        break;
    case 'g':
        format.style = std::chars_format::general;
        break;
    default:
        return false;
    }
    f.remove_suffix(1);
    if (f.empty()) {
        format.precision = 6;
        return true;
    }
    if (f.size() < 2 || f[0] != '.') {
        return false;
    }
    const auto [end, error] = std::from_chars(f.data() + 1, f.data() + f.size(), format.precision);
    return error == std::errc() && end == f.data() + f.size() && format.precision <= 30;
}

void appendPrintf(std::string& text, const std::string& format, double value) {
    InCLocale c;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int needed = std::snprintf(nullptr, 0, format.c_str(), value);
    if (needed <= 0) {
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
#pragma GCC diagnostic pop
    text.append(buffer.data(), static_cast<std::size_t>(needed));
}
} // namespace

std::string FormatC(const char* format, ...) {
    InCLocale c;
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

RealFormat ParseRealFormat(const std::string& format) {
    RealFormat parsed;
    parsed.text = format;
    if (readDigitsFormat(format, parsed)) {
        parsed.kind = RealFormat::Kind::Digits;
    } else if (isRealFormat(format)) {
        parsed.kind = RealFormat::Kind::Printf;
    }
    return parsed;
}

void AppendReal(std::string& text, const RealFormat& format, double value) {
    if (format.kind == RealFormat::Kind::None) {
        return;
    }
    if (format.kind == RealFormat::Kind::Printf || !std::isfinite(value)) {
        appendPrintf(text, format.text, value);
        return;
    }
    // The widest: a sign, 309 integer digits, the point and 30 decimals.
    char buffer[400];
    char* start = buffer + 1;
    const auto result =
        std::to_chars(start, buffer + sizeof buffer, value, format.style, format.precision);
    if (result.ec != std::errc()) {
        appendPrintf(text, format.text, value);
        return;
    }
    if (format.plus && *start != '-') {
        *--start = '+';
    }
    text.append(start, result.ptr);
}

std::string FormatReal(const std::string& format, double value) {
    std::string text;
    AppendReal(text, ParseRealFormat(format), value);
    return text;
}

} // namespace ruv
