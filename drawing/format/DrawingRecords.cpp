// Records carry no common length field, so an unknown kind ends the read: nothing after it
// could be found again. Every count is checked against the bytes that remain before use.
#include "drawing/format/DrawingRecords.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ruv::drawfile {

namespace {

// Size of a record without its tail or characters, counting the 4 bytes of the kind code and the
// 16 of the base point. A polyline has 20 more: two counts, four single bytes, colour and style,
// 40 in all. An unknown kind gives 0, which readEntity uses to refuse it.
constexpr int32_t FixedBytes(EntityKind kind) {
    switch (kind) {
    case EntityKind::Point:
    case EntityKind::Line:
    case EntityKind::Text:
        return 48;
    case EntityKind::Polyline:
        return 40;
    case EntityKind::Dimension:
        return 60;
    }
    return 0;
}
constexpr int32_t TailElementBytes = 20; // a type word and two f64

void putU8(std::string& out, uint8_t value) {
    out.push_back(static_cast<char>(value));
}
// Writes the low byte first whatever the machine's own order: 258 becomes 02 01 00 00. The shifts
// work on the unsigned value, so negative numbers keep their bit pattern.
void putI32(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFFu));
    }
}
// The bits of the double are written unchanged, so a value reads back exactly.
void putF64(std::string& out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFFu));
    }
}

// The number of characters that are written. EntityBytes and AppendEntity must both use it, or the
// stated size and the bytes would differ for a long text. The limit has to fit the single count
// byte of the record.
int32_t textLength(const Entity& entity) {
    const auto length = static_cast<int32_t>(entity.text.size());
    return length < MaxTextCharacters ? length : MaxTextCharacters;
}

// Walks through the bytes with a position that only moves forward. The reading methods do not
// check the end themselves: the caller must ask has() for the full number of bytes first. This
// also keeps at_ within the size, without which left() would wrap round to a huge number.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t left() const { return bytes_.size() - at_; }
    std::size_t at() const { return at_; }
    bool has(std::size_t n) const { return left() >= n; }
    uint8_t u8() { return static_cast<uint8_t>(bytes_[at_++]); }
    // Puts the bytes together low byte first, the reverse of putI32.
    int32_t i32() {
        uint32_t bits = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            bits |= static_cast<uint32_t>(u8()) << shift;
        }
        return static_cast<int32_t>(bits);
    }
    double f64() {
        uint64_t bits = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            bits |= static_cast<uint64_t>(u8()) << shift;
        }
        return std::bit_cast<double>(bits);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

bool finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

// The type words and the vectors of a tail of count elements; false on a damaged tail.
bool readTail(Reader& in, int32_t count, int32_t tailBytes, bool typesAreSegments,
              std::vector<Vector2>& tail, std::string& error) {
    // The product is taken in 64 bits because 20 * count leaves the 32-bit range above about 107
    // million. A count of 3 needs a stated length of exactly 60.
    if (count < 0 || static_cast<int64_t>(tailBytes) != int64_t{TailElementBytes} * count) {
        error = "tail length does not match its count";
        return false;
    }
    // Checked before the tail is resized, so a damaged count cannot ask for more memory than the
    // bytes present justify.
    if (!in.has(static_cast<std::size_t>(tailBytes))) {
        error = "record cut short";
        return false;
    }
    // All type words come first and the vectors after them; they are not interleaved. Polylines
    // carry the straight segment word, dimensions 0.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t type = in.i32();
        if (type != (typesAreSegments ? StraightSegment : 0)) {
            error = "unknown tail word";
            return false;
        }
    }
    tail.resize(static_cast<std::size_t>(count));
    for (Vector2& v : tail) {
        v.x = in.f64();
        v.y = in.f64();
        if (!finite(v.x, v.y)) {
            error = "a coordinate is not a finite number";
            return false;
        }
    }
    return true;
}

// The fixed part after the kind code and base point of a POINT or a LINE (whose end is its
// tail).
bool readPointOrLine(Reader& in, Entity& e, std::string& error) {
    // The same two numbers mean different things by kind: angle and size for a point, the offset
    // to the end for a line. e.kind must therefore be set before this call.
    const double third = in.f64();
    const double fourth = in.f64();
    in.u8(); // flags
    in.u8(); // layer
    in.u8();
    in.u8();
    e.colour = in.i32();
    e.style = in.i32();
    if (e.kind == EntityKind::Point) {
        e.angle = third;
        e.size = fourth;
    } else {
        // The end is kept as a tail of one vector relative to the base point, so AbsolutePoints
        // treats a line like a polyline of one segment.
        e.tail = {{third, fourth}};
    }
    if (!finite(third, fourth)) {
        error = "a coordinate is not a finite number";
        return false;
    }
    return true;
}

