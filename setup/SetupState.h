// The state the setup program's steps share (options, folders, medium) and the few system
// services the sequence reaches through replaceable functions, so that tests run it on a
// staging root with a scripted user, without pauses and without a real progress window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ruv::setup {

constexpr int32_t PathBytes = 260;

// Texts are Windows-1252 bytes, zero-terminated inside their fields, "/" as separator.
struct SetupState {
    int32_t ownerWindow = 0;
    int32_t instance = 0;
    int32_t installMode = 0; // 0 not chosen, 1 new installation, 2 modify
    int32_t desktopIcon = 0;
    int32_t startMenuIcon = 0;
    int32_t expertMode = 0;
    int32_t sameBase = 0;
    char productTag[5] = {};
    char folderName[PathBytes] = {}; // "/" and the installation folder's name
    char SetupMediumFolder[PathBytes] = {};
    char programBase[PathBytes] = {};
    char dataBase[PathBytes] = {};
    // The name of the main program's file as found on the medium ("ruv" or "Ruv.Exe", any
    // letter case): the installed file the shortcuts start.
    char programFile[PathBytes] = {};
};

SetupState& Setup();
void ResetSetupState();

// A field as text, up to its first zero byte.
template <std::size_t N> std::string FieldText(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}
// Stores at most N - 1 bytes and zero-fills the rest.
template <std::size_t N> void SetField(char (&field)[N], const std::string& text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < N; ++i) {
        field[i] = i < length ? text[i] : '\0';
    }
}

// "/" followed by name: a folder name as SetupState.folderName holds it. Appended, not
// prefixed: GCC 12 at -O3 reports a false overlap for a literal prefix.
inline std::string SlashAnd(const std::string& name) {
    std::string text(1, '/');
    text += name;
    return text;
}

// The progress window's front end: mode 0 or 1 opens (0 without "Annulla"), 2 moves the bar,
// 3 closes. text: Windows-1252.
using ProgressFunction =
    std::function<void(const std::string& text, int32_t value, int32_t mode, int32_t& cancelled)>;

// An account of the system's user database.
struct UserAccount {
    std::string name;
    uint32_t uid = 0;
    uint32_t gid = 0;
    std::string home;
};

struct SetupSystem {
    // The staging root in front of the base folders ("" on a real installation; UTF-8 free
    // of bytes the code page cannot spell, checked by the program's start).
    std::string root;
    // The medium; empty: the folder of the running program.
    std::string mediumFolder;
    // Paces the progress window.
    std::function<void(int32_t milliseconds)> pause;
    // Whether the folder (Windows-1252, possibly not yet existing) lies on a fixed local disk.
    std::function<bool(const std::string& folder)> isFixedDisk;
    std::function<uint32_t()> effectiveUid;
    // The account of a user name; none when the name is unknown or has no absolute home.
    std::function<std::optional<UserAccount>(const std::string& name)> lookupUser;
    // The folders where the desktop's tools (update-mime-database, dpkg-query ...) are looked
    // for, in order; nothing is looked up in PATH.
    std::vector<std::string> toolFolders;
    // Whether an installed package owns a file matching the shell pattern.
    std::function<bool(const std::string& filePattern)> isInstalled;
    ProgressFunction showProgress;
};

// Defaults: real pauses, statfs and the removable flag of the block device, geteuid, no
// progress window, getpwnam_r, /usr/bin then /bin, dpkg-query or the files themselves.
SetupSystem& System();
void ResetSetupSystem();

// statfs and sysfs: false for network file systems and removable media. The folder's
// nearest existing ancestor is examined.
bool IsFixedLocalDisk(const std::string& folder);
std::optional<UserAccount> LookupUserAccount(const std::string& name);

} // namespace ruv::setup
