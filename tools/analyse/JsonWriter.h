// A minimal JSON writer for the analysis tool: objects, arrays, integers and doubles written
// in their shortest form that reads back to the same value (null for a value that is not a
// finite number, which valid JSON cannot hold). The text goes to a stream as it is made, in
// pieces of a few kilobytes, so that a large result is never held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::tool {

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out) : out_(out) {}
    ~JsonWriter() { flush(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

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

    // Writes what is pending; false once any write to the stream failed.
    bool flush();

private:
    void separate();
    void pending();
    std::FILE* out_;
    bool failed_ = false;
    std::string text_;
    std::vector<bool> first_; // per open container: no element written yet
    bool afterKey_ = false;
};

} // namespace ruv::tool
