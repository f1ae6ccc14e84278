// The options of the reinforcement design (packet 6001 and the minimum rules of the
// settings) as the three-page design-options wizard edits them, and their checks.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

// Pages of the wizard.
namespace designpage {
constexpr int32_t Caption = 10171;
constexpr int32_t Bars = 10172;
constexpr int32_t Stirrups = 10173;
constexpr int32_t Minimums = 10174;
} // namespace designpage

// The wizard: answer 1 after Fine, 0 after Annulla (packet 6001 and the minimum rules as they
// were, byte for byte).
void InputPAM(int32_t& answer);
// The builder (page 0 rebuilds the page of the descriptor's PageId in place) and the copy,
// which writes straight into packet 6001 and, for the minimum rules, the settings block.
void InputPAM_Mask(InputDescriptor& descriptor, int32_t page);
void InputPAM_Copy(InputDescriptor& descriptor, int32_t mode);

// Errors of the stored options: page 0 checks the bar and the stirrup pages, another page
// itself; the minimum rules have no checks.
void ControlPAM(MessageList& list, int32_t page);

} // namespace ruv
