// The installation sequence: medium and target folders, the options page until the folders
// pass their checks, the folder tree, the copy of the program files, the file naming the CAD
// program, and the shortcuts. Paths are Windows-1252 bytes with "/" as separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::setup {

// Below the staging root of SetupSystem.
constexpr const char* ProgramsBase = "/opt/VelmoraSoftware";
constexpr const char* DataBase = "/var/opt/VelmoraSoftware";

// True when the program was installed with every file of the medium; false when the setup was
// refused or cancelled, or installed nothing or only part of the files (each case told).
bool RunInstallation();
// The medium holds <tag>/System/<tag> with or without ".Exe" (any letter case); the name
// found is kept in SetupState.programFile.
bool FindProgramOnMedium();
enum class Installed { Nothing, Partly, Whole };
// Nothing when the target tree holds a symbolic link where the installation would write (told
// with 10504); Partly when a file of the medium could not be copied (told with 10506, the file
// and the cause): the folders are made, but no file of the medium took its place.
Installed InstallFiles();
// The first symbolic link (or non-folder) in the way of a folder or file the installation
// writes, below the staging root (or the system's own folder); empty when there is none.
std::string LinkInTargetTree();
void CreateFolderPath(const std::string& path);
void CreateFolder(const std::string& path);
void CreateEmptyFile(const std::string& path, int32_t overwrite);
void WriteCadPathFile();
// A file that could not be installed (its path in the installed tree) and the error; file is
// empty when nothing failed.
struct NotCopied {
    std::string file;
    int error = 0;
};
// A file written whole under a temporary name in folder, to be renamed to name.
struct StagedFile {
    std::string folder;
    std::string temporary;
    std::string name;
};
// Copies the files of the medium's five folders, all or none: each is written whole beside
// its place, and only then do they all take their names. Answers the first that failed; the
// files written until then are removed, and those installed before stay as they were.
NotCopied CopyMediumFolders();
// source: a folder followed by "/*.*"; destination: a folder followed by "/". Regular files
// whose names do not begin with "." are written with their mode to temporary names in the
// destination, added to staged; false at the first that fails (failure tells it).
bool CopyFolderFiles(const std::string& source, const std::string& destination,
                     std::vector<StagedFile>& staged, NotCopied& failure);
// which: 1 program folder, 2 data folder; repeat is set when the page must come back.
void CheckInstallFolder(const std::string& base, int32_t which, int32_t& repeat);

// The CAD executable's name rule: "VTRL", two characters, then ".EXE" or nothing, ignoring
// letter case.
bool IsCadExecutableName(const std::string& name);
// The installed program file: programBase + folderName + "/System/" + the file found.
std::string InstalledProgramFile();

} // namespace ruv::setup
