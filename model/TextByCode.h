// The text of any caption, menu item or status line by its code, with the current values of
// the job filled into its placeholders: what the front end shows for every text id the data
// side hands it.
#pragma once

#include "core/TextCodes.h"

#include <cstdint>

namespace ruv {

// Codes with values of their own; the negative of a code gives the same text.
namespace textcode {
constexpr int32_t EquationCount = 11015;
constexpr int32_t BandWidth = 11016;
constexpr int32_t LoadConditionTitle = 11018;
constexpr int32_t LoadConditionLine = 11019;
constexpr int32_t LoadApplication = 11023; // shown indented by eight blanks
constexpr int32_t SectionName = 10081;     // "SEZIONE: [§V]"
constexpr int32_t CheckTitle = 18111;      // "CONTROLLO DATI", the title of the input checks
constexpr int32_t ProfileHeading = 10030;  // "MAPPA DEGLI SPOSTAMENTI"
// Findings of the input checks that the pages and the analysis both report.
constexpr int32_t WrongCode = 14016;        // "Riga [§V]: codice [§V] errato"
constexpr int32_t InnerSupportFree = 14308; // "Tipo appoggio [§V]: i "nodi" interni ..."
// The findings of the design checks.
constexpr int32_t CheckResultsTitle = 14026; // "CONTROLLO RISULTATI DELLA VERIFICA"
constexpr int32_t MomentFailed = 14709;      // the resisting moment of a section failed
constexpr int32_t StressFailed = 14710;      // the stresses of a section failed
// + n: a text of n value markers and nothing else.
constexpr int32_t MarkerTexts = 18900;
constexpr int32_t TooManyRows = 20339; // "Numero di righe oltre il massimo consentito."
// The captions of the graphics; those of one load combination carry its number.
constexpr int32_t BeamGraph = 10012; // "DISEGNO TRAVE"
constexpr int32_t StructureGraph = 10050;
constexpr int32_t DeformationEnvelopeGraph = 10051;
constexpr int32_t ShearEnvelopeGraph = 10052;
constexpr int32_t MomentEnvelopeGraph = 10053;
constexpr int32_t DeformationGraph = 10054;
constexpr int32_t ShearGraph = 10055;
constexpr int32_t MomentGraph = 10056;
// The menu items of one load combination and of one load condition, with its number.
constexpr int32_t CombinationItem = 19102; // "Associazione di carico [§V]"
constexpr int32_t ConditionItem = 19300;   // "Condizione separata [§V]"
constexpr int32_t SpanStation = 11011;
constexpr int32_t CombinationGraph = 19103;   // 19103..19118: combination c - 19102
constexpr int32_t CoefficientColumn = 100100; // + k: "num. k"
constexpr int32_t CoefficientHelp = 100200;   // + k: the help line of condition k
constexpr int32_t BeamSheet = 150600;         // + n (4..99): "Disegno trave foglio n"
} // namespace textcode

// Fills text with at most capacity - 1 units and a zero; never fails (nothing for a capacity
// below 1).
void GetTextByCode(int32_t code, char16_t* text, int32_t capacity);

// The text of 11011 for a span and a station (1..81): the span's start abscissa and the
// station's offset from it, taken from the node table (a missing node counts as 0).
void SpanStationText(int32_t span, int32_t station, char16_t* text, int32_t capacity);

} // namespace ruv
