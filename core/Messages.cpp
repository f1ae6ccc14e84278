// Message boxes and the message list. Texts are prepared as UCStrings of fixed capacity, cut
// where they pass it, and handed to the front end in Windows-1252; a list of several findings
// goes through the application's MessageFile to the text viewer.
#include "core/Messages.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/WholeFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ruv {

namespace {

// Loads string-table texts into stack buffers, fills their placeholders and passes them through
// show, the one place that opens a box. The message list appends through add, which keeps two
// blocks in step: an array of entries, and a pool of texts that the entries point into by 1-based
// byte position. Growth can replace either block, so addresses are fetched again after an append
// rather than kept. MessageListShow then reads the entries back, picks a box or a report and tells
// the caller whether errors were among them. MessageListHeadings sits on top and reorders entries
// only, never the pool.
constexpr int32_t TextUnits = 256;      // title and message buffers
constexpr int32_t LongTextUnits = 512;  // MessageBoxText
constexpr int32_t LinesUnits = 1025;    // MessageBoxLines, its buffer
constexpr int32_t LinesMaxUnits = 1024; // MessageBoxLines, what is shown
constexpr int32_t TitleMaxBytes = 511;
constexpr int32_t TextMaxBytes = 1023;
constexpr int32_t ShownUnits = 254; // of a list entry, in a box or a report line
constexpr int32_t EntryBytes = static_cast<int32_t>(sizeof(MessageListEntry));

struct BoxStyle {
    int32_t title;
    uint32_t type;
};

// Takes the box numbering, in which 2 is a warning. List entries number their severities
// differently, with 1 for a warning, so MessageListShow translates before calling this.
BoxStyle severityStyle(int32_t severity) {
    if (severity == msg::BoxWarning) {
        return {msg::TitleWarning, mb::IconWarning | mb::Ok};
    }
    return {msg::TitleError, mb::IconError | mb::Ok};
}

// Adds the plain kind, a box without an icon. Any kind not known here or in severityStyle falls
// through to the error style.
BoxStyle kindStyle(int32_t kind) {
    if (kind == msg::BoxPlain) {
        return {msg::TitlePlain, mb::Ok};
    }
    return severityStyle(kind);
}

std::string toAnsi(const char16_t* text, int32_t length, int32_t maxBytes) {
    if (length < 1) {
        return {};
    }
    // Two bytes are reserved per UTF-16 unit, and the result is then cut to what was written. The
    // clamp turns a negative count into an empty text and applies the caller's byte limit after
    // conversion, so the limit counts bytes and not units.
    std::string bytes(static_cast<std::size_t>(2 * length), '\0');
    const int32_t written = UCStringToMultiByte(text, bytes.data(), length);
    bytes.resize(static_cast<std::size_t>(std::clamp(written, 0, maxBytes)));
    return bytes;
}

int32_t show(const char16_t* text, int32_t length, int32_t maxBytes, const BoxStyle& style) {
    char16_t title[TextUnits];
    const int32_t titleLength = LoadUCString(style.title, title, TextUnits);
    return Dialogs().ShowMessageBox(Interface().ownerWindow, toAnsi(text, length, maxBytes),
                                    toAnsi(title, titleLength, TitleMaxBytes), style.type);
}

int32_t showFilled(int32_t textId, const BoxStyle& style, const int32_t* values, int32_t count) {
    char16_t text[TextUnits];
    LoadUCString(textId, text, TextUnits);
    // The length that counts is the one after insertion, which is why the result of LoadUCString
    // is not kept.
    const int32_t length = InsertValuesToUCString(text, TextUnits, values, count);
    return show(text, length, TextMaxBytes, style);
}

int32_t showWithText(int32_t textId, const BoxStyle& style, const char16_t* inserted,
                     int32_t capacity) {
    char16_t text[TextUnits];
    LoadUCString(textId, text, TextUnits);
    const int32_t length = InsertUCStringToUCString(text, TextUnits, inserted, capacity);
    return show(text, length, TextMaxBytes, style);
}

// Bytes of an 8-bit text of length bytes up to its first zero byte; never reads past it.
int32_t ansiLength(const char* text, int32_t length) {
    int32_t n = 0;
    while (n < length && text[n] != 0) {
        ++n;
    }
    return n;
}

// The pointer holds only until the next append, since grow may move the entries to another block.
MessageListEntry* entryArray(const MessageList& list) {
    return reinterpret_cast<MessageListEntry*>(BlockAddress(list.entries));
}

// A block of at least needed bytes: doubled from its current size, so that a list of many
// findings is copied a few times rather than once per finding; held at the int32 range.
int32_t grownSize(int32_t allocated, int32_t needed) {
    constexpr int64_t Largest = std::numeric_limits<int32_t>::max();
    // Computed in 64 bits so that doubling a block above 1 GiB cannot overflow. The sixth 12-byte
    // entry needs 72 bytes; a 64-byte block then becomes 128. A block of 0 bytes also counts as
    // 64, and a need beyond the doubled size is met exactly.
    const int64_t doubled = std::min(Largest, 2 * static_cast<int64_t>(std::max(allocated, 64)));
    return static_cast<int32_t>(std::max<int64_t>(needed, doubled));
}

// Moves the used bytes of a block into a larger one; old contents are kept.
void grow(int32_t& block, int32_t& allocated, int32_t needed, int32_t used) {
    if (allocated >= needed) {
        return;
    }
    const int32_t size = grownSize(allocated, needed);
    int32_t grown = 0;
    Allocate(grown, size);
    // Id 0 means no block yet, as in a list that was freed or never initialised; there is nothing
    // to copy then. Otherwise the copy must come before the old block is released.
    if (block != 0) {
        std::memcpy(BlockAddress(grown), BlockAddress(block), static_cast<std::size_t>(used));
        Deallocate(block);
    }
    block = grown;
    allocated = size;
}

// Common end of the MessageListAdd functions. byteLength is in bytes, so callers holding units
// pass twice their count. text must not point into this list's own pool, because growing the pool
// releases the old block before the text is copied.
void add(MessageList& list, const char16_t* text, int32_t byteLength, int32_t severity) {
    byteLength = std::max(byteLength, 0);
    grow(list.entries, list.entriesAllocated, EntryBytes * list.count + EntryBytes,
         EntryBytes * list.count);
    // nextPosition is 1-based, so the bytes in use are one less. After a 20-byte text it is 21,
    // and a 10-byte text then needs 21 + 10 - 1 = 30 bytes.
    grow(list.pool, list.poolAllocated, list.nextPosition + byteLength - 1, list.nextPosition - 1);
    entryArray(list)[list.count] = {list.nextPosition, byteLength, severity};
    // An empty text still gets its entry, but the pool is not touched: text may be null here and
    // the pool may have no block.
    if (byteLength > 0) {
        std::memcpy(BlockAddress(list.pool) + (list.nextPosition - 1), text,
                    static_cast<std::size_t>(byteLength));
    }
    ++list.count;
    list.textBytes += byteLength;
    list.nextPosition += byteLength;
    if (severity == msg::Error) {
        ++list.errors;
    }
}

// The text of an entry, at most limit units.
std::u16string entryText(const MessageList& list, const MessageListEntry& entry, int32_t limit) {
    // Entry lengths are bytes and limits are units: a 600-byte text is 300 units and comes back as
    // 254 under a limit of 254.
    const int32_t units = std::min(entry.length / 2, limit);
    std::u16string text(static_cast<std::size_t>(std::max(units, 0)), u'\0');
    if (units > 0) {
        std::memcpy(text.data(), BlockAddress(list.pool) + (entry.position - 1),
                    static_cast<std::size_t>(units) * sizeof(char16_t));
    }
    return text;
}

// A list of a thousand findings is written in one piece, not a write a line.
void addLine(std::string& bytes, std::u16string line) {
    // The line is passed by value, so the line break goes onto a copy. The byte limit below equals
    // the buffer toAnsi reserves, two bytes a unit, so no line is cut for its size here.
    line += u"\r\n";
    bytes += toAnsi(line.data(), static_cast<int32_t>(line.size()),
                    2 * static_cast<int32_t>(line.size()));
}

} // namespace

