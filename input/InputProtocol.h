// The page protocol shared by every input family: the registry where each family installs
// its builder, copy and check, the callbacks that the parameter and mask dialogs call while a
// page is open, and the two roads (simple page, wizard) that the Input routines follow.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ruv {

// What a family installs for one CaptionId. build rebuilds the page named by the descriptor's
// PageId in place when page is 0; copy is mode 1 job data to rows, mode 2 rows to job data;
// check adds the findings of the page shown (its PageId) to the list. initializeRow, when
// set, runs after the defaults of a new or reset grid row (row 1-based).
struct PageFamily {
    void (*build)(InputDescriptor& descriptor, int32_t page) = nullptr;
    void (*copy)(InputDescriptor& descriptor, int32_t mode) = nullptr;
    void (*check)(MessageList& list, const InputDescriptor& descriptor) = nullptr;
    void (*initializeRow)(InputDescriptor& descriptor, int32_t row) = nullptr;
};

// Installing again replaces the family of that CaptionId.
void InstallPageFamily(int32_t captionId, const PageFamily& family);
// nullptr when no family is installed for the id.
const PageFamily* FindPageFamily(int32_t captionId);

// The pages whose layout depends on a value just entered: each accepted edit copies the rows
// into the job data and rebuilds the page.
bool IsRebuiltPage(int32_t pageId);

// Callbacks of the dialogs (row and item 1-based). result: 0 accept, 1 refuse, 2 accept and
// rebuild the page.
void InputCellControl(InputDescriptor& descriptor, int32_t row, int32_t item, int32_t& result);
// 0xFF0000 (blue) for read-only items, else 0.
void InputCellColor(const InputDescriptor& descriptor, int32_t row, int32_t item, int32_t& colour);
// error 1 keeps the dialog open.
void InputControl(InputDescriptor& descriptor, int32_t& error);
// mode 2: a row the mask has just inserted (zeroed first, RowCount still the old count);
// mode 1: an existing row.
void InputInitialize(InputDescriptor& descriptor, int32_t row, int32_t mode);
// Refuses every symmetry request with 18438.
void InputSymmetry(InputDescriptor& descriptor, int32_t axis);

// A copy routine of a page with whatever context its family needs.
using PageCopy = std::function<void(InputDescriptor& descriptor, int32_t mode)>;

// Allocates the rows of a built descriptor (RowCount x RowSize bytes) into RowBuffer and,
// with a copy, fills them (mode 1).
void AllocatePageRows(InputDescriptor& descriptor, const PageCopy& copy);
// Frees whatever block RowBuffer holds now (the mask may have replaced it) and clears it.
void FreePageRows(InputDescriptor& descriptor);
// ShowMaskDialog or ShowInputDialog with the flags; answers the dialog's result.
int32_t ShowPage(InputDescriptor& descriptor, bool mask, int32_t flags);

// The road of a one-page family on a built descriptor: snapshot (unless snapshot is false),
// rows, the dialog with flags 3, then copy back on OK or restore the snapshot on Annulla.
// Answers 1 after OK, 0 after Annulla; any other result stops with routine.
int32_t RunSimplePage(InputDescriptor& descriptor, bool mask, const PageCopy& copy,
                      const char* routine, bool snapshot = true);

// The pages of a wizard and what the family does around each one. index is the 0-based
// position in the list; the list may change after a page (size is asked each time).
struct WizardPages {
    std::function<int32_t()> size;
    std::function<bool(int32_t index)> applies; // skipped in both directions when false
    std::function<bool(int32_t index)> isMask;
    // Builds the descriptor, allocates and fills its rows.
    std::function<void(InputDescriptor& descriptor, int32_t index)> open;
    // Copies the rows back; the road frees them afterwards.
    std::function<void(InputDescriptor& descriptor, int32_t index)> close;
};

// The wizard road: every applicable page with the wizard flags, rows copied back after every
// dialog; Indietro and Avanti move over the applicable pages, OK shows the page again.
// Answers 1 after Fine, 0 after Annulla (the family restores its snapshots); any other
// result stops with routine.
int32_t RunWizard(const WizardPages& pages, const char* routine);

// The wizard flags of the page at index among the applicable pages of the list.
int32_t WizardFlags(bool first, bool last);

// The blank line and title lines of a check, listed before its findings when it has any.
using HeadedFindings = MessageListHeadings;

// An error finding with its values in the first placeholders.
void AddError(MessageList& list, int32_t textId, int32_t value1 = 0, int32_t value2 = 0);

} // namespace ruv
