// The shared state of the setup program and its system services.
#include "setup/SetupState.h"

#include "platform/posix/Cp1252.h"
#include "setup/RuntimePackages.h"

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace ruv::setup {

namespace {

// Holds the one options record and the one service table the setup steps share, and fills the
// table with its defaults. Both are reached by reference and reset by assignment in place, so a
// reference already held stays valid and sees the new values. The default disk check climbs to an
// existing folder, then turns down network file systems and removable devices.
SetupState state;
SetupSystem systemServices;

// File systems whose files live on another machine.
bool isNetworkFileSystem(unsigned long type) {
    constexpr unsigned long networkTypes[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x564C,     // NCP
        0x73757245, // CODA
        0x5346414F, // AFS
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x65735546, // FUSE (sshfs and the like)
    };
    for (const unsigned long network : networkTypes) {
        if (type == network) {
            return true;
        }
    }
    return false;
}

bool readFlag(const std::string& file) {
    std::ifstream in(file);
    int value = 0;
    // A file that is absent or holds no number counts as flag 0.
    return in >> value && value != 0;
}

// The removable flag of the block device (or, for a partition, of its disk).
bool isRemovableDevice(dev_t device) {
    const std::string node =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // The node is a symbolic link into the device tree, so ".." leads from a partition such as
    // sda1 to its disk sda, which carries the flag.
    return readFlag(node + "/removable") || readFlag(node + "/../removable");
}

std::string nearestExisting(std::string path) {
    struct stat info {};
    while (!path.empty() && ::stat(path.c_str(), &info) != 0) {
        const std::size_t slash = path.find_last_of('/');
        // With only /opt present, "/opt/Ruv/dati" becomes "/opt/Ruv", then "/opt"; a name without
        // a slash goes straight to "/".
        path = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    return path.empty() ? std::string("/") : path;
}

} // namespace

SetupState& Setup() {
    return state;
}

void ResetSetupState() {
    state = SetupState{};
}

bool IsFixedLocalDisk(const std::string& folder) {
    const std::string existing = nearestExisting(posix::Cp1252ToUtf8(folder));
    struct statfs fileSystem {};
    struct stat info {};
    if (::statfs(existing.c_str(), &fileSystem) != 0 || ::stat(existing.c_str(), &info) != 0) {
        // A folder that cannot be examined counts as not fixed.
        return false;
    }
    if (isNetworkFileSystem(static_cast<unsigned long>(fileSystem.f_type))) {
        return false;
    }
    return !isRemovableDevice(info.st_dev);
}

SetupSystem& System() {
    // An empty pause marks a table not yet filled; clearing it later would also discard root and
    // every replaced function.
    if (!systemServices.pause) {
        ResetSetupSystem();
    }
    return systemServices;
}

void ResetSetupSystem() {
    systemServices = SetupSystem{};
    systemServices.pause = [](int32_t milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    };
    systemServices.isFixedDisk = IsFixedLocalDisk;
    systemServices.effectiveUid = [] { return static_cast<uint32_t>(::geteuid()); };
    systemServices.showProgress = [](const std::string&, int32_t, int32_t, int32_t& cancelled) {
        cancelled = 0;
    };
    systemServices.lookupUser = LookupUserAccount;
    systemServices.toolFolders = {"/usr/bin", "/bin"};
    systemServices.isInstalled = PackageOwnsFile;
}

} // namespace ruv::setup
