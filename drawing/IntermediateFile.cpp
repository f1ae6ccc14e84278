// Text output is gathered per record and written in one call, so an export of thousands of
// field lines costs one write per entity. A failed write is remembered and ends the export
// with a message; the program and the job go on.
#include "drawing/IntermediateFile.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/Regions.h"
#include "core/Units.h"
#include "core/WideText.h"
#include "drawing/DrawState.h"
#include "drawing/GraphicDispatch.h"
#include "platform/posix/Files.h"
#include "platform/posix/WholeFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace ruv {

namespace {

using drawstyle::Family;

// Turns drawing entities into lines of text and frames them as an export file. WriteFileCIF writes
// the opening records and has CadFile_Sub draw the graphic, whose primitives hand their entities
// to SaveEntityGIF; the used styles and the closing follow. Field lines pass through SaveRowGIF
// and fixed texts through WriteRecordCIF, and both end in put, which gathers bytes in one shared
// buffer. The styles must come after the entities, because SaveStyleRefGIF marks the slots that
// SaveStylesGIF reads. A write failure is kept in DrawState, and flush drops what follows it.
constexpr std::string_view Separator = "\r\n<>\r\n";
constexpr std::string_view LineEnd = "\r\n";
constexpr int32_t FixedRecordLength = 80;
constexpr int32_t StyleBlockLength = 512;

// The bytes wait for the file in handle; depth counts the RecordScopes now alive. At depth 0 put
// flushes at once, so nothing is left waiting outside a scope.
struct PendingText {
    std::string bytes;
    int32_t handle = 0;
    int32_t depth = 0;
};
PendingText pending;

// Empties the buffer whether or not it could be written. Once a write has failed later bytes are
// dropped, so writeError keeps the errno of the first failure.
void flush() {
    DrawState& s = TheDrawState();
    if (!pending.bytes.empty() && pending.handle != 0 && !s.writeFailed &&
        !posix::WriteFully(pending.handle, pending.bytes.data(), pending.bytes.size())) {
        s.writeFailed = true;
        s.writeError = errno;
    }
    pending.bytes.clear();
}

void put(int32_t handle, std::string_view bytes) {
    if (handle == 0) {
        return;
    }
    // Bytes still waiting for the old handle must leave before the handle changes, or they would
    // end up in the new file.
    if (pending.handle != handle) {
        flush();
        pending.handle = handle;
    }
    pending.bytes.append(bytes);
    if (pending.depth == 0) {
        flush();
    }
}

// Everything written while one is alive leaves in a single write at its end.
class RecordScope {
public:
    RecordScope() { ++pending.depth; }
    ~RecordScope() {
        // Scopes nest: WriteRecordCIF opens its own inside the one of WriteFileCIF, and only the
        // outermost, which brings depth back to 0, writes.
        if (--pending.depth == 0) {
            flush();
        }
    }
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;
};

// Makes a formatted number compact on whichever side its padding lies: a field of 16 holding 42
// gives just the two digits. The field is read by width, not up to a terminator.
std::string withoutBlanks(const char16_t* field, int32_t width) {
    std::string text;
    for (int32_t i = 0; i < width; ++i) {
        if (field[i] != u' ') {
            text.push_back(static_cast<char>(field[i] & 0xFF));
        }
    }
    return text;
}

// The low 8 bits of a character; control characters would break the line structure.
char textByte(char16_t c) {
    const auto byte = static_cast<unsigned char>(c & 0xFF);
    return byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
}

void integerRow(std::string_view key, int32_t value) {
    SaveRowGIF(gifrow::Integer, key, 0, value, 0.0, {}, nullptr);
}
void realRow(std::string_view key, double value) {
    SaveRowGIF(gifrow::Real, key, 0, 0, value, {}, nullptr);
}
void wordRow(std::string_view word) {
    SaveRowGIF(gifrow::Word, {}, 0, 0, 0.0, word, nullptr);
}
void groupRow(std::string_view mark) {
    SaveRowGIF(gifrow::Group, mark, 0, 0, 0.0, {}, nullptr);
}

// The lines every entity begins with after its word: module and owner handles.
void handles() {
    const CifStyleState& styles = TheCifStyleState();
    integerRow("HM", styles.moduleHandle);
    integerRow("HO", styles.ownerHandle);
}
// Both values are 0, and SaveRowGIF leaves out zero integers, so neither call adds a line.
void layerAndFlags() {
    integerRow("LY", 0);
    integerRow("FL", 0);
}

// The first lines of an entity placed at one point: its word, handles, point and angle.
void anchoredHead(std::string_view word, const drawfile::Entity& e) {
    wordRow(word);
    handles();
    realRow("xo", e.x);
    realRow("yo", e.y);
    realRow("xy", e.angle);
}

int32_t familyBase(Family family) {
    const CifStyleState& styles = TheCifStyleState();
    switch (family) {
    case Family::Colour:
        return styles.colourBase;
    case Family::Line:
        return styles.lineBase;
    case Family::Text:
        return styles.textBase;
    case Family::Dimension:
        return styles.dimensionBase;
    case Family::Fill:
        return styles.fillBase;
    case Family::Point:
        return styles.pointBase;
    }
    return 0;
}

// Pads to 80 characters and would cut a longer text. The padding does not reach the file, as
// WriteRecordCIF strips trailing blanks.
std::string fixedRecord(std::string_view text) {
    std::string record(text);
    record.resize(FixedRecordLength, ' ');
    return record;
}

std::string moduleRecord() {
    const char* acronym = Interface().productAcronym;
    // At most 5 characters are read, so a full acronym needs no terminator. The record text then
    // has 27 + 5 + 14 = 46 characters, which fits the 80 of fixedRecord.
    const std::string name(acronym, strnlen(acronym, 5));
    return fixedRecord("MODULE..DISEGNO..NM Modulo " + name + "_1..HM 1..LM 1");
}

} // namespace

