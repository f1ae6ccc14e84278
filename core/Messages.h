// Message boxes of the data layer (error, warning, plain, question) built from string-table
// texts, and the message list in which checks collect their findings to show them at the end:
// one finding as a box, several as a report in the front end's text viewer.
#pragma once

#include "core/TextCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ruv {

// Titles of the boxes and the summary line of a report.
namespace msg {
constexpr int32_t TitleError = 18400;   // "Errore"
constexpr int32_t TitleWarning = 18402; // "Attenzione"
constexpr int32_t TitlePlain = textcode::Blank;
constexpr int32_t ErrorSummary = 18431; // "Riscontrati [§I] errori nei dati"
// A file whose header this program does not read.
constexpr int32_t IncompatibleFile = 18511; // "[§V]\nFile incompatibile."

// Severities of the boxes: 2 warning, anything else error; MessageBoxText also knows plain.
constexpr int32_t BoxWarning = 2;
constexpr int32_t BoxPlain = 3;
constexpr int32_t KindQuestion = 4;

// Severities of list entries.
constexpr int32_t Heading = 0;
constexpr int32_t Warning = 1;
constexpr int32_t Error = 2;
} // namespace msg

// Every box returns the button pressed (mb::IdOk, mb::IdYes, mb::IdNo).
int32_t MessageBoxText(int32_t textId, int32_t kind);
int32_t MessageBoxValue(int32_t textId, int32_t severity, int32_t value);
int32_t MessageBoxValues(int32_t textId, int32_t severity, const int32_t* values, int32_t count);
// The text fills the first "[§V]" of the string-table text.
int32_t MessageBoxUCString(int32_t textId, int32_t severity, const char16_t* text,
                           int32_t capacity);
// An 8-bit (Windows-1252) text of length bytes, ended earlier by a zero byte if it holds one.
int32_t MessageBoxString(int32_t textId, int32_t severity, const char* text, int32_t length);
// Kind 4: a Yes/No question titled "Attenzione"; other kinds show an OK box as MessageBoxText.
int32_t MessageBoxQuestion(int32_t textId, int32_t kind, const char16_t* text, int32_t capacity);
// The texts of count ids, one a line, at most 1024 units in all.
int32_t MessageBoxLines(const int32_t* textIds, int32_t count, int32_t severity);

// A file that could not be written (name Windows-1252, error the system's number): an error
// box naming the file and the reason, and saying that the file on disk is as it was.
void TellWriteFailure(const char* name, int error);

// One finding: 1-based byte position of its text in the pool, its length in bytes, severity.
struct MessageListEntry {
    int32_t position;
    int32_t length;
    int32_t severity;
};
static_assert(sizeof(MessageListEntry) == 12);

// The entry array and the UTF-16 pool are allocator blocks (ids), so they grow as needed.
struct MessageList {
    int32_t entries = 0;          // block of MessageListEntry
    int32_t entriesAllocated = 0; // bytes
    int32_t count = 0;
    int32_t errors = 0;
    int32_t pool = 0;          // block of char16_t, texts one after the other, no terminators
    int32_t poolAllocated = 0; // bytes
    int32_t textBytes = 0;
    int32_t nextPosition = 1; // 1-based byte position of the next text in the pool
};

void MessageListInit(MessageList& list);
void MessageListFree(MessageList& list);
void MessageListAdd(MessageList& list, int32_t textId, int32_t severity);
void MessageListAddValues(MessageList& list, int32_t textId, int32_t value1, int32_t value2,
                          int32_t severity);
void MessageListAddUCString(MessageList& list, const char16_t* text, int32_t length,
                            int32_t severity);
// Adds an entry taken from another list (its length in bytes and severity) with its text.
void MessageListAddRaw(MessageList& list, const MessageListEntry& entry, const char16_t* text);
// Returns 1 when the list holds at least one error, else 0.
int32_t MessageListShow(MessageList& list, int32_t titleId, int32_t summary);

// A check that added heading lines before a group of findings takes them off again, when
// nothing followed them, by setting the count back to what MessageListCount gave before them.
int32_t MessageListCount(const MessageList& list);
void MessageListTruncate(MessageList& list, int32_t count);

// Entry and text of the 0-based index; a zero entry and an empty text outside the list.
MessageListEntry MessageListEntryAt(const MessageList& list, int32_t index);
std::u16string MessageListText(const MessageList& list, int32_t index);

// Heading lines before a group of findings, listed only when a finding followed them: the
// texts of a check that finds nothing are never formed. close() puts them in front of the
// group's findings, as if they had been added first; without a finding it leaves the list
// as it was.
class MessageListHeadings {
public:
    explicit MessageListHeadings(MessageList& list);
    void heading(int32_t textId, int32_t value = 0);
    void close();

private:
    static constexpr std::size_t MaxHeadings = 4;
    struct Heading {
        int32_t textId;
        int32_t value;
    };
    MessageList& list_;
    int32_t before_;
    std::array<Heading, MaxHeadings> headings_{};
    std::size_t count_ = 0;
};

} // namespace ruv
