// The wide-text library: fixed-capacity UTF-16 texts loaded from the string table, their
// placeholders, number fields written digit by digit (never through the C locale), trimming,
// comparing, the Windows-1252 conversions, grid-cell letter codes and small number routines.
#include "core/WideText.h"
#include "core/DialogServices.h"
#include "core/TextCodes.h"
#include "platform/posix/Cp1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ruv {

namespace {

// Works on texts in buffers supplied by the caller, each passed with its capacity; a text with no
// zero unit within that capacity counts as empty. Insertion loads a placeholder from the string
// table, finds its 1-based position, writes the number right-aligned into a separate field and
// puts that field, without its leading blanks, over the placeholder. Reals go through formatReal,
// which scales by powers of ten and works on at most nine significant digits before the text is
// laid out. The table of powers, built on first use, is the only state kept here between calls.
constexpr int32_t ValueMarkId = textcode::Value; // "[§V]"
constexpr int32_t IntegerMarkId = 18200;         // "[§I]"
// Both placeholders must have exactly this length: loadMark refuses any other, and the searches
// and replacements use it as the pattern length.
constexpr int32_t MarkLength = 4;
// Room for loading a placeholder: larger than any placeholder, so a wrong text is noticed.
constexpr int32_t MarkRoom = 16;
// The longest integer, -2147483648, takes 11 units and so always fits; a real with many digits may
// not, and then the whole field becomes question marks.
constexpr int32_t NumberField = 20;

bool isLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
// Folds a to z only, without a locale, so accented letters stay as they are and differ from their
// capitals in a comparison.
char16_t upper(char16_t c) {
    return isLower(c) ? static_cast<char16_t>(c - 0x20) : c;
}

// 10^e for |e| <= 300, read from decimal text so that each is the nearest double.
double powerOfTen(int32_t e) {
    constexpr int32_t Limit = 300;
    static const auto table = [] {
        std::array<double, 2 * Limit + 1> t{};
        for (int32_t k = -Limit; k <= Limit; ++k) {
            char buffer[16] = {'1', 'e'};
            const auto written = std::to_chars(buffer + 2, buffer + sizeof buffer, k);
            // The parse ends at written.ptr, so the buffer needs no closing zero; index 0 holds
            // 1e-300 and index 600 holds 1e300.
            std::from_chars(buffer, written.ptr, t[static_cast<std::size_t>(k + Limit)]);
        }
        return t;
    }();
    // An exponent outside the table gets the end entry, not the true power, so callers must split
    // larger exponents as scaleByPow10 does.
    return table[static_cast<std::size_t>(std::clamp(e, -Limit, Limit) + Limit)];
}

// x * 10^e, in steps for exponents beyond the table (denormal and huge values).
double scaleByPow10(double x, int32_t e) {
    // For e = 650 the loop runs twice and leaves 50 for the last multiplication; for e = -310 one
    // step leaves -10.
    while (e > 300) {
        x *= powerOfTen(300);
        e -= 300;
    }
    while (e < -300) {
        x *= powerOfTen(-300);
        e += 300;
    }
    return x * powerOfTen(e);
}

// n with 10^(n-1) <= a < 10^n, for a finite a > 0.
int32_t magnitude(double a) {
    // For a = 250, log10 is about 2.4, so n becomes 3, the number of digits before the point; 0.05
    // gives -1.
    auto n = static_cast<int32_t>(std::floor(std::log10(a))) + 1;
    // log10 can be one off next to a power of ten.
    while (n - 1 > -300 && a < powerOfTen(n - 1)) {
        --n;
    }
    while (n < 300 && a >= powerOfTen(n)) {
        ++n;
    }
    return n;
}

std::string digitsOf(int64_t j, int32_t count) {
    // Filled from the right, so 42 with count 5 gives "00042"; digits beyond count are dropped,
    // and count 0 gives an empty text.
    std::string s(static_cast<std::size_t>(count), '0');
    for (int32_t i = count - 1; i >= 0 && j > 0; --i) {
        s[static_cast<std::size_t>(i)] = static_cast<char>('0' + j % 10);
        j /= 10;
    }
    return s;
}

// The text of a real field without its leading blanks; false when it does not fit.
bool formatReal(double x, int32_t width, int32_t format, int32_t d, std::string& out) {
    // Must come before magnitude, whose logarithm and cast to an integer need a finite value.
    if (!std::isfinite(x)) {
        return false;
    }
    const double a = std::fabs(x);
    // Taken from the unrounded value, so -0.001 with two decimals is written as "-0.00", while a
    // negative zero gets no sign.
    const bool negative = x < 0;
    int32_t n = a == 0 ? 0 : magnitude(a);

    bool fixed = format == 1;
    // Format 3 takes the fixed form when the rounded value has at least one integer digit and fits
    // the width, otherwise the exponent form. With two decimals and width 20, 1234.5 gives
    // "1234.50" but 0.05 gives "5.00E-02".
    if (format == 3) {
        if (a == 0) {
            fixed = true;
        } else {
            const int32_t m = std::clamp(d + n, 0, 9);
            const double rounded = std::floor(scaleByPow10(a, m - n) + 0.5);
            // Rounding can create the integer digit: 0.996 with two decimals rounds to 100
            // hundredths, reaches 10^2 and counts as 1.00, so it stays fixed.
            const int32_t carry = rounded >= powerOfTen(m) ? 1 : 0;
            fixed = n + carry >= 1 && d + n + carry <= width - (negative ? 1 : 0) - (d > 0 ? 1 : 0);
        }
    }

    // At most nine significant digits; rounding may add an integer digit.
    int32_t places = 0;
    int32_t k = 0;
    double j = 0;
    // Repeats with a larger n when rounding overflows the digit count. 99.996 with two decimals
    // starts with n = 2 and four digits, gives 10000, which needs five, and so runs again with n =
    // 3 and ends as "100.00".
    for (;;) {
        places = fixed ? d + n : d + 1;
        // In fixed form places is negative for values far below the last decimal; k is then 0 and
        // no digit is produced.
        k = std::clamp(places, 0, 9);
        j = std::trunc(scaleByPow10(a, k - n) + 0.5);
        if (j < powerOfTen(k)) {
            break;
        }
        ++n;
    }
    std::string digits = digitsOf(static_cast<int64_t>(j), k);
    // Positions past the ninth digit become zeros: 1234567890.5 with two decimals needs twelve
    // places and is written as "1234567890.00".
    digits.append(static_cast<std::size_t>(std::max(places - k, 0)), '0');

    std::string body;
    const auto decimals = static_cast<std::size_t>(d);
    if (fixed) {
        // For 0.05 with two decimals digits is just "5", so one zero is put between the point and
        // it; with no decimals the body is a plain "0".
        if (digits.size() <= decimals) {
            // Below one: the decimals are completed with zeros and a single 0 leads.
            body.assign(1, '0'); // not = "0": GCC 12 warns falsely under the sanitizers
            if (d > 0) {
                body += '.';
                body.append(decimals - digits.size(), '0');
                body += digits;
            }
        } else {
            body = digits.substr(0, digits.size() - decimals);
            if (d > 0) {
                body += '.';
                body += digits.substr(digits.size() - decimals);
            }
        }
    } else {
        // The exponent part alone, such as "E+05", takes four positions.
        if (width < 4) {
            return false;
        }
        body = digits.substr(0, 1);
        if (d > 0) {
            body += '.';
            body += digits.substr(1);
        }
        // The mantissa has one digit before the point, so 1234.5 with n = 4 gets exponent 3.
        const int32_t exponent = n - 1;
        const int32_t magnitudeOfExponent = exponent < 0 ? -exponent : exponent;
        body += 'E';
        body += exponent < 0 ? '-' : '+';
        // Two digits as a rule; an exponent of 100 or more keeps its third digit.
        body += digitsOf(magnitudeOfExponent, magnitudeOfExponent >= 100 ? 3 : 2);
    }
    if (negative) {
        body.insert(body.begin(), '-');
    }
    // Checked last, when sign and exponent are in place; on failure out keeps its old content.
    if (body.size() > static_cast<std::size_t>(width)) {
        return false;
    }
    out = std::move(body);
    return true;
}

template <typename Unit> void writeInteger(int32_t value, Unit* text, int32_t width) {
    std::fill(text, text + width, static_cast<Unit>(' '));
    const bool negative = value < 0;
    // Widened to 64 bits before the sign is turned, since -2147483648 has no positive counterpart
    // in 32 bits.
    auto magnitudeOfValue = static_cast<uint64_t>(negative ? -static_cast<int64_t>(value) : value);
    int32_t position = width - 1;
    // The body runs at least once, so that 0 is written as a digit and not as an empty field.
    do {
        if (position < 0) {
            std::fill(text, text + width, static_cast<Unit>('?'));
            return;
        }
        text[position--] = static_cast<Unit>('0' + magnitudeOfValue % 10);
        magnitudeOfValue /= 10;
    } while (magnitudeOfValue != 0);
    if (negative) {
        if (position < 0) {
            std::fill(text, text + width, static_cast<Unit>('?'));
            return;
        }
        text[position] = static_cast<Unit>('-');
    }
}

// Loads a placeholder text; false when it is not of the expected length.
bool loadMark(int32_t id, char16_t (&mark)[MarkRoom]) {
    // The spare room matters because loading cuts a text to its buffer: with room for only four
    // units and the zero, a longer text would be cut to four and pass.
    return LoadUCString(id, mark, MarkRoom) == MarkLength;
}

// The start of a number field after its leading blanks.
int32_t firstNonBlank(const char16_t* field, int32_t width) {
    // Returns width for a field of blanks only.
    int32_t i = 0;
    while (i < width && field[i] == u' ') {
        ++i;
    }
    return i;
}

// Moves the text after its leading blanks, with its zero, to the front; false (text left
// as it is) when no zero lies within the capacity, so that the text counts as empty.
bool trimLeft(char16_t* text, int32_t capacity) {
    int32_t zero = 0;
    while (zero < capacity && text[zero] != 0) {
        ++zero;
    }
    if (zero == capacity) {
        return false;
    }
    const int32_t start = firstNonBlank(text, zero);
    // The extra unit carries the zero along. For "  ab" three units move from index 2 to 0; the
    // ranges may overlap, hence memmove. A text of blanks only becomes empty.
    std::memmove(text, text + start, static_cast<std::size_t>(zero - start + 1) * sizeof(char16_t));
    return true;
}

// Letter codes of grid cells by table (1-based) and number (1-based).
constexpr std::array<std::array<const char*, 6>, 4> CellCodes = {{
    {"G", "R", nullptr, nullptr, nullptr, nullptr},
    {"X", "Y", "Z", "XX", "YY", "ZZ"},
    {"C", "DC", "DL", nullptr, nullptr, nullptr},
    {"A", "I", "E", nullptr, nullptr, nullptr},
}};

} // namespace

