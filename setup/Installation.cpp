// The installation sequence of the setup program.
#include "setup/Installation.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/InstallFolders.h"
#include "core/WideText.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/Files.h"
#include "platform/posix/FolderLookup.h"
#include "platform/posix/WholeFiles.h"
#include "setup/DesktopIntegration.h"
#include "setup/RuntimePackages.h"
#include "setup/SetupOptions.h"
#include "setup/SetupServices.h"
#include "setup/SetupState.h"
#include "setup/Shortcuts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace ruv::setup {

namespace {

constexpr mode_t FolderMode = 0755;
constexpr mode_t DataFileMode = 0644;
constexpr mode_t ProgramFileMode = 0755;
constexpr int32_t ShortPause = 111;
constexpr int32_t LongPause = 555;
// "ERRORE. Installazione non completata (CP)" with the file not copied and the cause.
constexpr int32_t NotCopiedText = 10506;
// The texts 10501 and 10502 followed by the folder or file not made and the cause.
constexpr int32_t FolderNotMadeText = 10507;
constexpr int32_t FileNotMadeText = 10508;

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

// The part of a target path that the setup takes as given: the staging root, or on a real
// installation the system's own folder (/opt, /var/opt). Below it nothing may be a link.
std::size_t trustedLength(const std::string& path) {
    const std::string root = posix::Utf8ToCp1252(System().root);
    if (!root.empty()) {
        return path.compare(0, root.size(), root) == 0 ? root.size() : 0;
    }
    for (const std::string base : {DataBase, ProgramsBase}) {
        const std::string system = base.substr(0, base.find_last_of('/'));
        if (path.compare(0, system.size(), system) == 0) {
            return system.size();
        }
    }
    return 0;
}

// The first part of path below the trusted part that is a symbolic link (or, short of the
// last, anything but a folder); empty when there is none. Missing parts are fine.
std::string linkOnTheWay(const std::string& path) {
    for (std::size_t slash = path.find('/', trustedLength(path) + 1);;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info {};
        if (::lstat(systemPath(part).c_str(), &info) != 0) {
            return {};
        }
        if (S_ISLNK(info.st_mode) || (slash != std::string::npos && !S_ISDIR(info.st_mode))) {
            return part;
        }
        if (slash == std::string::npos) {
            return {};
        }
    }
}

// The folder opened for writing into, each part below the trusted one walked with
// O_NOFOLLOW: a link planted on the way is refused, not followed. -1 when it cannot be.
int openFolder(const std::string& folder) {
    const std::size_t trusted = trustedLength(folder);
    const std::string base = trusted == 0 ? std::string("/") : folder.substr(0, trusted);
    int fd = ::open(systemPath(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t start = trusted + 1; fd >= 0 && start < folder.size() + 1;) {
        std::size_t end = folder.find('/', start);
        end = end == std::string::npos ? folder.size() : end;
        const std::string part = folder.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        const int next =
            ::openat(fd, systemPath(part).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Writes the bytes that fill gives to a new file of our own in folder (never through a link),
// with mode, flushed: staged.name is to take it once placed. False with error set when it
// could not be written whole; nothing of it is then left.
bool stageFile(const std::string& folder, mode_t mode, const std::function<bool(int out)>& fill,
               StagedFile& staged, int& error) {
    staged.folder = folder;
    const int dir = openFolder(folder);
    if (dir < 0) {
        error = errno;
        return false;
    }
    int out = -1;
    for (int attempt = 0; out < 0 && attempt < 100; ++attempt) {
        char digits[16];
        std::snprintf(digits, sizeof digits, ".zelvano-%06x",
                      static_cast<unsigned>((::getpid() * 7919 + attempt * 104729) & 0xFFFFFF));
        staged.temporary = digits;
        out = ::openat(dir, staged.temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST) {
            break;
        }
    }
    if (out < 0) {
        error = errno;
        ::close(dir);
        return false;
    }
    errno = 0;
    bool ok = ::fchmod(out, mode) == 0 && fill(out) && ::fsync(out) == 0;
    error = ok ? 0 : errno != 0 ? errno : EIO;
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(dir, staged.temporary.c_str(), 0);
    }
    ::close(dir);
    return ok;
}

// The staged file takes its name: the old entry is replaced in one step, never written
// through (a rename replaces a program that is running, where writing into it would fail).
bool placeStaged(const StagedFile& staged, int& error) {
    const int dir = openFolder(staged.folder);
    bool ok = dir >= 0 &&
              ::renameat(dir, staged.temporary.c_str(), dir, systemPath(staged.name).c_str()) == 0;
    error = ok ? 0 : errno;
    if (dir >= 0) {
        if (!ok) {
            ::unlinkat(dir, staged.temporary.c_str(), 0);
        }
        ::fsync(dir);
        ::close(dir);
    }
    return ok;
}

void discardStaged(const StagedFile& staged) {
    const int dir = openFolder(staged.folder);
    if (dir >= 0) {
        ::unlinkat(dir, staged.temporary.c_str(), 0);
        ::close(dir);
    }
}

// Puts a file with the bytes that fill gives under folder/name with mode, staged then placed.
bool replaceFile(const std::string& folder, const std::string& name, mode_t mode,
                 const std::function<bool(int out)>& fill, int& error) {
    StagedFile staged;
    staged.name = name;
    return stageFile(folder, mode, fill, staged, error) && placeStaged(staged, error);
}

// The error box of a folder or file the installation could not make, with the path and the
// cause in the user's words (the link in the way, or the system's reason), then the stop.
[[noreturn]] void notMade(int32_t textId, const std::string& path, const std::string& link,
                          int error, const char* routine) {
    const std::string cause = !link.empty()
                                  ? "nel percorso c'\xE8 un collegamento simbolico: " + link
                                  : posix::Utf8ToCp1252(posix::ErrorReason(error));
    const std::string named = path + ": " + cause;
    int32_t ignored = 0;
    SetupMessageBoxValue(textId, 1, named.c_str(), static_cast<int32_t>(named.size()) + 1, ignored);
    FatalStop(routine);
}

// Programs get 0755 and every other file 0644, whatever the medium says.
mode_t installedMode(const std::string& name) {
    return posix::EqualIgnoringAsciiCase(name, FieldText(Setup().programFile)) ||
                   IsCadExecutableName(name)
               ? ProgramFileMode
               : DataFileMode;
}

// The medium's file staged for folder/name; false with error set when it could not be.
bool stageCopy(const std::string& from, const std::string& folder, const std::string& name,
               StagedFile& staged, int& error) {
    staged.name = name;
    // What stands under the name must be a file the copy can replace (a folder cannot be).
    struct stat there {};
    if (::lstat(systemPath(folder + "/" + name).c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
        error = EISDIR;
        return false;
    }
    const int in = ::open(systemPath(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = EINVAL;
        ::close(in);
        return false;
    }
    const bool ok = stageFile(
        folder, installedMode(name),
        [in](int out) {
            char buffer[65536];
            for (;;) {
                const int64_t got = posix::ReadFully(in, buffer, sizeof buffer);
                if (got <= 0) {
                    return got == 0;
                }
                if (!posix::WriteFully(out, buffer, static_cast<std::size_t>(got))) {
                    return false;
                }
            }
        },
        staged, error);
    ::close(in);
    return ok;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(systemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A regular file itself, not a link to one.
bool isPlainFile(const std::string& path) {
    struct stat info {};
    return ::lstat(systemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

// Why path could not be made: a folder above it that is missing shows the cause (a read-only
// disk, no rights), where path itself only says that its parent is not there.
int folderError(const std::string& path, int error) {
    if (error != ENOENT) {
        return error;
    }
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!exists(part) && ::mkdir(systemPath(part).c_str(), FolderMode) != 0) {
            return errno;
        }
    }
    return error;
}

void CreateFolder(const std::string& path) {
    if (exists(path) && linkOnTheWay(path).empty() && isFolder(path)) {
        return;
    }
    const std::string link = linkOnTheWay(path);
    if (!link.empty() || exists(path)) {
        notMade(FolderNotMadeText, path, link, ENOTDIR, "CreateDirectory");
    }
    if (::mkdir(systemPath(path).c_str(), FolderMode) != 0) {
        notMade(FolderNotMadeText, path, link, folderError(path, errno), "CreateDirectory");
    }
    ::chmod(systemPath(path).c_str(), FolderMode);
}

void CreateEmptyFile(const std::string& path, int32_t overwrite) {
    if (isPlainFile(path) && overwrite == 0) {
        return;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string link = slash == std::string::npos ? std::string() : linkOnTheWay(path);
    int error = ENOENT;
    if (slash == std::string::npos || !link.empty() ||
        !replaceFile(
            path.substr(0, slash), path.substr(slash + 1), DataFileMode, [](int) { return true; },
            error)) {
        notMade(FileNotMadeText, path, link, error, "CreateFile");
    }
}

namespace {
// The CAD executable on the medium, empty when there is none.
std::string cadExecutable() {
    const std::string medium = FieldText(Setup().SetupMediumFolder);
    const std::vector<std::string> names = folderEntries(onDisk(medium + "/Vettra"));
    const auto found = std::find_if(names.begin(), names.end(), IsCadExecutableName);
    return found == names.end() ? std::string() : *found;
}

// The main program reads the path file's name ignoring case, so every spelling present gets
// the path (an older "Ruv.CAD" beside a new "Ruv.Cad" would otherwise win).
std::vector<std::string> cadPathFiles(bool plainOnly) {
    const std::string system = installFolder() + "/System";
    const std::string ownName = tag() + ".Cad";
    std::vector<std::string> files;
    for (const std::string& name : folderEntries(system)) {
        if (posix::EqualIgnoringAsciiCase(name, ownName) &&
            (!plainOnly || isPlainFile(system + "/" + name))) {
            files.push_back(name);
        }
    }
    if (files.empty()) {
        files.push_back(ownName);
    }
    return files;
}

// The medium's folders and where their files go.
std::vector<std::pair<std::string, std::string>> copiedFolders() {
    const std::string medium = FieldText(Setup().SetupMediumFolder);
    const std::string install = installFolder();
    const std::string programFolder = medium + "/" + tag();
    return {
        {medium + "/Vettra", FieldText(Setup().programBase) + "/Vettra"},
        {programFolder, install},
        {programFolder + "/System", install + "/System"},
        {programFolder + "/Manuale", install + "/Manuale"},
        {programFolder + "/Esempi", install + "/Esempi"},
    };
}

// Whether a medium entry is copied: regular files whose names do not begin with ".".
bool isCopied(const std::string& folder, const std::string& name) {
    return !name.empty() && name[0] != '.' && isRegularFile(folder + "/" + name);
}
} // namespace

std::string LinkInTargetTree() {
    const std::string install = installFolder();
    std::vector<std::string> paths = {
        install + "/System",
        install + "/Manuale",
        install + "/Esempi",
        FieldText(Setup().dataBase) + FieldText(Setup().folderName),
    };
    for (const auto& [from, to] : copiedFolders()) {
        paths.push_back(to);
        const std::string folder = onDisk(from);
        for (const std::string& name : folderEntries(folder)) {
            if (isCopied(folder, name)) {
                paths.push_back(to + "/" + name);
            }
        }
    }
    if (!cadExecutable().empty()) {
        for (const std::string& name : cadPathFiles(false)) {
            paths.push_back(install + "/System/" + name);
        }
    }
    for (const std::string& path : paths) {
        const std::string link = linkOnTheWay(path);
        if (!link.empty()) {
            return link;
        }
    }
    return {};
}

void WriteCadPathFile() {
    const std::string found = cadExecutable();
    if (found.empty()) {
        return;
    }
    std::string path = FieldText(Setup().programBase) + "/Vettra/" + found;
    path += '\0';
    const std::string system = installFolder() + "/System";
    for (const std::string& name : cadPathFiles(true)) {
        const std::string link = linkOnTheWay(system + "/" + name);
        int error = EIO;
        if (!link.empty() ||
            !replaceFile(
                system, name, DataFileMode,
                [&path](int out) { return posix::WriteFully(out, path.data(), path.size()); },
                error)) {
            notMade(FileNotMadeText, system + "/" + name, link, error, "CreateFile");
        }
    }
}

bool CopyFolderFiles(const std::string& source, const std::string& destination,
                     std::vector<StagedFile>& staged, NotCopied& failure) {
    const std::string folder = source.substr(0, source.size() - std::string("/*.*").size());
    const std::string target = destination.substr(0, destination.size() - 1);
    for (const std::string& name : folderEntries(folder)) {
        // Dot files, folders and anything that is not a regular file (a FIFO would block the
        // copy) stay on the medium.
        if (!isCopied(folder, name)) {
            continue;
        }
        StagedFile file;
        if (!stageCopy(folder + "/" + name, target, name, file, failure.error)) {
            failure.file = target + "/" + name;
            std::fprintf(stderr, "zelvano: not copied: %s\n",
                         posix::Cp1252ToUtf8(folder + "/" + name).c_str());
            return false;
        }
        staged.push_back(file);
    }
    return true;
}

NotCopied CopyMediumFolders() {
    // Every file is written whole beside its place before any takes its name: a copy that
    // fails (a full disk) leaves the files installed before as they were.
    std::vector<StagedFile> staged;
    NotCopied failure;
    for (const auto& [from, to] : copiedFolders()) {
        if (!CopyFolderFiles(onDisk(from) + "/*.*", to + "/", staged, failure)) {
            for (const StagedFile& file : staged) {
                discardStaged(file);
            }
            return failure;
        }
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!placeStaged(staged[i], failure.error)) {
            failure.file = staged[i].folder + "/" + staged[i].name;
            for (std::size_t rest = i + 1; rest < staged.size(); ++rest) {
                discardStaged(staged[rest]);
            }
            return failure;
        }
    }
    return failure;
}

Installed InstallFiles() {
    const std::string install = installFolder();
    // Nothing is written into a tree that holds a link where a folder or a file would go:
    // the setup never follows a link it did not make.
    const std::string link = LinkInTargetTree();
    if (!link.empty()) {
        int32_t ignored = 0;
        SetupMessageBoxValue(10504, 1, link.c_str(), PathBytes, ignored);
        return Installed::Nothing;
    }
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
    const NotCopied failed = CopyMediumFolders();
    if (!failed.file.empty()) {
        ProgressStep(2, 100);
        ProgressStep(3, 0);
        // The file and the cause, in the user's words.
        const std::string named =
            failed.file + ": " + posix::Utf8ToCp1252(posix::ErrorReason(failed.error));
        int32_t ignored = 0;
        SetupMessageBoxValue(NotCopiedText, 1, named.c_str(), PathBytes, ignored);
        return Installed::Partly;
    }
    // After the copy, so that a path file on the medium never replaces the one written here.
    WriteCadPathFile();
    ProgressStep(2, 100);
    ProgressStep(3, 0);
    return Installed::Whole;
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

bool RunInstallation() {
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
        return false;
    }
    state.sameBase = FieldText(state.programBase) == FieldText(state.dataBase) ? 1 : 0;
    if (!FindProgramOnMedium()) {
        SetupMessageBox(10402, 1);
        return false;
    }
    // Before anything is asked or written: the user may stop and install them first.
    if (!CheckRuntimePackages()) {
        return false;
    }
    SetField(state.folderName, SlashAnd(tag()));
    for (;;) {
        if (InputDati() == 0) {
            return false;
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
    // The icon, the document type and the entries point to the program: they are placed only
    // once all of its files are.
    if (InstallFiles() != Installed::Whole) {
        return false;
    }
    std::vector<std::string> failed = InstallDesktopFiles();
    if (state.desktopIcon == 1) {
        const std::string refused = CreateDesktopShortcut();
        if (!refused.empty()) {
            failed.push_back(refused);
        }
    }
    if (state.startMenuIcon == 1) {
        const std::string refused = CreateStartMenuShortcut();
        if (refused.empty()) {
            UpdateMenuDatabase(failed);
        } else {
            failed.push_back(refused);
        }
    }
    WarnFailedTools(failed);
    return true;
}

} // namespace ruv::setup
