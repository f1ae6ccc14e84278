// Tables of the grid position codes. The value of a code is its place in its group.
#include "model/PositionCodes.h"

#include <array>
#include <span>

namespace ruv {

namespace {

using Code = std::array<char16_t, 2>;

// The place of a code in its array is the number kept in the records, so inserting or reordering
// codes changes what stored numbers mean. Here AS is 1.
constexpr Code StirrupPlacement[] = {{u'M', u'A'}, {u'A', u'S'}, {u'A', u'N'}, {u'A', u'I'}};
constexpr Code LongitudinalOrigin[] = {{u'O', u'A'}, {u'I', u'C'}, {u'M', u'C'}, {u'F', u'C'}};
// IC is 0 in this group but 1 in LongitudinalOrigin, so a number can be read back only with the
// mode it was made with.
constexpr Code ZoneReference[] = {{u'I', u'C'}, {u'M', u'C'}, {u'F', u'C'}};
constexpr Code VerticalOrigin[] = {{u'O', u'A'}, {u'B', u'S'}, {u'B', u'I'}};
constexpr Code BarReference[] = {{u'I', u'A'}, {u'M', u'A'}, {u'F', u'A'}};

std::span<const Code> stirrupGroup(int32_t mode) {
    switch (mode) {
    case 1:
        return StirrupPlacement;
    case 2:
        return LongitudinalOrigin;
    case 3:
        return ZoneReference;
    default:
        // An empty group matches no text and holds no value, so the conversions need no separate
        // test for an unknown mode.
        return {};
    }
}

std::span<const Code> barGroup(int32_t mode) {
    switch (mode) {
    case 1:
        return VerticalOrigin;
    case 2:
        return LongitudinalOrigin;
    case 3:
        return BarReference;
    default:
        return {};
    }
}

char16_t upper(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

int32_t codeToNum(std::span<const Code> group, const char16_t* code) {
    // The first unit is tested before the second is read, so an empty text is not read past its
    // zero.
    if (code == nullptr || code[0] == 0) {
        return 0;
    }
    const Code typed = {upper(code[0]), upper(code[1])};
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i] == typed) {
            return static_cast<int32_t>(i);
        }
    }
    // This 0 is also the number of the group's first code: in bar mode 1, XX gives the same answer
    // as OA.
    return 0;
}

void numToCode(std::span<const Code> group, int32_t value, char16_t* code) {
    Code letters = {u' ', u' '};
    if (value >= 0 && static_cast<std::size_t>(value) < group.size()) {
        letters = group[static_cast<std::size_t>(value)];
    }
    code[0] = letters[0];
    code[1] = letters[1];
    code[2] = u' ';
    code[3] = 0;
}

} // namespace

void StaCodeToNum(const char16_t* code, int32_t& value, int32_t mode) {
    value = codeToNum(stirrupGroup(mode), code);
}

void ArmCodeToNum(const char16_t* code, int32_t& value, int32_t mode) {
    value = codeToNum(barGroup(mode), code);
}

void StaNumToCode(int32_t value, char16_t* code, int32_t mode) {
    numToCode(stirrupGroup(mode), value, code);
}

void ArmNumToCode(int32_t value, char16_t* code, int32_t mode) {
    numToCode(barGroup(mode), value, code);
}

} // namespace ruv
