// Checks of the concrete and steel records.
#include "input/MaterialPages.h"

#include "core/Regions.h"
#include "rcdesign/Materials.h"

namespace ruv {

namespace {

namespace text {
constexpr int32_t StrengthNotPositive = 18481;
constexpr int32_t ModulusNotPositive = 17258;
constexpr int32_t HomogenisationNotPositive = 17255;
constexpr int32_t CompressionNotNegative = 17253;
constexpr int32_t SafetyFactorNotPositive = 17257;
constexpr int32_t StrainsInconsistent = 17263;
constexpr int32_t YieldNotPositive = 18483;
constexpr int32_t TensionNotPositive = 17254;
constexpr int32_t YieldAboveUltimate = 18484;
constexpr int32_t DesignStrainNotPositive = 18487;
constexpr int32_t DesignStrainAboveUltimate = 18488;
} // namespace text

constexpr int32_t AllowableStresses = 1;
constexpr int32_t LimitStates = 2;

// The rules are written so that a NaN fails them: a damaged record never passes.
bool positive(double value) {
    return value > 0.0;
}

void errorUnless(MessageList& list, bool passes, int32_t textId) {
    if (!passes) {
        MessageListAdd(list, textId, msg::Error);
    }
}

} // namespace

void ControlClsMAT(MessageList& list, const MaterialRecord& material) {
    const int32_t method = Document().block.CalcMethod;
    if (method == AllowableStresses) {
        const double rck = material.allowableStress[allowable::Strength];
        const double e = material.allowableStress[allowable::ElasticModulus];
        const double m = material.allowableStress[allowable::Homogenisation];
        const double compression = material.allowableStress[allowable::CompressiveStress];
        errorUnless(list, positive(rck), text::StrengthNotPositive);
        errorUnless(list, positive(e), text::ModulusNotPositive);
        errorUnless(list, positive(m), text::HomogenisationNotPositive);
        errorUnless(list, compression < 0.0, text::CompressionNotNegative);
    } else if (method == LimitStates) {
        // Element by element: the record is packed, so no pointer into it is taken.
        const auto v = [&material](int32_t i) { return material.limitState[i]; };
        errorUnless(list, positive(v(concrete::Rck)), text::StrengthNotPositive);
        errorUnless(list, positive(v(concrete::Fck)), text::StrengthNotPositive);
        errorUnless(list, positive(v(concrete::Ecm)), text::ModulusNotPositive);
        errorUnless(list, positive(v(concrete::GammaC)), text::SafetyFactorNotPositive);
        const bool parabola = v(concrete::EpsCu2) < v(concrete::EpsC2) && v(concrete::EpsC2) < 0.0;
        const bool triangle = v(concrete::EpsCu3) < v(concrete::EpsC3) && v(concrete::EpsC3) < 0.0;
        errorUnless(list, parabola && triangle, text::StrainsInconsistent);
    }
}

void ControlArmMAT(MessageList& list, const MaterialRecord& material) {
    const int32_t method = Document().block.CalcMethod;
    if (method == AllowableStresses) {
        const double fyk = material.allowableStress[allowable::Strength];
        const double m = material.allowableStress[allowable::Homogenisation];
        const double tension = material.allowableStress[allowable::TensileStress];
        errorUnless(list, positive(fyk), text::YieldNotPositive);
        errorUnless(list, positive(m), text::HomogenisationNotPositive);
        errorUnless(list, positive(tension), text::TensionNotPositive);
    } else if (method == LimitStates) {
        const auto v = [&material](int32_t i) { return material.limitState[i]; };
        errorUnless(list, v(steel::Fyk) <= v(steel::Ftk), text::YieldAboveUltimate);
        errorUnless(list, positive(v(steel::Fyk)), text::YieldNotPositive);
        errorUnless(list, positive(v(steel::Es)), text::ModulusNotPositive);
        errorUnless(list, positive(v(steel::GammaS)), text::SafetyFactorNotPositive);
        errorUnless(list, positive(v(steel::EpsUd)), text::DesignStrainNotPositive);
        errorUnless(list, v(steel::EpsUd) <= v(steel::EpsUk), text::DesignStrainAboveUltimate);
    }
}

} // namespace ruv
