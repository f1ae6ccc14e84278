// Unknown record kinds end the read with a refusal: records carry no common length field, so
// nothing after an unknown one could be found again.
#include "lineo/DrawingFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lineo {

namespace {

// Walks the bytes forward once. A method answers false when too little remains, and callers join
// the reads with || so that the first failure stops the rest.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    // Compares with what remains instead of adding n to at_, so a huge n cannot wrap round. The
    // subtraction itself holds because raw and skip never move at_ past the end.
    bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    std::size_t at() const { return at_; }
    bool i32(int32_t& value) { return raw(&value, 4); }
    // An infinity or NaN counts as a failed read, though its 8 bytes are already consumed by then.
    bool f64(double& value) { return raw(&value, 8) && std::isfinite(value); }
    bool u8(uint8_t& value) { return raw(&value, 1); }
    bool skip(std::size_t n) {
        if (!has(n)) {
            return false;
        }
        at_ += n;
        return true;
    }

private:
    // Copies with memcpy because a value may lie at an unaligned offset. When too few bytes
    // remain, neither out nor the position changes.
    bool raw(void* out, std::size_t n) {
        if (!has(n)) {
            return false;
        }
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    // Only a reference: the string must outlive the reader.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// An element takes 20 bytes, a 4-byte type and two doubles, but all the types come first: with
// count 3, 12 bytes are skipped and 48 read as vectors. The whole size is checked before anything
// is appended.
bool ReadTail(Reader& in, int32_t count, std::vector<std::pair<double, double>>& vectors) {
    // Types (or zeros) of each element, then the vectors.
    if (count < 0 || !in.has(static_cast<std::size_t>(count) * 20)) {
        return false;
    }
    if (!in.skip(static_cast<std::size_t>(count) * 4)) {
        return false;
    }
    for (int32_t k = 0; k < count; ++k) {
        double x = 0.0;
        double y = 0.0;
        if (!in.f64(x) || !in.f64(y)) {
            return false;
        }
        vectors.emplace_back(x, y);
    }
    return true;
}

// Reads the kind and base point that all records share, then the fields of that kind. After false
// the entity may be half filled and must be dropped.
bool ReadEntity(Reader& in, DrawingEntity& entity) {
    int32_t kind = 0;
    double x = 0.0;
    double y = 0.0;
    if (!in.i32(kind) || !in.f64(x) || !in.f64(y)) {
        return false;
    }
    switch (kind) {
    case 200200:
    case 201100: {
        double third = 0.0;
        double fourth = 0.0;
        if (!in.f64(third) || !in.f64(fourth) || !in.skip(4) || !in.i32(entity.colour) ||
            !in.i32(entity.style)) {
            return false;
        }
        if (kind == 200200) {
            entity.kind = DrawingEntity::Kind::Point;
            entity.points = {{x, y}};
            entity.angle = third;
            entity.size = fourth;
        } else {
            entity.kind = DrawingEntity::Kind::Line;
            // The second pair is a displacement from the start: (2, 3) with (5, 0) ends at (7, 3).
            entity.points = {{x, y}, {x + third, y + fourth}};
        }
        return true;
    }
    case 203100: {
        int32_t segments = 0;
        int32_t tail = 0;
        if (!in.i32(segments) || !in.i32(tail) || segments < 0 ||
            static_cast<int64_t>(tail) != 20 * static_cast<int64_t>(segments) || !in.skip(4) ||
            !in.i32(entity.colour) || !in.i32(entity.style)) {
            return false;
        }
        std::vector<std::pair<double, double>> vectors;
        if (!ReadTail(in, segments, vectors)) {
            return false;
        }
        entity.kind = DrawingEntity::Kind::Polyline;
        entity.points = {{x, y}};
        // Each vector starts at the vertex before it, so n segments give n + 1 points: (1, 1) with
        // (2, 0) and (0, 3) gives (3, 1) and (3, 4). The last vertex is copied, since emplace_back
        // may move the storage.
        for (const auto& [dx, dy] : vectors) {
            const auto [px, py] = entity.points.back();
            entity.points.emplace_back(px + dx, py + dy);
        }
        return true;
    }
    case 204100: {
        double one = 0.0;
        int32_t count = 0;
        int32_t tail = 0;
        // No colour is read for this kind, so the entity keeps 0. The value in one is read only to
        // reach the next field.
        if (!in.f64(entity.angle) || !in.f64(one) || !in.f64(entity.size) || !in.i32(count) ||
            !in.i32(tail) || count < 0 ||
            static_cast<int64_t>(tail) != 20 * static_cast<int64_t>(count) || !in.skip(4) ||
            !in.i32(entity.style)) {
            return false;
        }
        std::vector<std::pair<double, double>> offsets;
        if (!ReadTail(in, count, offsets)) {
            return false;
        }
        entity.kind = DrawingEntity::Kind::Dimension;
        const double c = std::cos(entity.angle);
        const double s = std::sin(entity.angle);
        // Unlike polyline vectors, every offset starts from (x, y) and is turned by the angle in
        // radians: at (1, 1) with a quarter turn, (2, 0) gives (1, 3). The base point itself is
        // not stored.
        for (const auto& [dx, dy] : offsets) {
            entity.points.emplace_back(x + dx * c - dy * s, y + dx * s + dy * c);
        }
        return true;
    }
    case 206110: {
        uint8_t alignment = 0;
        uint8_t characters = 0;
        if (!in.f64(entity.angle) || !in.f64(entity.size) || !in.skip(1) || !in.u8(alignment) ||
            !in.u8(characters) || !in.skip(1) || !in.i32(entity.colour) || !in.i32(entity.style) ||
            !in.has(2u * characters)) {
            return false;
        }
        entity.kind = DrawingEntity::Kind::Text;
        entity.points = {{x, y}};
        // The has check above covers two bytes per character, so these reads cannot fail. The low
        // byte comes first: 0x41, 0x00 gives "A".
        for (uint8_t k = 0; k < characters; ++k) {
            uint8_t low = 0;
            uint8_t high = 0;
            in.u8(low);
            in.u8(high);
            entity.text.push_back(static_cast<char16_t>(low | (high << 8)));
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool ParseDrawing(const std::string& bytes, Drawing& drawing) {
    Reader in(bytes);
    int32_t zero1 = 0;
    int32_t zero2 = 0;
    int32_t count = 0;
    // Every record is at least 40 bytes, which bounds the count by the file's length.
    if (!in.i32(zero1) || !in.i32(zero2) || !in.i32(count) || count < 0 ||
        static_cast<std::size_t>(count) > bytes.size() / 40) {
        return false;
    }
    // Filled apart from the caller's drawing, which is replaced only once every record has been
    // read.
    Drawing read;
    for (int32_t e = 0; e < count; ++e) {
        DrawingEntity entity;
        if (!ReadEntity(in, entity)) {
            return false;
        }
        for (const auto& [px, py] : entity.points) {
            // The first point sets all four limits; starting from the default zeros would stretch
            // the extents to the origin.
            if (!read.hasExtents) {
                read.minX = read.maxX = px;
                read.minY = read.maxY = py;
                read.hasExtents = true;
            }
            read.minX = std::min(read.minX, px);
            read.maxX = std::max(read.maxX, px);
            read.minY = std::min(read.minY, py);
            read.maxY = std::max(read.maxY, py);
        }
        read.entities.push_back(std::move(entity));
    }
    drawing = std::move(read);
    return true;
}

} // namespace lineo
