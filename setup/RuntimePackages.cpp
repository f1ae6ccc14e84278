// The run-time packages of the installed program.
#include "setup/RuntimePackages.h"

#include "setup/DesktopIntegration.h"
#include "setup/SetupServices.h"
#include "setup/SetupState.h"

#include <glob.h>
#include <sys/stat.h>

namespace ruv::setup {

namespace {
constexpr int32_t MissingPackagesText = 10122;
} // namespace

const std::vector<RuntimePackage>& RuntimePackages() {
    // The list is static, so the reference stays valid for the whole run. The names are only shown
    // to the user, and the second offers two packages at once; the pattern alone decides whether
    // an entry counts as installed.
    static const std::vector<RuntimePackage> packages = {
        {"libqt6widgets6", "/usr/lib/*/libQt6Widgets.so.6"},
        // Debian 12 ships the platform plugins in libqt6gui6, later releases apart.
        {"libqt6gui6 o qt6-qpa-plugins", "/usr/lib/*/qt6/plugins/platforms/libqxcb.so"},
        {"qt6-translations-l10n", "/usr/share/qt6/translations/qtbase_it.qm"},
        {"fonts-liberation", "/usr/share/fonts/truetype/liberation*/LiberationSans-Regular.ttf"},
    };
    return packages;
}

bool PackageOwnsFile(const std::string& filePattern) {
    const std::string dpkgQuery = FindTool("dpkg-query");
    if (!dpkgQuery.empty()) {
        // dpkg-query ends with 0 when a package owns a path matching the pattern. Any other status
        // counts as not installed, and the disk is not searched as a second opinion.
        return RunTool(dpkgQuery, {"-S", filePattern}, true) == 0;
    }
    glob_t found{};
    bool present = false;
    if (::glob(filePattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc && !present; ++i) {
            struct stat info {};
            // stat follows symbolic links, so a library name that links to a regular file counts,
            // while a dangling link or a folder does not.
            present = ::stat(found.gl_pathv[i], &info) == 0 && S_ISREG(info.st_mode);
        }
    }
    ::globfree(&found);
    return present;
}

std::vector<std::string> MissingRuntimePackages() {
    std::vector<std::string> missing;
    for (const RuntimePackage& package : RuntimePackages()) {
        if (!System().isInstalled(package.filePattern)) {
            missing.emplace_back(package.name);
        }
    }
    return missing;
}

bool CheckRuntimePackages() {
    const std::vector<std::string> missing = MissingRuntimePackages();
    if (missing.empty()) {
        return true;
    }
    std::string names;
    for (const std::string& name : missing) {
        names += (names.empty() ? "" : ", ") + name;
    }
    int32_t answer = 0;
    SetupMessageBoxValue(MissingPackagesText, 2, names.c_str(), PathBytes, answer);
    // Any answer other than 0 makes the caller stop. The names are joined in table order, so two
    // missing packages a and b are told as "a, b".
    return answer == 0;
}

} // namespace ruv::setup
