// The title-block packets as the drawings and reports read them: bounded copies of the
// heading (1001), the job's texts (1002) and the sheet layout (1003).
#pragma once

#include "core/records/TitleBlock.h"

namespace ruv {

// The drawing scale GetCartTC answers for a missing packet or a stored 0.
constexpr double DefaultDrawingScale = 25.0;

// Each copies at most the bytes the packet holds and zeroes the rest of the record.
// A missing sheet layout stops the program ("GetCartPC"): every job has one.
void GetCartPC(SheetLayout& record);
// Zero with the default scale when the packet is missing; a stored scale of 0 is answered
// as the default scale.
void GetCartTC(TitleBlockText& record);
// Zero when the packet is missing.
void GetCartIC(TitleBlockHeading& record);

// The bounded copy itself: false (and a zero record) when the packet is missing.
bool CopyTitlePacket(void* record, int32_t recordBytes, int32_t packetId);

} // namespace ruv
