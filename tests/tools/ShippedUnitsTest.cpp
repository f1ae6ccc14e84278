// The start-up units file that the build generates into its installation tree (and the medium
// carries): it loads, it holds the units the program ships, and a new document of a program
// started from that tree takes them.
#include "tools/units/ShippedUnits.h"
#include "TestPaths.h"
#include "core/DocumentFile.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/Units.h"
#include "core/UnitsFile.h"
#include "core/UnitsModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ruv {
namespace {

constexpr const char* NoInstallation = "/dev/null/Ruv/System/ruv";

auto unitRecords() {
    return Interface().unitRecords;
}

void loadUnitsFile(const std::string& name) {
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
    ASSERT_NE(handle, 0) << name;
    int32_t refused = 1;
    CheckUdMFile(handle, name.c_str(), 1, refused);
    EXPECT_EQ(refused, 0);
    LoadUdMFile(handle, name.c_str());
    CloseFile(handle, name.c_str(), 0);
}

TEST(ShippedUnits, TheGeneratedFileHoldsTheUnitsOfAnItalianEngineer) {
    InitProgramFrom(0, NoInstallation);
    units::ApplyShippedUnits();
    const auto shipped = unitRecords();
    InitProgramFrom(0, NoInstallation);
    Document().cleanFlag = 1;
    loadUnitsFile(RUV_STARTUP_UNITS);
    EXPECT_EQ(Document().cleanFlag, 0) << "the file was not taken over";
    EXPECT_TRUE(unitRecords() == shipped);

    struct Case {
        int32_t code;
        double factor;
        const char* symbol; // Windows-1252
        const char* format;
    };
    const Case cases[] = {
        {1400, 1e3, "kN", "%.2f"},       {1100, 1.0, "m", "%.2f"},
        {1401, 1e3, "kN", "%.2f"},       {1402, 1e3, "kN/m", "%.2f"},
        {1403, 1e3, "kN\xB7m", "%.2f"},  {1404, 1e3, "kN\xB7m/m", "%.2f"},
        {1405, 1e3, "kN/m\xB3", "%.2f"}, {1408, 1e3, "kN\xB7m/rad", "%.2f"},
        {1410, 1e6, "N/mm\xB2", "%.2f"}, {1406, 1e6, "N/mm\xB2", "%.0f"},
        {1101, 1e-2, "cm", "%.1f"},      {1102, 1e-4, "cm\xB2", "%.2f"},
        {1105, 1e-8, "cm4", "%.0f"},     {1106, 1e-3, "mm", "%.2f"},
        {1001, 1.0, "rad", "%.4e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string format, symbol;
        double factor = 0;
        ResolveUnit(c.code, format, symbol, factor);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        EXPECT_EQ(symbol, c.symbol);
        EXPECT_EQ(format, c.format);
        // The packed tables of the data side read the same factor from the record.
        double recordFactor = 0;
        int32_t recordFormat = 0, decimals = 0, plus = 0;
        ParametriUdM(c.code, recordFactor, recordFormat, decimals, plus);
        EXPECT_DOUBLE_EQ(recordFactor, c.factor);
    }
}

TEST(ShippedUnits, ANewDocumentOfTheBuildsProgramTakesThem) {
    const std::filesystem::path folder = std::filesystem::current_path();
    InitProgramFrom(0, NoInstallation);
    units::ApplyShippedUnits();
    const auto shipped = unitRecords();

    // The program finds its installation folder from its own file, build/Ruv/System/ruv.
    InitProgramFrom(0, std::string(RUV_SYSTEM_DIR "/ruv"));
    WorkFile work;
    ASSERT_TRUE(MakeWorkFile(work));
    NewDocument(work.handle);
    EXPECT_TRUE(unitRecords() == shipped);
    EXPECT_EQ(Document().cleanFlag, 1) << "a new document counts as unchanged";
    DeleteDocumentData();
    DiscardWorkFile(work);
    std::filesystem::current_path(folder);
    InitProgramFrom(0, NoInstallation);
}

} // namespace
} // namespace ruv
