// The installation sequence of the setup program.
#include "setup/Installation.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/InstallFolders.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/FolderLookup.h"
#include "setup/SetupOptions.h"
#include "setup/SetupServices.h"
#include "setup/SetupState.h"
#include "setup/Shortcuts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::setup {

namespace {

constexpr mode_t FolderMode = 0755;
constexpr mode_t DataFileMode = 0644;
constexpr int32_t ShortPause = 111;
constexpr int32_t LongPause = 555;

std::string systemPath(const std::string& path) {
    return posix::Cp1252ToUtf8(path);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(systemPath(path).c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(systemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A fixed name inside a folder as it lies on disk (ignoring ASCII case).
std::string onDisk(const std::string& path) {
    return ExistingName(path);
}

// The names in a folder, sorted so that every run takes them in the same order.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(systemPath(folder).c_str());
    if (!dir) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = posix::Utf8ToCp1252(entry->d_name);
        // A name the code page cannot spell would name another file.
        if (posix::Cp1252ToUtf8(name) == entry->d_name) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string tag() {
    return FieldText(Setup().productTag);
}

std::string installFolder() {
    return FieldText(Setup().programBase) + FieldText(Setup().folderName);
}

std::string mediumFolder() {
    const std::string given = System().mediumFolder;
    std::string folder = given;
    if (folder.empty()) {
        folder = posix::ProgramFilePath();
        const std::size_t slash = folder.find_last_of('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    const std::string ansi = posix::Utf8ToCp1252(folder);
    // A medium whose path the code page cannot spell is not found.
    return posix::Cp1252ToUtf8(ansi) == folder && ansi.size() < PathBytes ? ansi : std::string();
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool copyOneFile(const std::string& from, const std::string& folder, const std::string& name) {
    const int in = ::open(systemPath(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    std::string temporary = systemPath(folder) + "/.zelvano-XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = ::fchmod(out, info.st_mode & 0777) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    ::close(in);
    ok = ::close(out) == 0 && ok;
    // A rename replaces a program that is running, where writing into it would fail.
    ok = ok &&
         ::rename(temporary.c_str(), (systemPath(folder) + "/" + systemPath(name)).c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(systemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool IsCadExecutableName(const std::string& name) {
    std::string upper = name;
    UpperString(upper.data(), static_cast<int32_t>(upper.size()));
    return (upper.size() == 6 || (upper.size() == 10 && upper.compare(6, 4, ".EXE") == 0)) &&
           upper.compare(0, 4, "VTRL") == 0;
}

std::string InstalledProgramFile() {
    return installFolder() + "/System/" + FieldText(Setup().programFile);
}

bool FindProgramOnMedium() {
    const std::string medium = FieldText(Setup().SetupMediumFolder);
    if (medium.empty()) {
        return false;
    }
    const std::string folder = onDisk(medium + "/" + tag() + "/System");
    for (const std::string& name : folderEntries(folder)) {
        if ((posix::EqualIgnoringAsciiCase(name, tag()) ||
             posix::EqualIgnoringAsciiCase(name, tag() + ".Exe")) &&
            isRegularFile(folder + "/" + name)) {
            SetField(Setup().programFile, name);
            return true;
        }
    }
    return false;
}

void CreateFolderPath(const std::string& path) {
    const std::string full = path + "/";
    for (std::size_t slash = full.find('/', 1); slash != std::string::npos;
         slash = full.find('/', slash + 1)) {
        const std::string part = full.substr(0, slash);
        if (!exists(part) && ::mkdir(systemPath(part).c_str(), FolderMode) == 0) {
            ::chmod(systemPath(part).c_str(), FolderMode);
        }
    }
}

void CreateFolder(const std::string& path) {
    if (exists(path)) {
        return;
    }
    if (::mkdir(systemPath(path).c_str(), FolderMode) != 0) {
        SetupMessageBox(10501, 1);
        FatalStop("CreateDirectory");
    }
    ::chmod(systemPath(path).c_str(), FolderMode);
}

void CreateEmptyFile(const std::string& path, int32_t overwrite) {
    if (exists(path) && overwrite == 0) {
        return;
    }
    const int fd = ::open(systemPath(path).c_str(),
                          O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, DataFileMode);
    if (fd < 0 || ::fchmod(fd, DataFileMode) != 0 || ::close(fd) != 0) {
        SetupMessageBox(10502, 1);
        FatalStop("CreateFile");
    }
}

void WriteCadPathFile() {
    const std::string medium = FieldText(Setup().SetupMediumFolder);
    const std::vector<std::string> names = folderEntries(onDisk(medium + "/Vettra"));
    const auto found = std::find_if(names.begin(), names.end(), IsCadExecutableName);
    if (found == names.end()) {
        return;
    }
    std::string path = FieldText(Setup().programBase) + "/Vettra/" + *found;
    path += '\0';
    // The main program reads this name ignoring case, so every spelling present gets the
    // path (an older "Ruv.CAD" beside a new "Ruv.Cad" would otherwise win).
    const std::string system = installFolder() + "/System";
    const std::string ownName = tag() + ".Cad";
    std::vector<std::string> files;
    for (const std::string& name : folderEntries(system)) {
        if (posix::EqualIgnoringAsciiCase(name, ownName) && isRegularFile(system + "/" + name)) {
            files.push_back(system + "/" + name);
        }
    }
    if (files.empty()) {
        files.push_back(system + "/" + ownName);
    }
    for (const std::string& file : files) {
        CreateEmptyFile(file, 0);
        int32_t handle = 0;
        CreateFileHandle(handle, file.c_str(), file::OpenExisting, file::AccessReadWrite);
        if (handle == 0) {
            SetupMessageBox(10502, 1);
            FatalStop("CreateFile");
        }
        WriteFile(handle, 1, path.data(), static_cast<int32_t>(path.size()));
        TruncateFile(handle, 0);
        CloseFile(handle, file.c_str(), 0);
    }
}

void CopyFolderFiles(const std::string& source, const std::string& destination,
                     std::vector<std::string>& failed) {
    const std::string folder = source.substr(0, source.size() - std::string("/*.*").size());
    const std::string target = destination.substr(0, destination.size() - 1);
    for (const std::string& name : folderEntries(folder)) {
        // Dot files, folders and anything that is not a regular file (a FIFO would block the
        // copy) stay on the medium.
        if (name.empty() || name[0] == '.' || !isRegularFile(folder + "/" + name)) {
            continue;
        }
        if (!copyOneFile(folder + "/" + name, target, name)) {
            failed.push_back(folder + "/" + name);
        }
    }
}

std::vector<std::string> CopyMediumFolders() {
    const std::string medium = FieldText(Setup().SetupMediumFolder);
    const std::string install = installFolder();
    const std::string programFolder = medium + "/" + tag();
    const std::pair<std::string, std::string> folders[] = {
        {medium + "/Vettra", FieldText(Setup().programBase) + "/Vettra"},
        {programFolder, install},
        {programFolder + "/System", install + "/System"},
        {programFolder + "/Manuale", install + "/Manuale"},
        {programFolder + "/Esempi", install + "/Esempi"},
    };
    std::vector<std::string> failed;
    for (const auto& [from, to] : folders) {
        CopyFolderFiles(onDisk(from) + "/*.*", to + "/", failed);
    }
    return failed;
}

void InstallFiles() {
    const std::string install = installFolder();
    CreateFolderPath(install);
    CreateFolderPath(FieldText(Setup().dataBase) + FieldText(Setup().folderName));
    CreateFolder(FieldText(Setup().programBase) + "/Vettra");
    ProgressStep(1, 0);
    ProgressStep(2, 5);
    CreateFolder(install + "/Manuale");
    CreateFolder(install + "/Esempi");
    System().pause(ShortPause);
    ProgressStep(2, 5);
    System().pause(ShortPause);
    ProgressStep(2, 10);
    CreateFolder(install + "/System");
    for (int32_t percent = 15; percent <= 90; percent += 5) {
        System().pause(LongPause);
        ProgressStep(2, percent);
    }
    const std::vector<std::string> failed = CopyMediumFolders();
    // After the copy, so that a path file on the medium never replaces the one written here.
    WriteCadPathFile();
    ProgressStep(2, 100);
    ProgressStep(3, 0);
    if (!failed.empty()) {
        for (const std::string& name : failed) {
            std::fprintf(stderr, "zelvano: not copied: %s\n", posix::Cp1252ToUtf8(name).c_str());
        }
        SetupMessageBox(10503, 1);
    }
}

void CheckInstallFolder(const std::string& base, int32_t which, int32_t& repeat) {
    SetupState& state = Setup();
    const std::string folder = base + FieldText(state.folderName);
    if (state.installMode == 1) {
        if (exists(folder)) {
            int32_t answer = 0;
            SetupMessageBoxValue(10408, 2, folder.c_str(), PathBytes, answer);
            repeat = answer == 1 ? 1 : repeat;
        }
        return;
    }
    int32_t ignored = 0;
    if (!exists(folder)) {
        SetupMessageBoxValue(10407, 1, folder.c_str(), PathBytes, ignored);
        repeat = 1;
    } else if (which == 1 && !isFolder(onDisk(folder + "/System"))) {
        const std::string system = folder + "/System";
        SetupMessageBoxValue(10410, 1, system.c_str(), PathBytes, ignored);
        repeat = 1;
    }
}

void RunInstallation() {
    SetupState& state = Setup();
    state.desktopIcon = 1;
    state.startMenuIcon = 1;
    if (FieldText(state.productTag).empty()) {
        SetField(state.productTag, "Ruv");
    }
    SetField(state.SetupMediumFolder, mediumFolder());
    const std::string root = posix::Utf8ToCp1252(System().root);
    SetField(state.programBase, root + ProgramsBase);
    SetField(state.dataBase, root + DataBase);
    // Writing below /opt and /var/opt takes the administrator.
    if (System().effectiveUid() != 0 && SetupMessageBoxQuery(10121, 5) == 1) {
        return;
    }
    state.sameBase = FieldText(state.programBase) == FieldText(state.dataBase) ? 1 : 0;
    if (!FindProgramOnMedium()) {
        SetupMessageBox(10402, 1);
        return;
    }
    SetField(state.folderName, SlashAnd(tag()));
    for (;;) {
        if (InputDati() == 0) {
            return;
        }
        const std::string name = FieldText(state.folderName).substr(1);
        if (startsWith(name, ExpertPrefix)) {
            state.expertMode = 1;
            SetField(state.folderName, SlashAnd(tag()));
            continue;
        }
        int32_t repeat = 0;
        CheckInstallFolder(FieldText(state.programBase), 1, repeat);
        CheckInstallFolder(FieldText(state.dataBase), 2, repeat);
        if (repeat == 0) {
            break;
        }
    }
    InstallFiles();
    if (state.desktopIcon == 1) {
        CreateDesktopShortcut();
    }
    if (state.startMenuIcon == 1) {
        CreateStartMenuShortcut();
    }
}

} // namespace ruv::setup
