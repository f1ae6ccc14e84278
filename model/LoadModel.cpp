/*
 * Looks at the uniform-loads setting first and reads the table's packet, whose first attribute is
 * the count, only without it.
 */
#include "model/LoadModel.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"

namespace ruv {

void GetNumDCCS(int32_t& count) {
    if (Document().block.UniformLoads != 0) {
        count = 2;
        return;
    }
    int32_t size = 0, rows = 0, attribute2 = 0;
    BoxPacketControl(size, rows, LoadConditionRecord::Packet, attribute2);
    count = rows;
}

} // namespace ruv
