// The text helpers of the front end; none keeps state.
#include "report/TextHelpers.h"

#include "core/ReportFile.h"
#include "model/TextByCode.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"
#include "report/CFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace ruv {

namespace {
// Converts texts between Windows-1252 and UTF-16, replaces tokens, tests for files and turns typed
// cell values into printable text. The cell type selects the path of a value: WriteTypedNumber
// writes numbers into a caller's buffer, while AppendTypedValue appends to a string and also
// handles texts and the real formats that the buffer path refuses. Both pass reals through
// shownReal for the unit and unsignedZero for the sign. FitTextToWidth is a separate step that
// pads the finished text to its field.
constexpr int32_t TextByCodeUnits = 255;
constexpr int32_t MaxConvertedUnits = 256;
constexpr int32_t TemperatureCode = 1500;

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Windows-1252 upper case: ASCII, the accented letters of the Latin-1 range and the three
// letter pairs of the 0x80 row.
char upperOf(char c) {
    // The accented letters are negative where char is signed, so the ranges are compared on the
    // unsigned byte.
    const auto b = static_cast<unsigned char>(c);
    // 0xE9 becomes 0xC9. 0xF7 is the division sign, and subtracting 0x20 would turn it into the
    // multiplication sign 0xD7.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) {
        return static_cast<char>(b - 0x20);
    }
    switch (b) {
    case 0x9A:
        return static_cast<char>(0x8A);
    case 0x9C:
        return static_cast<char>(0x8C);
    case 0x9E:
        return static_cast<char>(0x8E);
    case 0xFF:
        return static_cast<char>(0x9F);
    default:
        return c;
    }
}

template <typename T> T readValue(const void* data) {
    T value{};
    // Copied byte by byte because the cell may not be aligned for T; data must hold at least
    // sizeof(T) bytes.
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A real cell's value in the unit: value / factor, or value - offset for the temperature.
double shownReal(const void* data, int32_t cellType, int32_t unitCode, double factor) {
    const double value =
        cellType == 33 ? static_cast<double>(readValue<float>(data)) : readValue<double>(data);
    // For the temperature the factor argument carries the offset: 293.15 with 273.15 shows 20.
    return unitCode == TemperatureCode ? value - factor : value / factor;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // Every name matches "*.*", names without an extension too: the filters of the file
    // dialogs are written so.
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    // star is the latest '*' in the pattern and resume the place in the name where its tail is
    // being tried. On a mismatch the star takes one more character and the tail starts again:
    // "*.txt" against "a.b.txt" fails at the first dot, then matches at the second.
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern may only be stars, which match nothing here.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}
} // namespace

std::string UpperAnsi(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), upperOf);
    return upper;
}

void TextFromWide(std::string& text, int32_t count, const char16_t* units) {
    text.clear();
    for (int32_t i = 0; i < count && units && units[i] != 0; ++i) {
        text.push_back(static_cast<char>(posix::UnitToCp1252(units[i])));
    }
    while (!text.empty() && isWhite(text.back())) {
        text.pop_back();
    }
}

void TextToWide(std::string_view text, char16_t* buffer, int32_t capacity, uint8_t& length) {
    const std::size_t converted =
        std::min(text.size(), static_cast<std::size_t>(MaxConvertedUnits));
    const std::size_t stored = std::min(converted, static_cast<std::size_t>(std::max(capacity, 0)));
    for (std::size_t i = 0; i < stored; ++i) {
        buffer[i] = posix::Cp1252ToUnit(static_cast<unsigned char>(text[i]));
    }
    // A text that fills the buffer gets no closing zero, so the reader has to go by length: 12
    // characters into capacity 10 store 10 units and no zero.
    if (stored < static_cast<std::size_t>(std::max(capacity, 0))) {
        buffer[stored] = 0;
    }
    // 256 stored units are reported as 255, because 256 would wrap to 0 in a uint8_t.
    length = static_cast<uint8_t>(std::min<std::size_t>(stored, 255));
}

std::string LoadTextByCode(int32_t code) {
    char16_t units[TextByCodeUnits] = {};
    GetTextByCode(code, units, TextByCodeUnits);
    std::string text;
    TextFromWide(text, TextByCodeUnits, units);
    return text;
}

int32_t ReplaceToken(std::string& text, std::string_view token, std::string_view replacement,
                     int32_t all) {
    // An empty token is found at every position, so replacing all would not end.
    if (token.empty()) {
        return 0;
    }
    // Upper case keeps the length, so a position found here is the same position in text. The
    // token itself is not converted and must already be upper case.
    std::string upper = UpperAnsi(text);
    int32_t count = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = upper.find(token, from);
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, token.size(), replacement);
        // Both strings get the same edit to keep their positions equal. The search goes on behind
        // the replacement, so a replacement that contains the token is not replaced again.
        upper.replace(at, token.size(), replacement);
        from = at + replacement.size();
        ++count;
        if (all != 1) {
            break;
        }
    }
    return count;
}

std::string MakeTempFileName(std::string_view suffix) {
    const std::string path = posix::CreateTempFile("~$", suffix);
    return path.empty() ? std::string() : posix::Utf8ToCp1252(path);
}

