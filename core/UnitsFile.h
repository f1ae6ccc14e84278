// The unit records in files: the units section that the document file and the units file
// (.UdM) carry, and the units file itself with its header checks.
#pragma once

#include <cstdint>

namespace ruv {

// The units section at the current position of a file: a count, then per record its code,
// its packed size and its packed bytes, in the fixed order of the records.
void WriteUnitsSection(int32_t handle);
// Reads a units section at the current position. Every count and size is checked against
// the rest of the file, and every factor against UnitFactorsFit; a damaged section is refused
// (false) and leaves the records as they were. Items of codes without a record are skipped.
bool ReadUnitsSection(int32_t handle);

// The units file (.UdM): a FileHeader of kind "UdM" and the units section. fileName is
// Windows-1252, ended by a zero byte; a handle of 0 does nothing.
// Runs the header checks for overwriting on the open file, then replaces the named file
// whole (or, when the disk refuses, tells the user and leaves it as it was).
void SaveUdMFile(int32_t handle, const char* fileName);
// The same for a name alone: the file it replaces is checked when there is one.
void SaveUnitsFile(const char* fileName);
// Reads the file after the header checks for reading: every record it holds replaces the
// current one and the document counts as changed. A damaged section is refused with
// "File incompatibile." and changes nothing.
void LoadUdMFile(int32_t handle, const char* fileName);
// The header checks alone: mode 1 before reading, 2 before overwriting.
void CheckUdMFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);

} // namespace ruv