int32_t MessageBoxText(int32_t textId, int32_t kind) {
    char16_t text[LongTextUnits];
    const int32_t length = LoadUCString(textId, text, LongTextUnits);
    return show(text, length, TextMaxBytes, kindStyle(kind));
}

int32_t MessageBoxValue(int32_t textId, int32_t severity, int32_t value) {
    return showFilled(textId, severityStyle(severity), &value, 1);
}

int32_t MessageBoxValues(int32_t textId, int32_t severity, const int32_t* values, int32_t count) {
    // A null array is treated as holding no values, whatever count says.
    return showFilled(textId, severityStyle(severity), values, values == nullptr ? 0 : count);
}

int32_t MessageBoxUCString(int32_t textId, int32_t severity, const char16_t* text,
                           int32_t capacity) {
    return showWithText(textId, severityStyle(severity), text, capacity);
}

int32_t MessageBoxString(int32_t textId, int32_t severity, const char* text, int32_t length) {
    const int32_t bytes = text == nullptr || length < 1 ? 0 : ansiLength(text, length);
    // The extra unit keeps a terminating zero after the text and makes the buffer valid even when
    // there are no bytes; the capacity passed on includes it.
    std::vector<char16_t> wide(static_cast<std::size_t>(bytes) + 1, u'\0');
    MultiByteToUCString(text, wide.data(), bytes);
    return showWithText(textId, severityStyle(severity), wide.data(), bytes + 1);
}