// Works on raw units and does not look for a zero. A position outside 1 to capacity leaves the
// text unchanged. The inserted units must not lie in the part of the buffer that the move
// overwrites, because they are read after it.
void ReplaceInUCString(char16_t* text, int32_t capacity, int32_t position, int32_t length,
                       const char16_t* inserted, int32_t insertedLength) {
    const int32_t start = position - 1;
    if (start < 0 || start >= capacity) {
        return;
    }
    const int32_t tail = start + length;
    const int32_t target = start + insertedLength;
    // The tail moves before the new units are copied, as a longer insertion would overwrite it.
    // With capacity 10, position 3 and length 4, six inserted units move only units 6 and 7 to 8
    // and 9, and the last two are dropped.
    if (tail < capacity && target < capacity) {
        const int32_t moved = std::min(capacity - tail, capacity - target);
        std::memmove(text + target, text + tail,
                     static_cast<std::size_t>(moved) * sizeof(char16_t));
    }
    const int32_t copied = std::min(insertedLength, capacity - start);
    if (copied > 0) {
        std::memmove(text + start, inserted, static_cast<std::size_t>(copied) * sizeof(char16_t));
    }
}

// 0 stands both for an empty text and for one without a zero within the capacity, so a completely
// filled buffer needs its last unit set to zero before it is measured.
int32_t LengthUCString(const char16_t* text, int32_t capacity) {
    for (int32_t i = 0; i < capacity; ++i) {
        if (text[i] == 0) {
            return i;
        }
    }
    return 0;
}

