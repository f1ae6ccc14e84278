// Start-up of the data layer and the defaults of a new document, checked against the values
// the settings, the default packets and the start-up files are meant to have.
#include "core/StartUp.h"

#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/UnitsFile.h"
#include "tests/core/InstallTree.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::ScratchFolder;

template <typename T> T at(const std::byte* data, std::size_t offset) {
    T value{};
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

std::string packetBytes(int32_t id, int32_t& attribute1, int32_t& attribute2) {
    int32_t size = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
}

// Little-endian bytes of the values, in order.
class Bytes {
public:
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& f64(double v) { return raw(&v, 8); }
    Bytes& zeros(std::size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    Bytes& raw(const void* p, std::size_t n) {
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string bytes_;
};

class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() : saved_(std::filesystem::current_path()) {}
    ~CurrentFolderKeeper() { std::filesystem::current_path(saved_); }

private:
    std::filesystem::path saved_;
};

TEST(InitProgram, SetsTheInterfaceRegion) {
    CurrentFolderKeeper keeper;
    test::InstallTree tree;
    std::filesystem::create_directories(tree.install() + "/esempi");
    InitProgramFrom(77, tree.install() + "/System/ruv");
    const InterfaceRegion& region = Interface();
    EXPECT_EQ(region.instance, 77);
    int32_t windows = 0;
    LoadValueGV(&windows, 2);
    EXPECT_EQ(windows, 15);
    EXPECT_EQ(region.programVersion, 1031);
    EXPECT_EQ(region.documentFormat, 101);
    EXPECT_EQ(region.fileVersion, 100);
    EXPECT_EQ(std::string(region.productTag, 4), "Ruv ");
    EXPECT_EQ(std::string(region.productAcronym, 8), std::string("Ruv\0\0\0\0\0", 8));
    EXPECT_EQ(std::string(region.InstallRoot), tree.root());
    EXPECT_EQ(std::string(region.InstallName), "/Ruv");
    // The examples folder, found whatever its case, is the current folder.
    EXPECT_EQ(std::filesystem::current_path(),
              std::filesystem::canonical(tree.install() + "/esempi"));

    // Banner: one line with the version, blank-padded to 50 characters, then zeros.
    std::u16string banner(region.banner, region.banner + 128);
    EXPECT_NE(banner.find(u"10.31"), std::u16string::npos);
    EXPECT_EQ(banner[49], u' ');
    EXPECT_EQ(banner.substr(50), std::u16string(78, u'\0'));

    // The force record: factor 1, 9.81 N per kgf, preset 1, fixed with 2 decimals, "N" Newton.
    std::byte force[120];
    LoadValueGV(force, 1400);
    const std::string expected = Bytes().f64(1.0).f64(9.81).str() +
                                 std::string("\x01\x01\x02\x00\x00\x00\x01\x06", 8) +
                                 std::string("N\0", 2) + std::string(30, '\0') +
                                 std::string("N\0e\0w\0t\0o\0n\0", 12) + std::string(52, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(force), 120), expected);

    // Print font: Courier New at 10 pt, weight 400, default character set.
    std::byte font[60];
    LoadValueGV(font, 12);
    EXPECT_EQ(at<int32_t>(font, 0), 100);
    EXPECT_EQ(at<int32_t>(font, 16), 400);
    EXPECT_EQ(at<uint8_t>(font, 23), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(font) + 28), "Courier New");
}

TEST(InitProgram, WithoutExamplesFolderStaysWhereItWasAndOutsideSystemStops) {
    CurrentFolderKeeper keeper;
    test::InstallTree tree;
    const auto before = std::filesystem::current_path();
    InitProgramFrom(1, tree.install() + "/System/ruv");
    EXPECT_EQ(std::filesystem::current_path(), before);

    test::ScriptedDialogs dialogs;
    EXPECT_FATAL_STOP(InitProgramFrom(1, tree.install() + "/Bin/ruv"),
                      "GetDirectoryInstall_System");
}

class NewDocumentDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramFrom(0, tree.install() + "/System/ruv");
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        ASSERT_TRUE(MakeWorkFile(work));
    }
    void TearDown() override {
        DiscardWorkFile(work);
        BoxPacketListFree(TheStore());
    }

    CurrentFolderKeeper keeper;
    test::ScriptedDialogs dialogs;
    test::InstallTree tree;
    WorkFile work;
};

int resetRuns = 0;
void countReset() {
    ++resetRuns;
}

TEST_F(NewDocumentDefaultsTest, SettingsBlockAndRegionDefaults) {
    Document().resultsState = 6;
    Document().documentName[0] = u'x';
    RegisterDocumentReset(countReset);
    const int runs = resetRuns;
    NewDocumentDefaults(work.handle);
    EXPECT_EQ(resetRuns, runs + 1);
    const DocumentRegion& document = Document();
    EXPECT_EQ(document.resultsState, 0);
    EXPECT_EQ(document.documentName[0], u'\0');
    EXPECT_EQ(document.steelSpecificWeight, 77000.0);
    EXPECT_EQ(document.newSpanLength, 4.44);
    int32_t clean = 0;
    LoadValueGV(&clean, 3);
    EXPECT_EQ(clean, 1);

    const auto* block = reinterpret_cast<const std::byte*>(&document.block);
    const std::string header = std::string("\x03\x04\x05\x06Ruv ", 8) +
                               Bytes().i32(300001).i32(1031).i32(101).i32(100).str();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 24), header);
    EXPECT_EQ(at<int32_t>(block, 212), 2);
    EXPECT_EQ(at<int32_t>(block, 292), 8);
    EXPECT_EQ(at<double>(block, 308), 11.0);
    EXPECT_EQ(at<int32_t>(block, 404), 101);
    EXPECT_EQ(at<double>(block, 492), 1.5);
    EXPECT_EQ(at<int32_t>(block, 580), 2);
}

