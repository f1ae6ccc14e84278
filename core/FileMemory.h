// File and memory primitives of the data layer: descriptors held in 32-bit handles (0 = no
// file), 1-based byte positions, exact reads, and zero-filled memory blocks named by 32-bit
// block ids. A write, truncation or flush that the system refuses on an open file (full disk,
// quota, I/O error) throws posix::WriteError, for the command to report; other failures the
// data layer does not expect end the program through FatalStop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ruv {

// Creation dispositions and access codes of CreateFileHandle.
namespace file {
constexpr int32_t CreateNew = 1;
constexpr int32_t CreateAlways = 2;
constexpr int32_t OpenExisting = 3;
constexpr int32_t OpenAlways = 4;
constexpr int32_t TruncateExisting = 5;
constexpr int32_t AccessRead = 1;
constexpr int32_t AccessWrite = 2;
constexpr int32_t AccessReadWrite = 3;
} // namespace file

// name: Windows-1252 bytes ended by a zero byte (or by the end of the string).
void CreateFileHandle(int32_t& handle, const char* name, int32_t disposition, int32_t access);
void CloseFile(int32_t handle, const char* name, int32_t mode);
void ReadFile(int32_t handle, int32_t position, void* buffer, int32_t count);
void WriteFile(int32_t handle, int32_t position, const void* buffer, int32_t count);
void TruncateFile(int32_t handle, int32_t position);
void GetFileSize(int32_t handle, int32_t& size);
void LoadFilePointer(int32_t handle, int32_t& position);
void SetFilePointer(int32_t handle, int32_t position);
void MoveFilePointer(int32_t handle, int32_t count);
void CopyFileData(int32_t target, int32_t source, int32_t count);

// Files written whole or not at all. A new file beside name (the end of the chain when name
// is a symbolic link) takes name's mode; 0 when it cannot be made (errno tells why).
int32_t CreateReplacementFile(const char* name);
// Flushes it and renames it over name, after putting the previous file under backupName when
// that is given; closes the handle. A posix::WriteError when any step failed: name is then
// as it was and the new file gone.
void CommitReplacementFile(int32_t handle, const char* backupName);
// Closes and removes the new file; name is untouched.
void DiscardReplacementFile(int32_t handle);
// The file that a save to name will replace, opened for reading (its header check): true with
// handle 0 when there is no such file yet; false when it exists but cannot be opened (held by
// another program, no rights, not a regular file).
bool OpenReplacedFile(const char* name, int32_t& handle);
// The whole of name written by write (which fills the handle from position 1): true when it
// is on the disk under name; false after telling the user why not, name being as it was.
bool WriteWholeFile(const char* name, const std::function<void(int32_t)>& write);
// The same without the message: false with error set to the system's error number, for a
// caller that tells the user in its own words.
bool WriteWholeFile(const char* name, const std::function<void(int32_t)>& write, int& error);

// Blocks: at least 64 bytes, zero-filled; the variable holds the block id, 0 when none.
void Allocate(int32_t& block, int32_t size);
void Deallocate(int32_t& block);
void Reallocate(int32_t& block, int32_t size);
std::byte* BlockAddress(int32_t block); // nullptr for 0
int32_t BlockSize(int32_t block);       // bytes usable in the block
int32_t AllocationBytes(int32_t size);  // the bytes of a block that Allocate gives for size

// File dialogs: the chosen path (Windows-1252) is left in the buffer of buffer length bytes,
// which stays all zero when the user cancels. owner and instance as the callers hold them.
void OpenFileDialog(int32_t owner, int32_t instance, int32_t filterNameId, int32_t filterPatternId,
                    int32_t titleId, char* fileName, int32_t bufferLength);
void SaveFileDialog(int32_t owner, int32_t instance, int32_t filterNameId, int32_t filterPatternId,
                    int32_t titleId, char* fileName, int32_t bufferLength, int32_t flags);

} // namespace ruv
