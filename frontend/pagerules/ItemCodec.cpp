// Item texts: the display of each cell type and the reading of typed values. Numbers are
// printed and read without the C locale, so an Italian environment changes nothing.
#include "frontend/pagerules/ItemCodec.h"

#include "frontend/pagerules/FieldRules.h"

#include "core/Units.h"
#include "platform/posix/Cp1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ruv::pagerules {

namespace {

int32_t typeOf(const InputDescriptor& d, int32_t item) {
    return ItemWord(d, inputword::ItemTypes, item);
}
int32_t sizeOf(const InputDescriptor& d, int32_t item) {
    return ItemWord(d, inputword::ItemSizes, item);
}

template <class T> T load(const std::byte* cell) {
    T value{};
    std::memcpy(&value, cell, sizeof value);
    return value;
}
template <class T> void store(std::byte* cell, T value) {
    std::memcpy(cell, &value, sizeof value);
}

// Reads a whole number or real from text[start..]: false with the position of the first
// character not read. A real may use a comma for its decimal point, as Italian users write
// it, unless the text already has a point.
template <class T>
bool readNumber(std::string_view text, std::size_t start, T& value, int32_t& errorPosition) {
    std::string decimal;
    if constexpr (std::is_floating_point_v<T>) {
        const std::size_t comma = text.find(',', start);
        if (comma != std::string_view::npos && text.find('.', start) == std::string_view::npos) {
            decimal.assign(text);
            decimal[comma] = '.';
            text = decimal;
        }
    }
    std::size_t i = start;
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-') {
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    std::from_chars_result read{};
    if constexpr (std::is_floating_point_v<T>) {
        read = std::from_chars(first, last, value, std::chars_format::general);
        if (read.ec == std::errc() && !std::isfinite(value)) {
            read.ec = std::errc::invalid_argument;
            read.ptr = first;
        }
    } else {
        read = std::from_chars(first, last, value, 10);
    }
    if (read.ec != std::errc()) {
        errorPosition = static_cast<int32_t>(i);
        return false;
    }
    if (read.ptr != last) {
        errorPosition = static_cast<int32_t>(read.ptr - text.data());
        return false;
    }
    return true;
}

ParseResult refused(Refusal reason, int32_t position) {
    return {false, position, reason};
}

} // namespace

ParseResult ReadReal(std::string_view text, double& value) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    if (start == text.size()) {
        return refused(Refusal::Empty, -1);
    }
    ParseResult result{true, 0};
    result.accepted = readNumber(text, start, value, result.errorPosition);
    if (!result.accepted) {
        result.reason = Refusal::NotANumber;
    }
    return result;
}

std::string FormatReal(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                       int32_t item, double value) {
    const ItemUnit unit = CellUnit(descriptor, units, row, item);
    const double shown = unit.code == OffsetUnitCode ? value - unit.factor : value / unit.factor;
    std::string text = PrintNumber(unit.format, shown);
    if (ItemWord(descriptor, inputword::ItemUnits, item) == SpecialUnitCode) {
        text += ' ';
        text += unit.symbol;
    }
    return text;
}

void ToInternalUnits(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                     int32_t item, double& value) {
    const ItemUnit unit = CellUnit(descriptor, units, row, item);
    value = unit.code == OffsetUnitCode ? value + unit.factor : value * unit.factor;
}

std::string ItemText(const InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                     int32_t item) {
    const std::byte* cell = CellAddress(descriptor, row, item);
    const int32_t type = typeOf(descriptor, item);
    const int32_t size = sizeOf(descriptor, item);
    if (!cell || (CellValueBytes(type) > size && !IsTextType(type))) {
        return {};
    }
    switch (type) {
    case 11:
    case 21:
        return std::to_string(load<int8_t>(cell));
    case 12:
    case 22:
        return std::to_string(load<int16_t>(cell));
    case 13:
    case 23:
        return std::to_string(load<int32_t>(cell));
    case 33:
        return FormatReal(descriptor, units, row, item, load<float>(cell));
    case 34:
        return FormatReal(descriptor, units, row, item, load<double>(cell));
    case 40: {
        const auto* bytes = reinterpret_cast<const char*>(cell);
        return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(size)));
    }
    case 50: {
        std::u16string units16(static_cast<std::size_t>(size / 2), u'\0');
        std::memcpy(units16.data(), cell, units16.size() * 2);
        units16.erase(std::find(units16.begin(), units16.end(), u'\0'), units16.end());
        return posix::Utf16ToCp1252(units16);
    }
    default:
        return {};
    }
}