void WriteSeparatorCIF(int32_t handle) {
    put(handle, Separator);
}

void WriteRecordCIF(int32_t handle, std::string_view text, int32_t length) {
    RecordScope scope;
    if (length > 0) {
        WriteSeparatorCIF(handle);
    }
    const auto count =
        static_cast<std::size_t>(length < 0 ? -static_cast<int64_t>(length) : length);
    std::string_view body = text.substr(0, std::min(count, text.size()));
    while (!body.empty() && body.back() == ' ') {
        body.remove_suffix(1);
    }
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Pairs are taken from the left: "LAYER..HM 1" becomes the lines "LAYER" and "HM 1", and
        // of three dots the third stays a dot. No break is added after the last line; the next
        // separator begins with one.
        if (body[i] == '.' && i + 1 < body.size() && body[i + 1] == '.') {
            out += LineEnd;
            ++i;
        } else {
            out.push_back(body[i]);
        }
    }
    put(handle, out);
}

void SaveRowGIF(int32_t lineKind, std::string_view key, int32_t textLength, int32_t intValue,
                double realValue, std::string_view word, const char16_t* text) {
    std::string line;
    switch (lineKind) {
    case gifrow::Group:
        line.append(key.data(), key.size());
        break;
    case gifrow::Integer: {
        if (intValue == 0) {
            return;
        }
        char16_t field[16];
        Int4ToUString(intValue, field, 16);
        line = std::string(key) + ' ' + withoutBlanks(field, 16);
        break;
    }
    case gifrow::Real: {
        // Only an exact zero is left out: a line starting at the origin has no x1 and y1 rows,
        // while 0.0001 still gets its row.
        if (realValue == 0.0) {
            return;
        }
        char16_t field[20];
        CReal8ToUStringSign(realValue, field, 20, 3, 8, 1);
        line = std::string(key) + ' ' + withoutBlanks(field, 20);
        break;
    }
    case gifrow::Text:
    case gifrow::TextAlways: {
        // TextAlways still writes the key and a blank for length 0; text is not read then, so it
        // may be null.
        if (lineKind == gifrow::Text && textLength <= 0) {
            return;
        }
        line = std::string(key) + ' ';
        for (int32_t i = 0; i < textLength; ++i) {
            line.push_back(textByte(text[i]));
        }
        break;
    }
    case gifrow::Word:
    case gifrow::WordToo:
        line = word;
        break;
    default:
        FatalStop("SaveRowGIF");
    }
    line += LineEnd;
    put(TheDrawState().textFile, line);
}

void SaveStyleRefGIF(int32_t pen, int32_t family) {
    const auto which = static_cast<Family>(family);
    CifStyleState& styles = TheCifStyleState();
    // Slots count from 1, with 0 for no reference, hence the - 1 in the indexes below. The family
    // must lie in 1..6 too, or the index leaves the table.
    const int32_t slot = drawstyle::StyleSlot(pen, which, styles.drawingKind);
    if (slot == 0) {
        return;
    }
    styles.slotUsed[family - 1][slot - 1] = 1;
    // SaveStylesGIF puts the same sum into the style block, so reference and block match: with a
    // base of 100, slot 3 is 103 in both.
    integerRow(drawstyle::ReferenceKey(which), familyBase(which) + slot);
}