TEST_F(NewDocumentDefaultsTest, DefaultPacketsHoldTheirValues) {
    NewDocumentDefaults(work.handle);
    int32_t attribute1 = 0;
    int32_t attribute2 = -1;
    const std::string params = Bytes()
                                   .zeros(20)
                                   .f64(0.012)
                                   .f64(0.012)
                                   .f64(0.008)
                                   .f64(0.012)
                                   .f64(0.010)
                                   .f64(0.005)
                                   .f64(0.010)
                                   .f64(0.010)
                                   .i32(0)
                                   .i32(1)
                                   .i32(1)
                                   .i32(1)
                                   .i32(1)
                                   .f64(0.008)
                                   .f64(0.008)
                                   .f64(0.008)
                                   .f64(0.3)
                                   .str();
    EXPECT_EQ(packetBytes(6001, attribute1, attribute2), params);
    EXPECT_EQ(attribute1, 1);
    EXPECT_EQ(attribute2, 0);

    EXPECT_EQ(packetBytes(1002, attribute1, attribute2), Bytes().zeros(704).f64(50.0).str());
    EXPECT_EQ(attribute1, 1);
    EXPECT_EQ(attribute2, 0);

    Bytes layout;
    layout.i32(1).i32(4).f64(0.42).f64(0.297).f64(0.005).f64(0.005).f64(0.005).f64(0.005);
    layout.i32(1).i32(1).f64(0.015).f64(0.28).f64(0);
    layout.i32(1).i32(2).f64(0.015).f64(0.28).f64(0);
    layout.i32(1).i32(2).f64(0.22).f64(0.15).f64(0);
    layout.i32(1).i32(2).f64(0.21).f64(0.005).f64(0);
    EXPECT_EQ(packetBytes(1003, attribute1, attribute2), layout.str());
    EXPECT_EQ(attribute1, 1);
    EXPECT_EQ(attribute2, 0);

    // Nothing else: no heading without a start-up file, empty drawing data.
    EXPECT_EQ(TheStore().count, 3);
    EXPECT_EQ(ScratchFolder::get(work.name), std::string(8, '\0'));
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(NewDocumentDefaultsTest, StartUpFilesAreReadWhenPresentAndTheDocumentStaysClean) {
    // A units file with centimetres as length unit, written by the program itself.
    std::byte* length = UnitRecordBytes(1100);
    const double centimetre = 0.01;
    std::memcpy(length, &centimetre, sizeof centimetre);
    const std::string unitsName = tree.install() + "/AutoLoad-Ruv.UdM";
    int32_t handle = 0;
    CreateFileHandle(handle, unitsName.c_str(), file::OpenAlways, file::AccessReadWrite);
    ASSERT_NE(handle, 0);
    SaveUdMFile(handle, unitsName.c_str());
    CloseFile(handle, unitsName.c_str(), 0);
    InitProgramFrom(0, tree.install() + "/System/ruv"); // back to the default units
    ASSERT_EQ(at<double>(UnitRecordBytes(1100), 0), 1.0);

    tree.put("System/Ruv.STI", test::smallFileHeader(test::StylesKind, 100) + "defaults");
    tree.put("AutoLoad-Ruv.STI", test::smallFileHeader(test::StylesKind, 100) + "start-up");
    std::string heading(336, '\0');
    heading[0] = 'H';
    tree.put("AutoLoad-Ruv.ICA", test::smallFileHeader(test::TitleBlockKind, 100) + heading);

    NewDocumentDefaults(work.handle);
    EXPECT_EQ(at<double>(UnitRecordBytes(1100), 0), 0.01);
    EXPECT_EQ(ScratchFolder::get(work.name), "start-up");
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    EXPECT_EQ(packetBytes(1001, attribute1, attribute2), heading);
    int32_t clean = 0;
    LoadValueGV(&clean, 3);
    EXPECT_EQ(clean, 1);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
}

TEST_F(NewDocumentDefaultsTest, OlderStartUpUnitsAreRefusedAndTheDefaultsStay) {
    const std::string old = test::smallFileHeader(0x4D645515, 99) + Bytes().i32(0).str();
    tree.put("AutoLoad-Ruv.UdM", old);
    std::vector<std::byte> before(UnitRecordBytes(1000),
                                  UnitRecordBytes(1000) + 2 * 120 + 17 * 112);
    NewDocumentDefaults(work.handle);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_NE(dialogs.messageBoxes[0].text.find("versione precedente"), std::string::npos);
    EXPECT_EQ(std::memcmp(before.data(), UnitRecordBytes(1000), before.size()), 0);
}

} // namespace
} // namespace ruv
