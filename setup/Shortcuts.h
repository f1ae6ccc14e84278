// The shortcuts of the installed program: freedesktop desktop entries in the user's desktop
// folder and in a group folder of the applications menu, made from the medium's entry
// template (icon, document type, window class) and each written to a temporary file and
// renamed, with the program's path quoted and escaped in Exec=. Under sudo they go to the
// invoking user's home, written with that user's ids.
#pragma once

#include "setup/DesktopIntegration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::setup {

// Texts are Windows-1252; the entry is written in UTF-8. Answers 0, or an errno value.
int32_t CreateShortcut(const std::string& target, const std::string& description,
                       const std::string& linkPath);
int32_t CreateLinkOnDesktop(const std::string& linkName, const std::string& description,
                            const std::string& target);
int32_t CreateStartMenuLink(const std::string& group, const std::string& linkName,
                            const std::string& description, const std::string& target);
// The program's two entries; each answers empty when written (or when the user has no such
// folder), else what was refused, as RefusedEntry names it.
std::string CreateDesktopShortcut();
std::string CreateStartMenuShortcut();
// An entry (UTF-8 path) that could not be written, for the user: the first symbolic link on
// its way below the user's home, where there is one, else the entry; with the cause in words.
std::string RefusedEntry(const EntriesUser& user, const std::string& entry, int32_t error);

// The menu's database of document types (update-desktop-database on the user's applications
// folder); a failing tool is added to failed.
void UpdateMenuDatabase(std::vector<std::string>& failed);

// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop) when it
// exists, else empty; the applications folder (the user's data folder, then "applications").
// UTF-8.
std::string DesktopFolder(const EntriesUser& user);
std::string ApplicationsFolder(const EntriesUser& user);

// Whether the program's path needs quoting in Exec=: some launchers (xdg-open without a
// desktop) cannot start a quoted program, so the options page refuses such a path.
bool QuotedInExec(const std::string& path);

// The Exec= value that starts the program at path (UTF-8), quoted only when the path holds a
// character that the desktop-entry rules reserve; the template adds the document.
std::string ExecValue(const std::string& path);
// A text as the value of a string key (backslash, line breaks and tabs escaped).
std::string EscapeValue(const std::string& text);

} // namespace ruv::setup
