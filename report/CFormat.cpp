// The C locale made once and used for the duration of each call.
#include "report/CFormat.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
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

__extension__ typedef unsigned __int128 Wide;

constexpr uint64_t PowersOfTen[20] = {1u,
                                      10u,
                                      100u,
                                      1000u,
                                      10000u,
                                      100000u,
                                      1000000u,
                                      10000000u,
                                      100000000u,
                                      1000000000u,
                                      10000000000u,
                                      100000000000u,
                                      1000000000000u,
                                      10000000000000u,
                                      100000000000000u,
                                      1000000000000000u,
                                      10000000000000000u,
                                      100000000000000000u,
                                      1000000000000000000u,
                                      10000000000000000000u};

// A normal double as mantissa / 2^shift, for the values with a fractional part that the exact
// scaling below can hold (shift 1..127); false for any other.
bool split(double value, uint64_t& mantissa, int& shift) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (exponent == 0 || exponent == 0x7FF) {
        return false;
    }
    mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    shift = 1075 - exponent;
    return shift >= 1 && shift <= 127;
}

// mantissa * 10^power / 2^shift exactly, as its whole part and whether the rest is below,
// at or above one half.
struct Scaled {
    Wide whole;
    int rest; // -1, 0, 1
};
Scaled scale(uint64_t mantissa, int power, int shift) {
    const Wide product = static_cast<Wide>(mantissa) * PowersOfTen[power];
    const Wide whole = product >> shift;
    const Wide rest = product - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    return {whole, rest < half ? -1 : (rest == half ? 0 : 1)};
}

// Rounded to nearest, ties to even, as the C library rounds.
Wide rounded(const Scaled& s) {
    return s.whole + ((s.rest > 0 || (s.rest == 0 && (s.whole & 1) != 0)) ? 1 : 0);
}

constexpr char DigitPairs[201] = "00010203040506070809101112131415161718192021222324252627282930"
                                 "31323334353637383940414243444546474849505152535455565758596061"
                                 "62636465666768697071727374757677787980818283848586878889909192"
                                 "93949596979899";

// The count last decimal digits of value, leading zeros included; two at a time, as a
// report's decimals are most of what it writes.
char* writeDigits(char* to, uint64_t value, int count) {
    int i = count;
    for (; i >= 2; i -= 2) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        to[i - 2] = DigitPairs[pair];
        to[i - 1] = DigitPairs[pair + 1];
    }
    if (i == 1) {
        to[0] = static_cast<char>('0' + value % 10);
    }
    return to + count;
}

// q / 10^n with its n decimals: the digits of q written once, from the last on, with zeros
// ahead of them up to n + 1.
char* writeFixed(char* to, uint64_t q, int n) {
    char digits[24];
    char* const last = digits + sizeof digits;
    char* at = last;
    for (; q >= 100; q /= 100) {
        const auto pair = static_cast<std::size_t>(q % 100) * 2;
        at -= 2;
        at[0] = DigitPairs[pair];
        at[1] = DigitPairs[pair + 1];
    }
    if (q >= 10) {
        at -= 2;
        at[0] = DigitPairs[q * 2];
        at[1] = DigitPairs[q * 2 + 1];
    } else {
        *--at = static_cast<char>('0' + q);
    }
    while (last - at < n + 1) {
        *--at = '0';
    }
    const auto whole = static_cast<std::size_t>(last - at - n);
    to = std::copy_n(at, whole, to);
    if (n > 0) {
        *to++ = '.';
        to = std::copy_n(at + whole, n, to);
    }
    return to;
}

char* writeWhole(char* to, uint64_t value) {
    return std::to_chars(to, to + 20, value).ptr;
}

