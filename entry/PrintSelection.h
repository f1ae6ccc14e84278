// The print-selection wizard "SELEZIONE PER LA STAMPA": four parameter pages over the words
// of PrintSelection, which the print list and the report writers read.
#pragma once

#include "model/InputDescriptor.h"
#include "model/TableIds.h"

#include <cstdint>

namespace ruv {

namespace printpage {
constexpr int32_t Caption = tableid::PrintSelection;
constexpr int32_t Reports = 15001;
constexpr int32_t Graphs = 15002;
constexpr int32_t Sections = 15003;
constexpr int32_t Printer = 15005;
} // namespace printpage

// The titles of the section graphics in the print list, also the captions of their items.
namespace printtitle {
constexpr int32_t Material = 15051;        // "Materiale"
constexpr int32_t Section = 15053;         // "Sezione geometrica (Data Base)"
constexpr int32_t SectionWithBars = 15055; // "Sezione+Armatura (Trave)"
} // namespace printtitle

// answer 1 after the last page's OK, 0 after Annulla (the selection as it was before).
void InputStampa(int32_t& answer);
// Builds the descriptor of a page and applies the state rules of the results to the words.
void InputStampa_Mask(InputDescriptor& descriptor, int32_t page);

// The family of the selection pages (nothing to copy on confirmation, nothing to check) and
// the wizard, report writers, title-block getters and export writer as the print list's
// services.
void InstallPrintSelection();

} // namespace ruv
