// Dialog services of the command-line analysis tool: every message box and message list goes
// to standard error, questions are answered No, dialogs are cancelled, and a fatal stop ends
// the tool with status 1 after naming the routine.
#pragma once

#include "core/DialogServices.h"

namespace ruv::tool {

class ConsoleDialogs : public DialogServices {
public:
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
};

} // namespace ruv::tool
