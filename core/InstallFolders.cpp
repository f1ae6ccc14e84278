// The installation folder and the names built from it.
#include "core/InstallFolders.h"

#include "core/DialogServices.h"
#include "core/Regions.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/FolderLookup.h"

#include <cstring>
#include <string_view>

namespace ruv {

namespace {

// One byte of each field stays free for the ending zero, so a name has at most 259 bytes.
constexpr std::size_t MaxNameLength = FileNameBytes - 1;
constexpr std::string_view SystemFolderName = "/SYSTEM";
constexpr const char* CadFolderName = "Lineo";
// The longest name built below the installation folder ("/System/" and the default styles
// file, or a start-up file); the folders must leave room for it.
constexpr std::size_t LongestInstalledName = sizeof("/System/AutoLoad-Ruv.UdM") - 1;

// Stops at the first zero byte or after capacity bytes, so a fixed-size field that is filled to
// its end, with no zero, is still read within its bounds.
std::string boundedText(const char* text, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && text[length] != '\0') {
        ++length;
    }
    return std::string(text, length);
}

std::string acronym() {
    return boundedText(Interface().productAcronym, 5);
}

// Appends the text of a simple code to name. Appended in place: GCC 12 at -O3 reports a
// false overlap (-Wrestrict) when a literal is assigned to, or prefixed to, a string here.
bool appendSimpleText(int32_t code, std::string& name) {
    switch (code) {
    case cname::Acronym:
        name += '/';
        name += acronym();
        return true;
    case cname::InstallName:
        // No slash is added here, unlike for the acronym and the CAD folder:
        // GetDirectoryInstallFrom stores InstallName with its leading slash.
        name += boundedText(Interface().InstallName, MaxNameLength);
        return true;
    case cname::System:
        name += "/System";
        return true;
    case cname::CadFolder:
        name += '/';
        name += CadFolderName;
        return true;
    case cname::ExeExtension:
        name += ".Exe";
        return true;
    case cname::CadExtension:
        name += ".Cad";
        return true;
    case cname::Manual:
        name += "/Manuale";
        return true;
    case cname::Examples:
        name += "/Esempi";
        return true;
    case cname::AllFiles:
        name += "/*.*";
        return true;
    case cname::StylesExtension:
        name += ".STI";
        return true;
    case cname::GifExtension:
        name += ".GIF";
        return true;
    default:
        // name is left untouched, so GetFileCName can go on to try the code as a composite one.
        return false;
    }
}

// Gives the simple codes that make up a composite code, as the raw bytes of a static array, which
// outlives the call; an unknown code gives an empty view. With InstallRoot "/opt", InstallName
// "/Prog" and the acronym "ABC", ProgramFile on InstallRoot becomes "/opt/Prog/System/ABC.Exe".
std::string_view compositeCodes(int32_t code) {
    using namespace cname;
    static constexpr int32_t c90[] = {Acronym, System, Acronym, ExeExtension};
    static constexpr int32_t c100[] = {InstallName, System};
    static constexpr int32_t c101[] = {InstallName, System, Acronym, ExeExtension};
    static constexpr int32_t c103[] = {InstallName, System, Acronym, CadExtension};
    static constexpr int32_t c104[] = {InstallName, System, Acronym, StylesExtension};
    static constexpr int32_t c300[] = {InstallName, Manual};
    static constexpr int32_t c400[] = {InstallName, Examples};
    auto view = [](const auto& codes) {
        // codes is a reference to the array, so sizeof counts all its elements: 16 bytes for four
        // codes.
        return std::string_view(reinterpret_cast<const char*>(codes), sizeof codes);
    };
    switch (code) {
    case InstallRootProgram:
        return view(c90);
    case SystemFolder:
        return view(c100);
    case ProgramFile:
        return view(c101);
    case CadNameFile:
        return view(c103);
    case DefaultStyles:
        return view(c104);
    case ManualFolder:
        return view(c300);
    case ExamplesFolder:
        return view(c400);
    default:
        return {};
    }
}

// Clearing the whole field first supplies the ending zero. text must have at most 259 bytes; the
// callers check that before they come here.
void copyField(char* field, const std::string& text) {
    std::memset(field, 0, FileNameBytes);
    std::memcpy(field, text.data(), text.size());
}

[[noreturn]] void notInstalled() {
    FatalStop("GetDirectoryInstall");
}

} // namespace

void GetDirectoryInstall() {
    GetDirectoryInstallFrom(posix::ProgramFilePath());
}

// Cuts the path from its end: "/opt/Prog/System/run" gives the folder "/opt/Prog/System", then the
// installation folder "/opt/Prog", stored as InstallRoot "/opt" and InstallName "/Prog".
// InstallFolder joins the two again, so it relies on this having run.
void GetDirectoryInstallFrom(const std::string& programPath) {
    // The folders are 8-bit texts: a path the code page cannot spell would name another file.
    const std::string path = posix::Utf8ToCp1252(programPath);
    if (programPath.empty() || posix::Cp1252ToUtf8(path) != programPath) {
        notInstalled();
    }
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        notInstalled();
    }
    const std::string folder = path.substr(0, slash);
    // The length is tested first because the subtraction in substr would wrap on a shorter folder.
    if (folder.size() < SystemFolderName.size() ||
        !posix::EqualIgnoringAsciiCase(folder.substr(folder.size() - SystemFolderName.size()),
                                       std::string(SystemFolderName))) {
        FatalStop("GetDirectoryInstall_System");
    }
    const std::string install = folder.substr(0, folder.size() - SystemFolderName.size());
    const std::size_t nameStart = install.find_last_of('/');
    // An installation folder directly below the root passes: "/Prog" has its slash at 0 and leaves
    // InstallRoot empty.
    if (nameStart == std::string::npos || nameStart + 1 == install.size()) {
        // "/System" at the root, or an empty folder name: no installation folder to speak of.
        FatalStop("GetDirectoryInstall_System");
    }
    // The longest installed name takes 24 bytes, so the installation folder may have up to 235.
    if (install.size() + LongestInstalledName > MaxNameLength) {
        notInstalled();
    }
    InterfaceRegion& region = Interface();
    copyField(region.InstallRoot, install.substr(0, nameStart));
    copyField(region.InstallName, install.substr(nameStart));
}

void GetFileCName(char* result, const char* base, int32_t code) {
    // base is copied before result is written, which is what lets both be the same buffer.
    std::string name = boundedText(base, MaxNameLength);
    if (!appendSimpleText(code, name)) {
        const std::string_view sequence = compositeCodes(code);
        if (sequence.empty()) {
            FatalStop("GetFileCName");
        }
        for (std::size_t at = 0; at < sequence.size(); at += sizeof(int32_t)) {
            int32_t simple = 0;
            std::memcpy(&simple, sequence.data() + at, sizeof simple);
            // The result needs no test: the sequences hold simple codes only, and a composite code
            // placed in one would be skipped silently.
            appendSimpleText(simple, name);
        }
    }
    // A cut name would name another file.
    if (name.size() > MaxNameLength) {
        FatalStop("GetFileCName");
    }
    copyField(result, name);
}

std::string InstallFolder() {
    char name[FileNameBytes];
    GetFileCName(name, Interface().InstallRoot, cname::InstallName);
    return name;
}

// The disk is searched with the UTF-8 spelling, and the name found is turned back into the 8-bit
// form the callers hold.
std::string ExistingName(const std::string& name) {
    return posix::Utf8ToCp1252(posix::ResolveIgnoringCase(posix::Cp1252ToUtf8(name)));
}

} // namespace ruv
