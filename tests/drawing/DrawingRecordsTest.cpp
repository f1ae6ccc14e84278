// The binary drawing file byte for byte, the expected bytes typed from the record tables
// (not produced by the writer), and the reader's refusals: a file is taken whole or not at all.
#include "drawing/Primitives.h"
#include "tests/drawing/DrawingFixture.h"

#include <bit>

namespace ruv {
namespace {

using test::DrawingTest;

// Builds the value low byte first, so I32(203100), which is 0x3195C, gives 5C 19 03 00. Going
// through uint32_t makes a negative value shift as its two's complement pattern, so I32(-1) is
// four FF bytes.
std::string I32(int32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) {
        s[static_cast<std::size_t>(k)] =
            static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    }
    return s;
}
// Takes the double's bit pattern low byte first, as I32 does: F64(1) is six zero bytes, then F0
// 3F. Working from the bits keeps a sign on zero and avoids any rounding through text.
std::string F64(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    std::string s(8, '\0');
    for (int k = 0; k < 8; ++k) {
        s[static_cast<std::size_t>(k)] = static_cast<char>((bits >> (8 * k)) & 0xFF);
    }
    return s;
}
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s.push_back(static_cast<char>(v));
    }
    return s;
}
// Two zero words and the entity count, 12 bytes in all. The reader cases vary each of the three
// words separately.
std::string Header(int32_t count) {
    return I32(0) + I32(0) + I32(count);
}

// The records one primitive call writes, after the 12-byte header.
class RecordBytes : public DrawingTest {
protected:
    // Runs one primitive with the drawing file as the binary sink. No header is written here, so
    // the returned bytes begin at the first record and their size is the record's size.
    template <class Draw> std::string recordsOf(Draw draw) {
        DrawState& s = TheDrawState();
        s.binaryFile = drawing.handle;
        posix::TruncateAt(drawing.handle, 0);
        posix::SeekTo(drawing.handle, 0);
        // The reset has to come before the pens are set, because it puts them back to 1. The five
        // pens then get different values, so a record that took the wrong pen shows in its bytes.
        ResetDrawState();
        s.colourPen = 5;
        s.lineStylePen = 6;
        s.textStylePen = 7;
        s.dimensionStylePen = 8;
        s.pointStylePen = 9;
        s.textAlignment = 0x107; // only the low byte is written
        draw();
        s.binaryFile = 0;
        return test::FileBytes(drawing.handle);
    }
};

// These kinds draw nothing, so only the header remains, with a count of 0.
TEST_F(RecordBytes, EmptyDrawingIsTwelveZeroBytes) {
    EXPECT_EQ(draw(101), std::string(12, '\0'));
    EXPECT_EQ(draw(102), std::string(12, '\0'));
}