bool readPolyline(Reader& in, Entity& e, std::string& error) {
    // Counts segments, not corners: 3 segments describe 4 points, the first being the base point.
    const int32_t segments = in.i32();
    const int32_t tailBytes = in.i32();
    in.u8();
    e.closed = in.u8();
    in.u8();
    in.u8();
    e.colour = in.i32();
    e.style = in.i32();
    return readTail(in, segments, tailBytes, true, e.tail, error);
}

bool readDimension(Reader& in, Entity& e, std::string& error) {
    e.angle = in.f64();
    e.dimensionScale = in.f64();
    e.size = in.f64();
    const int32_t points = in.i32();
    const int32_t tailBytes = in.i32();
    // The mark is only judged after the whole fixed part has been read. A dimension has no colour
    // word, so e.colour keeps the value it had.
    const uint8_t mark = in.u8();
    in.u8();
    in.u8();
    in.u8();
    e.style = in.i32();
    if (mark != DimensionMark) {
        error = "dimension without its mark";
        return false;
    }
    if (!finite(e.angle, e.size) || !std::isfinite(e.dimensionScale)) {
        error = "a value is not a finite number";
        return false;
    }
    return readTail(in, points, tailBytes, false, e.tail, error);
}

bool readText(Reader& in, Entity& e, std::string& error) {
    e.angle = in.f64();
    e.size = in.f64();
    in.u8();
    e.alignment = in.u8();
    const uint8_t characters = in.u8();
    in.u8();
    e.colour = in.i32();
    e.style = in.i32();
    if (characters < 1) {
        error = "text without characters";
        return false;
    }
    if (!finite(e.angle, e.size)) {
        error = "a value is not a finite number";
        return false;
    }
    // The check in readEntity covers the fixed part only, so the characters, two bytes each, need
    // their own.
    if (!in.has(2u * characters)) {
        error = "record cut short";
        return false;
    }
    e.text.resize(characters);
    for (char16_t& c : e.text) {
        const uint8_t low = in.u8();
        const uint8_t high = in.u8();
        // Low byte first: 39 04 gives 0x0439.
        c = static_cast<char16_t>(low | (high << 8));
    }
    return true;
}

// Reads one record from its kind code to its end and leaves the reader at the next one. On failure
// e may be partly filled, so ReadDrawing discards the whole list.
bool readEntity(Reader& in, Entity& e, std::string& error) {
    if (!in.has(4)) {
        error = "record cut short";
        return false;
    }
    const int32_t code = in.i32();
    const auto kind = static_cast<EntityKind>(code);
    const int32_t fixed = FixedBytes(kind);
    if (fixed == 0) {
        error = "unknown record kind " + std::to_string(code);
        return false;
    }
    // The kind code is already consumed, hence the 4 bytes less. This one check covers every fixed
    // field that the readers below take without asking again.
    if (!in.has(static_cast<std::size_t>(fixed - 4))) {
        error = "record cut short";
        return false;
    }
    e.kind = kind;
    e.x = in.f64();
    e.y = in.f64();
    bool read = true;
    switch (kind) {
    case EntityKind::Point:
    case EntityKind::Line:
        read = readPointOrLine(in, e, error);
        break;
    case EntityKind::Polyline:
        read = readPolyline(in, e, error);
        break;
    case EntityKind::Dimension:
        read = readDimension(in, e, error);
        break;
    case EntityKind::Text:
        read = readText(in, e, error);
        break;
    }
    if (!read) {
        return false;
    }
    if (!finite(e.x, e.y)) {
        error = "a coordinate is not a finite number";
        return false;
    }
    return true;
}

} // namespace

// The exact number of bytes AppendEntity writes: a polyline of 3 segments takes 40 + 60 = 100, a
// text of 5 characters 48 + 10 = 58. The end of a line lies in its fixed part, so its tail adds
// nothing.
int32_t EntityBytes(const Entity& entity) {
    const int32_t fixed = FixedBytes(entity.kind);
    switch (entity.kind) {
    case EntityKind::Polyline:
    case EntityKind::Dimension:
        return fixed + TailElementBytes * static_cast<int32_t>(entity.tail.size());
    case EntityKind::Text:
        return fixed + 2 * textLength(entity);
    default:
        return fixed;
    }
}

// entityCount must equal the number of records appended afterwards, because ReadDrawing reads
// exactly that many and refuses any bytes left over.
void AppendHeader(std::string& out, int32_t entityCount) {
    putI32(out, 0);
    putI32(out, 0);
    putI32(out, entityCount);
}