void TellWriteFailure(const char* name, int error) {
    constexpr int32_t NotWritten = 18516; // "[§V]\nImpossibile scrivere il file; ..."
    constexpr int32_t Cause = 18517;      // "Causa: [§V]."
    constexpr int32_t Units = 1024;
    // Widens an 8-bit text and inserts it into the string-table text, returning the filled length.
    // The name and the reason each go through it with a buffer of their own.
    const auto filled = [](int32_t textId, const std::string& ansi, char16_t* text) {
        std::vector<char16_t> wide(ansi.size() + 1, u'\0');
        MultiByteToUCString(ansi.data(), wide.data(), static_cast<int32_t>(ansi.size()));
        LoadUCString(textId, text, Units);
        return InsertUCStringToUCString(text, Units, wide.data(),
                                        static_cast<int32_t>(wide.size()));
    };
    char16_t first[Units];
    char16_t second[Units];
    // A missing name becomes an empty text, so the box still appears with the reason.
    const std::string file = name ? std::string(name) : std::string();
    const int32_t firstLength = filled(NotWritten, file, first);
    // The system's reason is converted from UTF-8 first, because the lambda widens its argument as
    // Windows-1252, the encoding the name already has.
    const int32_t secondLength =
        filled(Cause, posix::Utf8ToCp1252(posix::ErrorReason(error)), second);
    std::u16string text(first, static_cast<std::size_t>(firstLength));
    text += u'\n';
    text.append(second, static_cast<std::size_t>(secondLength));
    // Two filled texts are joined, hence twice the usual byte limit.
    show(text.c_str(), static_cast<int32_t>(text.size()), 2 * TextMaxBytes,
         severityStyle(msg::Error));
}

int32_t MessageBoxQuestion(int32_t textId, int32_t kind, const char16_t* text, int32_t capacity) {
    // Only the question kind offers Yes and No, so only there can the caller tell two answers
    // apart.
    const BoxStyle style =
        kind == msg::KindQuestion ? BoxStyle{msg::TitleWarning, mb::YesNo} : kindStyle(kind);
    return showWithText(textId, style, text, capacity);
}

