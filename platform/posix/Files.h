// POSIX file operations under the data layer's file routines: descriptors opened close-on-exec
// and locked (exclusively to write, so that a file held open for writing cannot be opened a
// second time; shared to read, so that readers never shut each other out), never one of the
// standard descriptors, and reads and writes that loop until every byte has moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruv::posix {

// Opens a regular file named by Windows-1252 bytes (reaching the system as UTF-8).
// disposition: 1 create new, 2 create always, 3 open existing, 4 open always, 5 truncate
// existing; access: 1 read, 2 write, 3 both, any other value read-only (no data access meant).
// A read-only open takes a shared lock, any other an exclusive one. Truncation needs write
// access and happens only once the lock is held. Returns a descriptor of 3 or more, or 0 when
// the file cannot be opened (errno EINVAL: it is not a regular file, EISDIR: a folder,
// EWOULDBLOCK: another program holds it).
int32_t OpenFile(std::string_view name, int32_t disposition, int32_t access);
// The same for a path already in the system's form (UTF-8).
int32_t OpenPath(const std::string& path, int32_t disposition, int32_t access);
// Opens an existing regular file (UTF-8 path) for reading alongside other readers: a shared
// lock, so that only a writer's exclusive open keeps it out. 0 when it cannot be opened.
int32_t OpenPathForSharedRead(const std::string& path);

// Reads up to count bytes; fewer only at the end of the file. -1 on failure.
int64_t ReadFully(int32_t fd, void* buffer, std::size_t count);
// The same from a 0-based offset, leaving the descriptor's own offset where it is.
int64_t ReadFullyAt(int32_t fd, void* buffer, std::size_t count, int64_t offset);
// True only when every byte was written.
bool WriteFully(int32_t fd, const void* buffer, std::size_t count);
// Move to a 0-based offset from the start, or by delta from the current offset (SeekBy(fd, 0)
// reads the offset). Both give the new offset, -1 on failure.
int64_t SeekTo(int32_t fd, int64_t offset);
int64_t SeekBy(int32_t fd, int64_t delta);
// Sets the file's length; the offset stays where it is.
bool TruncateAt(int32_t fd, int64_t length);
// Length in bytes, -1 on failure.
int64_t FileLength(int32_t fd);
// Closes the descriptor (releasing its lock). False for a descriptor that is not open.
bool CloseDescriptor(int32_t fd);
// Deletes the file named by Windows-1252 bytes.
bool RemoveFile(std::string_view name);

} // namespace ruv::posix
