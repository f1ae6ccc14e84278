// The title block and the sheet layout of the beam drawing as their pages edit them: the
// heading (packet 1001), the job's texts and scale (1002) and the six-page layout wizard
// (1003), with their checks.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

// The pages of the layout wizard after its first; the tables' own ids are in
// model/TableIds.h.
namespace titlepage {
constexpr int32_t Format = 10204;
constexpr int32_t Size = 10205;
constexpr int32_t FirstBox = 10206; // boxes 1..4 on 10206..10209
constexpr int32_t LastBox = 10209;
} // namespace titlepage

// The heading and the job's texts: confirmed 1 after OK (the row put as the packet), 0 after
// Annulla (the packet as it was, an absent one absent).
void InputICART(int32_t& confirmed);
void InputTCART(int32_t& confirmed);
void InputTCART_Mask(InputDescriptor& descriptor);
void InputTCART_Copy(InputDescriptor& descriptor, int32_t mode);
// The six-page layout wizard: confirmed 1 after Fine, 0 after Annulla (packet 1003 as it
// was, byte for byte).
void InputPCART(int32_t& confirmed);
// The builder (page 0 rebuilds the descriptor's PageId in place) and the copy of a layout
// page, which puts packet 1003.
void InputPCART_Mask(InputDescriptor& descriptor, int32_t page);
void InputPCART_Copy(InputDescriptor& descriptor, int32_t mode);

// The drawing scale outside 1..1000.
void ControlTCART(MessageList& list);
// Errors of the stored sheet layout for one page of the wizard, or for all of them with page
// 0. A job without a layout packet (a damaged document) gets the format error.
void ControlPCART(MessageList& list, int32_t page);

} // namespace ruv
