// A whole job for the document-file tests (spans, sections, materials, bars, stirrups, loads,
// title block, name, font, units), snapshots of the job, an independent parse of a file's
// sections, the damaged variants of a good file, and a hand-built file of the previous format.
#pragma once

#include "core/records/RebarRecord.h"
#include "core/records/StirrupRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ruv::test {

constexpr int32_t TransientPacket = 21004;
inline const std::u16string JobName = u"Trave di prova";

struct PacketCopy {
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    std::string bytes;
    bool operator==(const PacketCopy&) const = default;
};

struct JobSnapshot {
    std::vector<std::pair<int32_t, PacketCopy>> list; // every packet, in store order
    std::map<int32_t, PacketCopy> persisted;
    std::string block;
    std::string name;
    std::string font;
    std::string units;
    bool operator==(const JobSnapshot&) const = default;
};

std::map<int32_t, PacketCopy> PersistedPackets();
JobSnapshot TakeSnapshot();

// Puts the job into the store and the regions (after NewDocument) and rebuilds its model.
void BuildJob();
// Another job: other name, font, units, settings and packets.
void ChangeJob();
// The bars BuildJob puts (placed geometry computed), or those of the store.
std::vector<RebarRecord> Bars(bool fromStore = false);
std::vector<StirrupRecord> Stirrups();
double UnitFactor(int32_t code);

int32_t WordAt(const std::string& bytes, std::size_t offset);
void SetWord(std::string& bytes, std::size_t offset, int32_t value);
// A document header with the tail flag 100.
std::string DocumentHeader(int32_t version, int32_t format);

// Offsets of a document file's sections, found without the code under test.
struct FileSections {
    bool parsed = false;
    std::size_t nameOffset = 0;
    std::size_t fontOffset = 0;
    std::size_t unitsOffset = 0;
    std::size_t packetsOffset = 0; // the count M
    std::size_t drawingOffset = 0;
    std::vector<int32_t> ids;
    std::map<int32_t, std::size_t> headOffset; // of each packet's size word
    std::map<int32_t, int32_t> size;
    std::map<int32_t, int32_t> attribute1;
    std::string tail;
};
FileSections ParseSections(const std::string& bytes);

struct Damage {
    std::string what;
    std::string bytes;
};
// Truncations before the drawing data, and counts, lengths and codes out of bounds.
std::vector<Damage> Damages(const std::string& good, const FileSections& sections);

struct OldDocument {
    std::string bytes;
    std::string nodeLoads; // packet 2302001 as it must come back
    RebarRecord bar;       // as it must come back before its geometry
    StirrupRecord stirrup; // as it must come back
};
OldDocument BuildOldDocument();

} // namespace ruv::test
