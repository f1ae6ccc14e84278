// The drawing-code parsers. One parse serves bars and stirrups; the kind decides which
// variables are substituted and whether ALLINEA takes an expression and QUOTA is known. Each
// line is read from a working copy that may grow to 2048 units; every error position is
// mapped back to the line as typed.
#include "model/DrawCodes.h"

#include "core/Expression.h"
#include "core/WideText.h"
#include "model/JobLists.h"
#include "model/ReinforcementText.h"
#include "model/SectionGeometry.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <vector>

namespace ruv {

namespace {

// Turns the code line of each bar or stirrup record into one table entry. parseList walks the
// records and gives each line that is not blank to a LineParser, which upper-cases a copy,
// substitutes variables and reads it field by field up to the first error. The outcome travels in
// a ParsedLine to a store callback, which lays it out as a bar or a stirrup entry. The two Control
// functions run the same parse on the stored lists with a message list of their own.
constexpr int32_t LineUnits = 64;
constexpr int32_t WorkingUnits = 2048;
constexpr int32_t RecordHeading = 11061;             // "ARMATURA NUMERO [§V]"
constexpr int32_t CheckTitle = textcode::CheckTitle; // "CONTROLLO DATI"
constexpr int32_t MaxListNumber = 100; // of ORDINA, ALLINEA, UNISCI and the mark diameter

// What one line gives, before it goes into a bar or a stirrup entry.
struct ParsedLine {
    // Set by parseList when the parse fails. Values read before the error stay in the other
    // fields, so a reader must look at this one first.
    int32_t error = 0;
    int32_t order = 0;
    int32_t align = 0;
    int32_t merge = 0;
    int32_t dimensionSupport = 0;
    int32_t dimensionNode = 0;
    int32_t mark = 0;
    int32_t markDiameter = 0;
    double alignOffset = 0.0;
};

// What the two kinds of line differ in.
struct LineKind {
    bool bar;
    int32_t spans;
    // Stays 0 for a record type without a vertexCount member.
    int32_t vertexCount; // bound of QUOTA's N
};

// One instance serves one line. It keeps only a view of the typed text, so the caller's string
// must outlive it.
class LineParser {
public:
    LineParser(MessageList& list, std::u16string_view typed, const LineKind& kind)
        : list_(list), typed_(typed), kind_(kind), working_(WorkingUnits), map_(WorkingUnits) {}

    // false when the line had an error (its line already added).
    bool parse(ParsedLine& out) {
        length_ = static_cast<int32_t>(typed_.size());
        // typedLine caps the text at 64 units, so the copy fits the 2048 allotted.
        std::copy(typed_.begin(), typed_.end(), working_.begin());
        UpperUCString(working_.data(), length_);
        for (int32_t j = 0; j < length_; ++j) {
            // Before substitution each unit maps to its own 1-based typed position: index 0 holds
            // 1, index 8 holds 9.
            map_[static_cast<std::size_t>(j)] = static_cast<uint16_t>(j + 1);
        }
        const int32_t mode = kind_.bar ? drawcode::BarVariables : drawcode::StirrupVariables;
        if (VariableToConstant(list_, map_.data(), typed_, working_.data(), length_, WorkingUnits,
                               mode) != 0) {
            return false;
        }
        int32_t position = 0;
        while (position < length_) {
            const char16_t* field = working_.data() + position;
            const int32_t fieldLength = CutCommentUCString(field, length_ - position);
            // Text after a blank field is not looked at, and the line still succeeds with what was
            // read before it.
            if (fieldLength < 1 || LastNonBlankUCString(field, fieldLength) < 1) {
                break; // an empty field ends the line
            }
            // When a code is given twice, the later field overwrites the number of the earlier
            // one.
            if (!parseField(position, fieldLength, out)) {
                return false;
            }
            // The extra 1 steps over the separator: a field of 9 units at position 0 puts the next
            // one at 10.
            position += fieldLength + 1;
        }
        return true;
    }

private:
    const char16_t* at(int32_t position) const { return working_.data() + position; }

    // The error line, quoting the typed line from where the unit at position (0-based, in the
    // working copy, blanks skipped) was typed.
    bool fail(int32_t position, int32_t end, int32_t message, int32_t detail) {
        // Stopping at end - 1 keeps the position inside the field even when the field is all
        // blanks.
        while (position < end - 1 && working_[static_cast<std::size_t>(position)] == u' ') {
            ++position;
        }
        const auto typedLength = static_cast<int32_t>(typed_.size());
        // A position at or past the end of the working copy has no map entry and stands for the
        // place just after the typed text, so nothing is quoted.
        const int32_t p =
            position < length_ ? map_[static_cast<std::size_t>(position)] : typedLength + 1;
        // The clamp keeps the quoted length from going negative. With 12 typed units and p = 8,
        // the message quotes the 5 units from the eighth on.
        const int32_t from = std::clamp(p, 1, typedLength + 1);
        AddParseMessage(list_, typed_.data() + (from - 1), typedLength - from + 1, message, detail);
        return false;
    }
    bool failSyntax(int32_t position, int32_t end, int32_t detail) {
        return fail(position, end, drawcode::Syntax, detail);
    }

