/*
 * Converts text between Windows-1252 bytes, UTF-16 and UTF-8. One table of 32 code points serves
 * both directions of the code page: indexed by byte when decoding, searched by value when
 * encoding. The string functions run the single-character helpers in a loop, and UTF-8 reaches the
 * code page by way of UTF-16. Bad input never stops a conversion; a replacement character takes
 * its place.
 */
#include "platform/posix/Cp1252.h"

#include <cstdint>

namespace ruv::posix {

namespace {
// Code points of bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The range of c picks one to four bytes, six bits in each byte after the first: U+20AC becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point; a malformed sequence gives U+FFFD and consumes one byte.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte's top bits give the length; 0 marks a byte that cannot start a sequence, 0x80
    // to 0xBF or 0xF8 and up.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Also catches a sequence cut off by the end of the text, so the loop below never reads past
    // it.
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char d = b(i + static_cast<std::size_t>(k));
        // Only one byte is skipped, so the byte that broke the sequence is read again: C3 41 gives
        // U+FFFD, then 'A'.
        if ((d >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}
} // namespace

char16_t Cp1252ToUnit(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? High[byte - 0x80] : static_cast<char16_t>(byte);
}

unsigned char UnitToCp1252(char16_t unit, bool* mapped) {
    if (mapped) {
        *mapped = true;
    }
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<unsigned char>(unit);
    }
    // U+0080 to U+009F come here too: U+0081 is in the table and maps, U+0080 is not and gives
    // '?'.
    for (int k = 0; k < 32; ++k) {
        if (High[k] == unit) {
            return static_cast<unsigned char>(0x80 + k);
        }
    }
    if (mapped) {
        *mapped = false;
    }
    return '?';
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        out += Cp1252ToUnit(static_cast<unsigned char>(c));
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        out += static_cast<char>(UnitToCp1252(u));
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        appendUtf8(out, Cp1252ToUnit(static_cast<unsigned char>(c)));
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: four bytes give at most two units, a malformed byte one.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = nextUtf8(utf8, i);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Steps over the low surrogate, already used in c.
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    return Utf16ToCp1252(Utf8ToUtf16(utf8));
}

} // namespace ruv::posix
