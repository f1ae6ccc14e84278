// A small JSON reader for the tool tests: objects, arrays, numbers, null. Anything else, or
// malformed text, makes parse() return false. check() reads the same grammar without building
// the values, for tests that only ask whether a text is JSON and how many nulls it holds.
#pragma once

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::test {

// Reads JSON by recursive descent, either into a tree of values or only to judge the text. Both
// public calls go through parseWhole() to parseValue(), which calls itself for each array item and
// object member and hands down a place to fill or nullptr. The position and the null count live in
// the parser and carry on through the recursion, so one parser serves one text and one call. The
// text is only viewed, so its bytes must stay alive while the parser reads.
struct JsonValue {
    enum class Kind { Null, Number, Array, Object, String } kind = Kind::Null;
    // Stays NAN until a number is read, so a null found where a number is expected fails a
    // comparison within a tolerance.
    double number = NAN;
    std::string text; // a string's bytes, escapes resolved (\\u only below 0x80)
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // at() throws std::out_of_range for an index or name that is not there.
    const JsonValue& operator[](std::size_t i) const { return items.at(i); }
    const JsonValue& operator[](const std::string& name) const { return members.at(name); }
    std::size_t size() const { return kind == Kind::Object ? members.size() : items.size(); }
    bool has(const std::string& name) const { return members.count(name) != 0; }
};

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    bool parse(JsonValue& value) { return parseWhole(&value); }
    bool check() { return parseWhole(nullptr); }
    // The nulls read so far, at any depth.
    int nulls() const { return nulls_; }

private:
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    // Steps past c only on a match, so parseValue() can try one opening character after another.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Text after the value fails: in "[1] 2" the value ends at 3, the space moves the position to
    // 4, and the size is 5.
    bool parseWhole(JsonValue* value) {
        if (!parseValue(value)) {
            return false;
        }
        skipSpace();
        return at_ == text_.size();
    }
    // Without a value to fill (nullptr) the text is only read.
    bool parseValue(JsonValue* value) {
        skipSpace();
        if (at_ >= text_.size()) {
            return false;
        }
        if (text_.substr(at_, 4) == "null") {
            at_ += 4;
            // Counted in the parser, not from the tree, so check() counts too and a null under a
            // repeated name is not lost.
            ++nulls_;
            if (value != nullptr) {
                value->kind = JsonValue::Kind::Null;
            }
            return true;
        }
        if (take('"')) {
            if (value != nullptr) {
                value->kind = JsonValue::Kind::String;
            }
            while (at_ < text_.size() && text_[at_] != '"') {
                char c = text_[at_++];
                // The byte after a backslash is taken here, so the quote in x\"y does not end the
                // string.
                if (c == '\\' && at_ < text_.size()) {
                    c = text_[at_++];
                    if (c == 'u' && at_ + 4 <= text_.size()) {
                        c = static_cast<char>(
                            std::stoi(std::string(text_.substr(at_, 4)), nullptr, 16));
                        at_ += 4;
                    }
                }
                if (value != nullptr) {
                    value->text += c;
                }
            }
            return take('"');
        }
        if (take('[')) {
            if (value != nullptr) {
                value->kind = JsonValue::Kind::Array;
            }
            // The loop below needs at least one value, so an empty array has to be settled first.
            if (take(']')) {
                return true;
            }
            do {
                // The reference into items is used only until this item is read; the next
                // emplace_back may move them all.
                if (!parseValue(value != nullptr ? &value->items.emplace_back() : nullptr)) {
                    return false;
                }
            } while (take(','));
            return take(']');
        }
        if (take('{')) {
            if (value != nullptr) {
                value->kind = JsonValue::Kind::Object;
            }
            if (take('}')) {
                return true;
            }
            do {
                // After a comma a name must follow, which is what refuses {"a": 1,}.
                if (!take('"')) {
                    return false;
                }
                const std::size_t end = text_.find('"', at_);
                if (end == std::string_view::npos) {
                    return false;
                }
                const std::string_view name = text_.substr(at_, end - at_);
                at_ = end + 1;
                if (!take(':') ||
                    !parseValue(value != nullptr ? &value->members[std::string(name)] : nullptr)) {
                    return false;
                }
            } while (take(','));
            return take('}');
        }
        double number = NAN;
        const auto result =
            std::from_chars(text_.data() + at_, text_.data() + text_.size(), number);
        // What began as nothing else must be a number; "true" and a number out of range end here.
        if (result.ec != std::errc()) {
            return false;
        }
        at_ = static_cast<std::size_t>(result.ptr - text_.data());
        if (value != nullptr) {
            value->kind = JsonValue::Kind::Number;
            value->number = number;
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int nulls_ = 0;
};

} // namespace ruv::test
