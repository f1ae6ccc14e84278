// Where the program finds its files: the installation folder derived once from the running
// executable (which lies in <install>/System), and the file and folder names built from it by
// code number. Names are Windows-1252 bytes with "/" as separator.
#pragma once

#include <cstdint>
#include <string>

namespace ruv {

constexpr int32_t FileNameBytes = 260;

// Codes of GetFileCName.
namespace cname {
constexpr int32_t Acronym = 1;          // "/" and the product acronym
constexpr int32_t InstallName = 2;      // the installation folder's own name
constexpr int32_t System = 3;           // "/System"
constexpr int32_t CadFolder = 7;        // "/" and the companion CAD program's folder
constexpr int32_t ExeExtension = 8;     // ".Exe"
constexpr int32_t CadExtension = 10;    // ".Cad"
constexpr int32_t Manual = 12;          // "/Manuale"
constexpr int32_t Examples = 13;        // "/Esempi"
constexpr int32_t AllFiles = 14;        // "/*.*"
constexpr int32_t StylesExtension = 15; // ".STI"
constexpr int32_t GifExtension = 16;    // ".GIF"
constexpr int32_t InstallRootProgram = 90;
constexpr int32_t SystemFolder = 100;
constexpr int32_t ProgramFile = 101;
constexpr int32_t CadNameFile = 103;
constexpr int32_t DefaultStyles = 104;
constexpr int32_t ManualFolder = 300;
constexpr int32_t ExamplesFolder = 400;
} // namespace cname

// Sets InstallRoot and InstallName of the interface region from /proc/self/exe. Stops the
// program with "GetDirectoryInstall" when the program file cannot be found or its names do
// not fit, and with "GetDirectoryInstall_System" when its folder is not named System (any
// letter case).
void GetDirectoryInstall();
// The same from a given program path (UTF-8).
void GetDirectoryInstallFrom(const std::string& programPath);

// result: FileNameBytes bytes; may be base itself. An unknown code, or a name that would not
// fit 259 bytes, stops the program with "GetFileCName".
void GetFileCName(char* result, const char* base, int32_t code);

// The installation folder (code 2 on InstallRoot).
std::string InstallFolder();
// A name as it lies on disk: the name itself when it exists, else the entry of its folder
// that matches its last component ignoring ASCII case, else the name unchanged.
std::string ExistingName(const std::string& name);

} // namespace ruv
