// Dialog services of the command-line analysis tool: every message box and message list goes
// to standard error, questions are answered No, dialogs are cancelled, and a fatal stop ends
// the tool with status 1 after naming the routine.
#pragma once

#include "core/DialogServices.h"

#include <string>
#include <utility>

namespace ruv::tool {

class ConsoleDialogs : public WindowlessDialogs {
public:
    // program: the name each line of a box or a list's heading begins with ("ruv_analyse"),
    // as the tool's own messages do; none when empty.
    explicit ConsoleDialogs(std::string program = {}) : program_(std::move(program)) {}
    [[noreturn]] void FatalStop(std::string_view routine) override;
    int32_t ShowMessageBox(int32_t owner, std::string_view text, std::string_view caption,
                           uint32_t type) override;
    void ShowErrorReport(int32_t fileHandle, int32_t captionId) override;

private:
    void sayAsOneLine(const std::string& text) const;
    std::string program_;
};

} // namespace ruv::tool
