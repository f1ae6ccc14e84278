// The record-size self-check run at every new document: the record types that reach the
// document file must have their fixed sizes. Most of it is settled at compile time; the run
// time check stays so that a build that somehow differs stops before it writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace ruv {

// The fixed sizes of the 17 checked record types, in check order.
inline constexpr std::array<int32_t, 17> ControlledRecordSizes = {
    96, 208, 152, 572, 428, 668, 1288, 376, 20, 16, 232, 136, 88, 32, 40, 40, 136};

// One checked type: its place in ControlledRecordSizes and its size in this build.
struct RecordSizeEntry {
    const char* name;
    int32_t position; // 0-based
    int32_t size;
};

// Ends the program with FatalStop "ControlSizeType" when a record type has the wrong size.
void ControlSizeType();

// The check itself over a table of entries; a position outside the list also stops.
void ControlRecordSizes(std::span<const RecordSizeEntry> entries);

} // namespace ruv
