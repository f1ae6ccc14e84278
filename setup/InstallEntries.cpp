// zelvano_entries PREFIX STAGED DATADIR STAGED_DATADIR CAD [TEMPLATE]: the files that the setup
// writes rather than copies, for an installation made by the build system's install step: the path
// file System/Ruv.Cad naming PREFIX/Vettra/CAD, and the applications-menu entry that the
// setup's own shortcut code writes, for the program at PREFIX/Ruv/System/ruv. Both name the
// final folders (PREFIX, DATADIR); the entry is made from TEMPLATE (the entry template the
// medium carries) when it exists. They are written below the staged ones (STAGED,
// STAGED_DATADIR), which differ when the installation is staged (DESTDIR). Prints the final
// path of each file written, one a line, for the install manifest. Status 0 when written, 1 when
// not, 2 for wrong arguments.
#include "platform/posix/Cp1252.h"
#include "setup/SetupState.h"
#include "setup/Shortcuts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeAll(const fs::path& path, const std::string& bytes, fs::perms mode) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // A file left by an earlier installation is replaced, never written through.
    fs::remove(path, error);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            return false;
        }
    }
    fs::permissions(path, mode, fs::perm_options::replace, error);
    return !error;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool spellable(const std::string& path) {
    return !path.empty() && path[0] == '/' &&
           ruv::posix::Cp1252ToUtf8(ruv::posix::Utf8ToCp1252(path)) == path;
}

// The setup's applications-menu entry, written into a private data folder of ours and then
// copied to the same place below the staged data folder, naming the final one.
bool menuEntries(const std::string& prefix, const std::string& dataDir,
                 const std::string& stagedDataDir, const std::string& entryTemplate) {
    std::string scratch = (fs::temp_directory_path() / "zelvano-entries-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) {
        return false;
    }
    const std::string data = scratch + "/share";
    // A medium of ours that holds only the entry template, where the setup looks for it.
    const std::string medium = scratch + "/medium";
    std::error_code error;
    if (!entryTemplate.empty() && fs::is_regular_file(entryTemplate)) {
        fs::create_directories(medium + "/Desktop", error);
        fs::copy_file(entryTemplate,
                      medium + "/Desktop/" + fs::path(entryTemplate).filename().string(), error);
    }
    // The entry goes where these say, whoever runs the installation (sudo included).
    ::unsetenv("SUDO_USER");
    ::unsetenv("SUDO_UID");
    ::unsetenv("SUDO_GID");
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);

    using namespace ruv::setup;
    ResetSetupState();
    ResetSetupSystem();
    SetField(Setup().productTag, "Ruv");
    SetField(Setup().programBase, ruv::posix::Utf8ToCp1252(prefix));
    SetField(Setup().folderName, "/Ruv");
    SetField(Setup().programFile, "ruv");
    SetField(Setup().SetupMediumFolder, ruv::posix::Utf8ToCp1252(medium));
    CreateStartMenuShortcut();

    bool written = false;
    const fs::path applications = data + "/applications";
    for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        std::string entry = readAll(it->path());
        replaceAll(entry, data, dataDir);
        const fs::path relative = fs::path("applications") / fs::relative(it->path(), applications);
        written = writeAll(fs::path(stagedDataDir) / relative, entry,
                           fs::status(it->path()).permissions());
        if (!written) {
            break;
        }
        std::printf("%s\n", (fs::path(dataDir) / relative).c_str());
    }
    fs::remove_all(scratch, error);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(
            stderr, "usage: zelvano_entries PREFIX STAGED DATADIR STAGED_DATADIR CAD [TEMPLATE]\n");
        return 2;
    }
    const std::string entryTemplate = argc == 7 ? argv[6] : "";
    const std::string prefix = argv[1], staged = argv[2], dataDir = argv[3],
                      stagedDataDir = argv[4], cad = argv[5];
    // The path file and the entry hold 8-bit paths of at most 259 bytes.
    if (!spellable(prefix) || !spellable(dataDir) || prefix.size() > 120) {
        std::fprintf(stderr, "zelvano_entries: the prefix must be an absolute folder of at most "
                             "120 bytes that Windows-1252 spells\n");
        return 2;
    }
    std::string cadPath = ruv::posix::Utf8ToCp1252(prefix + "/Vettra/" + cad);
    cadPath += '\0';
    const fs::perms dataMode = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
    if (!writeAll(staged + "/Ruv/System/Ruv.Cad", cadPath, dataMode)) {
        std::fprintf(stderr, "zelvano_entries: cannot write %s/Ruv/System/Ruv.Cad\n",
                     staged.c_str());
        return 1;
    }
    std::printf("%s/Ruv/System/Ruv.Cad\n", prefix.c_str());
    if (!menuEntries(prefix, dataDir, stagedDataDir, entryTemplate)) {
        std::fprintf(stderr, "zelvano_entries: cannot write the menu entry below %s\n",
                     stagedDataDir.c_str());
        return 1;
    }
    return 0;
}
