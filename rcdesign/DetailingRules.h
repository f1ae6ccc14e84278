// The detailing rules of the designed bars and stirrups: anchorage of a bar from its
// diameter, depth and materials; one rule per design group that turns a laid-out record into a
// complete bar mark; the sizes of the designed stirrups; and the drawing codes that the
// ordering step appends to a record's text.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"

#include <cstdint>

namespace ruv {

// Position codes of the designed bars (kind 1): vertical origin, longitudinal origin and
// reference point of the bar.
namespace barcodes {
constexpr int32_t TopStartStart = 65554;      // "BS", "IC", "IA"
constexpr int32_t BottomStartStart = 65556;   // "BI", "IC", "IA"
constexpr int32_t TopStartMiddle = 65682;     // "BS", "IC", "MA"
constexpr int32_t BottomStartMiddle = 65684;  // "BI", "IC", "MA"
constexpr int32_t TopMiddleMiddle = 65698;    // "BS", "MC", "MA"
constexpr int32_t BottomMiddleMiddle = 65700; // "BI", "MC", "MA"
constexpr int32_t TopEndEnd = 65842;          // "BS", "FC", "FA"
constexpr int32_t BottomEndEnd = 65844;       // "BI", "FC", "FA"
} // namespace barcodes

// Drawing codes that StringCodes appends.
namespace drawcode {
constexpr int32_t Order = 7011;       // "ORDINA=[§V]"
constexpr int32_t Align = 7021;       // "ALLINEA=[§V]"
constexpr int32_t AlignOffset = 7022; // "ALLINEA=[§V],[§V]"
constexpr int32_t Merge = 7051;       // "UNISCI=[§V]"
} // namespace drawcode

// Anchorage length la, end-leg length a and effectiveness ratio r of a bar of diameter phi
// at depth y below the top of a section of height h; untouched under an unknown method.
void ArmAnchorage(double phi, double h, double y, double& la, double& a, double& r);

// What the design's retries ask of the rules beyond the options. Joined: the passing top and
// bottom bars run from end face to end face, one record a face, where the laps over the
// supports leave a layer no room (asked only of a beam whose spans have one section). Legs
// below runs: the bottom bars' legs up at an inner change of depth stop a bar pitch below the
// runs of the shallower span's bottom bars that pass them, where the face has no room to stand
// those runs between the legs.
struct DetailingAsks {
    bool barsJoined = false;
    bool legsBelowRuns = false;
};
// While one lives the rules follow its asks; then none again. The design runs on one thread.
class DetailingAsked {
public:
    explicit DetailingAsked(DetailingAsks asks);
    ~DetailingAsked();
    DetailingAsked(const DetailingAsked&) = delete;
    DetailingAsked& operator=(const DetailingAsked&) = delete;
};

void ArmRuleTopPassing(RebarRecord& record, int32_t number, int32_t span);
void ArmRuleTopInterrupted(RebarRecord& record, int32_t number, int32_t span);
void ArmRuleStraightHairpin(RebarRecord& record, int32_t number, int32_t support);
// kind 1 short, 2 medium, 3 long.
void ArmRuleBentHairpin(RebarRecord& record, int32_t number, int32_t support, int32_t kind);
void ArmRuleWebPassing(RebarRecord& record, int32_t number, int32_t span, double y);
void ArmRuleWebInterrupted(RebarRecord& record, int32_t number, int32_t span, double y);
void ArmRuleWebStitch(RebarRecord& record, int32_t number, int32_t support, double y);
void ArmRuleBottomPassing(RebarRecord& record, int32_t number, int32_t span, double cover);
void ArmRuleBottomInterrupted(RebarRecord& record, int32_t number, int32_t span, double cover);
void ArmRuleBottomSupport(RebarRecord& record, int32_t number, int32_t support, double cover);
// group 14, 15 or 16.
void ArmRuleJoist(RebarRecord& record, int32_t number, int32_t span, double cover, int32_t group);

// The decimal digits of 1..999, else an empty label.
void ArmLabel(RebarRecord& record, int32_t number);

// Height of the span's section and the level differences of the top (dT) and the bottom
// (dB) against the previous (p) and the next (n) span; 0 without a neighbour or when every
// span has the same section.
void AdjacentSectionDepths(int32_t span, double& h, double& dTp, double& dBp, double& dTn,
                           double& dBn);

// Appends a drawing code to a 64-unit text, after "; " when the text is not empty.
void StringCodes(char16_t* text, int32_t value, double realValue, int32_t code);

void StaRuleFlange(StirrupRecord& stirrup, int32_t span);
void StaRuleWebInner(StirrupRecord& stirrup, int32_t span);
void StaRuleWebOuter(StirrupRecord& stirrup, int32_t span);

} // namespace ruv
