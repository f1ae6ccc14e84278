// The test beam: every table is put through the packet store as the pages write it.
#include "tests/support/BeamTables.h"

#include "core/PacketStore.h"
#include "core/records/ModelRecords.h"
#include "core/records/SpanRecord.h"

#include <cstring>

namespace ruv::test {

namespace {

// Clears the whole 128-byte field before copying, so the rest of the text reads as zeros. The name
// must fit in 64 UTF-16 units, and only 63 or fewer leave a terminator.
void setName(char16_t* field, const std::u16string& name) {
    std::memset(field, 0, 128);
    std::memcpy(field, name.data(), name.size() * 2);
}

// The second argument is a character code: u'1' + k gives "S1" for k = 0 and stays a digit up to k
// = 8.
std::u16string labelOf(char16_t letter, int32_t second) {
    return std::u16string{letter, static_cast<char16_t>(second)};
}

} // namespace

// names must hold at least one entry per length, because names[k] is read for each span without a
// check.
void PutBeam(const std::vector<double>& lengths, const std::vector<std::u16string>& names,
             bool withMembers) {
    const auto spans = static_cast<int32_t>(lengths.size());
    // n spans need n + 1 rows: the last row carries only the closing support and keeps a zero
    // length and section.
    std::vector<SpanRecord> table(lengths.size() + 1);
    std::memset(static_cast<void*>(table.data()), 0, table.size() * sizeof(SpanRecord));
    for (int32_t k = 0; k <= spans; ++k) {
        SpanRecord& r = table[static_cast<std::size_t>(k)];
        r.support = SpanRecord::SupportColumn << SpanRecord::SupportTypeShift;
        r.supportWidth = 0.3;
        setName(r.supportLabel, labelOf(u'S', u'1' + k));
        if (k < spans) {
            r.length = lengths[static_cast<std::size_t>(k)];
            r.guardCoefficient = 10.0;
            r.flags = SpanRecord::FlagDrawSection;
            setName(r.section.name, names[static_cast<std::size_t>(k)]);
            r.section.SectionType = SectionRecord::TypeRectangle;
            r.section.valueCount = 4;
            r.section.values[2] = 0.3;
            // Depths run 0.4, 0.5, 0.6 and so on, so a section can be told from its neighbour by
            // its value.
            r.section.values[3] = 0.4 + 0.1 * k;
        }
    }
    // The size covers all rows, supports included, while the attribute gives the number of spans,
    // one less.
    BoxPacketPut(table.data(), static_cast<int32_t>(table.size() * sizeof(SpanRecord)), spans,
                 SpanRecord::Packet, 0);
    std::vector<NodeRestraint> restraints(table.size());
    std::vector<SpringConstants> springs(table.size());
    std::vector<MemberProps> members(lengths.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
        std::memset(&restraints[k], 0, sizeof restraints[k]);
        std::memset(&springs[k], 0, sizeof springs[k]);
        // The codes count from 1, so row 0 gets 101, 201 and 301.
        restraints[k].nodeCode = 101 + static_cast<int32_t>(k);
        springs[k].code = 201 + static_cast<int32_t>(k);
        if (k < members.size()) {
            std::memset(&members[k], 0, sizeof members[k]);
            members[k].code = 301 + static_cast<int32_t>(k);
        }
    }
    // The byte count takes 16 bytes per row, so it must follow any change in the size of
    // NodeRestraint.
    BoxPacketPut(restraints.data(), static_cast<int32_t>(restraints.size() * 16),
                 static_cast<int32_t>(restraints.size()), NodeRestraint::Packet, 0);
    BoxPacketPut(springs.data(), static_cast<int32_t>(springs.size() * sizeof(SpringConstants)),
                 static_cast<int32_t>(springs.size()), SpringConstants::Packet, 0);
    // Without members the store's member packet is not touched, so one put there earlier stays.
    if (withMembers) {
        BoxPacketPut(members.data(), static_cast<int32_t>(members.size() * sizeof(MemberProps)),
                     spans, MemberProps::Packet, 0);
    }
}

} // namespace ruv::test
