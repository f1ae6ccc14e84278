// The model tables of the beam (nodes, restraints, elastic supports, members and their
// properties) as six fixed masks over their packets, the page of the automatic update of
// the member properties, and the list of the stations of every span.
#pragma once

#include <cstdint>

namespace ruv {

// Each answers 1 after OK (the rows put back as the packet), 0 after Annulla; another
// dialog result stops the program with the routine's name.
void InputCN(int32_t& answer);
void InputVN(int32_t& answer);
void InputIE0(int32_t& answer);
void InputGE0L(int32_t& answer);
void InputIE2(int32_t& answer);
void InputGE2L(int32_t& answer);
// The check box of AutoMemberProps; caption must be tableid::MemberProperties.
void InputFlagDati(int32_t caption, int32_t& answer);
// Spans x 81 stations to choose from; a chosen entry sets span and station and opens the
// section with its bars there, whose answer this one gives (0 when nothing was chosen).
void InputSezArmSelect(int32_t& span, int32_t& station, int32_t& answer);

} // namespace ruv
