// Bounded reading and writing of the packed little-endian stream forms that files carry
// (document packets, database elements, the units section). Every count and length read is
// checked against what remains, so a damaged or hostile file can only fail the read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ruv {

static_assert(std::endian::native == std::endian::little, "stream forms are little-endian");

// Wide-text fields in these forms are addressed as bytes (fields of packed records must not be
// bound to char16_t pointers). The units before the first zero unit of a field of capacity
// units; 0 when the field holds no zero.
int32_t FieldTextUnits(const std::byte* field, int32_t capacity);

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::byte* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return size_ - position_; }
    const std::byte* current() const { return data_ + position_; }
    // Once a read fails every later read fails too, so a caller may test only at the end.
    bool failed() const { return failed_; }
    bool fail() {
        failed_ = true;
        return false;
    }

    bool readBytes(void* target, std::size_t count) {
        if (failed_ || count > remaining()) {
            return fail();
        }
        if (count > 0) {
            std::memcpy(target, data_ + position_, count);
        }
        position_ += count;
        return true;
    }
    bool skip(std::size_t count) {
        if (failed_ || count > remaining()) {
            return fail();
        }
        position_ += count;
        return true;
    }
    bool seekTo(std::size_t offset) {
        if (failed_ || offset > size_) {
            return fail();
        }
        position_ = offset;
        return true;
    }
    bool readInt32(int32_t& value) {
        int32_t read = 0;
        if (!readBytes(&read, sizeof read)) {
            return false;
        }
        value = read;
        return true;
    }
    // A count of items of itemBytes each that must follow: refused when negative, above
    // maximum, or when the items cannot fit in what remains. count is set only when accepted.
    bool readCount(int32_t& count, int32_t maximum, std::size_t itemBytes) {
        int32_t read = 0;
        if (!readInt32(read)) {
            return false;
        }
        if (!fits(read, maximum, itemBytes)) {
            return fail();
        }
        count = read;
        return true;
    }
    // Whether count items of itemBytes each, 0 <= count <= maximum, fit in what remains.
    bool fits(int32_t count, int32_t maximum, std::size_t itemBytes) const {
        return !failed_ && count >= 0 && count <= maximum &&
               static_cast<uint64_t>(count) * itemBytes <= remaining();
    }
    // A text in stream form (i32 L, then L bytes) into a field of capacity units: the field is
    // cleared, at most capacity - 1 units are kept, so it stays ended by a zero unit.
    bool readText(std::byte* field, int32_t capacity) {
        int32_t length = 0;
        if (!readCount(length, INT32_MAX, 1)) {
            return false;
        }
        const std::size_t room = static_cast<std::size_t>(capacity - 1) * 2;
        const std::size_t kept =
            static_cast<std::size_t>(length) < room ? static_cast<std::size_t>(length) : room;
        std::memset(field, 0, static_cast<std::size_t>(capacity) * 2);
        readBytes(field, kept);
        return skip(static_cast<std::size_t>(length) - kept);
    }

private:
    const std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
};

class ByteWriter {
public:
    void putBytes(const void* source, std::size_t count) {
        // resize and copy rather than insert, whose inlined form GCC 12 at -O3 takes for an
        // overflow (-Wstringop-overflow).
        if (count == 0) {
            return;
        }
        const std::size_t at = bytes_.size();
        bytes_.resize(at + count);
        std::memcpy(bytes_.data() + at, source, count);
    }
    void putInt32(int32_t value) { putBytes(&value, sizeof value); }
    // A text in stream form: i32 L = 2 x the units before the first zero, then those bytes.
    void putText(const std::byte* field, int32_t capacity) {
        const int32_t length = 2 * FieldTextUnits(field, capacity);
        putInt32(length);
        putBytes(field, static_cast<std::size_t>(length));
    }

    const std::vector<std::byte>& bytes() const { return bytes_; }
    std::vector<std::byte>& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::byte> bytes_;
};

inline int32_t FieldTextUnits(const std::byte* field, int32_t capacity) {
    for (int32_t i = 0; i < capacity; ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, field + 2 * i, sizeof unit);
        if (unit == 0) {
            return i;
        }
    }
    return 0;
}

} // namespace ruv
