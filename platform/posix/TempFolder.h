// One private temporary folder per run (mode 0700) for the program's work, report and page
// files, so that no other user can read them or plant names in it; it goes, with everything in
// it, when the program ends. Single GUI thread use, but safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace ruv::posix {

// Under sudo or su the session gives no XDG_RUNTIME_DIR, and Qt says so in English at every
// start before it takes a folder of its own. That same folder (TMPDIR or /tmp, "runtime-" and
// the user's name, mode 0700) is named first, before Qt starts, so that the program and the
// programs it starts stay quiet; a folder there that is not a private one of ours is left to
// Qt, which says why.
void ProvideRuntimeFolder();

// Makes the folder now (at start-up) unless it exists already; false when it cannot be made.
bool MakeTempFolder();
// The folder's path (UTF-8, no trailing '/'), made on first use, and made anew when it has
// gone (or is no longer a private folder of ours); empty when it cannot be made.
std::string TempFolderPath();
// Creates a new empty file in the folder, named prefix + six upper-case hexadecimal digits +
// suffix, with O_EXCL and O_NOFOLLOW and mode 0600, stepping on past names in use. Returns its
// full path (UTF-8) with the file closed, or an empty text on failure.
std::string CreateTempFile(std::string_view prefix, std::string_view suffix);
// Removes the folder and its content; also run at exit. A later use makes a new folder.
void RemoveTempFolder();
// Removes the folder for good: no later use, from any thread, makes another (a stop signal is
// ending the process).
void EndTempFolder();

// Removes the folders that runs of ours which have ended without removing theirs (killed, or
// the X server gone) left in parent: only folders of this user, of our naming and mode, whose
// owner mark names a process that no longer runs. Answers how many went.
int RemoveDeadRunsTempFolders(const std::string& parent);

// True for a path inside a temporary folder of ours (this run's or one made before it was
// removed): a failure there is the temporary folder's, not the document's disk.
bool IsInTempFolder(const std::string& path);

// The parent chosen for the folder given the value of TMPDIR (nullptr when unset): TMPDIR
// when it is an absolute path that Windows-1252 can spell and short enough for the file names
// below it to fit the data layer's 260-byte name fields, otherwise /tmp.
std::string TempFolderParent(const char* tmpdir);

} // namespace ruv::posix
