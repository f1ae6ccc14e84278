// The ids of the job's tables, which are also the caption ids of their pages: one list for the
// checks of the analysis, the load pages and the menus.
#pragma once

#include <cstdint>

namespace ruv::tableid {

constexpr int32_t Nodes = 10000;
constexpr int32_t Restraints = 10002;
constexpr int32_t Springs = 10003;
constexpr int32_t SpringIncidences = 10004;
constexpr int32_t SpringConstants = 10005;
constexpr int32_t Members = 10007;
constexpr int32_t MemberIncidences = 10008;
constexpr int32_t MemberProperties = 10009;
constexpr int32_t LoadConditions = 10016;
constexpr int32_t AccelerationRatios = 10019;
constexpr int32_t NodeLoads = 10020;
constexpr int32_t MemberLoads = 10021;
constexpr int32_t Settlements = 10022;
constexpr int32_t SpringDistortions = 10023;
constexpr int32_t MemberDistortions = 10024;
constexpr int32_t PartialCoefficients = 10025;
constexpr int32_t PermanentAssociations = 10028;
constexpr int32_t VariableAssociations = 10029;
constexpr int32_t TitleBlock = 10202;
constexpr int32_t DocumentName = 17511;

} // namespace ruv::tableid