ParseResult ParseItemText(InputDescriptor& descriptor, const PageUnits& units, int32_t row,
                          int32_t item, std::string_view text) {
    std::byte* cell = CellAddress(descriptor, row, item);
    const int32_t type = typeOf(descriptor, item);
    const int32_t size = sizeOf(descriptor, item);
    if (!cell || size <= 0 || (!IsTextType(type) && CellValueBytes(type) > size) ||
        (!IsTextType(type) && CellValueBytes(type) == 0)) {
        return {false, -1};
    }
    if (type == Code(CellType::Text8)) {
        std::memset(cell, 0, static_cast<std::size_t>(size));
        std::memcpy(cell, text.data(), std::min(text.size(), static_cast<std::size_t>(size - 1)));
        return {true, 0};
    }
    if (type == Code(CellType::Text16)) {
        std::memset(cell, 0, static_cast<std::size_t>(size));
        const std::u16string wide = posix::Cp1252ToUtf16(text);
        const std::size_t room = static_cast<std::size_t>(std::max(size / 2 - 1, 0));
        std::memcpy(cell, wide.data(), std::min(wide.size(), room) * 2);
        return {true, 0};
    }
    if (ItemWord(descriptor, inputword::ItemUnits, item) == SpecialUnitCode) {
        // The shown text carries the cell's unit after a blank; it is not part of the value.
        // Appended, not prefixed: GCC 12 at -O3 reports a false overlap for a literal prefix.
        std::string mark(1, ' ');
        mark += CellUnit(descriptor, units, row, item).symbol;
        const std::size_t at = mark.size() > 1 ? text.find(mark) : std::string_view::npos;
        if (at != std::string_view::npos) {
            text = text.substr(0, at);
        }
    }
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    if (start == text.size()) {
        return refused(Refusal::Empty, -1);
    }
    // A number the field cannot show back whole is refused: it would show cut, or as marks.
    const int32_t width = ItemWord(descriptor, inputword::ItemWidths, item);
    const auto fits = [width](const std::string& shown) {
        return width <= 0 || FitsField(shown, width);
    };
    ParseResult result{true, 0};
    if (!IsRealType(type)) {
        int32_t value = 0;
        if (!readNumber(text, start, value, result.errorPosition)) {
            // Digits the 32-bit reading cannot hold are out of range, not a wrong text.
            const bool digits = result.errorPosition == static_cast<int32_t>(start) &&
                                text.find_first_not_of("+-0123456789", start) == text.npos;
            return refused(digits ? Refusal::OutOfRange : Refusal::NotANumber,
                           result.errorPosition);
        }
        const bool boolean = type >= 21 && type <= 23;
        if (boolean) {
            value = value != 0 ? 1 : 0;
        }
        // A number the cell cannot hold is refused like a text that is no number, never
        // stored wrapped.
        const int32_t bytes = CellValueBytes(type);
        const bool holds = bytes == 1   ? value >= INT8_MIN && value <= INT8_MAX
                           : bytes == 2 ? value >= INT16_MIN && value <= INT16_MAX
                                        : true;
        if (!holds) {
            return refused(Refusal::OutOfRange, static_cast<int32_t>(start));
        }
        if (!fits(std::to_string(value))) {
            return refused(Refusal::TooLong, -1);
        }
        switch (CellValueBytes(type)) {
        case 1:
            store(cell, static_cast<int8_t>(value));
            break;
        case 2:
            store(cell, static_cast<int16_t>(value));
            break;
        default:
            store(cell, static_cast<int32_t>(value));
            break;
        }
        return result;
    }
    double typed = 0;
    if (!readNumber(text, start, typed, result.errorPosition)) {
        return refused(Refusal::NotANumber, result.errorPosition);
    }
    // The stored value has the shown precision: printed with the unit's format, read back.
    const ItemUnit unit = CellUnit(descriptor, units, row, item);
    const std::string shown = PrintNumber(unit.format, typed);
    double rounded = typed;
    std::from_chars(shown.data() + (shown.starts_with('+') ? 1 : 0), shown.data() + shown.size(),
                    rounded);
    ToInternalUnits(descriptor, units, row, item, rounded);
    // What the field will show: the stored value (a float loses digits) in the shown unit.
    const double stored =
        type == Code(CellType::Real32) ? static_cast<double>(static_cast<float>(rounded)) : rounded;
    const double displayed =
        unit.code == OffsetUnitCode ? stored - unit.factor : stored / unit.factor;
    if (!std::isfinite(stored) || !fits(PrintNumber(unit.format, displayed))) {
        return refused(Refusal::TooLong, -1);
    }
    if (type == Code(CellType::Real32)) {
        store(cell, static_cast<float>(rounded));
    } else {
        store(cell, rounded);
    }
    return result;
}

} // namespace ruv::pagerules
