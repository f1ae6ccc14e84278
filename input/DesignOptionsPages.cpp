// Checks of the reinforcement design options.
#include "input/DesignOptionsPages.h"

#include "analysis/ModelTables.h"
#include "core/records/RebarDesignParams.h"

namespace ruv {

namespace {

namespace text {
constexpr int32_t BarDiameter = 14532;
constexpr int32_t Zones = 14533;
constexpr int32_t StirrupType = 14534;
constexpr int32_t StirrupDiameter = 14535;
constexpr int32_t Spacing = 14536;
} // namespace text

constexpr int32_t FirstStirrupType = 1;
constexpr int32_t LastStirrupType = 4;

// Written so that a NaN fails: a damaged packet never passes.
void errorUnlessPositive(MessageList& list, double value, int32_t textId) {
    if (!(value > 0.0)) {
        MessageListAdd(list, textId, msg::Error);
    }
}

void checkBars(MessageList& list, const RebarDesignParams& params) {
    for (const double diameter :
         {params.topDiameter, params.bottomDiameter, params.hairpinDiameter, params.webDiameter}) {
        errorUnlessPositive(list, diameter, text::BarDiameter);
    }
}

void checkStirrups(MessageList& list, const RebarDesignParams& params) {
    if (params.stirrupZones < RebarDesignParams::ZonesOne ||
        params.stirrupZones > RebarDesignParams::ZonesFive) {
        MessageListAdd(list, text::Zones, msg::Error);
    }
    for (int32_t kind = 0; kind < RebarDesignParams::StirrupKindCount; ++kind) {
        const int32_t type = params.stirrupTypes[kind];
        if (type < FirstStirrupType || type > LastStirrupType) {
            MessageListAdd(list, text::StirrupType, msg::Error);
        }
    }
    for (int32_t kind = 0; kind < RebarDesignParams::StirrupKindCount; ++kind) {
        errorUnlessPositive(list, params.stirrupDiameters[kind], text::StirrupDiameter);
    }
    errorUnlessPositive(list, params.maxStirrupSpacing, text::Spacing);
}

} // namespace

void ControlPAM(MessageList& list, int32_t page) {
    RebarDesignParams params;
    GetPAM(params);
    if (page == 0 || page == designpage::Bars) {
        checkBars(list, params);
    }
    if (page == 0 || page == designpage::Stirrups) {
        checkStirrups(list, params);
    }
}

} // namespace ruv