int32_t MessageBoxLines(const int32_t* textIds, int32_t count, int32_t severity) {
    // Zeroed so that a count of 0 shows an empty text instead of stray stack contents.
    char16_t text[LinesUnits] = {};
    int32_t length = 0;
    for (int32_t i = 0; i < count && length <= LinesMaxUnits - 1; ++i) {
        if (i > 0) {
            // A line break goes in whole or not at all. At 1022 units it still fits and fills the
            // text to 1024; at 1023 it would reach 1025, so the loop ends.
            if (length + 2 > LinesMaxUnits) {
                break;
            }
            text[length++] = u'\r';
            text[length++] = u'\n';
        }
        // The capacity passed is what remains of the buffer, which has one unit more than may be
        // shown, so it is at least 1 here.
        length += LoadUCString(textIds[i], text + length, LinesUnits - length);
    }
    length = std::min(length, LinesMaxUnits);
    return show(text, length, LinesMaxUnits, severityStyle(severity));
}

void MessageListInit(MessageList& list) {
    // Any block ids already in the list are overwritten without being released, so a list in use
    // must go through MessageListFree first.
    list = MessageList{};
    Allocate(list.entries, 64);
    list.entriesAllocated = 64;
    Allocate(list.pool, 64);
    list.poolAllocated = 64;
}

void MessageListFree(MessageList& list) {
    if (list.entries != 0) {
        Deallocate(list.entries);
    }
    if (list.pool != 0) {
        Deallocate(list.pool);
    }
    // The reset makes a second call harmless and leaves a list that can be filled again, since add
    // allocates from empty blocks.
    list = MessageList{};
}

void MessageListAdd(MessageList& list, int32_t textId, int32_t severity) {
    char16_t text[TextUnits];
    const int32_t length = LoadUCString(textId, text, TextUnits);
    add(list, text, 2 * length, severity);
}

void MessageListAddValues(MessageList& list, int32_t textId, int32_t value1, int32_t value2,
                          int32_t severity) {
    char16_t text[TextUnits];
    LoadUCString(textId, text, TextUnits);
    const int32_t values[2] = {value1, value2};
    const int32_t length = InsertValuesToUCString(text, TextUnits, values, 2);
    add(list, text, 2 * length, severity);
}

// length is in UTF-16 units here, whereas MessageListAddRaw takes the byte length stored in its
// entry.
void MessageListAddUCString(MessageList& list, const char16_t* text, int32_t length,
                            int32_t severity) {
    add(list, text, text == nullptr ? 0 : 2 * length, severity);
}

// Only the length and severity of the entry are used; its position belongs to the other list's
// pool, and add assigns a new one.
void MessageListAddRaw(MessageList& list, const MessageListEntry& entry, const char16_t* text) {
    add(list, text, text == nullptr ? 0 : entry.length, entry.severity);
}