void AppendEntity(std::string& out, const Entity& e) {
    out.reserve(out.size() + static_cast<std::size_t>(EntityBytes(e)));
    putI32(out, static_cast<int32_t>(e.kind));
    putF64(out, e.x);
    putF64(out, e.y);
    const auto count = static_cast<int32_t>(e.tail.size());
    // The order and width of the fields must match the read functions above and the sizes in
    // FixedBytes; a change to one needs the same change in the others.
    switch (e.kind) {
    case EntityKind::Point:
    case EntityKind::Line: {
        // Only the first vector of a line is written. Without one, the line has zero length.
        const Vector2 extent = e.tail.empty() ? Vector2{} : e.tail.front();
        putF64(out, e.kind == EntityKind::Point ? e.angle : extent.x);
        putF64(out, e.kind == EntityKind::Point ? e.size : extent.y);
        putI32(out, 0); // flags, layer and two zero bytes
        putI32(out, e.colour);
        putI32(out, e.style);
        break;
    }
    case EntityKind::Polyline:
        putI32(out, count);
        putI32(out, TailElementBytes * count);
        putU8(out, 0);
        putU8(out, e.closed);
        putU8(out, 0);
        putU8(out, 0);
        putI32(out, e.colour);
        putI32(out, e.style);
        // The type words go out as a block before the vectors, as readTail expects them.
        for (int32_t k = 0; k < count; ++k) {
            putI32(out, StraightSegment);
        }
        for (const Vector2& v : e.tail) {
            putF64(out, v.x);
            putF64(out, v.y);
        }
        break;
    case EntityKind::Dimension:
        putF64(out, e.angle);
        putF64(out, e.dimensionScale);
        putF64(out, e.size);
        putI32(out, count);
        putI32(out, TailElementBytes * count);
        putU8(out, DimensionMark);
        putU8(out, 0);
        putU8(out, 0);
        putU8(out, 0);
        putI32(out, e.style);
        for (int32_t k = 0; k < count; ++k) {
            putI32(out, 0);
        }
        for (const Vector2& v : e.tail) {
            putF64(out, v.x);
            putF64(out, v.y);
        }
        break;
    case EntityKind::Text: {
        // A text over the limit is cut here. It needs at least one character, since readText
        // refuses a count of 0.
        const int32_t characters = textLength(e);
        putF64(out, e.angle);
        putF64(out, e.size);
        putU8(out, 0);
        putU8(out, e.alignment);
        putU8(out, static_cast<uint8_t>(characters));
        putU8(out, 0);
        putI32(out, e.colour);
        putI32(out, e.style);
        for (int32_t k = 0; k < characters; ++k) {
            const char16_t c = e.text[static_cast<std::size_t>(k)];
            putU8(out, static_cast<uint8_t>(c & 0xFF));
            putU8(out, static_cast<uint8_t>(c >> 8));
        }
        break;
    }
    }
}

// All or nothing: entities is replaced only after every record has been read and no bytes remain.
// On failure it keeps its old content and error says why. A header with a count of 0 and nothing
// behind it is a valid, empty drawing.
bool ReadDrawing(std::string_view bytes, std::vector<Entity>& entities, std::string& error) {
    Reader in(bytes);
    if (!in.has(static_cast<std::size_t>(HeaderBytes))) {
        error = "shorter than the header";
        return false;
    }
    const int32_t zero1 = in.i32();
    const int32_t zero2 = in.i32();
    const int32_t count = in.i32();
    if (zero1 != 0 || zero2 != 0) {
        error = "header words are not 0";
        return false;
    }
    // Every record is at least 40 bytes, which bounds the count by the file's length.
    if (count < 0 || static_cast<std::size_t>(count) > in.left() / 40) {
        error = "entity count beyond the records";
        return false;
    }
    std::vector<Entity> read(static_cast<std::size_t>(count));
    for (Entity& entity : read) {
        if (!readEntity(in, entity, error)) {
            // The position is where reading stopped, which can lie well past the start of the
            // damaged record.
            error += " at byte " + std::to_string(in.at());
            return false;
        }
    }
    if (in.left() != 0) {
        error = "bytes after the last record";
        return false;
    }
    entities = std::move(read);
    return true;
}

// Turns the stored offsets into absolute coordinates. Points and texts give just their base point.
// The closed flag adds no point, so a caller that wants the closing side has to draw it.
std::vector<Vector2> AbsolutePoints(const Entity& e) {
    std::vector<Vector2> points{{e.x, e.y}};
    switch (e.kind) {
    case EntityKind::Line:
    case EntityKind::Polyline:
        for (const Vector2& v : e.tail) {
            // Each vector starts where the one before ended: base (1, 1) with (2, 0) and (0, 3)
            // gives (1, 1), (3, 1), (3, 4).
            const Vector2 last = points.back();
            points.push_back({last.x + v.x, last.y + v.y});
        }
        break;
    case EntityKind::Dimension: {
        // The base point of a dimension is only its origin and not a measured point, so it is
        // taken out again.
        points.clear();
        const double c = std::cos(e.angle);
        const double s = std::sin(e.angle);
        for (const Vector2& v : e.tail) {
            // Here each vector starts from the base point and is turned by the angle: base (1, 1),
            // angle pi / 2 and vector (2, 0) give (1, 3).
            points.push_back({e.x + v.x * c - v.y * s, e.y + v.x * s + v.y * c});
        }
        break;
    }
    default:
        break;
    }
    return points;
}

} // namespace ruv::drawfile
