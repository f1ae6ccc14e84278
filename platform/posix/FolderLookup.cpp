// /proc/self/exe and a case-blind lookup of one name inside a folder.
#include "platform/posix/FolderLookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace ruv::posix {

namespace {

char foldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string linkTarget(const std::string& link) {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

std::string ProgramFilePath() {
    return linkTarget("/proc/self/exe");
}

std::string DescriptorPath(int fd) {
    return fd > 0 ? linkTarget("/proc/self/fd/" + std::to_string(fd)) : std::string();
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

// The entry of folder whose name equals name ignoring ASCII case; empty when none.
static std::string matchInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) {
        return {};
    }
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (EqualIgnoringAsciiCase(candidate, name)) {
            matches.push_back(candidate);
        }
    }
    ::closedir(dir);
    if (matches.empty()) {
        return {};
    }
    // Directory order is arbitrary; name order makes the choice the same on every run.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::string ResolveIgnoringCase(const std::string& path) {
    if (path.empty() || exists(path)) {
        return path;
    }
    // Component by component: a folder of the tree may differ in case as well as the file.
    const bool absolute = path[0] == '/';
    std::string resolved = absolute ? "" : ".";
    std::size_t at = absolute ? 1 : 0;
    while (at <= path.size()) {
        std::size_t next = path.find('/', at);
        if (next == std::string::npos) {
            next = path.size();
        }
        const std::string component = path.substr(at, next - at);
        at = next + 1;
        if (component.empty()) {
            continue;
        }
        std::string candidate = resolved + "/" + component;
        if (!exists(candidate)) {
            const std::string match = matchInFolder(resolved.empty() ? "/" : resolved, component);
            if (match.empty()) {
                return path;
            }
            candidate = resolved + "/" + match;
        }
        resolved = candidate;
    }
    return absolute ? resolved : resolved.substr(2);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace ruv::posix
