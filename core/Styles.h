// The work file that carries the companion CAD program's drawing data (its styles and
// settings) as opaque bytes, the styles files (.STI) that hold the same bytes after a header,
// and the start-up files of the installation folder read at every new document.
#pragma once

#include <cstdint>
#include <string>

namespace ruv {

// Names of the start-up files in the installation folder.
constexpr const char* AutoLoadStylesName = "AutoLoad-Ruv.STI";
constexpr const char* AutoLoadUnitsName = "AutoLoad-Ruv.UdM";
constexpr const char* AutoLoadTitleBlockName = "AutoLoad-Ruv.ICA";

// A temporary file in the private temporary folder, open for reading and writing.
struct WorkFile {
    int32_t handle = 0;
    std::string name; // Windows-1252
};
// False (and handle 0) when the file cannot be made.
bool MakeWorkFile(WorkFile& work);
// Closes and deletes the file; nothing happens for a work file that is not open.
void DiscardWorkFile(WorkFile& work);

// Empty drawing data: two i32 zeros at the work file's current position.
void InitWorkFile(int32_t workFile);

// Header test of an open styles file (mode 1 read, 2 overwrite); handle 0 is refused.
void CheckFileSTI(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);

// Replace the work file's content with the drawing data of a styles file when it opens and
// passes the checks: the default styles of the System folder (refused 1 when they were not
// loaded; the clean flag is cleared when they were), and a file of the installation folder
// (the clean flag is left to the caller).
void LoadDefaultStyles(int32_t workFile, int32_t& refused);
void AutoLoadStyles(const char* fileName, int32_t workFile);
// Reads a units file of the installation folder when it opens (through its own checks).
void AutoLoadUnits(const char* fileName);
// Reads a title-block heading file of the installation folder into packet 1001 when it opens
// and passes the checks.
void AutoLoadTitleBlock(const char* fileName);

// Commands "Salva stili" and "Carica stili": ask for a file and write the work file into it
// as a styles file, or copy a styles file's drawing data into the work file. notLoaded is 0
// only when drawing data were copied.
void SaveStyles(int32_t workFile);
void LoadStyles(int32_t workFile, int32_t& notLoaded);

} // namespace ruv
