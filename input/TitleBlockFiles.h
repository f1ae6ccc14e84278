// Title-block heading files (.ICA) and sheet layout files (.PCA): the header tests of an open
// file, the reader of a heading into packet 1001 (also used by the start-up file
// "AutoLoad-Ruv.ICA"), and the import and export commands of both kinds.
#pragma once

#include <cstdint>

namespace ruv {

// Handle 0 is refused silently; otherwise the header is tested in the given mode (1 read,
// 2 overwrite) with the user's message on a refusal.
void CheckFileICA(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);
void CheckFilePCA(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);
// Reads at most the 336 bytes of the record after the header (missing bytes are zero), ends
// each of its seven texts at its 24th unit and puts it as packet 1001.
void ReadFileICA(int32_t handle);

// The import commands: a file chosen with the open dialog, tested and read. cancelled is 1
// when nothing was read (no file chosen, the file refused, or a layout file that is not
// exactly a header and a record long), so the job is unchanged; else 0.
void ImportaICA(int32_t& cancelled);
void ImportaPCA(int32_t& cancelled);
// The export commands: a file chosen with the save dialog receives the header and the
// record. A missing or short packet writes and creates nothing; a refused existing file is
// left as it was.
void EsportaICA();
void EsportaPCA();

} // namespace ruv