// The 8-bit counterpart, with the same result of 0 when no zero is found.
int32_t LengthString(const char* text, int32_t capacity) {
    for (int32_t i = 0; i < capacity; ++i) {
        if (text[i] == 0) {
            return i;
        }
    }
    return 0;
}

// Returns the length without the ending zero. A text longer than capacity - 1 is cut, and an id
// without text leaves an empty text and returns 0.
int32_t LoadUCString(int32_t id, char16_t* text, int32_t capacity) {
    if (capacity < 1) {
        return 0; // no room even for the ending zero
    }
    const std::string ansi = LoadAnsiString(id);
    const auto length =
        static_cast<int32_t>(std::min(ansi.size(), static_cast<std::size_t>(capacity - 1)));
    // Each byte becomes one unit, so the byte count is also the length of the wide text.
    for (int32_t i = 0; i < length; ++i) {
        text[i] =
            posix::Cp1252ToUnit(static_cast<unsigned char>(ansi[static_cast<std::size_t>(i)]));
    }
    text[length] = 0;
    return length;
}

int32_t InsertValuesToUCString(char16_t* text, int32_t capacity, const int32_t* values,
                               int32_t count) {
    if (capacity < 1) {
        FatalStop("InsertIValuesToUCString-0");
    }
    char16_t valueMark[MarkRoom];
    if (!loadMark(ValueMarkId, valueMark)) {
        FatalStop("InsertValuesToUCString-1");
    }
    char16_t integerMark[MarkRoom];
    // The pattern is chosen once for the whole call: if the text has a value placeholder, only
    // those are filled and integer placeholders stay; the integer one is loaded only when there is
    // none.
    const char16_t* pattern = valueMark;
    if (FindInUCString(text, valueMark, capacity, MarkLength) == 0) {
        if (!loadMark(IntegerMarkId, integerMark)) {
            FatalStop("InsertValuesToUCString-2");
        }
        pattern = integerMark;
    }
    // Each pass fills the first placeholder left, so values go in from left to right: "[§V] x
    // [§V]" with 5 and 12 becomes "5 x 12". Surplus values are ignored and surplus placeholders
    // stay.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t position = FindInUCString(text, pattern, capacity, MarkLength);
        if (position == 0) {
            break;
        }
        char16_t field[NumberField];
        Int4ToUString(values[i], field, NumberField);
        const int32_t start = firstNonBlank(field, NumberField);
        // For -7 the field has 18 blanks, so two units replace the four of the placeholder.
        ReplaceInUCString(text, capacity, position, MarkLength, field + start, NumberField - start);
    }
    // An insertion may push the ending zero past the capacity; without this store the length would
    // then come back as 0.
    text[capacity - 1] = 0;
    return LengthUCString(text, capacity);
}