// Showing leaves the list unchanged: the caller still has to free it. An empty list opens nothing
// and returns 0.
int32_t MessageListShow(MessageList& list, int32_t titleId, int32_t summary) {
    if (list.count < 1) {
        return 0;
    }
    const MessageListEntry* entries = entryArray(list);
    const int32_t errors = static_cast<int32_t>(
        std::count_if(entries, entries + list.count,
                      [](const MessageListEntry& e) { return e.severity == msg::Error; }));

    // A lone entry ignores titleId and summary. Anything but a warning, a heading included, gets
    // the error style.
    if (list.count == 1) {
        const std::u16string text = entryText(list, entries[0], ShownUnits);
        // A single finding is a box of its own severity, whatever title the caller asked for.
        const BoxStyle style = entries[0].severity == msg::Warning
                                   ? severityStyle(msg::BoxWarning)
                                   : BoxStyle{msg::TitleError, mb::IconError | mb::Ok};
        show(text.data(), static_cast<int32_t>(text.size()), TextMaxBytes, style);
    } else {
        const int32_t file = Interface().MessageFile;
        // The report reuses the application's message file, so order matters: go to its start,
        // write, truncate after the new text so that a longer earlier report leaves no tail, then
        // return to the start before the viewer opens it.
        SetFilePointer(file, 1);
        std::string bytes;
        for (int32_t i = 0; i < list.count; ++i) {
            addLine(bytes, entryText(list, entries[i], ShownUnits));
        }
        // Only the value 1 asks for the closing lines, a blank one and the number of errors;
        // warnings and headings are not in that number.
        if (summary == 1) {
            addLine(bytes, u"");
            char16_t text[TextUnits];
            LoadUCString(msg::ErrorSummary, text, TextUnits);
            const int32_t length = InsertValuesToUCString(text, TextUnits, &errors, 1);
            addLine(bytes, std::u16string(text, static_cast<std::size_t>(length)));
        }
        WriteFile(file, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
        TruncateFile(file, 0);
        SetFilePointer(file, 1);
        Dialogs().ShowErrorReport(file, titleId);
    }
    return errors > 0 ? 1 : 0;
}

int32_t MessageListCount(const MessageList& list) {
    return list.count;
}

// The texts stay in the pool; the error count follows the entries that remain.
void MessageListTruncate(MessageList& list, int32_t count) {
    if (count < 0 || count >= list.count) {
        return;
    }
    // Only the entries taken off are counted, so that a check taking off its headings after a
    // long list costs nothing.
    const MessageListEntry* entries = entryArray(list);
    list.errors -= static_cast<int32_t>(
        std::count_if(entries + count, entries + list.count,
                      [](const MessageListEntry& e) { return e.severity == msg::Error; }));
    // nextPosition and textBytes are not wound back, so later texts go behind the abandoned ones
    // and the positions of the remaining entries stay valid.
    list.count = count;
}

MessageListEntry MessageListEntryAt(const MessageList& list, int32_t index) {
    if (index < 0 || index >= list.count) {
        // Position 0 cannot belong to a real entry, as positions start at 1.
        return {0, 0, 0};
    }
    return entryArray(list)[index];
}

std::u16string MessageListText(const MessageList& list, int32_t index) {
    if (index < 0 || index >= list.count) {
        return {};
    }
    const MessageListEntry entry = entryArray(list)[index];
    // The limit is the entry's own length, so the text comes back whole, not cut to 254 units as
    // in a box or report.
    return entryText(list, entry, entry.length / 2);
}

// The count taken here marks where the group starts, so construct this before the group's first
// finding is added. The list is held by reference and must outlive the object.
MessageListHeadings::MessageListHeadings(MessageList& list)
    : list_(list), before_(MessageListCount(list)) {}

void MessageListHeadings::heading(int32_t textId, int32_t value) {
    // There is room for four headings; a fifth stops the program instead of writing past the
    // array.
    if (count_ == MaxHeadings) {
        FatalStop("MessageListHeadings");
    }
    headings_[count_++] = {textId, value};
}

void MessageListHeadings::close() {
    // Taken before the headings are appended, since it marks the end of the findings. A count at
    // or below the starting one means that nothing was found, or that entries were taken off
    // again.
    const int32_t after = list_.count;
    if (after <= before_) {
        return;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        MessageListAddValues(list_, headings_[i].textId, headings_[i].value, 0, msg::Heading);
    }
    // With no headings left, a second close() appends nothing and its rotation moves nothing.
    count_ = 0;
    // Only the order of the entries says where a text stands; the pool keeps its order.
    MessageListEntry* entries = entryArray(list_);
    // Swaps the findings with the headings just appended, keeping the order within each. With 2
    // entries before the group, 3 findings and 2 headings, entries 5 and 6 move to 2 and 3, and
    // the findings from 2 to 4 move to 4 to 6.
    std::rotate(entries + before_, entries + after, entries + list_.count);
}

} // namespace ruv
