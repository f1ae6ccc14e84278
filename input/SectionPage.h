// The section geometry page: one SectionRecord (name, description, shape, dimensions) edited
// through the current section record, in three modes, and its check.
#pragma once

#include "core/Messages.h"
#include "core/records/SectionRecord.h"
#include "model/InputDescriptor.h"

#include <cstdint>

namespace ruv {

constexpr int32_t SectionPage = 10401; // "GEOMETRIA SEZIONE"

// Modes of the page, fixed by the caller before it is built.
namespace sectionmode {
constexpr int32_t Plain = 0;
constexpr int32_t Geometry = 1; // the name cannot be changed
constexpr int32_t ReadOnly = 3; // nothing can be changed
} // namespace sectionmode

// The page's state in the open document: the record being edited, the title line and mode.
SectionRecord& CurrentSection();
int32_t& SectionPageTitle();
int32_t& SectionPageMode();

// start 1 zeroes the descriptor first, 0 rebuilds in place.
void InputSezRuv_Mask(InputDescriptor& descriptor, int32_t start);
// mode 1 current record to row, mode 2 row to current record; other modes do nothing.
void InputSezRuv_Copy(InputDescriptor& descriptor, int32_t mode);
void InputSezRuv(int32_t& answer);
// number 0: the page's own confirmation; above 0 the span, named in a heading.
void ControlSezRuv(MessageList& list, const SectionRecord& section, int32_t number);

void InstallSectionPage();

} // namespace ruv