int32_t InsertRValuesToUCString(char16_t* text, int32_t capacity, const double* values,
                                int32_t count, int32_t format, int32_t decimals) {
    if (capacity < 1) {
        FatalStop("InsertRValuesToUCString-0");
    }
    char16_t valueMark[MarkRoom];
    if (!loadMark(ValueMarkId, valueMark)) {
        FatalStop("InsertRValuesToUCString-4");
    }
    // Only the value placeholder is known here; the integer one is never tried.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t position = FindInUCString(text, valueMark, capacity, MarkLength);
        if (position == 0) {
            break;
        }
        char16_t field[NumberField];
        // The format must be 1 to 3 and the number of decimals 0 to 9. A value that does not fit
        // puts 20 question marks in place of its placeholder.
        Real8ToUString(values[i], field, NumberField, format, decimals);
        const int32_t start = firstNonBlank(field, NumberField);
        ReplaceInUCString(text, capacity, position, MarkLength, field + start, NumberField - start);
    }
    text[capacity - 1] = 0;
    return LengthUCString(text, capacity);
}

int32_t InsertUCStringToUCString(char16_t* text, int32_t capacity, const char16_t* inserted,
                                 int32_t insertedCapacity) {
    if (capacity < 1) {
        FatalStop("InsertUCStringToUCString-0");
    }
    char16_t valueMark[MarkRoom];
    if (!loadMark(ValueMarkId, valueMark)) {
        FatalStop("InsertUCStringToUCString-4");
    }
    // Only the first placeholder is replaced, so a text with several needs one call for each. An
    // inserted text without a zero within its capacity counts as empty and just removes the
    // placeholder.
    const int32_t position = FindInUCString(text, valueMark, capacity, MarkLength);
    if (position != 0) {
        // A copy, since the inserted text may lie in the buffer being changed.
        const std::u16string copy(
            inserted, static_cast<std::size_t>(LengthUCString(inserted, insertedCapacity)));
        ReplaceInUCString(text, capacity, position, MarkLength, copy.data(),
                          static_cast<int32_t>(copy.size()));
    }
    text[capacity - 1] = 0;
    return LengthUCString(text, capacity);
}