    // An integer that fills its field, within low..high.
    bool integerIn(int32_t start, int32_t length, int32_t low, int32_t high, int32_t& value) const {
        // The number is read into a local, so a refused value leaves the caller's field as it was.
        int32_t v = 0;
        if (length < 1 || ReadInt4UString(v, at(start), length) != 0 || v < low || v > high) {
            return false;
        }
        value = v;
        return true;
    }

    bool parseField(int32_t start, int32_t length, ParsedLine& out) {
        const int32_t end = start + length;
        int32_t code = 0;
        const int32_t equals = KeywordOfField(at(start), length, code);
        if (equals < 0) {
            return failSyntax(start, end, drawcode::MissingEquals);
        }
        // QUOTA on a stirrup is refused here with the same detail as an unknown word, before the
        // switch can send it to parseDimension.
        if (code == 0 || (code == drawcode::Dimension && !kind_.bar)) {
            return failSyntax(start, end, drawcode::UnknownCode);
        }
        // equals counts the units up to and including the equals sign. For ORDINA=12 at start 10
        // it is 7, so the value begins at 17 and, with end at 19, has 2 units.
        const int32_t value = start + equals;
        const int32_t valueLength = end - value;
        switch (code) {
        case drawcode::Order:
            // The message is added only when integerIn refuses the number; failSyntax then returns
            // false, which becomes the answer.
            return integerIn(value, valueLength, 1, MaxListNumber, out.order) ||
                   failSyntax(value, end, drawcode::BarOutOfRange);
        case drawcode::Merge:
            return integerIn(value, valueLength, 1, MaxListNumber, out.merge) ||
                   failSyntax(value, end, drawcode::BarOutOfRange);
        case drawcode::Mark:
            return parseMark(value, end, out);
        case drawcode::Align:
            return parseAlign(value, end, out);
        default:
            return parseDimension(value, end, out);
        }
    }

    bool parseMark(int32_t value, int32_t end, ParsedLine& out) {
        int32_t diameter = 0;
        const int32_t answer = LetterNumberOfField(at(value), end - value, u'D', diameter);
        if (answer < 0) {
            return failSyntax(value, end, drawcode::BadNumber);
        }
        if (answer == 0 || diameter < 0 || diameter > MaxListNumber) {
            return failSyntax(value, end, drawcode::BadMark);
        }
        // A diameter of 0 is accepted, so the mark needs its own flag to be told from a line
        // without one.
        out.mark = 1;
        out.markDiameter = diameter;
        return true;
    }

    bool parseAlign(int32_t value, int32_t end, ParsedLine& out) {
        // The comma position is 1-based, 0 when there is none. For 12,30 on a bar it is 3: the
        // number takes 2 units and the expression starts 3 units after value. A stirrup never
        // looks for a comma, so its whole value has to be the number.
        const int32_t comma = kind_.bar ? FindCharUCString(at(value), end - value, u',') : 0;
        const int32_t numberLength = comma > 0 ? comma - 1 : end - value;
        if (!integerIn(value, numberLength, 1, MaxListNumber, out.align)) {
            return failSyntax(value, end, drawcode::BarOutOfRange);
        }
        if (comma == 0) {
            return true;
        }
        const char16_t* expression = at(value + comma);
        const int32_t expressionLength =
            std::max(0, LastNonBlankUCString(expression, end - value - comma));
        int32_t error = 0;
        ExpressionSintaxControl(expression, expressionLength, error);
        double offset = 0.0;
        // The expression is evaluated only once its syntax has passed.
        if (error == 0) {
            ExpressionResult(expression, expressionLength, offset, error);
        }
        if (error != 0) {
            // The expression's own error code serves as the message, and the quote starts at the
            // value, not after the comma.
            return fail(value, end, error, 0);
        }
        out.alignOffset = offset;
        return true;
    }

    bool parseDimension(int32_t value, int32_t end, ParsedLine& out) {
        const int32_t comma = FindCharUCString(at(value), end - value, u',');
        if (comma == 0) {
            return failSyntax(value, end, drawcode::MissingComma);
        }
        int32_t support = 0;
        const int32_t a = LetterNumberOfField(at(value), comma - 1, u'A', support);
        if (a < 0) {
            return failSyntax(value, end, drawcode::BadNumber);
        }
        // A beam of n spans has n + 1 supports, so with 3 spans the numbers 0 to 4 pass.
        if (a == 0 || support < 0 || support > kind_.spans + 1) {
            return failSyntax(value, end, drawcode::BadSupport);
        }
        int32_t node = 0;
        // For A2,N5 the comma is at 3, which leaves 2 units for the support part and 5 - 3 = 2 for
        // the node part.
        const int32_t n = LetterNumberOfField(at(value + comma), end - value - comma, u'N', node);
        if (n < 0) {
            return failSyntax(value, end, drawcode::BadNumber);
        }
        if (n == 0 || node < 0 || node > kind_.vertexCount) {
            return failSyntax(value, end, drawcode::BadNode);
        }
        // Stored only after both parts have passed, so a faulty QUOTA changes neither field.
        out.dimensionSupport = support;
        out.dimensionNode = node;
        return true;
    }

