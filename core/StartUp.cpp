// InitProgram and the new-document defaults.
#include "core/StartUp.h"

#include "core/DocumentBlock.h"
#include "core/InstallFolders.h"
#include "core/PacketStore.h"
#include "core/PrintFont.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/Units.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/TitleBlock.h"
#include "platform/posix/Cp1252.h"

#include <unistd.h>

#include <cstring>

namespace ruv {

namespace {

// Brings the program and each new document to their starting state. At start-up the interface
// region is cleared and given its fixed values, font, units and banner, and then the examples
// folder under the install root becomes the working directory. A new document gets a reset region,
// default settings and default packets, after which the automatic loaders for styles, units and
// title block run. Order matters in both: a reset wipes whatever was set before it, and the
// loaders come after the built-in defaults.
constexpr std::size_t BannerBytes = 128;
constexpr std::size_t BannerWidth = 50;
static_assert(std::char_traits<char>::length(BannerText) <= BannerWidth);

void setBanner(char16_t* field) {
    // The banner text blank-padded to its 50 characters, a zero after it.
    char buffer[BannerBytes] = {};
    // A text of 20 characters is followed by 30 blanks, and the zero at index 50 comes from the
    // buffer's initialisation.
    std::memset(buffer, ' ', BannerWidth);
    std::memcpy(buffer, BannerText, std::strlen(BannerText));
    for (std::size_t i = 0; i < BannerBytes; ++i) {
        // Going through unsigned char keeps a byte such as 0xE4 at 0x00E4; a signed char would
        // widen it to 0xFFE4.
        field[i] = static_cast<char16_t>(static_cast<unsigned char>(buffer[i]));
    }
}

// Diameters and spacing are in metres, so 0.012 is a 12 mm bar. Fields not named here keep their
// value-initialised state.
void designParamsDefaults(RebarDesignParams& p) {
    p = RebarDesignParams{};
    p.topDiameter = 0.012;
    p.bottomDiameter = 0.012;
    p.webDiameter = 0.008;
    p.hairpinDiameter = 0.012;
    p.joistSupportDiameter = 0.010;
    p.group14Diameter = 0.005;
    p.joistShortDiameter = 0.010;
    p.joistLongDiameter = 0.010;
    p.stirrupsToDesign = 0;
    p.stirrupZones = 1;
    for (int32_t k = 0; k < RebarDesignParams::StirrupKindCount; ++k) {
        p.stirrupTypes[k] = 1;
        p.stirrupDiameters[k] = 0.008;
    }
    p.maxStirrupSpacing = 0.3;
}

SheetBox box(int32_t page, double x, double y) {
    SheetBox b{};
    b.flags = 1;
    b.pageNumber = page;
    b.x = x;
    b.y = y;
    b.rotation = 0.0;
    return b;
}

} // namespace

void InitProgram(int32_t instance) {
    InitProgramFrom(instance, std::string());
}

void InitProgramFrom(int32_t instance, const std::string& programPath) {
    ResetInterfaceRegion();
    InterfaceRegion& region = Interface();
    // Must follow the reset, which would set it back to 0.
    region.instance = instance;
    InterfaceRegionDefaults();
    PrintFontDefaults();
    UnitRecordDefaults();
    setBanner(region.banner);
    if (programPath.empty()) {
        GetDirectoryInstall();
    } else {
        GetDirectoryInstallFrom(programPath);
    }
    char examples[FileNameBytes];
    // Reads InstallRoot, so the install directory call has to come first.
    GetFileCName(examples, region.InstallRoot, cname::ExamplesFolder);
    // Without the examples folder the program simply stays where it was started.
    const std::string folder = posix::Cp1252ToUtf8(ExistingName(examples));
    // The working directory belongs to the whole process, so relative paths used later resolve
    // against this folder.
    [[maybe_unused]] const int ignored = ::chdir(folder.c_str());
}

void DefaultTitlePackets() {
    TitleBlockText texts{};
    texts.drawingScale = 50.0;
    BoxPacketPut(&texts, sizeof texts, 1, TitleBlockText::Packet, 0);

    SheetLayout layout{};
    layout.flags = 1;
    layout.format = SheetLayout::FormatA3;
    // A3 in landscape, in metres: 420 by 297 mm, with margins of 5 mm.
    layout.width = 0.42;
    layout.height = 0.297;
    for (double& margin : layout.margins) {
        margin = 0.005;
    }
    // The beam has page 1 to itself; the other three boxes share page 2.
    layout.boxes[SheetLayout::BoxBeam] = box(1, 0.015, 0.28);
    layout.boxes[SheetLayout::BoxSteelSchedule] = box(2, 0.015, 0.28);
    layout.boxes[SheetLayout::BoxMaterials] = box(2, 0.22, 0.15);
    layout.boxes[SheetLayout::BoxLabel] = box(2, 0.21, 0.005);
    BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
}

void NewDocumentDefaults(int32_t workFile) {
    ResetDocumentRegion();
    DocumentRegion& document = Document();
    DocumentBlockDefaults(document.block);
    DocumentRegionDefaults();
    document.cleanFlag = 1;

    RebarDesignParams params;
    designParamsDefaults(params);
    std::byte* data = BoxPacketAlloc(sizeof params, 1, RebarDesignParams::Packet, 0);
    // The address is used at once and not kept.
    std::memcpy(data, &params, sizeof params);

    DefaultTitlePackets();

    InitWorkFile(workFile);
    int32_t refused = 0;
    LoadDefaultStyles(workFile, refused);
    AutoLoadStyles(AutoLoadStylesName, workFile);
    document.cleanFlag = 1;
    AutoLoadUnits(AutoLoadUnitsName);
    // Storing a unit record through LoadStoreValueGV clears this flag, so it is set again after
    // each loading step to keep a new document from counting as unsaved.
    document.cleanFlag = 1;
    AutoLoadTitleBlock(AutoLoadTitleBlockName);
    document.cleanFlag = 1;
}

} // namespace ruv