TEST_F(RecordBytes, RecordsAsTheTablesLayThemOut) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::string expected;
    };
    const std::string text300(300, 'a');
    std::string text255;
    // Characters are expected as two bytes, low byte first, so 255 letters take 510 bytes.
    for (int k = 0; k < 255; ++k) {
        text255 += "a";
        text255.push_back('\0');
    }
    const double xs[1] = {2.5};
    const double ys[1] = {-1.0};
    const double distances[3] = {1.0, 2.0, 3.0};
    // Tail entries are steps from the previous point, with the segment types ahead of all the
    // vectors. The rectangle's steps (3,0), (0,4), (-3,0), (0,-4) add up to zero, and its tail
    // length is 4 * (4 + 16) = 80. A dimension instead stores running positions: distances 1, 2, 3
    // become 0, 1, 3, 6, one entry more than the distances given.
    const std::vector<Case> cases{
        {"closed rectangle", [] { DrawRectangle(1.0, 2.0, 3.0, 4.0); },
         I32(203100) + F64(1) + F64(2) + I32(4) + I32(80) + Bytes({0, 1, 0, 0}) + I32(5) + I32(6) +
             I32(1) + I32(1) + I32(1) + I32(1) + F64(3) + F64(0) + F64(0) + F64(4) + F64(-3) +
             F64(0) + F64(0) + F64(-4)},
        {"one-point polyline", [&] { DrawPolyline(xs, ys, 1, 0); },
         I32(203100) + F64(2.5) + F64(-1) + I32(0) + I32(0) + Bytes({0, 0, 0, 0}) + I32(5) +
             I32(6)},
        {"dimension 1, 2, 3", [&] { DrawDimension(0.5, -1.0, 0.25, distances, 3); },
         I32(204100) + F64(0.5) + F64(-1) + F64(0.25) + F64(1.0) + F64(1.0) + I32(4) + I32(80) +
             Bytes({10, 0, 0, 0}) + I32(8) + I32(0) + I32(0) + I32(0) + I32(0) + F64(0) + F64(0) +
             F64(1) + F64(0) + F64(3) + F64(0) + F64(6) + F64(0)},
        {"text cut to 255",
         [&] {
             // The call passes 300 characters, while the record must state 255 and carry just as
             // many.
             std::u16string wide(text300.begin(), text300.end());
             DrawText(1.0, 2.0, 0.5, wide.data(), 300);
         },
         I32(206110) + F64(1) + F64(2) + F64(0.5) + F64(1.0) + Bytes({0, 7, 255, 0}) + I32(5) +
             I32(7) + text255},
        {"point", [] { DrawPoint(-1.0, 3.0, 0.5); },
         I32(200200) + F64(-1) + F64(3) + F64(0.5) + F64(1.0) + Bytes({0, 0, 0, 0}) + I32(5) +
             I32(9)},
        {"line as start and extent", [] { DrawLine(1.0, 1.0, 4.0, -1.0); },
         I32(201100) + F64(1) + F64(1) + F64(3) + F64(-2) + Bytes({0, 0, 0, 0}) + I32(5) + I32(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = recordsOf(c.draw);
        EXPECT_EQ(bytes, c.expected);
    }
    // A polyline record has 40 fixed bytes and a dimension 60, plus 20 for each tail entry: 40 + 4
    // * 20 = 120, 40 + 0 = 40, and 60 + 4 * 20 = 140.
    EXPECT_EQ(recordsOf([] { DrawRectangle(0, 0, 1, 1); }).size(), 120u);
    EXPECT_EQ(recordsOf([&] { DrawPolyline(xs, ys, 1, 0); }).size(), 40u);
    EXPECT_EQ(recordsOf([&] { DrawDimension(0, 0, 0, distances, 3); }).size(), 140u);
}

TEST_F(RecordBytes, ReaderRefusesAFileWhole) {
    const std::string line =
        I32(201100) + F64(0) + F64(0) + F64(2) + F64(1) + Bytes({0, 0, 0, 0}) + I32(1) + I32(1);
    const std::string text = I32(206110) + F64(0) + F64(0) + F64(0) + F64(1) + Bytes({0, 0, 1, 0}) +
                             I32(1) + I32(1) + Bytes({'T', 0});
    const std::string polyline = I32(203100) + F64(0) + F64(0) + I32(1) + I32(20) +
                                 Bytes({0, 0, 0, 0}) + I32(1) + I32(1) + I32(1) + F64(1) + F64(1);
    // The character count stands at offset 38: 4 bytes of kind, four doubles, then two single
    // bytes.
    std::string noCharacters = text;
    noCharacters[38] = 0;
    // Offset 24 is the low byte of the tail length, after kind, x, y and entry count. One entry
    // needs 20 bytes, so 21 contradicts the count.
    std::string badTail = polyline;
    badTail[24] = 21;
    // Offset 40 is the first segment type, right after the fixed part.
    std::string badType = polyline;
    badType[40] = 2;
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    };
    const std::vector<Case> cases{
        {"empty", Header(0), true},
        {"line, text and polyline", Header(3) + line + text + polyline, true},
        {"first header word", I32(1) + I32(0) + I32(0), false},
        {"second header word", I32(0) + I32(-1) + I32(0), false},
        {"short header", std::string(8, '\0'), false},
        {"count beyond the records", Header(2) + line, false},
        {"count short of the records", Header(1) + line + line, false},
        {"trailing bytes", Header(1) + line + "x", false},
        {"last record cut", Header(1) + line.substr(0, 47), false},
        {"tail length against its count", Header(1) + badTail, false},
        {"segment type", Header(1) + badType, false},
        {"text of no characters", Header(1) + noCharacters, false},
        {"unknown kind", Header(1) + I32(999) + std::string(44, '\0'), false},
        {"negative count", Header(-1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with one entity so that a refusal can be told from a cleared list:
        // refused bytes must leave that entity in place, and accepted bytes must replace it.
        std::vector<drawfile::Entity> read{drawfile::Entity{}};
        std::string error;
        EXPECT_EQ(drawfile::ReadDrawing(c.bytes, read, error), c.read) << error;
        // Byte 8 is the low byte of the header's count, enough here because the accepted files
        // hold 0 or 3 entities.
        EXPECT_EQ(read.size(), c.read ? static_cast<std::size_t>(c.bytes[8]) : 1u);
        EXPECT_EQ(error.empty(), c.read);
    }
}

} // namespace
} // namespace ruv
