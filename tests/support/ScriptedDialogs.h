// Scripted dialog services for tests: answers are queued in advance, every call is recorded,
// and a fatal stop throws FatalStopError naming the routine instead of ending the process.
#pragma once

#include "core/DialogServices.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::test {

class FatalStopError : public std::runtime_error {
public:
    explicit FatalStopError(std::string routine)
        : std::runtime_error("FatalStop: " + routine), routine_(std::move(routine)) {}
    const std::string& routine() const { return routine_; }

private:
    std::string routine_;
};

struct MessageBoxCall {
    int32_t owner;
    std::string text;    // Windows-1252 bytes as passed
    std::string caption; // Windows-1252 bytes as passed
    uint32_t type;
};

struct ErrorReportCall {
    int32_t fileHandle;
    int32_t captionId;
    std::string content; // the file's bytes from its current position, read at the call
};

struct DialogCall {
    bool mask; // false: parameter dialog, true: tabular mask
    InputDescriptor descriptor;
    int32_t flags;
};

struct FileDialogCall {
    bool save;
    std::string filter;
    std::string title;
    std::string defaultExtension;
    bool confirmOverwrite;
};

// The caption and the help line of an item (1-based) of a page as received, as 8-bit text.
std::string CaptionText(const InputDescriptor& descriptor, int32_t item);
std::string HelpText(const InputDescriptor& descriptor, int32_t item);
// The item whose caption reads text (8-bit, with its [\xA7..] marks); 0 when no item or more
// than one has it.
int32_t ItemCaptioned(const InputDescriptor& descriptor, std::string_view text);

class ScriptedDialogs : public DialogServices {
public:
    // Installs itself on construction and restores the previous services on destruction.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queued answers; when a queue is empty the default answer is given (OK / No, cancel,
    // no choice, no file).
    std::deque<int32_t> messageBoxAnswers;
    std::deque<int32_t> dialogResults;
    // Run on the descriptor before the dialog result is given, to play the user's edits.
    std::deque<std::function<void(InputDescriptor&)>> dialogEdits;
    std::deque<int32_t> selectChoices;
    std::deque<std::string> fileNames;

    std::vector<std::string> fatalStops;
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<ErrorReportCall> errorReports;
    std::vector<DialogCall> dialogs;
    std::vector<int32_t> selectLists; // the caption id of every select list shown
    std::vector<FileDialogCall> fileDialogs;

    [[noreturn]] void FatalStop(std::string_view routine) override;
    int32_t ShowMessageBox(int32_t owner, std::string_view text, std::string_view caption,
                           uint32_t type) override;
    void ShowErrorReport(int32_t fileHandle, int32_t captionId) override;
    void ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) override;
    void ShowMaskDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) override;
    void ShowSelectList(const char16_t* table, int32_t count, int32_t stride, int32_t captionId,
                        int32_t& choice) override;
    std::string OpenFileDialog(int32_t owner, std::string_view filter, std::string_view title,
                               std::string_view defaultExtension) override;
    std::string SaveFileDialog(int32_t owner, std::string_view filter, std::string_view title,
                               std::string_view defaultExtension, bool confirmOverwrite) override;

private:
    void runDialog(bool mask, InputDescriptor& descriptor, int32_t flags, int32_t& result);
    DialogServices* previous_;
};

} // namespace ruv::test

// Asserts that a statement stops the program naming the given routine.
#define EXPECT_FATAL_STOP(statement, routineName)                                                  \
    do {                                                                                           \
        bool stopped_ = false;                                                                     \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const ::ruv::test::FatalStopError& e_) {                                          \
            stopped_ = true;                                                                       \
            EXPECT_EQ(e_.routine(), std::string(routineName));                                     \
        }                                                                                          \
        EXPECT_TRUE(stopped_) << "expected a fatal stop in " << (routineName);                     \
    } while (0)
