// The stream forms in which the document file carries the packets whose records hold wide
// texts: each text takes only the bytes it uses, and of the fixed arrays only the entries
// their counts name. Conversions work on copies; the store routines below apply them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruv {

// The converted packets, in the order of conversion (and so of the end of the file's list).
constexpr std::array<int32_t, 8> StreamPacketIds = {5001, 5011, 5021, 5201, 5202, 4111, 1001, 1002};
constexpr int32_t MaxLoadConditionRows = 8;

bool HasStreamForm(int32_t id);
// A packet is converted only when it holds data: the tables when attribute 1 is not 0, the
// single records when the size is not 0.
bool IsConvertedPacket(int32_t id, int32_t size, int32_t attribute1);

// The stream form of a packet in full form. Records missing from a packet shorter than its
// attribute says are written as zeros, and a count beyond its array is written as the array's
// length, so that whatever the store holds is written in a form that reads back.
std::vector<std::byte> PackPacketData(int32_t id, const std::byte* data, int32_t size,
                                      int32_t attribute1);

// The full form of a packet from its stream form; false when the stream does not hold the
// records its attribute names, a text or an array runs past its end, a count is outside its
// array, or there are more tables rows than the job can have (load conditions). The bars'
// placed geometry is left zero (the caller recomputes it).
bool UnpackPacketData(int32_t id, const std::byte* data, int32_t size, int32_t attribute1,
                      std::vector<std::byte>& out);

// The bar and stirrup streams of the previous document format, into full records.
bool UnpackOldBars(const std::byte* data, int32_t size, int32_t rows, std::vector<std::byte>& out);
bool UnpackOldStirrups(const std::byte* data, int32_t size, int32_t rows,
                       std::vector<std::byte>& out);

// Whether every full bar record has a shape the geometry can place (1-13).
bool BarShapesPlaceable(const std::vector<std::byte>& bars);
// Recomputes the placed geometry of full bar records against the spans of the store; false
// (records untouched) when a shape cannot be placed.
bool CompleteBarRecords(std::vector<std::byte>& bars);

// A packet as the document file carries it.
struct StreamPacket {
    int32_t id = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    std::vector<std::byte> data;
};

// The stream forms of the store's converted packets, in the order of conversion, with their
// attributes (1002: attribute 1 = 1). The store is not changed.
std::vector<StreamPacket> PackedStorePackets();
// The full form of a packet in stream form, in place (1002: attribute 1 = 1); oldFormat reads
// the bar and stirrup streams of the previous format. A packet that holds no stream (not
// IsConvertedPacket) is left as it is. false, with the packet unchanged, when the stream is
// damaged. The bars' placed geometry is left zero.
bool UnpackStreamPacket(StreamPacket& packet, bool oldFormat);

// The conversions applied to the store, in the order above: each converted packet is replaced
// (and so moves to the end of the list) with its id and attributes (1002: attribute 1 = 1).
// UnpackPackets answers false and leaves a packet as it is when its stream form is damaged;
// it places the bars' geometry against the spans of the store.
void PackPackets();
bool UnpackPackets();

} // namespace ruv