void SaveStylesGIF(int32_t handle) {
    const CifStyleState& styles = TheCifStyleState();
    for (int32_t family = 1; family <= drawstyle::FamilyCount; ++family) {
        const auto which = static_cast<Family>(family);
        for (int32_t slot = 1; slot <= drawstyle::SlotCount; ++slot) {
            if (styles.slotUsed[family - 1][slot - 1] == 0) {
                continue;
            }
            const std::vector<std::string> texts = drawstyle::StyleBlockTexts(which, slot);
            std::string block = texts.front();
            block.resize(StyleBlockLength, ' ');
            // Exactly three characters replace the three of the mark, so the block keeps its
            // padded length and the text after the mark does not shift.
            if (const std::size_t mark = block.find("???"); mark != std::string::npos) {
                char number[4];
                Int4ToString(familyBase(which) + slot, number, 3);
                block.replace(mark, 3, number, 3);
            }
            RecordScope scope;
            WriteRecordCIF(handle, block, StyleBlockLength);
            // The negative length leaves out the separator, so these texts continue the block
            // begun above instead of starting a record.
            for (std::size_t g = 1; g < texts.size(); ++g) {
                WriteRecordCIF(handle, texts[g], -StyleBlockLength);
            }
        }
    }
}

void SavePointGIF(const drawfile::Entity& e) {
    anchoredHead("POINT", e);
    realRow("ms", e.size);
    integerRow("VS", 0);
    layerAndFlags();
    SaveStyleRefGIF(e.colour, static_cast<int32_t>(Family::Colour));
    SaveStyleRefGIF(e.style, static_cast<int32_t>(Family::Point));
}

void SaveLineGIF(const drawfile::Entity& e) {
    // The entity holds the end as a vector from the start, but the record takes both points
    // absolute: start (1, 2) and extent (3, 4) give the end (4, 6). An empty tail gives a line of
    // zero length.
    const drawfile::Vector2 extent = e.tail.empty() ? drawfile::Vector2{} : e.tail.front();
    wordRow("LINE");
    handles();
    realRow("x1", e.x);
    realRow("y1", e.y);
    realRow("x2", e.x + extent.x);
    realRow("y2", e.y + extent.y);
    layerAndFlags();
    SaveStyleRefGIF(e.colour, static_cast<int32_t>(Family::Colour));
    SaveStyleRefGIF(e.style, static_cast<int32_t>(Family::Line));
}

void SaveTextGIF(const drawfile::Entity& e) {
    anchoredHead("RTEXT", e);
    realRow("ms", e.size);
    integerRow("VS", 0);
    integerRow("LG", e.alignment);
    layerAndFlags();
    // The minimum is taken in size_t before narrowing, so a huge text cannot turn into a negative
    // length.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(
        e.text.size(), static_cast<std::size_t>(drawfile::MaxTextCharacters)));
    SaveRowGIF(gifrow::Text, "TX", length, 0, 0.0, {}, e.text.data());
    SaveStyleRefGIF(e.colour, static_cast<int32_t>(Family::Colour));
    SaveStyleRefGIF(e.style, static_cast<int32_t>(Family::Text));
}

void SaveDimensionGIF(const drawfile::Entity& e) {
    anchoredHead("DIMENSION", e);
    realRow("ds", e.dimensionScale);
    realRow("ms", e.size);
    integerRow("TQ", drawfile::DimensionMark);
    integerRow("VS", 0);
    layerAndFlags();
    // The points are written as the entity holds them, relative to the anchor. The first one from
    // DrawDimension is (0, 0), so its group contains the word alone.
    for (const drawfile::Vector2& point : e.tail) {
        groupRow("<<");
        wordRow("Point");
        realRow("xp", point.x);
        realRow("yp", point.y);
        groupRow(">>");
    }
    SaveStyleRefGIF(e.style, static_cast<int32_t>(Family::Dimension));
}

// The tail holds steps, so each segment starts where the last one ended: start (1, 2) with steps
// (3, 0) and (0, 4) gives (1, 2) to (4, 2), then (4, 2) to (4, 6).
void SaveSegmentsGIF(const drawfile::Entity& e) {
    double x = e.x;
    double y = e.y;
    for (const drawfile::Vector2& v : e.tail) {
        const double endX = x + v.x;
        const double endY = y + v.y;
        groupRow("<<");
        wordRow("Line");
        realRow("x1", x);
        realRow("y1", y);
        realRow("x2", endX);
        realRow("y2", endY);
        groupRow(">>");
        x = endX;
        y = endY;
    }
}

