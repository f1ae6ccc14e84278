// The longitudinal bars of the beam (packet 5011): the check of the bar list, page by page or
// whole, and the rebuilding of the list from the rows of the bar-type page.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

// The bar commands: mode 1 the wizard of pages 10104, 10105, 10106, 10107, 10108, 10112,
// mode 2 page 10110 alone. confirmed 1 when the user finished, 0 when cancelled.
void InputARM(int32_t mode, int32_t& confirmed);
// The descriptor of a bar page, its rows counted from packet 5011.
void InputARM_Mask(InputDescriptor& descriptor, int32_t page);
// Mode 1 the records into the rows of the descriptor's page, mode 2 the rows back.
void InputARM_Copy(InputDescriptor& descriptor, int32_t mode);
// Installs the bar pages into the page protocol.
void InstallBarPages();

// Checks the stored bar list into list: page 0 every page, a page id that page alone. Any
// other page stops with "ControlARM".
void ControlARM(MessageList& list, int32_t page);

// Rebuilds packet 5011 from the rows of the bar-type page: row i becomes record i, a copy of
// the old record whose number the row's last four bytes hold (zeros for 0 or a number
// outside the old list), and i is written into those bytes.
void ReorderArmRows(std::byte* rows, int32_t rowCount, int32_t rowSize);

} // namespace ruv
