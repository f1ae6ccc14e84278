// The installation folder derived from the program's path, the names built from it by code,
// and the case-blind lookup of the fixed names.
#include "core/InstallFolders.h"

#include "core/Regions.h"
#include "tests/core/InstallTree.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ruv {
namespace {

TEST(InstallFolders, SystemFolderInAnyLetterCaseGivesRootAndName) {
    for (const char* systemName : {"System", "system", "SYSTEM", "sYsTeM"}) {
        test::InstallTree tree(systemName);
        EXPECT_EQ(std::string(Interface().InstallRoot), tree.root()) << systemName;
        EXPECT_EQ(std::string(Interface().InstallName), "/Ruv") << systemName;
        EXPECT_EQ(InstallFolder(), tree.install());
    }
}

TEST(InstallFolders, ProgramOutsideASystemFolderStops) {
    test::ScriptedDialogs dialogs;
    ResetInterfaceRegion();
    InterfaceRegionDefaults();
    EXPECT_FATAL_STOP(GetDirectoryInstallFrom("/opt/Ruv/Bin/ruv"), "GetDirectoryInstall_System");
    EXPECT_FATAL_STOP(GetDirectoryInstallFrom("/opt/Ruv/MySystem2/ruv"),
                      "GetDirectoryInstall_System");
    // A System folder at the root leaves no installation folder.
    EXPECT_FATAL_STOP(GetDirectoryInstallFrom("/System/ruv"), "GetDirectoryInstall_System");
    EXPECT_FATAL_STOP(GetDirectoryInstallFrom(""), "GetDirectoryInstall");
    // A path the 8-bit names cannot spell, and one too long for the names built from it.
    EXPECT_FATAL_STOP(GetDirectoryInstallFrom("/opt/\xe2\x82\xac\xe4\xb8\xad/System/ruv"),
                      "GetDirectoryInstall");
    EXPECT_FATAL_STOP(GetDirectoryInstallFrom("/" + std::string(240, 'a') + "/System/ruv"),
                      "GetDirectoryInstall");
    EXPECT_EQ(Interface().InstallRoot[0], '\0');
}

TEST(InstallFolders, NamesByCode) {
    test::InstallTree tree;
    const std::string install = tree.install();
    struct Case {
        int32_t code;
        std::string expected;
    };
    const Case cases[] = {
        {2, install},
        {100, install + "/System"},
        {101, install + "/System/Ruv.Exe"},
        {103, install + "/System/Ruv.Cad"},
        {104, install + "/System/Ruv.STI"},
        {300, install + "/Manuale"},
        {400, install + "/Esempi"},
        {90, tree.root() + "/Ruv/System/Ruv.Exe"},
    };
    for (const Case& c : cases) {
        char name[FileNameBytes];
        GetFileCName(name, Interface().InstallRoot, c.code);
        EXPECT_EQ(std::string(name), c.expected) << c.code;
    }
    // Simple codes append to any base, also to the result itself.
    char name[FileNameBytes] = "base";
    GetFileCName(name, name, 15);
    GetFileCName(name, name, 14);
    EXPECT_EQ(std::string(name), "base.STI/*.*");
}

TEST(InstallFolders, UnknownCodeOrOverlongNameStops) {
    test::ScriptedDialogs dialogs;
    test::InstallTree tree;
    char name[FileNameBytes];
    for (int32_t code : {0, 4, 9, 102, 401}) {
        EXPECT_FATAL_STOP(GetFileCName(name, Interface().InstallRoot, code), "GetFileCName");
    }
    const std::string base(255, 'x');
    EXPECT_FATAL_STOP(GetFileCName(name, base.c_str(), 13), "GetFileCName");
}

TEST(InstallFolders, ExistingNamesAreFoundIgnoringCase) {
    test::InstallTree tree("system");
    tree.put("system/ruv.sti", "x");
    tree.put("autoload-RUV.udm", "y");
    EXPECT_EQ(ExistingName(tree.install() + "/System/Ruv.STI"), tree.install() + "/system/ruv.sti");
    EXPECT_EQ(ExistingName(tree.install() + "/AutoLoad-Ruv.UdM"),
              tree.install() + "/autoload-RUV.udm");
    // Names that exist as written, and names that exist in no case, stay as they are.
    EXPECT_EQ(ExistingName(tree.install() + "/system/ruv.sti"), tree.install() + "/system/ruv.sti");
    EXPECT_EQ(ExistingName(tree.install() + "/AutoLoad-Ruv.ICA"),
              tree.install() + "/AutoLoad-Ruv.ICA");
}

} // namespace
} // namespace ruv