    MessageList& list_;
    std::u16string_view typed_;
    LineKind kind_;
    std::vector<char16_t> working_;
    // For each unit of working_, the 1-based position in typed_ that it came from.
    std::vector<uint16_t> map_;
    int32_t length_ = 0;
};

// The code line of a record as typed: up to its zero, at most 64 units, trailing blanks off.
template <class Record> std::u16string typedLine(const Record& record) {
    std::u16string line;
    // The bound is tested before the unit is read, so a line that fills all 64 units needs no
    // closing zero.
    for (int32_t i = 0; i < LineUnits && record.drawingCodes[i] != 0; ++i) {
        line.push_back(record.drawingCodes[i]);
    }
    while (!line.empty() && line.back() == u' ') {
        line.pop_back();
    }
    return line;
}

// Parses each record's line; store(n, parsed) fills entry n. 0 without spans.
template <class Record, class Store>
int32_t parseList(MessageList& list, const Record* records, int32_t count, bool bar, Store store) {
    // An empty list answers 1 before the spans are looked up; 0 is kept for a job without spans.
    if (count < 1) {
        return 1;
    }
    int32_t spans = 0;
    SpanTableRows(spans);
    if (spans < 1) {
        return 0;
    }
    // The entry tables have MaxRecords places, so this cap also keeps store(n) within them.
    count = std::min(count, Record::MaxRecords);
    for (int32_t n = 1; n <= count; ++n) {
        const Record& record = records[n - 1];
        const std::u16string typed = typedLine(record);
        if (typed.empty()) {
            continue;
        }
        // The heading has to go in before the parse to stand above the error line. If the list
        // held 4 lines, the heading is the fifth, and a clean parse cuts the list back to 4.
        const int32_t before = MessageListCount(list);
        MessageListAddValues(list, RecordHeading, n, 0, msg::Heading);
        LineKind kind{bar, spans, 0};
        if constexpr (requires { record.vertexCount; }) {
            kind.vertexCount = record.vertexCount;
        }
        ParsedLine parsed;
        if (LineParser(list, typed, kind).parse(parsed)) {
            MessageListTruncate(list, before);
        } else {
            parsed.error = 1;
        }
        // Failed lines are stored too, so their entry carries the error flag.
        store(n, parsed);
    }
    return 1;
}

// Table appears in no parameter, so callers must name it, and Record with it, explicitly.
template <class Record, class Table, class Parse>
void controlDrawCodes(int32_t show, int32_t& errors, void (*getList)(std::span<Record>, int32_t&),
                      Parse parse) {
    std::vector<Record> records(static_cast<std::size_t>(Record::MaxRecords));
    int32_t count = 0;
    getList(records, count);
    if (count < 1) {
        // Returns before MessageListInit, so there is no list to free on this path.
        return;
    }
    MessageList list;
    MessageListInit(list);
    Table entries{};
    parse(list, records.data(), entries, count);
    if (show == 1) {
        errors = MessageListShow(list, CheckTitle, 1);
    }
    MessageListFree(list);
}

} // namespace

int32_t ParseArmDrawCodes(MessageList& list, const RebarRecord* records, ArmDrawCodeTable& entries,
                          int32_t count) {
    // Records with a blank line are never stored, so this zeroing is what defines their entries,
    // and the whole table when there are no spans.
    entries = {};
    return parseList(list, records, count, true, [&](int32_t n, const ParsedLine& p) {
        // The values are positional and must follow the member order of ArmDrawCodeEntry.
        entries[static_cast<std::size_t>(n - 1)] = {
            p.error,         p.order, p.align,        p.merge,      p.dimensionSupport,
            p.dimensionNode, p.mark,  p.markDiameter, p.alignOffset};
    });
}

int32_t ParseStaDrawCodes(MessageList& list, const StirrupRecord* records,
                          StaDrawCodeTable& entries, int32_t count) {
    entries = {};
    return parseList(list, records, count, false, [&](int32_t n, const ParsedLine& p) {
        // The order differs from the bar entry, with the mark before ORDINA. The empty braces zero
        // the reserved words, and the QUOTA values and the offset have no place here.
        entries[static_cast<std::size_t>(n - 1)] = {
            p.error, p.mark, p.markDiameter, p.order, p.align, p.merge, {}};
    });
}

void ControlArmDrawCodes(int32_t show, int32_t& errors) {
    controlDrawCodes<RebarRecord, ArmDrawCodeTable>(show, errors, GetArmList, ParseArmDrawCodes);
}

void ControlStaDrawCodes(int32_t show, int32_t& errors) {
    controlDrawCodes<StirrupRecord, StaDrawCodeTable>(show, errors, GetStaList, ParseStaDrawCodes);
}

} // namespace ruv
