// The section with its bars at a station.
#include "input/SectionAtStation.h"

#include "core/DialogServices.h"
#include "core/PacketRows.h"
#include "core/records/ModelRecords.h"
#include "input/InputProtocol.h"
#include "input/PageCells.h"
#include "model/CaptionCodes.h"
#include "model/ModelTables.h"
#include "model/SectionGeometry.h"

#include <array>
#include <cstring>

namespace ruv {

namespace {

// Shows the cross section of a span at one station, with the bars that cross it, on read-only
// pages. InputSezArm first collects the section, the bars and the areas in local variables, then
// gives RunWizard callbacks that read them. For the bars and the areas, opening a page means
// InputSezArm_Mask lays out the descriptor, AllocatePageRows makes the rows and the callback fills
// them. The section page comes from a builder that InstallSectionView has to store before the
// wizard runs.
constexpr int32_t ReadOnly = 200;
constexpr int32_t Width = 12;

// The returned reference lets InstallSectionView assign the static. It stays null until then, and
// callers test it before calling through it.
SectionViewBuilder& sectionView() {
    static SectionViewBuilder builder = nullptr;
    return builder;
}

ItemSpec shown(int32_t caption, int32_t help, int32_t unit) {
    return {caption, help, Width, CellType::Real64, 8, unit, ReadOnly};
}

} // namespace

void InstallSectionView(SectionViewBuilder builder) {
    sectionView() = builder;
}

// Depth y grows downwards here, so bars near ymin count as top and bars near ymax as bottom. With
// ymin 0 and ymax 0.60 the quarter is 0.15: a bar at 0.05 is top, one at 0.30 middle and one at
// 0.55 bottom.
StationAreas ComputeStationAreas(const SectionRecord& section, const std::vector<BarLayer>& bars) {
    StationAreas areas;
    std::array<PolygonVertex, SectionMaxVertices> vertices{};
    int32_t count = 0;
    GetSezRuvDMtoXY(section, count, vertices);
    double firstX = 0, firstY = 0, xx = 0, xy = 0, yy = 0;
    PolygonProps(areas.ac, firstX, firstY, xx, xy, yy, vertices, count);
    // The centroid depth is the first moment over the area; a section without area gets 0 instead
    // of a division by zero.
    areas.yBar = areas.ac > 0.0 ? firstY / areas.ac : 0.0;
    double ymin = 0.0, ymax = 0.0;
    GetSezYRange(section, ymin, ymax);
    const double quarter = (ymax - ymin) / 4.0;
    for (const BarLayer& bar : bars) {
        areas.as += bar.area;
        if (bar.y < ymin + quarter) {
            areas.asTop += bar.area;
        } else if (bar.y > ymax - quarter) {
            areas.asBottom += bar.area;
        }
    }
    // Taken as the remainder, so the three parts add up to the total apart from rounding, and a
    // bar exactly on a quarter line falls here because both tests above are strict.
    areas.asMiddle = areas.as - areas.asTop - areas.asBottom;
    return areas;
}

void InputSezArm_Mask(InputDescriptor& d, int32_t page, int32_t barCount) {
    d.fill(0);
    d[inputword::CaptionId] = page;
    d[inputword::PageId] = page;
    if (page == stationpage::Bars) {
        d[inputword::TitleIds] = 18072; // "Disposizione generica delle armature"
        d[inputword::TitleCount] = 1;
        d[inputword::MaskFlags] = maskflag::FixedTable;
        d[inputword::RowCount] = barCount;
        d[inputword::MaxRows] = barCount;
        // A row is one BarLayer as it lies in memory, because InputSezArm copies the whole vector
        // in at once. The three 8-byte columns below therefore depend on the field order of that
        // struct.
        d[inputword::RowSize] = static_cast<int32_t>(sizeof(BarLayer));
        d[inputword::ItemCount] = 3;
        SetItem(d, 1, shown(18251, 18351, 1101));
        SetItem(d, 2, shown(18252, 18352, 1101));
        SetItem(d, 3, shown(18236, 18336, 1102));
    } else if (page == stationpage::Computed) {
        d[inputword::RowCount] = 1;
        // Six doubles of 8 bytes, one for each item; the captions, the units and the values array
        // in InputSezArm must keep the same order.
        d[inputword::RowSize] = 48;
        d[inputword::ItemCount] = 6;
        const int32_t captions[6] = {
            captioncode::ConcreteArea, 11630, captioncode::SteelArea, 11626, 11627, 11628};
        const int32_t units[6] = {1102, 1101, 1102, 1102, 1102, 1102};
        for (int32_t i = 0; i < 6; ++i) {
            SetItem(d, i + 1, shown(captions[i], textcode::Blank, units[i]));
        }
    } else if (page != stationpage::Section || !sectionView()) {
        // Page 10013 gets past this point with just its two ids set, provided a section builder is
        // installed; without one it stops like an unknown page.
        FatalStop("*");
    }
}

void InputSezArm(int32_t span, int32_t station, int32_t& confirmed) {
    SectionRecord section;
    GetSezRuv(section, span);
    if (section.SectionType == 0) {
        return;
    }
    // The abscissa of the station; without the member and its end nodes (a model not
    // generated, or damaged) no bar is looked for.
    std::vector<BarLayer> bars;
    int32_t barCount = 0;
    // Span n runs from node n to node n + 1, hence at least span members but more than span nodes:
    // span 3 needs 3 members and 4 nodes. When a test fails the bar list stays empty and the pages
    // still open, with steel areas of 0.
    if (PacketRows<MemberRecord>::Stored().count() >= span &&
        PacketRows<NodeRecord>::Stored().count() > span && station >= 1 &&
        station <= StationCount) {
        double z = 0.0, ymin = 0.0, ymax = 0.0;
        GetStationZ(z, span, station);
        GetSezYRange(section, ymin, ymax);
        GetArmRuvXYA(bars, barCount, z, ymin, ymax);
    }
    const StationAreas areas = ComputeStationAreas(section, bars);
    const bool withSection = sectionView() != nullptr;
    WizardPages pages;
    pages.size = [] { return 3; };
    // Index 0 calls through the builder pointer without a test of its own, so this condition is
    // what keeps a null pointer from being called.
    pages.applies = [withSection](int32_t index) { return index > 0 || withSection; };
    pages.isMask = [](int32_t index) { return index == 1; };
    // Captures the locals by reference, which holds because RunWizard is called before this
    // function returns.
    pages.open = [&](InputDescriptor& d, int32_t index) {
        if (index == 0) {
            sectionView()(d, section);
            return;
        }
        InputSezArm_Mask(d, index == 1 ? stationpage::Bars : stationpage::Computed,
                         static_cast<int32_t>(bars.size()));
        // The row count and row size set by the mask must be in place before this call, and the
        // rows must exist before they are filled below.
        AllocatePageRows(d, nullptr);
        if (index == 1) {
            std::byte* rows = RowAddress(d, 1);
            if (rows && !bars.empty()) {
                std::memcpy(rows, bars.data(), bars.size() * sizeof(BarLayer));
            }
            return;
        }
        const double values[6] = {areas.ac,    areas.yBar,     areas.as,
                                  areas.asTop, areas.asMiddle, areas.asBottom};
        for (int32_t i = 0; i < 6; ++i) {
            SetCellValue(d, i + 1, values[i]);
        }
    };
    pages.close = [](InputDescriptor&, int32_t) {};
    confirmed = RunWizard(pages, "InputSezArm");
}

} // namespace ruv
