// The document name page: the job's title of 128 UTF-16 units, edited on one parameter page.
#pragma once

#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

void InputNZet_Mask(InputDescriptor& descriptor);
// mode 1 name to row, mode 2 row to name: a straight copy of the 256 bytes.
void InputNZet_Copy(InputDescriptor& descriptor, int32_t mode);
// confirmed 1 after OK, 0 after Annulla; another result stops with "InputNZet".
void InputNZet(int32_t& confirmed);

} // namespace ruv
