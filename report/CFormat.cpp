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
// "%.Nf", "%+.Nf", "%.Ne" and "%+.Ne" of a finite value, the formats of the units, without the
// C library's printf: to_chars gives the same exactly rounded digits and two-digit exponents,
// and it never looks at a locale. False for any other format or value.
bool fastFormat(const std::string& format, double value, std::string& text) {
    std::string_view f(format);
    if (!std::isfinite(value) || f.size() < 4 || f[0] != '%') {
        return false;
    }
    const bool sign = f[1] == '+';
    f.remove_prefix(sign ? 2 : 1);
    if (f.size() < 3 || f[0] != '.' || (f.back() != 'f' && f.back() != 'e')) {
        return false;
    }
    int precision = 0;
    const auto [end, error] = std::from_chars(f.data() + 1, f.data() + f.size() - 1, precision);
    if (error != std::errc() || end != f.data() + f.size() - 1 || precision > 30) {
        return false;
    }
    char buffer[400];
    char* start = buffer + 1;
    const auto result = std::to_chars(
        start, buffer + sizeof buffer, value,
        f.back() == 'f' ? std::chars_format::fixed : std::chars_format::scientific, precision);
    if (result.ec != std::errc()) {
        return false;
    }
    if (sign && *start != '-') {
        *--start = '+';
    }
    text.assign(start, result.ptr);
    return true;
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

std::string FormatReal(const std::string& format, double value) {
    std::string fast;
    if (fastFormat(format, value, fast)) {
        return fast;
    }
    if (!isRealFormat(format)) {
        return {};
    }
    InCLocale c;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int needed = std::snprintf(nullptr, 0, format.c_str(), value);
    if (needed <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
#pragma GCC diagnostic pop
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

} // namespace ruv
