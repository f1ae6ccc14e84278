// The options of the reinforcement design (packet 6001, one row, always present in a new
// document): which bar groups and stirrups to design and their diameters.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

#pragma pack(push, 1)
struct RebarDesignParams {
    static constexpr int32_t Packet = 6001;

    // Bits of topBars, bottomBars and webBars; the page keeps at most one of the first two.
    static constexpr int32_t BarsPassing = 2;     // "Passante"
    static constexpr int32_t BarsInterrupted = 4; // "Interrotta"
    static constexpr int32_t WebStructural = 1;   // "Strutturale", webBars only

    // Bits of hairpins.
    static constexpr int32_t HairpinShortBent = 2;
    static constexpr int32_t HairpinMediumBent = 4;
    static constexpr int32_t HairpinLongBent = 8;
    static constexpr int32_t HairpinStraight = 16;

    // joistScheme (precast joists only, else 0): bits of the joist bar groups, and the two
    // values the page writes.
    static constexpr int32_t JoistStitchBars = 1;
    static constexpr int32_t JoistGroup14 = 2;
    static constexpr int32_t JoistShortBar = 4;
    static constexpr int32_t JoistLongBar = 8;
    static constexpr int32_t JoistSchemePassing = 14;
    static constexpr int32_t JoistSchemeInterrupted = 15;

    // Bits of stirrupsToDesign.
    static constexpr int32_t StirrupOuterWeb = 2;
    static constexpr int32_t StirrupInnerWeb = 4;
    static constexpr int32_t StirrupFlange = 8;

    // stirrupZones.
    static constexpr int32_t ZonesOne = 1;
    static constexpr int32_t ZonesThree = 2;
    static constexpr int32_t ZonesFive = 3;

    // Positions in stirrupTypes and stirrupDiameters.
    static constexpr int32_t KindOuterWeb = 0;
    static constexpr int32_t KindInnerWeb = 1;
    static constexpr int32_t KindFlange = 2;
    static constexpr int32_t StirrupKindCount = 3;

    int32_t topBars;
    int32_t bottomBars; // for joists: the integrative bars above the precast joist
    int32_t webBars;    // web and flange bars
    int32_t hairpins;   // top hairpins over the supports
    int32_t joistScheme;
    double topDiameter; // lengths in m
    double bottomDiameter;
    double webDiameter;
    double hairpinDiameter;
    double joistSupportDiameter; // bottom stitching bars over the supports of joists
    double group14Diameter;      // not edited by the pages
    double joistShortDiameter;   // short bar inside the joist
    double joistLongDiameter;    // long bar projecting from the joist
    int32_t stirrupsToDesign;
    int32_t stirrupZones;
    int32_t stirrupTypes[StirrupKindCount]; // shape 1 to 4
    double stirrupDiameters[StirrupKindCount];
    double maxStirrupSpacing;
};
#pragma pack(pop)

static_assert(sizeof(RebarDesignParams) == 136);
static_assert(offsetof(RebarDesignParams, topBars) == 0);
static_assert(offsetof(RebarDesignParams, bottomBars) == 4);
static_assert(offsetof(RebarDesignParams, webBars) == 8);
static_assert(offsetof(RebarDesignParams, hairpins) == 12);
static_assert(offsetof(RebarDesignParams, joistScheme) == 16);
static_assert(offsetof(RebarDesignParams, topDiameter) == 20);
static_assert(offsetof(RebarDesignParams, bottomDiameter) == 28);
static_assert(offsetof(RebarDesignParams, webDiameter) == 36);
static_assert(offsetof(RebarDesignParams, hairpinDiameter) == 44);
static_assert(offsetof(RebarDesignParams, joistSupportDiameter) == 52);
static_assert(offsetof(RebarDesignParams, group14Diameter) == 60);
static_assert(offsetof(RebarDesignParams, joistShortDiameter) == 68);
static_assert(offsetof(RebarDesignParams, joistLongDiameter) == 76);
static_assert(offsetof(RebarDesignParams, stirrupsToDesign) == 84);
static_assert(offsetof(RebarDesignParams, stirrupZones) == 88);
static_assert(offsetof(RebarDesignParams, stirrupTypes) == 92);
static_assert(offsetof(RebarDesignParams, stirrupDiameters) == 104);
static_assert(offsetof(RebarDesignParams, maxStirrupSpacing) == 128);

} // namespace ruv
