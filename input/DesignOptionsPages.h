// The options of the reinforcement design (packet 6001 and the minimum rules of the
// settings) as the design-options wizard edits them, and their checks.
#pragma once

#include "core/Messages.h"

#include <cstdint>

namespace ruv {

// Pages of the wizard.
namespace designpage {
constexpr int32_t Caption = 10171;
constexpr int32_t Bars = 10172;
constexpr int32_t Stirrups = 10173;
constexpr int32_t Minimums = 10174;
} // namespace designpage

// Errors of the stored options: page 0 checks the bar and the stirrup pages, another page
// itself; the minimum rules have no checks.
void ControlPAM(MessageList& list, int32_t page);

} // namespace ruv
