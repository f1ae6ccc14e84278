// The beam geometry wizard: spans, supports, beam ends, one section page per distinct
// section and the extra geometry of beams with holes or of floor joists. The span table and
// the three model packets that follow the spans are kept aligned when spans are inserted,
// deleted or moved, and undo packets bring everything back on Annulla.
#pragma once

#include "core/Messages.h"
#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

// Rows of the spans page: the span's number before editing sits after the visible cells.
constexpr int32_t SpanRowBytes = 152;
constexpr int32_t SpanRowNumberOffset = 148;
constexpr int32_t SupportRowBytes = 164;

void InputGeoTra(int32_t& answer);
// page != 0 builds that page from zero; 0 rebuilds the page the descriptor names.
void InputGeoTra_Mask(InputDescriptor& descriptor, int32_t page);
// section: the 1-based section of the list, used by the section page only.
void InputGeoTra_Copy(InputDescriptor& descriptor, int32_t section, int32_t mode);
// The span-row rule (row 1-based), applied to a new row and to the page after it is built.
void InputGeoTra_Row(InputDescriptor& descriptor, int32_t row);
// mode 1 gathers the section list from the spans (count out); mode 2 writes it back.
void InputGeoTra_Sez(int32_t& count, int32_t mode);
// mode 1 remembers the row counts of the four packets; mode 2 deletes those that had no rows
// then and have rows now.
void InputGeoTra_Mark(int32_t mode);
// mode 1 copies the four packets into their undo packets; mode 2 puts the copies back.
void InputGeoTra_Backup(int32_t mode);
void ControlGeoTra(MessageList& list, int32_t page);

// The section list of the last run (at most 20), for the section pages and the tests.
int32_t GeometrySectionCount();

void InstallBeamGeometry();

} // namespace ruv
