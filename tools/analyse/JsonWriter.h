// A minimal JSON writer for the analysis tool: objects, arrays, integers and doubles written
// in their shortest form that reads back to the same value (null for a value that is not a
// finite number, which valid JSON cannot hold).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::tool {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the current object.
    void key(std::string_view name);
    void value(double number);
    void value(int32_t number);
    void values(std::span<const double> numbers);
    // A text of UTF-8 bytes; quotes, backslashes and control characters escaped.
    void text(std::string_view utf8);

    const std::string& text() const { return text_; }

private:
    void separate();
    std::string text_;
    std::vector<bool> first_; // per open container: no element written yet
    bool afterKey_ = false;
};

} // namespace ruv::tool
