// The document file (.ruv): settings block, document name, print font, units section, the
// persisted packets (those with wide texts in their stream form) and the companion CAD
// program's drawing data. A file is read into a copy of the job first and taken over only
// when all of it holds together, so a damaged file never half-loads.
#pragma once

#include <cstdint>

namespace ruv {

// The error word of LoadZet.
namespace loadresult {
constexpr int32_t Loaded = 0;
constexpr int32_t Refused = 1;  // damaged or not a document: "File incompatibile." was shown
constexpr int32_t Exchange = 2; // an exchange file, recognised and not loaded; nothing shown
} // namespace loadresult

// Record-size self-check, a fresh store, and the defaults of a new document.
void NewDocument(int32_t workFile);
// Frees every packet and the store's entry array.
void DeleteDocumentData();

// Writes the whole document; FileState must be 1 or 2 (CheckDocumentFile accepted the
// target), else the program stops with "SaveZet". error is 0: a failed write stops the
// program, so a save is never taken as done unless every byte was written. The store ends up
// holding the records as a load of the file would give them, and the document is clean.
void SaveZet(int32_t document, int32_t workFile, int32_t& error);
// A save into a replacement file just made of the named file (the code page of the names):
// the header check, SaveZet and the commit, which replaces the file whole. False when the
// check refused the file or SaveZet gave an error.
bool SaveIntoReplacement(int32_t replacement, const char* name, int32_t workFile);
// Reads a document accepted by CheckDocumentFile (FileState 2) into the job and its drawing
// data into the work file, then rebuilds the model. FileState 3 gives loadresult::Exchange;
// any other state stops the program with "LoadZet". A file that does not hold together is
// refused with "File incompatibile." and leaves the job, the units, the print font and the
// work file exactly as they were (loadresult::Refused).
void LoadZet(int32_t document, int32_t workFile, int32_t& error);

// Copies the work file from its current position to the document's current position.
void AppendWorkFile(int32_t document, int32_t workFile);
// Copies the rest of the document from its current position into the work file from its
// position 1, and ends the work file there.
void ExtractWorkFile(int32_t document, int32_t workFile);

} // namespace ruv
