// Database elements: the compact stream form of a section or a material record, in which each
// of the two texts takes only the bytes it uses and only the values the user enters are kept.
// The document file stores the job's concrete and steel in this form.
#pragma once

#include "core/ByteStream.h"

#include <cstddef>
#include <cstdint>

namespace ruv {

namespace dbe {
constexpr int32_t KindSection = 300101;  // SectionRecord
constexpr int32_t KindConcrete = 300201; // MaterialRecord
constexpr int32_t KindSteel = 300202;    // MaterialRecord
} // namespace dbe

// Bytes of the block that holds an element or an expanded record of the kind (436 or 580);
// any other kind stops the program with "GestioneDBE_IniziaElem".
int32_t ElementBlockSize(int32_t kind);
// Bytes of the record that an element of the kind expands into (428 or 572).
int32_t ElementRecordSize(int32_t kind);

// block: a variable that already holds a block; it gets a fresh zero-filled one of the kind's
// size.
void GestioneDBE_IniziaElem(int32_t& block, int32_t kind);
// Packs the record (ElementRecordSize bytes) into a fresh element block held by element (which
// must already hold a block) and gives the packed length.
void GestioneDBE_ComprimiElem(const void* record, int32_t& element, int32_t& packedLength,
                              int32_t kind);
// Gives record (which must already hold a block) a fresh zero-filled block of the kind's size
// and fills it from the element, which is read no further than the kind's block size. A null
// element leaves the record zero; an element that does not hold together stops the program
// with "GestioneDBE_EspandiElem".
void GestioneDBE_EspandiElem(int32_t& record, const std::byte* element, int32_t kind);

// The same packing and expansion on stream buffers, for the document file. The record is
// ElementRecordSize bytes; ExpandElement clears it first and answers false (the reader failed)
// when the element runs past the reader's end or its value count is outside 0..20.
void PackElement(const std::byte* record, int32_t kind, ByteWriter& out);
bool ExpandElement(ByteReader& in, int32_t kind, std::byte* record);

} // namespace ruv
