/*
 * Stands in for the program's dialog services during a test. Each call first appends its arguments
 * to a record the test can inspect, then takes its answer from the front of a queue filled
 * beforehand, or a default once that queue is empty. Parameter dialogs and masks share one path,
 * which also lets a queued edit change the descriptor before the result is given. The caption and
 * help lookups read text ids out of a descriptor, so tests can find items by what the user sees.
 */
#include "tests/support/ScriptedDialogs.h"

#include "core/InputDescriptorWords.h"
#include "core/WideText.h"

#include <algorithm>

#include <unistd.h>

namespace ruv::test {

namespace {
// Items count from 1, so item 3 reads the word at base + 2; an item outside 1..MaxItems gives 0
// instead of reading a neighbouring block.
int32_t itemWord(const InputDescriptor& d, int32_t base, int32_t item) {
    return item >= 1 && item <= inputword::MaxItems ? d[static_cast<std::size_t>(base + item - 1)]
                                                    : 0;
}

DialogServices* currentServices() {
    return &Dialogs();
}

template <typename T> T takeOr(std::deque<T>& queue, T fallback) {
    if (queue.empty()) {
        return fallback;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

std::string CaptionText(const InputDescriptor& d, int32_t item) {
    return LoadAnsiString(itemWord(d, inputword::ItemCaptionIds, item));
}

std::string HelpText(const InputDescriptor& d, int32_t item) {
    return LoadAnsiString(itemWord(d, inputword::ItemHelpIds, item));
}

int32_t ItemCaptioned(const InputDescriptor& d, std::string_view text) {
    int32_t found = 0;
    // The count word comes from the descriptor under test, so it is clamped before it bounds the
    // loop.
    for (int32_t item = 1; item <= std::clamp(d[inputword::ItemCount], 0, inputword::MaxItems);
         ++item) {
        if (CaptionText(d, item) == text) {
            // A second match makes the caption ambiguous, and 0 keeps a test from acting on
            // whichever item came first.
            if (found != 0) {
                return 0;
            }
            found = item;
        }
    }
    return found;
}

// The previous services are read before this object is installed; nested instances must therefore
// end in reverse order of construction.
ScriptedDialogs::ScriptedDialogs() : previous_(currentServices()) {
    InstallDialogServices(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    InstallDialogServices(previous_);
}

void ScriptedDialogs::FatalStop(std::string_view routine) {
    fatalStops.emplace_back(routine);
    throw FatalStopError(std::string(routine));
}

int32_t ScriptedDialogs::ShowMessageBox(int32_t owner, std::string_view text,
                                        std::string_view caption, uint32_t type) {
    messageBoxes.push_back({owner, std::string(text), std::string(caption), type});
    // The low four bits of the type select the button set; the icon and default-button bits above
    // them must not affect the comparison.
    int32_t fallback = (type & 0xF) == mb::YesNo ? mb::IdNo : mb::IdOk;
    return takeOr(messageBoxAnswers, fallback);
}

void ScriptedDialogs::ShowErrorReport(int32_t fileHandle, int32_t captionId) {
    std::string content;
    if (fileHandle > 0) {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fileHandle, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            // Reading starts at the current position, but the handle is afterwards rewound to the
            // start of the file.
            content.append(buffer, static_cast<size_t>(n));
        }
        ::lseek(fileHandle, 0, SEEK_SET);
    }
    errorReports.push_back({fileHandle, captionId, std::move(content)});
}

void ScriptedDialogs::runDialog(bool mask, InputDescriptor& descriptor, int32_t flags,
                                int32_t& result) {
    // Recorded ahead of the edit, so the entry keeps the descriptor words as the caller passed
    // them.
    dialogs.push_back({mask, descriptor, flags});
    if (!dialogEdits.empty()) {
        // Removed from the queue before it runs, so a dialog opened from inside the edit takes the
        // next entry. An empty function uses up its turn and changes nothing.
        auto edit = std::move(dialogEdits.front());
        dialogEdits.pop_front();
        if (edit) {
            edit(descriptor);
        }
    }
    // Taken after the edit: with results 1, 5 queued, a dialog nested in the edit gets 1 and this
    // one 5.
    result = takeOr(dialogResults, 2);
}

void ScriptedDialogs::ShowInputDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    runDialog(false, descriptor, flags, result);
}

void ScriptedDialogs::ShowMaskDialog(InputDescriptor& descriptor, int32_t flags, int32_t& result) {
    runDialog(true, descriptor, flags, result);
}

void ScriptedDialogs::ShowSelectList(const char16_t*, int32_t, int32_t, int32_t captionId,
                                     int32_t& choice) {
    selectLists.push_back(captionId);
    choice = takeOr(selectChoices, 0);
}

std::string ScriptedDialogs::OpenFileDialog(int32_t, std::string_view filter,
                                            std::string_view title,
                                            std::string_view defaultExtension) {
    fileDialogs.push_back(
        {false, std::string(filter), std::string(title), std::string(defaultExtension), false});
    return takeOr(fileNames, std::string());
}

std::string ScriptedDialogs::SaveFileDialog(int32_t, std::string_view filter,
                                            std::string_view title,
                                            std::string_view defaultExtension,
                                            bool confirmOverwrite) {
    fileDialogs.push_back({true, std::string(filter), std::string(title),
                           std::string(defaultExtension), confirmOverwrite});
    // Open and save dialogs draw from the same queue, so names must be queued in the order the
    // dialogs appear.
    return takeOr(fileNames, std::string());
}

} // namespace ruv::test
