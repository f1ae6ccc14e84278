// The drawing-code text tools. Every routine stays inside the lengths it is given; the
// variable substitution never lets the working copy or its map pass their capacity.
#include "model/ReinforcementText.h"

#include "core/DialogServices.h"
#include "core/DocumentBlock.h"
#include "core/Expression.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/SectionRecord.h"
#include "core/records/SpanRecord.h"
#include "model/JobLists.h"
#include "model/SectionGeometry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace ruv {

namespace {

constexpr char16_t Blank = u' ';

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// First and one-past-last non-blank units of n units (both n when all blank).
void trimmedBounds(const char16_t* text, int32_t n, int32_t& start, int32_t& end) {
    start = 0;
    while (start < n && text[start] == Blank) {
        ++start;
    }
    end = n;
    while (end > start && text[end - 1] == Blank) {
        --end;
    }
}

struct Keyword {
    std::u16string_view name;
    int32_t code;
};
// Names are compared unit by unit in capitals, so a field must be in upper case before
// KeywordOfField sees it.
constexpr std::array<Keyword, 5> Keywords = {{{u"ORDINA", drawcode::Order},
                                              {u"ALLINEA", drawcode::Align},
                                              {u"QUOTA", drawcode::Dimension},
                                              {u"MARK", drawcode::Mark},
                                              {u"UNISCI", drawcode::Merge}}};

// The variables in the order they are substituted; an argument name ends in "(".
enum class Argument { None, Span, Support, Bar };
struct Variable {
    std::u16string_view name;
    Argument argument;
};
// The place in this table plus 1 is the kind that active() and variableValue() switch on. Moving a
// row therefore means changing both, as well as the kind - 6 index into the section dimensions.
constexpr std::array<Variable, 10> Variables = {{
    {u"LCP(", Argument::Span},    // span length
    {u"BSU(", Argument::Support}, // support width
    {u"DSU(", Argument::Support}, // support offset
    {u"BST", Argument::None},     // left beam end
    {u"DDT", Argument::None},     // right beam end
    {u"BSZ(", Argument::Span},    // section width B
    {u"HSZ(", Argument::Span},    // section height H
    {u"BAN(", Argument::Span},    // web width B2
    {u"HAL(", Argument::Span},    // flange height H2
    {u"DIA(", Argument::Bar},     // bar diameter
}};
constexpr int32_t VariableCount = static_cast<int32_t>(Variables.size());

bool active(int32_t mode, int32_t kind) {
    switch (mode) {
    case drawcode::BarVariables:
        // Only kinds 7 and 9, HSZ( and HAL(, are replaced in this mode. The other names stay in
        // the text as they were typed.
        return kind == 7 || kind == 9;
    case drawcode::StirrupVariables:
        // No kind is active for stirrups, so VariableToConstant returns 0 and leaves the text, map
        // and length as they are.
        return false;
    default:
        FatalStop("VariableToConstant");
    }
}

bool knownSectionType(int32_t type) {
    return type == SectionRecord::TypeRectangle || type == SectionRecord::TypeT ||
           type == SectionRecord::TypeInvertedT || type == SectionRecord::TypeL ||
           type == SectionRecord::TypeInvertedL;
}

// The value of variable kind (1-10) with argument n, or the detail code of a range error.
int32_t variableValue(int32_t kind, int32_t n, double& value) {
    value = 0.0;
    int32_t spans = 0;
    const std::byte* rows = SpanTableRows(spans);
    const auto argument = Variables[static_cast<std::size_t>(kind - 1)].argument;
    if (argument == Argument::Span && (n < 1 || n > spans)) {
        return drawcode::SpanOutOfRange;
    }
    // There is one support more than there are spans: with 3 spans, n may be 1 to 4 here but only
    // 1 to 3 for a span argument.
    if (argument == Argument::Support && (n < 1 || n > spans + 1)) {
        return drawcode::SupportOutOfRange;
    }
    if (argument == Argument::Bar) {
        int32_t bars = 0;
        const RebarRecord* list = GetArmListPtr(bars);
        // The count is capped at the record limit before n is checked against it, so the index n -
        // 1 stays below both.
        bars = std::min(bars, RebarRecord::MaxRecords);
        if (n < 1 || n > bars) {
            return drawcode::BarOutOfRange;
        }
        value = list[n - 1].diameter;
        return 0;
    }
    switch (kind) {
    case 1:
        value = ReadSpanRecord(rows, n).length;
        return 0;
    case 2:
        value = ReadSpanRecord(rows, n).supportWidth;
        return 0;
    case 3:
        value = ReadSpanRecord(rows, n).supportOffset;
        return 0;
    case 4:
        value = Document().block.BeamEndLeft;
        return 0;
    case 5:
        value = Document().block.BeamEndRight;
        return 0;
    default:
        break;
    }
    const SectionRecord section = ReadSpanRecord(rows, n).section;
    // A span whose section has no (known) type has no dimensions: its values are 0, and the
    // section check reports the section.
    if (!knownSectionType(section.SectionType)) {
        // The value is still the 0.0 set on entry, and the return of 0 means no range error, so
        // the substitution goes on with a zero.
        return 0;
    }
    double b = 0.0, h = 0.0, b2 = 0.0, h2 = 0.0;
    GetSezDims(section, b, h, b2, h2);
    const std::array<double, 4> dims{b, h, b2, h2};
    // Only kinds 6 to 9 get this far, as the bar kind and kinds 1 to 5 have returned above. HSZ(
    // is kind 7, so it takes index 1, the height h.
    value = dims[static_cast<std::size_t>(kind - 6)];
    return 0;
}

// Gives the 1-based place of the first match, or 0 for none. A pattern longer than the text is
// never compared, because the loop bound already fails at i = 0.
int32_t findText(const char16_t* text, int32_t length, std::u16string_view pattern) {
    const auto n = static_cast<int32_t>(pattern.size());
    for (int32_t i = 0; i + n <= length; ++i) {
        if (std::equal(pattern.begin(), pattern.end(), text + i)) {
            return i + 1;
        }
    }
    return 0;
}

// State of the expression scan.
enum class Scan { Start, AfterOpen, AfterClose, AfterOperator, AfterNumber };

} // namespace