void SavePolylineGIF(const drawfile::Entity& e) {
    wordRow("POLYLINE");
    handles();
    integerRow("CH", e.closed);
    layerAndFlags();
    SaveSegmentsGIF(e);
    SaveStyleRefGIF(e.colour, static_cast<int32_t>(Family::Colour));
    SaveStyleRefGIF(e.style, static_cast<int32_t>(Family::Line));
}

void SaveEntityGIF(const drawfile::Entity& e) {
    const int32_t handle = TheDrawState().textFile;
    if (handle == 0) {
        return;
    }
    // The separator and the rows go to the same handle, so put has no reason to flush before the
    // record is complete.
    RecordScope scope;
    WriteSeparatorCIF(handle);
    switch (e.kind) {
    case drawfile::EntityKind::Point:
        SavePointGIF(e);
        break;
    case drawfile::EntityKind::Line:
        SaveLineGIF(e);
        break;
    case drawfile::EntityKind::Text:
        SaveTextGIF(e);
        break;
    case drawfile::EntityKind::Dimension:
        SaveDimensionGIF(e);
        break;
    case drawfile::EntityKind::Polyline:
        SavePolylineGIF(e);
        break;
    }
}

void SelectFileGIF(char* fileName, int32_t capacity) {
    if (capacity <= 0) {
        return;
    }
    std::memset(fileName, 0, static_cast<std::size_t>(capacity));
    SaveFileDialog(Interface().ownerWindow, Interface().instance, giftext::FilterName,
                   giftext::FilterPattern, giftext::DialogTitle, fileName, capacity, 1);
    if (fileName[0] == '\0') {
        return;
    }
    int32_t handle = 0;
    CreateFileHandle(handle, fileName, file::OpenExisting, file::AccessReadWrite);
    if (handle != 0) {
        std::array<char, CheckBytes> head{};
        const int64_t read = posix::ReadFully(handle, head.data(), head.size());
        posix::CloseDescriptor(handle);
        // A failed read counts as no bytes, so the file is refused like one without the mark; an
        // empty file is refused as well.
        const std::string_view bytes(head.data(), read > 0 ? static_cast<std::size_t>(read) : 0);
        if (bytes.find(StartMark) == std::string_view::npos) {
            MessageBoxText(giftext::Incompatible, 1);
            std::memset(fileName, 0, static_cast<std::size_t>(capacity));
        }
        return;
    }
    // No existing file could be opened, so one is created now to learn whether the name can be
    // used. It is closed again, since the caller receives only the name.
    CreateFileHandle(handle, fileName, file::CreateNew, file::AccessReadWrite);
    if (handle == 0) {
        MessageBoxText(giftext::NotAccessible, 1);
        std::memset(fileName, 0, static_cast<std::size_t>(capacity));
        return;
    }
    posix::CloseDescriptor(handle);
}

int32_t WriteFileCIF(int32_t handle, int32_t graphicKind) {
    DrawState& s = TheDrawState();
    // Cleared before the opening records, because the text path of CadFile_Sub does not do it; a
    // failure left from before would make flush drop the whole export.
    s.writeFailed = false;
    s.writeError = 0;
    {
        RecordScope scope;
        WriteRecordCIF(handle, fixedRecord("Velotratto..START_GRAPHIC_INTERMEDIATE_FILE"),
                       FixedRecordLength);
        WriteRecordCIF(handle, moduleRecord(), FixedRecordLength);
        WriteRecordCIF(handle, fixedRecord("LAYER..HM 1"), FixedRecordLength);
    }
    // The fields after the kind are 0; technology 0 selects the text form, which adds its records
    // at the current position.
    DrawRequest request{handle, graphicKind, 0, 0, 0, 0, 0};
    CadFile_Sub(request);
    SaveStylesGIF(handle);
    WriteRecordCIF(handle, fixedRecord("Velotratto..END_GRAPHIC_INTERMEDIATE_FILE"),
                   FixedRecordLength);
    // Copied and cleared before either exit, so that neither the exception nor the result 0 leaves
    // a failure behind for the next drawing.
    const bool failed = s.writeFailed;
    const int error = s.writeError;
    s.writeFailed = false;
    s.writeError = 0;
    // EBADF and an unset error lead to the message box and the result 0. Any other cause leaves as
    // an exception, which callers must expect besides the two results.
    if (failed && error != EBADF && error != 0) {
        // The disk refused the file: the command that writes it reports that, by file name.
        throw posix::WriteError(error, posix::WrittenPath(handle));
    }
    if (failed) {
        MessageBoxText(giftext::NotAccessible, 1);
        return 0;
    }
    return 1;
}

} // namespace ruv