// Returns a 1-based position, so that 0 can mean not found. A zero unit does not end the search;
// textLength does.
int32_t FindInUCString(const char16_t* text, const char16_t* pattern, int32_t textLength,
                       int32_t patternLength) {
    if (patternLength < 1) {
        return 0;
    }
    for (int32_t i = 0; i + patternLength <= textLength; ++i) {
        if (std::equal(pattern, pattern + patternLength, text + i)) {
            return i + 1;
        }
    }
    return 0;
}

// Trims in place and returns the new length: "  ab  " becomes "ab" and gives 2. A text without an
// ending zero is left unchanged and gives 0.
int32_t TrimUCString(char16_t* text, int32_t capacity) {
    if (capacity < 1) {
        FatalStop("TrimUCString");
    }
    if (!trimLeft(text, capacity)) {
        return 0;
    }
    int32_t end = LengthUCString(text, capacity);
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    text[end] = 0;
    return end;
}

int32_t TrimLeftUCString(char16_t* text, int32_t capacity) {
    if (capacity < 1) {
        FatalStop("TrimLeftUCString");
    }
    // Trailing blanks stay and count, so "  ab  " gives 4.
    return trimLeft(text, capacity) ? LengthUCString(text, capacity) : 0;
}

void CompareUCStringNoCase(const char16_t* a, const char16_t* b, int32_t capacity, int32_t& equal) {
    equal = 0;
    for (int32_t i = 0; i < capacity; ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return;
        }
        // Testing a alone is enough, since the units were just found equal. Two texts that agree
        // over the whole capacity without reaching a zero are not reported as equal.
        if (a[i] == 0) {
            equal = 1;
            return;
        }
    }
}

// Runs over length bytes without stopping at a zero and changes a to z only; accented Windows-1252
// letters stay.
void UpperString(char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z') {
            text[i] = static_cast<char>(text[i] - 0x20);
        }
    }
}

// Removes inner blanks too and refills the end with blanks: "A B C" becomes "ABC  " and gives 3. A
// result of -1 means no length was given, 0 that there were only blanks.
int32_t CompactString(char* text, int32_t length) {
    if (length < 1) {
        return -1;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] != ' ') {
            // The write index never passes the read index, so the text can be packed in place.
            text[kept++] = text[i];
        }
    }
    std::fill(text + kept, text + length, ' ');
    return kept;
}

// Converts exactly count bytes, a zero among them included, and adds no ending zero; wide needs
// room for count units.
int32_t MultiByteToUCString(const char* text, char16_t* wide, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        wide[i] = posix::Cp1252ToUnit(static_cast<unsigned char>(text[i]));
    }
    return count > 0 ? count : 0;
}

// Returns the number of bytes written, which is below count when pairs occur. No ending zero is
// added, and bytes after the result keep their old content.
int32_t UCStringToMultiByte(const char16_t* wide, char* text, int32_t count) {
    int32_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) {
        const char16_t unit = wide[i];
        // A surrogate pair is one character the code page cannot show.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            ++i;
        }
        text[bytes++] = static_cast<char>(posix::UnitToCp1252(unit));
    }
    return bytes;
}

void Int4ToUString(int32_t value, char16_t* text, int32_t width) {
    if (width < 1) {
        FatalStop("Int4ToUString");
    }
    writeInteger(value, text, width);
}

// Right-aligned in exactly width bytes with no ending zero, as in the wide variant.
void Int4ToString(int32_t value, char* text, int32_t width) {
    if (width < 1) {
        FatalStop("Int4ToString");
    }
    writeInteger(value, text, width);
}

void Real8ToUString(double value, char16_t* text, int32_t width, int32_t format, int32_t decimals) {
    if (width < 1 || format < 1 || format > 3 || decimals < 0 || decimals > 9) {
        FatalStop("Real8ToUString");
    }
    std::string body;
    if (!formatReal(value, width, format, decimals, body)) {
        std::fill(text, text + width, u'?');
        return;
    }
    // Cannot be negative, since formatReal refuses a body longer than width. 1234.5 in width 10
    // with format 1 and two decimals has 7 characters and starts at index 3.
    const int32_t start = width - static_cast<int32_t>(body.size());
    std::fill(text, text + start, u' ');
    for (std::size_t i = 0; i < body.size(); ++i) {
        text[static_cast<std::size_t>(start) + i] = static_cast<char16_t>(body[i]);
    }
}

