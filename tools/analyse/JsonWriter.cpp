// The JSON writer of the analysis tool.
#include "tools/analyse/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace ruv::tool {

namespace {
// A threshold, not a cap: the size is tested before an element is added, so one long text can take
// the buffer past 65536 bytes.
constexpr std::size_t PieceBytes = 1 << 16;
} // namespace

bool JsonWriter::flush() {
    if (!text_.empty() && !failed_) {
        // A short write marks the writer failed for good; later text is then dropped unwritten, so
        // the buffer cannot grow.
        failed_ = std::fwrite(text_.data(), 1, text_.size(), out_) != text_.size();
    }
    text_.clear();
    return !failed_;
}

void JsonWriter::pending() {
    if (text_.size() >= PieceBytes) {
        flush();
    }
}

// Runs before each key, value or opening bracket. In {"a":1,"b":2} key a clears the first mark, 1
// only clears afterKey_, and key b adds the comma.
void JsonWriter::separate() {
    pending();
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) {
            text_ += ',';
        }
        first_.back() = false;
    }
}

void JsonWriter::beginObject() {
    separate();
    text_ += '{';
    // Pushed after separate(), which must still see the enclosing container's mark.
    first_.push_back(true);
}

void JsonWriter::endObject() {
    text_ += '}';
    // Needs a matching begin: pop_back on an empty vector is undefined.
    first_.pop_back();
}

void JsonWriter::beginArray() {
    separate();
    text_ += '[';
    first_.push_back(true);
}

void JsonWriter::endArray() {
    text_ += ']';
    first_.pop_back();
}

void JsonWriter::key(std::string_view name) {
    separate();
    text_ += '"';
    text_ += name; // the tool's own names need no escapes
    text_ += "\":";
    afterKey_ = true;
}

void JsonWriter::value(double number) {
    separate();
    if (!std::isfinite(number)) {
        text_ += "null";
        return;
    }
    // The longest shortest form of a double takes 24 characters, so the conversion cannot run out
    // of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    text_.append(buffer, result.ptr);
}

void JsonWriter::value(int32_t number) {
    separate();
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    text_.append(buffer, result.ptr);
}

void JsonWriter::text(std::string_view utf8) {
    separate();
    text_ += '"';
    for (const char c : utf8) {
        const auto unit = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (unit < 0x20) {
            static constexpr char Hex[] = "0123456789abcdef";
            text_ += "\\u00";
            text_ += Hex[unit >> 4];
            text_ += Hex[unit & 15];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

void JsonWriter::values(std::span<const double> numbers) {
    beginArray();
    for (double number : numbers) {
        value(number);
    }
    endArray();
}

} // namespace ruv::tool
