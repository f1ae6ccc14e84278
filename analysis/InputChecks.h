// Checks of the analysis model and its loads before an analysis: nodes, restraints, elastic
// supports, members, load conditions, association and partial coefficients and the six load
// tables of every load condition. Findings go into a message list, each starting with the
// 1-based row of its table; a group's headings are taken off again when nothing followed them.
#pragma once

#include "core/Messages.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

// The code rule on the first word of each of rowCount rows of rowSize bytes: codes must lie
// in 1..MaxModelCode and be unique (a code present n times is reported at each of its rows
// but the last). The rows must lie inside the memory at rows.
void ControlCodes(MessageList& list, const std::byte* rows, int32_t rowCount, int32_t rowSize);

// Reference checks: when code has no row in the table, the finding with row and code. Each
// returns the row found, 0 when none.
int32_t ControlRefNode(MessageList& list, int32_t row, int32_t code); // 2101
int32_t ControlRef2103(MessageList& list, int32_t row, int32_t code);
int32_t ControlRef2201(MessageList& list, int32_t row, int32_t code);
int32_t ControlRef2202(MessageList& list, int32_t row, int32_t code);
int32_t ControlRef2221(MessageList& list, int32_t row, int32_t code);
int32_t ControlRef2222(MessageList& list, int32_t row, int32_t code);

// The model tables.
void ControlCN(MessageList& list);
void ControlVN(MessageList& list);
// A non-zero KY or KZ (which no mask writes) stops the program.
void ControlE0(MessageList& list);
void ControlE2(MessageList& list);

// The load conditions and their coefficients.
void ControlDCCS(MessageList& list);
void ControlCACP(MessageList& list);
void ControlCACV(MessageList& list);
void ControlCPAU(MessageList& list);

// The load tables, each for every load condition under its own three headings.
void ControlRA(MessageList& list);
void ControlQN(MessageList& list);
// Also clamps into the member the typed positions that lie outside it by no more than the
// position tolerance, so that what passes here is inside the member for the load routines.
void ControlQ2(MessageList& list);
void ControlQAN(MessageList& list);
void ControlQA0(MessageList& list);
void ControlQA2(MessageList& list);

// A member length is computed from node coordinates, so a load typed at the end of its span
// may miss the computed end by a rounding step. Positions that far outside 0..length count
// as the end itself.
constexpr double LoadPositionTolerance = 1e-9; // relative to the member length

// true when z lies in 0..length within the tolerance (a NaN never does); position is then z
// kept inside 0..length.
bool LoadPositionInMember(double z, double length, double& position);

} // namespace ruv
