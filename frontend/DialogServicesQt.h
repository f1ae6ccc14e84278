// The dialog services of the data layer on Qt: the fatal stop, message boxes with their owner
// and the modal bracket, the text viewer of long message lists, the parameter and mask
// dialogs, the list chooser and the file dialogs.
#pragma once

#include "core/DialogServices.h"

#include <functional>

namespace ruv {

class QtDialogServices final : public DialogServices {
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

    // How the process ends after a fatal stop (tests replace it by one that throws).
    std::function<void(int)> exitProcess;
};

} // namespace ruv
