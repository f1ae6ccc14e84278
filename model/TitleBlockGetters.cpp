// Bounded readers of the title-block packets.
#include "model/TitleBlockGetters.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"

#include <algorithm>
#include <cstring>

namespace ruv {

bool CopyTitlePacket(void* record, int32_t recordBytes, int32_t packetId) {
    std::memset(record, 0, static_cast<std::size_t>(recordBytes));
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, packetId, attribute2);
    if (!data) {
        return false;
    }
    // Bounded on both sides: a packet longer than the record is cut, a negative size copies
    // nothing. A shorter packet leaves the zeros from the memset behind its bytes.
    std::memcpy(record, data, static_cast<std::size_t>(std::clamp(size, 0, recordBytes)));
    return true;
}

void GetCartPC(SheetLayout& record) {
    if (!CopyTitlePacket(&record, sizeof record, SheetLayout::Packet)) {
        FatalStop("GetCartPC");
    }
}

void GetCartTC(TitleBlockText& record) {
    CopyTitlePacket(&record, sizeof record, TitleBlockText::Packet);
    // The result of the copy needs no test: a missing packet leaves a zeroed record, so its scale
    // is 0 here just like a stored 0.
    if (record.drawingScale == 0.0) {
        record.drawingScale = DefaultDrawingScale;
    }
}

void GetCartIC(TitleBlockHeading& record) {
    CopyTitlePacket(&record, sizeof record, TitleBlockHeading::Packet);
}

} // namespace ruv
