// The services the data layer needs from the front end. The data layer never touches a
// window: it calls these, and the front end (or a scripted stand-in in tests) answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruv {

// One mask, parameter page or report table: 176 words, see core/InputDescriptorWords.h
// and model/InputDescriptor.h.
using InputDescriptor = std::array<int32_t, 176>;

// Message-box style bits and answers, with the values the data side passes as numbers.
namespace mb {
constexpr uint32_t Ok = 0x0;
constexpr uint32_t YesNo = 0x4;
constexpr uint32_t IconError = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconWarning = 0x30;
constexpr uint32_t IconInformation = 0x40;
constexpr int32_t IdOk = 1;
constexpr int32_t IdCancel = 2;
constexpr int32_t IdYes = 6;
constexpr int32_t IdNo = 7;
} // namespace mb

class DialogServices {
public:
    virtual ~DialogServices() = default;

    // Shows the routine name and ends the program; never returns.
    [[noreturn]] virtual void FatalStop(std::string_view routine) = 0;

    // Texts are Windows-1252 bytes. Returns the pressed button (mb::Id*).
    virtual int32_t ShowMessageBox(int32_t owner, std::string_view text, std::string_view caption,
                                   uint32_t type) = 0;

    // Shows the text of an open file (positioned at its start) under the caption text id.
    virtual void ShowErrorReport(int32_t fileHandle, int32_t captionId) = 0;

    // Parameter page and tabular mask on a descriptor; result receives the dialog's end code.
    virtual void ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) = 0;
    virtual void ShowMaskDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) = 0;

    // Choice among count UTF-16 texts lying stride bytes apart; choice is 1-based, 0 = none.
    virtual void ShowSelectList(const char16_t* table, int32_t count, int32_t stride,
                                int32_t captionId, int32_t& choice) = 0;

    // The system's open and save dialogs. The chosen path is returned as Windows-1252 bytes;
    // an empty string means the user cancelled. filter is "name\0pattern\0...\0\0".
    virtual std::string OpenFileDialog(int32_t owner, std::string_view filter,
                                       std::string_view title,
                                       std::string_view defaultExtension) = 0;
    virtual std::string SaveFileDialog(int32_t owner, std::string_view filter,
                                       std::string_view title, std::string_view defaultExtension,
                                       bool confirmOverwrite) = 0;
};

// The answers of a program that has no window to show: the error report is not shown, every
// dialog ends as cancelled (mb::IdCancel), every list is left without a choice and every file
// dialog is cancelled. The setup program, the command-line tool and the stand-ins derive from
// it and keep only their own fatal stop and message boxes.
class WindowlessDialogs : public DialogServices {
public:
    void ShowErrorReport(int32_t, int32_t) override {}
    void ShowInputDialog(InputDescriptor&, int32_t, int32_t& result) override {
        result = mb::IdCancel;
    }
    void ShowMaskDialog(InputDescriptor&, int32_t, int32_t& result) override {
        result = mb::IdCancel;
    }
    void ShowSelectList(const char16_t*, int32_t, int32_t, int32_t, int32_t& choice) override {
        choice = 0;
    }
    std::string OpenFileDialog(int32_t, std::string_view, std::string_view,
                               std::string_view) override {
        return {};
    }
    std::string SaveFileDialog(int32_t, std::string_view, std::string_view, std::string_view,
                               bool) override {
        return {};
    }
};

// The front end installs its implementation at start-up, tests a scripted one.
void InstallDialogServices(DialogServices* services);
DialogServices& Dialogs();

// The front end's report writers: they format through its units and text helpers but hold no
// widget, so programs, tools and tests all install the same real writers. Both write their
// lines at the current position of the report file, through the data layer's file primitive.
class ReportWriterServices {
public:
    virtual ~ReportWriterServices() = default;
    // The described table or form.
    virtual void WriteMaskReport(const InputDescriptor& descriptor, int32_t reportFile) = 0;
    // One line of the text code with count values packed one after the other in values, each
    // of its item's size; the five arrays hold count words each.
    virtual void WriteReportLine(int32_t reportFile, int32_t textCode, const void* values,
                                 const int32_t* widths, const int32_t* types, const int32_t* sizes,
                                 const int32_t* unitCodes, const int32_t* alignments,
                                 int32_t count) = 0;
};

// Until writers are installed a report stops the program naming the writer.
void InstallReportWriters(ReportWriterServices* writers);
ReportWriterServices& ReportWriters();

// Ends the program naming the failing routine (the first length characters of name).
[[noreturn]] void FatalStop(const char* name, int32_t length);
[[noreturn]] void FatalStop(std::string_view name);

} // namespace ruv