void UpperUCString(char16_t* text, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        if (text[i] >= u'a' && text[i] <= u'z') {
            text[i] = static_cast<char16_t>(text[i] - u'a' + u'A');
        }
    }
}

// Gives the number of units to keep. "AB ;x" gives 3, as the blank before the semicolon counts.
// Without a semicolon the full n is kept, trailing blanks included, unless the text is blank or n
// is below 1, which gives 0.
int32_t CutCommentUCString(const char16_t* text, int32_t n) {
    const int32_t semicolon = FindCharUCString(text, n, u';');
    if (semicolon > 0) {
        return semicolon - 1;
    }
    return LastNonBlankUCString(text, n) > 0 ? n : 0;
}

// The -1 for a length below 1 differs from the 0 for an all-blank text. Callers that need either
// case to mean "nothing there" must test for > 0, as CutCommentUCString does.
int32_t LastNonBlankUCString(const char16_t* text, int32_t n) {
    if (n < 1) {
        return -1;
    }
    for (int32_t i = n; i >= 1; --i) {
        if (text[i - 1] != Blank) {
            return i;
        }
    }
    return 0;
}

int32_t FindCharUCString(const char16_t* text, int32_t n, char16_t ch) {
    for (int32_t i = 0; i < n; ++i) {
        if (text[i] == ch) {
            return i + 1;
        }
    }
    return 0;
}

int32_t FindLastCharUCString(const char16_t* text, int32_t n, char16_t ch) {
    for (int32_t i = n; i >= 1; --i) {
        if (text[i - 1] == ch) {
            return i;
        }
    }
    return 0;
}