// The sign of table gives the direction: a positive table writes the letters for number into code,
// a negative one reads code and sets number. Table 2 with number 5 writes "YY", and table -2 turns
// "YY" back into 5.
void ConvertCellCode(int8_t& number, char16_t* code, int32_t table) {
    if (table > 0) {
        // code needs room for four units. The blanks are written first, so a short code is padded
        // and an unknown number leaves three blanks.
        code[0] = code[1] = code[2] = u' ';
        code[3] = 0;
        if (table <= 4 && number >= 1 && number <= 6) {
            const char* letters = CellCodes[static_cast<std::size_t>(table - 1)]
                                           [static_cast<std::size_t>(number - 1)];
            for (int32_t i = 0; letters != nullptr && letters[i] != 0; ++i) {
                code[i] = static_cast<char16_t>(letters[i]);
            }
        }
        return;
    }
    // Stays 0 when the table is out of range or no code matches.
    number = 0;
    if (table < -4 || table == 0) {
        return;
    }
    const auto first = upper(static_cast<char16_t>(code[0] & 0xFF));
    const auto second = upper(static_cast<char16_t>(code[1] & 0xFF));
    const auto& codes = CellCodes[static_cast<std::size_t>(-table - 1)];
    // A two-letter code wins over the one-letter code it begins with ("XX" before "X").
    for (int pass = 2; pass >= 1; --pass) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const char* c = codes[i];
            if (c == nullptr || static_cast<int>(std::strlen(c)) != pass) {
                continue;
            }
            // The second unit is not looked at in the one-letter pass, so "XQ" under table -2
            // still gives 1.
            if (first == static_cast<char16_t>(c[0]) &&
                (pass == 1 || second == static_cast<char16_t>(c[1]))) {
                number = static_cast<int8_t>(i + 1);
                return;
            }
        }
    }
}

// Rounds halves away from zero: -2.5 with no decimals gives -3. With -2 decimals, 1234 is divided
// by 100, rounded to 12 and multiplied back to 1200.
void RoundReal8(double& value, int32_t decimals) {
    // A negative count divides by an exact power of ten rather than multiplying by an
    // inexact one.
    const double p = scaleByPow10(1.0, decimals < 0 ? -decimals : decimals);
    const double y = decimals < 0 ? value / p : value * p;
    if (!std::isfinite(y)) {
        return; // more decimals than a double holds, or no number at all
    }
    const double r = std::floor(std::fabs(y) + 0.5);
    // Stores a plain zero, so that -0.3 rounded to no decimals does not become a negative zero.
    if (r == 0) {
        value = 0;
        return;
    }
    const double rounded = y < 0 ? -r : r;
    value = decimals < 0 ? rounded * p : rounded / p;
}

// stride counts bytes, not elements, so the values may be fields of larger records; a plain array
// of doubles takes 8. With a count below 1 both results are 0.
void MinMaxReal8(const double* first, double& minimum, double& maximum, int32_t count,
                 int32_t stride) {
    minimum = 0;
    maximum = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    for (int32_t i = 0; i < count; ++i) {
        double v = 0;
        // Copied bytewise because a byte stride may lead to an address not aligned for a double.
        std::memcpy(&v, bytes + static_cast<std::ptrdiff_t>(i) * stride, sizeof v);
        // The first value replaces the starting zeros; otherwise positive values would give a
        // minimum of 0.
        if (i == 0 || v < minimum) {
            minimum = v;
        }
        if (i == 0 || v > maximum) {
            maximum = v;
        }
    }
}

void SwapReal8(double& a, double& b) {
    std::swap(a, b);
}

void SwapInt4(int32_t& a, int32_t& b) {
    std::swap(a, b);
}

// Swaps two areas of count bytes without a temporary block; they must not partly overlap.
void SwapBytes(void* a, void* b, int32_t count) {
    auto* x = static_cast<unsigned char*>(a);
    auto* y = static_cast<unsigned char*>(b);
    for (int32_t i = 0; i < count; ++i) {
        std::swap(x[i], y[i]);
    }
}

} // namespace ruv
