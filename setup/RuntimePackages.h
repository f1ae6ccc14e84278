// The packages the installed program needs at run time (the Qt 6 widgets library, the xcb
// platform plugin, the Qt translations, the Liberation fonts): each known by a file it
// installs, asked of dpkg-query where the system has it, else looked for on disk.
#pragma once

#include <string>
#include <vector>

namespace ruv::setup {

struct RuntimePackage {
    const char* name;        // as the user is told it
    const char* filePattern; // a shell pattern of a file the package installs
};
const std::vector<RuntimePackage>& RuntimePackages();

// dpkg-query -S on the pattern when dpkg-query is there, else whether a regular file matches.
bool PackageOwnsFile(const std::string& filePattern);
// The names of the packages whose file is not installed (SetupSystem::isInstalled).
std::vector<std::string> MissingRuntimePackages();
// When some are missing, names them (10122) and asks whether to go on: false when the user
// answers No. The installation itself needs none of them.
bool CheckRuntimePackages();

} // namespace ruv::setup
