// Finding the program's own file and the fixed names of the installation tree: the running
// executable comes from /proc/self/exe (never the search path), and a fixed name inside a
// folder is matched ignoring ASCII letter case, as the tree may have been copied by hand.
#pragma once

#include <string>

namespace ruv::posix {

// The full path (UTF-8) of the running executable; empty when it cannot be read.
std::string ProgramFilePath();

// The path (UTF-8) of the file an open descriptor refers to; empty when unknown.
std::string DescriptorPath(int fd);

// ASCII-only case folding: bytes outside a-z / A-Z compare as they are.
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b);

// path: UTF-8. When path exists it is returned as it is; otherwise each component that does
// not exist as written is replaced by the entry of its folder that matches it ignoring ASCII
// case (the first in name order when several do). When some component matches nothing, path
// is returned unchanged.
std::string ResolveIgnoringCase(const std::string& path);

// Whether path (UTF-8) names an existing folder.
bool IsFolder(const std::string& path);

} // namespace ruv::posix