// "%.Nf" and "%.Ne" with N up to 9 of the values a report holds, exact digits without
// to_chars' general machinery; false leaves the value to to_chars.
bool writeExact(const RealFormat& format, double value, char*& end, char* start) {
    const int n = format.precision;
    if (n > 9 || format.style == std::chars_format::general) {
        return false;
    }
    char* to = start;
    if (std::signbit(value)) {
        *to++ = '-';
    } else if (format.plus) {
        *to++ = '+';
    }
    const bool fixed = format.style == std::chars_format::fixed;
    if (value == 0.0) {
        *to++ = '0';
        if (n > 0) {
            *to++ = '.';
            to = std::fill_n(to, n, '0');
        }
        if (!fixed) {
            to = std::copy_n("e+00", 4, to);
        }
        end = to;
        return true;
    }
    uint64_t mantissa = 0;
    int shift = 0;
    if (!split(value, mantissa, shift)) {
        return false;
    }
    if (fixed) {
        const Wide q = rounded(scale(mantissa, n, shift));
        if ((q >> 64) != 0) {
            return false;
        }
        end = writeFixed(to, static_cast<uint64_t>(q), n);
        return true;
    }
    // The decimal exponent e with 10^n <= |value| * 10^(n - e) < 10^(n + 1), from a first
    // guess of floor(log10(2) * binary exponent) (78913 / 2^18 is close to log10(2)); the
    // last scaling tried is the one rounded.
    int e = ((52 - shift) * 78913) >> 18;
    Scaled scaled{};
    for (int tries = 0;; ++tries) {
        const int power = n - e;
        if (tries > 3 || power < 0 || power > 19) {
            return false;
        }
        scaled = scale(mantissa, power, shift);
        if (scaled.whole < PowersOfTen[n]) {
            --e;
        } else if (scaled.whole >= PowersOfTen[n + 1]) {
            ++e;
        } else {
            break;
        }
    }
    Wide q = rounded(scaled);
    if (q == PowersOfTen[n + 1]) {
        q = PowersOfTen[n];
        ++e;
    }
    const auto digits = static_cast<uint64_t>(q);
    *to++ = static_cast<char>('0' + digits / PowersOfTen[n]);
    if (n > 0) {
        *to++ = '.';
        to = writeDigits(to, digits % PowersOfTen[n], n);
    }
    *to++ = 'e';
    *to++ = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 100) {
        // At least two digits, as printf writes the exponent.
        to[0] = static_cast<char>('0' + magnitude / 10);
        to[1] = static_cast<char>('0' + magnitude % 10);
        to += 2;
    } else {
        to = writeWhole(to, static_cast<uint64_t>(magnitude));
    }
    end = to;
    return true;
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

char* WriteReal(char* to, const RealFormat& format, double value) {
    if (format.kind != RealFormat::Kind::Digits) {
        return format.kind == RealFormat::Kind::None ? to : nullptr;
    }
    if (!std::isfinite(value)) {
        // As the C library writes them for f, e and g: the sign bit, even of a NaN, shows.
        if (std::signbit(value)) {
            *to++ = '-';
        } else if (format.plus) {
            *to++ = '+';
        }
        return std::copy_n(std::isnan(value) ? "nan" : "inf", 3, to);
    }
    char* exactEnd = nullptr;
    if (writeExact(format, value, exactEnd, to)) {
        return exactEnd;
    }
    char* start = to + 1;
    const auto result =
        std::to_chars(start, to + RealTextCapacity, value, format.style, format.precision);
    if (result.ec != std::errc()) {
        return nullptr;
    }
    if (format.plus && *start != '-') {
        *to = '+';
        return result.ptr;
    }
    return std::copy(start, result.ptr, to);
}

void AppendReal(std::string& text, const RealFormat& format, double value) {
    char buffer[RealTextCapacity];
    if (const char* end = WriteReal(buffer, format, value)) {
        text.append(buffer, static_cast<std::size_t>(end - buffer));
        return;
    }
    appendPrintf(text, format.text, value);
}

std::string FormatReal(const std::string& format, double value) {
    std::string text;
    AppendReal(text, ParseRealFormat(format), value);
    return text;
}

} // namespace ruv
