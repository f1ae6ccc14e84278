// Title-block heading files (.ICA): the header test of an open file and the reader of its
// record into packet 1001, used by the start-up file "AutoLoad-Ruv.ICA" and the import command.
#pragma once

#include <cstdint>

namespace ruv {

// Handle 0 is refused silently; otherwise the header is tested in the given mode (1 read,
// 2 overwrite) with the user's message on a refusal.
void CheckFileICA(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);
// Reads at most the 336 bytes of the record after the header (missing bytes are zero), ends
// each of its seven texts at its 24th unit and puts it as packet 1001.
void ReadFileICA(int32_t handle);

} // namespace ruv
