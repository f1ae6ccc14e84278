// A scratch installation tree for the tests of the start-up files: <scratch>/Ruv/System holds
// the program, <scratch>/Ruv the start-up files; the interface region is set up over it.
#pragma once

#include "core/InstallFolders.h"
#include "core/Regions.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace ruv::test {

class InstallTree {
public:
    explicit InstallTree(const std::string& systemName = "System") {
        std::filesystem::create_directories(install() + "/" + systemName);
        ResetInterfaceRegion();
        InterfaceRegionDefaults();
        GetDirectoryInstallFrom(install() + "/" + systemName + "/ruv");
        system_ = install() + "/" + systemName;
    }

    const std::string& root() const { return scratch_.dir(); }
    std::string install() const { return scratch_.dir() + "/Ruv"; }
    const std::string& system() const { return system_; }
    std::string path(const std::string& name) const { return scratch_.path(name); }

    // Writes a file below the installation folder, making its folders.
    void put(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = install() + "/" + relative;
        std::filesystem::create_directories(file.parent_path());
        ScratchFolder::put(file.string(), bytes);
    }

private:
    ScratchFolder scratch_;
    std::string system_;
};

// A 24-byte header of a small file: magic, "Ruv ", kind, version, format 0, tail 0.
inline std::string smallFileHeader(int32_t kind, int32_t version) {
    std::string bytes = "\x03\x04\x05\x06Ruv ";
    for (int32_t word : {kind, version, 0, 0}) {
        char raw[4];
        std::memcpy(raw, &word, 4);
        bytes.append(raw, 4);
    }
    return bytes;
}

constexpr int32_t StylesKind = 0x49545315;     // 0x15 "STI"
constexpr int32_t TitleBlockKind = 0x41434915; // 0x15 "ICA"

} // namespace ruv::test
