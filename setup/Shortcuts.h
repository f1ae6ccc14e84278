// The shortcuts of the installed program: freedesktop desktop entries in the user's desktop
// folder and in a group folder of the applications menu, each written to a temporary file
// and renamed, with the program's path quoted and escaped in Exec=.
#pragma once

#include <cstdint>
#include <string>

namespace ruv::setup {

// Texts are Windows-1252; the entry is written in UTF-8. Answers 0, or an errno value.
int32_t CreateShortcut(const std::string& target, const std::string& description,
                       const std::string& linkPath);
int32_t CreateLinkOnDesktop(const std::string& linkName, const std::string& description,
                            const std::string& target);
int32_t CreateStartMenuLink(const std::string& group, const std::string& linkName,
                            const std::string& description, const std::string& target);
void CreateDesktopShortcut();
void CreateStartMenuShortcut();

// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop) when it
// exists, else empty; the applications folder ($XDG_DATA_HOME or ~/.local/share, then
// "applications"). UTF-8.
std::string DesktopFolder();
std::string ApplicationsFolder();

// The Exec= value that starts the program at path (UTF-8) with no arguments.
std::string ExecValue(const std::string& path);
// A text as the value of a string key (backslash, line breaks and tabs escaped).
std::string EscapeValue(const std::string& text);

} // namespace ruv::setup