bool FileExists(std::string_view path) {
    const std::string system = posix::Cp1252ToUtf8(path);
    const std::size_t slash = system.rfind('/');
    const std::string last = slash == std::string::npos ? system : system.substr(slash + 1);
    // Without wildcards stat decides; it follows links, so a link to a missing target counts as
    // absent.
    if (last.find_first_of("*?") == std::string::npos) {
        struct stat st {};
        return !system.empty() && ::stat(system.c_str(), &st) == 0;
    }
    // The slash stays in the folder name, so "/a*" opens "/" and not an empty path.
    const std::string folder = slash == std::string::npos ? "." : system.substr(0, slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // The two dot entries are skipped, otherwise "*" would report a match in an empty folder.
        if (name != "." && name != ".." && wildcardMatch(last, name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string FormatTypedValue(const void* data, int32_t row, int32_t cellType, int32_t size,
                             int32_t unitCode, double factor, const std::string& format) {
    std::string text;
    AppendTypedValue(text, data, row, cellType, size, unitCode, factor, ParseRealFormat(format));
    return text;
}

namespace {
// A real as shown: a value that rounds to zero reads "0.00", never "-0.00" (a residue of
// rounding, or a -0, has no sign worth printing). Answers the new end of to..end.
char* unsignedZero(char* to, char* end, double value) {
    if (end == nullptr || !std::isfinite(value) || !std::signbit(value)) {
        return end;
    }
    char* sign = std::find_if(to, end, [](char c) { return c != ' '; });
    if (sign == end || *sign != '-') {
        return end;
    }
    // Only the digits before the exponent count: a 1 to 9 there means the value did not round to
    // zero, and its sign stays.
    for (const char* c = sign + 1; c != end && *c != 'e' && *c != 'E' && *c != ' '; ++c) {
        if (*c >= '1' && *c <= '9') {
            return end;
        }
    }
    if (sign != to) {
        *sign = ' '; // right-aligned: the padding takes its place
        return end;
    }
    // Left-aligned, or no width: the text closes up, its padding keeps the width.
    const bool padded = end[-1] == ' ';
    // "-0.00  " becomes "0.00   " with the width kept, while "-0.00" without padding becomes
    // "0.00", one character shorter.
    std::memmove(to, to + 1, static_cast<std::size_t>(end - to - 1));
    if (padded) {
        end[-1] = ' ';
        return end;
    }
    return end - 1;
}

char* writeShownReal(char* to, const RealFormat& format, double value) {
    return unsignedZero(to, WriteReal(to, format, value), value);
}

void appendShownReal(std::string& text, const RealFormat& format, double value) {
    char buffer[RealTextCapacity];
    // WriteReal answers nullptr for a format it leaves to the C library; AppendReal then writes
    // the text, and the same sign rule shortens it if needed.
    if (const char* end = writeShownReal(buffer, format, value)) {
        text.append(buffer, static_cast<std::size_t>(end - buffer));
        return;
    }
    std::string written;
    AppendReal(written, format, value);
    char* const begin = written.data();
    written.resize(
        static_cast<std::size_t>(unsignedZero(begin, begin + written.size(), value) - begin));
    text += written;
}
} // namespace

char* WriteTypedNumber(char* to, const void* data, int32_t row, int32_t cellType, int32_t unitCode,
                       double factor, const RealFormat& format) {
    // The widest integer, "-2147483648", is far within the buffer.
    char* const end = to + RealTextCapacity;
    switch (cellType) {
    case 0:
        // Type 0 prints the row number and does not read data.
        return std::to_chars(to, end, row).ptr;
    case 11:
    case 21:
        // to_chars writes an int8_t as a number: 65 gives "65", not "A".
        return std::to_chars(to, end, readValue<int8_t>(data)).ptr;
    case 12:
    case 22:
        return std::to_chars(to, end, readValue<int16_t>(data)).ptr;
    case 13:
    case 23:
        return std::to_chars(to, end, readValue<int32_t>(data)).ptr;
    case 33:
    case 34:
        return writeShownReal(to, format, shownReal(data, cellType, unitCode, factor));
    default:
        return nullptr;
    }
}

void AppendTypedValue(std::string& text, const void* data, int32_t row, int32_t cellType,
                      int32_t size, int32_t unitCode, double factor, const RealFormat& format) {
    switch (cellType) {
    case 33:
    case 34:
        appendShownReal(text, format, shownReal(data, cellType, unitCode, factor));
        return;
    case 40: {
        const char* bytes = static_cast<const char*>(data);
        const std::size_t limit = static_cast<std::size_t>(std::max(size, 0));
        // A text that fills its cell has no closing zero, so size limits the search for one.
        text.append(bytes, strnlen(bytes, limit));
        return;
    }
    case 50: {
        // size counts bytes and a unit takes two, so an odd last byte is dropped. The units are
        // copied first because data may not be aligned for char16_t.
        const int32_t units = std::max(size, 0) / 2;
        std::u16string wide(static_cast<std::size_t>(units), u'\0');
        std::memcpy(wide.data(), data, static_cast<std::size_t>(units) * 2);
        std::string converted;
        TextFromWide(converted, units, wide.data());
        text += converted;
        return;
    }
    // Integers and the row number are written here; an unknown cell type appends nothing.
    default: {
        char buffer[RealTextCapacity];
        if (const char* end =
                WriteTypedNumber(buffer, data, row, cellType, unitCode, factor, format)) {
            text.append(buffer, static_cast<std::size_t>(end - buffer));
        }
        return;
    }
    }
}

void FitTextToWidth(int32_t alignment, int32_t width, std::string& text) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    if (alignment == 3) {
        text.assign(w, ' ');
        return;
    }
    if (text.size() > w) {
        // A text that is too long is replaced as a whole, since a number cut short would read as
        // another number: "12345" in width 4 becomes " ***".
        text = OverflowMark(static_cast<int32_t>(w));
        return;
    }
    if (alignment == 1) {
        text.append(w - text.size(), ' ');
    } else {
        text.insert(0, w - text.size(), ' ');
    }
}

} // namespace ruv