// The status of CheckInt4UString steers the reading and is handed on: 1 and -1 leave value
// untouched, 0 means all n units were taken, and a larger status is the 1-based place where the
// number stopped. For "12)" a status of 3 means 2 units are read and value is 12.
int32_t ReadInt4UString(int32_t& value, const char16_t* text, int32_t n) {
    const int32_t status = CheckInt4UString(text, n);
    if (status == 1 || status == -1) {
        return status;
    }
    const int32_t read = status == 0 ? n : status - 1;
    int32_t i = 0;
    while (i < read && text[i] == Blank) {
        ++i;
    }
    bool negative = false;
    if (i < read && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr int64_t Largest = std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    for (; i < read && isDigit(text[i]); ++i) {
        // The cap is applied at each digit, so the 64-bit product cannot overflow however long the
        // number is. Too large a number ends at 2147483647, or at -2147483647 with a minus sign,
        // and both fit the cast.
        magnitude = std::min(Largest, 10 * magnitude + (text[i] - u'0'));
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return status;
}

// Returns the 1-based place of the equals sign, or -1 without one. In "MARK =5" the sign is at 6
// and the five units before it are trimmed to MARK. An unknown name still returns the place, with
// code 0, so callers must test code as well.
int32_t KeywordOfField(const char16_t* field, int32_t n, int32_t& code) {
    code = 0;
    const int32_t equals = FindCharUCString(field, n, u'=');
    if (equals == 0) {
        return -1;
    }
    int32_t start = 0, end = 0;
    trimmedBounds(field, equals - 1, start, end);
    const std::u16string_view name(field + start, static_cast<std::size_t>(end - start));
    for (const Keyword& k : Keywords) {
        if (name == k.name) {
            code = k.code;
        }
    }
    return equals;
}

int32_t LetterNumberOfField(const char16_t* field, int32_t n, char16_t letter, int32_t& value) {
    int32_t start = 0, end = 0;
    trimmedBounds(field, n, start, end);
    if (start == end || field[start] != letter) {
        return 0;
    }
    const int32_t rest = end - start - 1;
    // The number must fill the whole rest of the field, so any status but 0 is an error.
    // ReadInt4UString may already have written value by then, so value counts only when the answer
    // is 1.
    if (rest < 1 || ReadInt4UString(value, field + start + 1, rest) != 0) {
        return -1;
    }
    return 1;
}

// Adds a message only for a missing equals sign. An unknown keyword comes back as code 0 without a
// message, which leaves the report to the caller.
int32_t DrawCodeKeyword(MessageList& list, const char16_t* field, int32_t n, int32_t& code) {
    const int32_t equals = KeywordOfField(field, n, code);
    if (equals < 0) {
        AddParseMessage(list, field, n, drawcode::Syntax, drawcode::MissingEquals);
    }
    return equals;
}

int32_t LetterNumberField(MessageList& list, const char16_t* field, int32_t n, char16_t letter,
                          int32_t& value) {
    const int32_t answer = LetterNumberOfField(field, n, letter, value);
    if (answer < 0) {
        AddParseMessage(list, field, n, drawcode::Syntax, drawcode::BadNumber);
    }
    return answer;
}

// Replaces each active variable in working by its value as a number of fixed width. map runs
// parallel to working and holds for each unit its 1-based place in typed, so both arrays need room
// for capacity units and must be shifted together. On an error the text keeps the replacements
// made so far.
int32_t VariableToConstant(MessageList& list, uint16_t* map, std::u16string_view typed,
                           char16_t* working, int32_t& length, int32_t capacity, int32_t mode) {
    const auto typedLength = static_cast<int32_t>(typed.size());
    for (int32_t kind = 1; kind <= VariableCount; ++kind) {
        if (!active(mode, kind)) {
            continue;
        }
        const Variable& variable = Variables[static_cast<std::size_t>(kind - 1)];
        const auto nameLength = static_cast<int32_t>(variable.name.size());
        // Each pass replaces the first occurrence left and searches again from the start, since
        // the replacement shifts all that follows it.
        for (;;) {
            const int32_t at = findText(working, length, variable.name);
            if (at == 0) {
                break;
            }
            // The error line quotes the typed line from where the variable was typed.
            const int32_t typedAt = std::clamp<int32_t>(map[at - 1], 1, std::max(typedLength, 1));
            // A detail of 0 adds the message without a detail text, and Syntax is returned in its
            // place so that the caller does not take the failure for success.
            const auto fail = [&](int32_t detail) {
                AddParseMessage(list, typed.data() + (typedAt - 1), typedLength - typedAt + 1,
                                drawcode::Syntax, detail);
                return detail == 0 ? drawcode::Syntax : detail;
            };
            int32_t variableLength = nameLength;
            int32_t argument = 0;
            if (variable.argument != Argument::None) {
                // For "2*HSZ(3)" at is 3 and the name has 4 units, so restAt is 6 and rest is 2.
                // The number stops at status 2, digitsEnd is 1, and the whole variable is 4 + 1 +
                // 1 = 6 units long.
                const int32_t restAt = at - 1 + nameLength;
                const int32_t rest = length - restAt;
                const int32_t status = ReadInt4UString(argument, working + restAt, rest);
                const int32_t digitsEnd = status == 0 ? rest : status - 1;
                bool digits = false;
                for (int32_t i = 0; status != 1 && status != -1 && i < digitsEnd; ++i) {
                    digits = digits || isDigit(working[restAt + i]);
                }
                // ReadInt4UString does not itself insist on a digit, so an argument without one is
                // refused here instead of passing as 0.
                if (!digits) {
                    return fail(drawcode::UnknownCode);
                }
                // Status 0 means the number ran to the end of the text. It must be tested first,
                // because working[restAt + digitsEnd] would then lie past length.
                if (status == 0 || working[restAt + digitsEnd] != u')') {
                    return fail(drawcode::MissingParenthesis);
                }
                variableLength = nameLength + digitsEnd + 1;
            }
            double value = 0.0;
            const int32_t range = variableValue(kind, argument, value);
            if (range != 0) {
                return fail(range);
            }
            // Room is asked for the whole number without counting the units the variable gives up,
            // so a nearly full line can be refused although the result would fit.
            if (length + drawcode::ValueUnits > capacity) {
                return fail(0);
            }
            char16_t number[drawcode::ValueUnits];
            CReal8ToUString(value, number, drawcode::ValueUnits, 2, 9);
            const int32_t tail = length - (at - 1 + variableLength);
            const int32_t from = at - 1 + variableLength;
            const int32_t to = at - 1 + drawcode::ValueUnits;
            // The tail moves before the number is written, as a number longer than the variable
            // would overwrite it. Source and target can overlap, hence memmove. The factor 2 is
            // the size in bytes of a unit of either array.
            std::memmove(working + to, working + from, static_cast<std::size_t>(tail) * 2);
            std::memmove(map + to, map + from, static_cast<std::size_t>(tail) * 2);
            std::memcpy(working + (at - 1), number, sizeof number);
            // All units of the number point back to where the variable was typed, so a later error
            // inside it quotes the variable and not the number.
            std::fill(map + (at - 1), map + to, static_cast<uint16_t>(typedAt));
            length += drawcode::ValueUnits - variableLength;
        }
    }
    return 0;
}

// Checks the form only and works on a copy, so the caller's text is unchanged. An empty text gives
// Syntax, a malformed one BadExpression and a good one 0.
void ExpressionSintaxControl(const char16_t* text, int32_t n, int32_t& code) {
    if (n <= 0) {
        code = drawcode::Syntax;
        return;
    }
    std::vector<char16_t> copy(text, text + n);
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (copy[static_cast<std::size_t>(i)] == u'*' &&
            copy[static_cast<std::size_t>(i + 1)] == u'*') {
            // The second star becomes a blank so that the length stays the same. "2***3" turns
            // into "2^ *3" and is refused, as one operator then follows another.
            copy[static_cast<std::size_t>(i)] = u'^';
            copy[static_cast<std::size_t>(i + 1)] = Blank;
        }
    }
    for (char16_t& c : copy) {
        if (c == u'x' || c == u'X') {
            c = u'*';
        }
    }
    // The error is set in advance, so each early return below reports it. Only the test after the
    // loop clears it.
    code = drawcode::BadExpression;
    Scan state = Scan::Start;
    int32_t depth = 0;
    for (int32_t i = 0; i < n;) {
        const char16_t c = copy[static_cast<std::size_t>(i)];
        if (c == Blank) {
            ++i;
            continue;
        }
        if (c == u'(') {
            // A parenthesis straight after a number or a closing one is refused, so "2(3)" does
            // not stand for a product.
            if (state != Scan::Start && state != Scan::AfterOpen && state != Scan::AfterOperator) {
                return;
            }
            ++depth;
            state = Scan::AfterOpen;
        } else if (c == u')') {
            // A closing parenthesis without its opening one is malformed too.
            if ((state != Scan::AfterClose && state != Scan::AfterNumber) || depth == 0) {
                return;
            }
            --depth;
            state = Scan::AfterClose;
        } else if (c == u'*' || c == u'/' || c == u'^') {
            if (state != Scan::AfterClose && state != Scan::AfterNumber) {
                return;
            }
            state = Scan::AfterOperator;
        } else if (c == u'+' || c == u'-') {
            // A sign may open the expression or a parenthesis but may not follow an operator: "-3"
            // and "2*(-3)" pass, "2*-3" does not.
            if (state == Scan::AfterOperator) {
                return;
            }
            state = Scan::AfterOperator;
        } else {
            if (state == Scan::AfterClose || state == Scan::AfterNumber) {
                return;
            }
            double value = 0.0;
            const int32_t answer = UStringToReal8(value, copy.data() + i, n - i);
            if (answer == -1) {
                FatalStop("ExpressionSintaxControl");
            }
            if (answer == 1) {
                return;
            }
            state = Scan::AfterNumber;
            // An answer above 1 is the 1-based place, counted from i, of the first unit not read.
            // With i = 2 and an answer of 3 the scan goes on at 4. The continue keeps the ++i
            // below from skipping that unit.
            i = answer == 0 ? n : i + answer - 1;
            continue;
        }
        ++i;
    }
    // An empty expression is not one either.
    if (state != Scan::Start && state != Scan::AfterOpen && state != Scan::AfterOperator &&
        depth == 0) {
        // "2+" fails here by its last state, and "(2+3" by a depth of 1.
        code = 0;
    }
}

// Builds the message text, the quoted units and, unless detail is 0, the detail text, with " : "
// between them. What does not fit in MessageLineUnits is cut off, so a long quote shortens the
// detail, not the other way round.
void AddParseMessage(MessageList& list, const char16_t* text, int32_t n, int32_t message,
                     int32_t detail) {
    constexpr int32_t Capacity = drawcode::MessageLineUnits + 1;
    std::array<char16_t, Capacity> line{};
    int32_t length = LoadUCString(message, line.data(), Capacity);
    const auto append = [&](const char16_t* units, int32_t count) {
        const int32_t room = drawcode::MessageLineUnits - length;
        // The inner max turns a negative room into 0, as clamp needs a lower bound that is not
        // above the upper one. A negative count also becomes 0.
        count = std::clamp(count, 0, std::max(room, 0));
        std::copy_n(units, count, line.data() + length);
        length += count;
    };
    append(u" : ", 3);
    append(text, text == nullptr ? 0 : std::min(n, drawcode::QuotedUnits));
    if (detail != 0) {
        append(u" : ", 3);
        std::array<char16_t, Capacity> detailText{};
        const int32_t detailLength = LoadUCString(detail, detailText.data(), Capacity);
        append(detailText.data(), detailLength);
    }
    MessageListAddUCString(list, line.data(), length, msg::Error);
}

} // namespace ruv
