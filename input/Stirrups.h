// The stirrups of the beam (packet 5021): the check of the stirrup list, page by page or whole,
// and the rebuilding of the list from the rows of the stirrup-type page.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

// The stirrup wizard: pages 10131, 10132, 10133, 10134, 10142. confirmed 1 when the user
// finished, 0 when cancelled.
void InputSTA(int32_t& confirmed);
// The descriptor of a stirrup page, its rows counted from packet 5021.
void InputSTA_Mask(InputDescriptor& descriptor, int32_t page);
// Mode 1 the records into the rows of the descriptor's page, mode 2 the rows back.
void InputSTA_Copy(InputDescriptor& descriptor, int32_t mode);
// Installs the stirrup pages into the page protocol.
void InstallStirrupPages();

// Checks the stored stirrup list into list: page 0 every page, a page id that page alone.
// Any other page stops with "ControlSTA".
void ControlSTA(MessageList& list, int32_t page);

// As ReorderArmRows, for packet 5021 and the rows of the stirrup-type page.
void ReorderStaRows(std::byte* rows, int32_t rowCount, int32_t rowSize);

} // namespace ruv
