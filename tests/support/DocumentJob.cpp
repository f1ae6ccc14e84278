// The job, snapshots, file parse and damaged files of the document-file tests.
#include "tests/support/DocumentJob.h"

#include "analysis/BeamModel.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/TitleBlock.h"
#include "model/BarGeometry.h"
#include "rcdesign/BarLists.h"

#include <climits>
#include <cstring>

namespace ruv::test {

namespace {

// Writes text at a byte offset, which also reaches places inside nested records. No terminator is
// written and no length is checked: the record must be zeroed first and the text must fit its
// field.
template <typename Record>
void setText(Record& record, std::size_t offset, const std::u16string& text) {
    std::memcpy(reinterpret_cast<std::byte*>(&record) + offset, text.data(), text.size() * 2);
}

// Takes the id before attribute1, the reverse of BoxPacketPut, and derives the byte size from the
// row type. Rows must therefore be plain records that can be stored as raw bytes.
template <typename Row> void put(const std::vector<Row>& rows, int32_t id, int32_t attribute1) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)), attribute1, id, 0);
}

// The string serves as a byte container; the explicit size keeps embedded zeros.
std::string bytesOf(const void* data, std::size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// Two spans on three supports: the third row holds only a support, so its length and section stay
// zero.
std::vector<SpanRecord> spans() {
    std::vector<SpanRecord> rows(3);
    std::memset(rows.data(), 0, rows.size() * sizeof(SpanRecord));
    for (int32_t k = 0; k < 3; ++k) {
        SpanRecord& r = rows[static_cast<std::size_t>(k)];
        r.support = SpanRecord::SupportColumn << SpanRecord::SupportTypeShift;
        r.supportWidth = 0.30;
        r.supportHeight = 0.5;
        setText(r, offsetof(SpanRecord, supportLabel), k == 0 ? u"P1" : k == 1 ? u"P2" : u"P3");
    }
    rows[0].length = 5.0;
    rows[0].flags = SpanRecord::FlagDrawSection;
    setText(rows[0], offsetof(SpanRecord, section), u"R30x50");
    // The section's second text lies 128 bytes after the start of its name.
    setText(rows[0], offsetof(SpanRecord, section) + 128, u"Rettangolare");
    rows[0].section.SectionType = SectionRecord::TypeRectangle;
    // The count includes the two leading zero slots, so values[2] and values[3] are the last of
    // the four.
    rows[0].section.valueCount = 4;
    rows[0].section.values[2] = 0.30;
    rows[0].section.values[3] = 0.50;
    rows[1].length = 4.0;
    rows[1].extraGeometry[0] = 0.1;
    setText(rows[1], offsetof(SpanRecord, section), u"T");
    rows[1].section.SectionType = SectionRecord::TypeT;
    rows[1].section.valueCount = 6;
    // Again the first two slots are zero and belong to the count of 6. The other four values
    // differ from one another, so a swapped pair would show.
    const double t[6] = {0.0, 0.0, 0.80, 0.50, 0.30, 0.12};
    for (int i = 0; i < 6; ++i) {
        rows[1].section.values[i] = t[i];
    }
    return rows;
}

// Builds one bar from its shape code. ArmGetNumDim supplies the dimension and vertex counts, so
// they agree with the shape, and the dimension loop fills just that many slots.
RebarRecord bar(int32_t shape, const std::u16string& label, double diameter, int32_t vertical) {
    RebarRecord r;
    std::memset(&r, 0, sizeof r);
    setText(r, offsetof(RebarRecord, label), label);
    r.shape = shape;
    int32_t dimensions = 0;
    int32_t vertices = 0;
    ArmGetNumDim(shape, dimensions, vertices);
    r.dimensionCount = dimensions;
    r.vertexCount = vertices;
    r.barCount = 3;
    // Three codes share this word, each shifted to its own place; vertical is passed unshifted.
    r.positionCodes =
        (RebarRecord::KindStructural << RebarRecord::KindShift) |
        (vertical << RebarRecord::VerticalOriginShift) |
        (RebarRecord::LongitudinalOriginStart << RebarRecord::LongitudinalOriginShift);
    r.transverseReferenceSpan = 1;
    r.longitudinalReferenceSpan = 1;
    r.diameter = diameter;
    r.verticalDistance = 0.04;
    r.longitudinalDistance = 0.1;
    r.startAnchorage = 0.3;
    r.endAnchorage = 0.3;
    for (int32_t i = 0; i < dimensions; ++i) {
        // Gives 8.5, 8.0, 7.5 and so on, a different value for each dimension.
        r.dimensions[i] = 8.5 - 0.5 * i;
    }
    // Three positions, to match the barCount of 3 set above.
    r.transversePositions[0] = -0.1;
    r.transversePositions[1] = 0.0;
    r.transversePositions[2] = 0.1;
    setText(r, offsetof(RebarRecord, drawingCodes), u"3\u00D816 L=880");
    // Runs last, on a record whose shape, counts and dimensions are already filled in.
    ArmSegmentCodes(r);
    return r;
}

// One stirrup with three dimensions and three zones. BuildOldDocument starts from the same row and
// trims it, so a change here also changes the stirrup expected from the old file.
std::vector<StirrupRecord> stirrups() {
    std::vector<StirrupRecord> rows(1);
    StirrupRecord& s = rows[0];
    std::memset(&s, 0, sizeof s);
    setText(s, offsetof(StirrupRecord, label), u"S1");
    s.shape = 1;
    s.dimensionCount = 3;
    s.zoneCount = 3;
    s.positionCodes = StirrupRecord::KindStructural << StirrupRecord::KindShift;
    s.transverseReferenceSpan = 1;
    s.longitudinalReferenceSpan = 1;
    s.diameter = 0.008;
    s.dimensions[0] = 0.25;
    s.dimensions[1] = 0.45;
    s.dimensions[2] = 0.1;
    for (int i = 0; i < 3; ++i) {
        // The zones get lengths 1, 2, 3 and spacings 0.10, 0.15, 0.20, so their order can be
        // checked.
        s.zoneLengths[i] = 1.0 + i;
        s.zoneSpacings[i] = 0.1 + 0.05 * i;
    }
    setText(s, offsetof(StirrupRecord, drawingCodes), u"st\u00D88/15");
    return rows;
}

// Fills both number arrays from one value: with first = 30e6 the allowable stresses are 30e6,
// 60e6, 90e6 and so on, the limit-state values 30e6, 15e6, 10e6 and so on. No two slots of one
// array are equal.
MaterialRecord material(const std::u16string& name, const std::u16string& description,
                        double first) {
    MaterialRecord m;
    std::memset(&m, 0, sizeof m);
    setText(m, offsetof(MaterialRecord, name), name);
    setText(m, offsetof(MaterialRecord, description), description);
    for (int i = 0; i < 6; ++i) {
        m.allowableStress[i] = first * (i + 1);
    }
    for (int i = 0; i < 16; ++i) {
        m.limitState[i] = first / (i + 1);
    }
    return m;
}

// Copies the list entry at a 1-based position, which the caller must keep between 1 and the
// store's count. The id and the copy come back through the references; the returned string repeats
// copy.bytes.
std::string listCopy(int32_t position, int32_t& id, PacketCopy& copy) {
    const BoxPacketList& list = TheStore();
    BoxPacket entry;
    std::memcpy(&entry, BlockAddress(list.entries) + (position - 1) * sizeof entry, sizeof entry);
    id = entry.id;
    copy.attribute1 = entry.attribute1;
    copy.attribute2 = entry.attribute2;
    // An entry of size 0 gives empty bytes without its data block being looked up.
    copy.bytes = entry.size > 0
                     ? bytesOf(BlockAddress(entry.data), static_cast<std::size_t>(entry.size))
                     : std::string();
    return copy.bytes;
}

// Appends the value's 8 bytes as they lie in memory, in the machine's own byte order and without
// alignment padding.
void putDouble(std::string& bytes, double value) {
    bytes.append(reinterpret_cast<const char*>(&value), 8);
}
void putWord(std::string& bytes, int32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), 4);
}
// The length word counts bytes, not characters: u"R" is written as 2 followed by two bytes, and an
// empty text as a lone 0.
void putStreamText(std::string& bytes, const std::u16string& text) {
    putWord(bytes, static_cast<int32_t>(text.size() * 2));
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

} // namespace

// Walks the store by position and keeps the ids that IsPersistedPacketId accepts. The map orders
// by id, so a comparison does not depend on store order; if an id occurred twice, the later entry
// would win.
std::map<int32_t, PacketCopy> PersistedPackets() {
    std::map<int32_t, PacketCopy> packets;
    for (int32_t position = 1; position <= TheStore().count; ++position) {
        int32_t id = 0;
        PacketCopy copy;
        listCopy(position, id, copy);
        if (IsPersistedPacketId(id)) {
            packets[id] = copy;
        }
    }
    return packets;
}

// Takes everything by value, so later changes to the job leave the snapshot as it was. The list is
// sensitive to packet order, while the persisted map is not.
JobSnapshot TakeSnapshot() {
    JobSnapshot snapshot;
    for (int32_t position = 1; position <= TheStore().count; ++position) {
        int32_t id = 0;
        PacketCopy copy;
        listCopy(position, id, copy);
        snapshot.list.emplace_back(id, copy);
    }
    snapshot.persisted = PersistedPackets();
    // The block and the name are compared as raw bytes, so padding and whatever follows the name's
    // terminator count as well.
    snapshot.block = bytesOf(&Document().block, sizeof(DocumentBlock));
    snapshot.name = bytesOf(Document().documentName, sizeof Document().documentName);
    snapshot.font = bytesOf(Interface().printFont.data(), Interface().printFont.size());
    snapshot.units = bytesOf(Interface().unitRecords.data(), Interface().unitRecords.size());
    return snapshot;
}

// From the store, a packet that is not there gives an empty vector. Otherwise the bars are built
// afresh and the store is not consulted.
std::vector<RebarRecord> Bars(bool fromStore) {
    if (fromStore) {
        int32_t size = 0;
        int32_t attribute1 = 0;
        int32_t attribute2 = 0;
        const std::byte* data = BoxPacketControl(size, attribute1, RebarRecord::Packet, attribute2);
        std::vector<RebarRecord> records(data ? static_cast<std::size_t>(size) / sizeof(RebarRecord)
                                              : 0);
        if (!records.empty()) {
            std::memcpy(records.data(), data, records.size() * sizeof(RebarRecord));
        }
        return records;
    }
    std::vector<RebarRecord> records = {
        bar(1, u"1", 0.016, RebarRecord::VerticalOriginBottom),
        bar(2, u"2", 0.012, RebarRecord::VerticalOriginTop),
    };
    // Works on the finished array in place, so the returned records already hold what it computes.
    ArmGeometryList(records.data(), static_cast<int32_t>(records.size()));
    return records;
}

// Reads the rows back from the store, unlike the lower-case stirrups(), which builds them. It is
// empty when the packet is absent.
std::vector<StirrupRecord> Stirrups() {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, StirrupRecord::Packet, attribute2);
    std::vector<StirrupRecord> records(data ? static_cast<std::size_t>(size) / sizeof(StirrupRecord)
                                            : 0);
    if (!records.empty()) {
        std::memcpy(records.data(), data, records.size() * sizeof(StirrupRecord));
    }
    return records;
}

// The factor is the first 8 bytes of the unit's record; BuildJob and ChangeJob write it to the
// same place.
double UnitFactor(int32_t code) {
    double factor = 0;
    std::memcpy(&factor, UnitRecordBytes(code), sizeof factor);
    return factor;
}

// Settings, name and units go straight into the regions and the tables into the store, with the
// model update at the end. It sets only some fields and relies on the regions being fresh for the
// others.
void BuildJob() {
    DocumentRegion& document = Document();
    // Copies the 14 characters without a terminator, so the buffer must already be zero behind
    // them.
    std::memcpy(document.documentName, JobName.data(), JobName.size() * 2);
    document.block.CalcMethod = 2;
    document.block.BeamUnitWeight = 25000.0;
    document.block.UniformPermanentLoad = 20000.0;
    Interface().printFont[0] = std::byte{120};
    const double centimetre = 0.01;
    // Replaces only the leading factor of the record and leaves the rest of its bytes alone.
    std::memcpy(UnitRecordBytes(1101), &centimetre, sizeof centimetre);

    // The attribute is the span count, 2, although the packet holds three rows.
    put(spans(), SpanRecord::Packet, 2);
    const std::vector<RebarRecord> bars = Bars();
    put(bars, RebarRecord::Packet, static_cast<int32_t>(bars.size()));
    put(stirrups(), StirrupRecord::Packet, 1);
    const MaterialRecord concrete = material(u"C25/30", u"Calcestruzzo", 30e6);
    const MaterialRecord steel = material(u"B450C", u"", 450e6);
    BoxPacketPut(&concrete, sizeof concrete, 1, MaterialRecord::ConcretePacket, 0);
    BoxPacketPut(&steel, sizeof steel, 1, MaterialRecord::SteelPacket, 0);

    std::vector<LoadConditionRecord> conditions(2);
    std::memset(conditions.data(), 0, conditions.size() * sizeof(LoadConditionRecord));
    setText(conditions[0], 0, u"Permanenti");
    setText(conditions[1], 0, u"Variabili");
    put(conditions, LoadConditionRecord::Packet, 2);
    // Two 8-byte coefficients followed by 256 zero bytes, 272 in all.
    std::string association(2 * 8 + 256, '\0');
    const double coefficients[2] = {1.3, 1.5};
    std::memcpy(association.data(), coefficients, sizeof coefficients);
    BoxPacketPut(association.data(), static_cast<int32_t>(association.size()), 1, 4131, 0);
    std::vector<NodeLoadRow> nodeLoads = {{1, 1000.0, 0.0, 0.0}, {2, 2000.0, 0.0, -50.0}};
    put(nodeLoads, NodeLoadRow::PacketBase + 1, 2);

    TitleBlockHeading heading;
    std::memset(&heading, 0, sizeof heading);
    setText(heading, 0, u"Studio tecnico");
    setText(heading, 48 * 6, u"Via Roma 1");
    BoxPacketPut(&heading, sizeof heading, 1, TitleBlockHeading::Packet, 0);
    TitleBlockText texts;
    std::memset(&texts, 0, sizeof texts);
    setText(texts, offsetof(TitleBlockText, projectLine1), u"Edificio A");
    setText(texts, offsetof(TitleBlockText, drawnBy), u"Ing. Rossi");
    texts.drawingScale = 25.0;
    BoxPacketPut(&texts, sizeof texts, 1, TitleBlockText::Packet, 0);

    const std::string results(1000, '\x11');
    BoxPacketPut(results.data(), static_cast<int32_t>(results.size()), 1, TransientPacket, 0);
    // Must stay last, since the model is rebuilt from the tables put above.
    UpdateAfterInput();
}

// Alters each kind of state that a load has to restore: CalcMethod goes from 2 to 1, the first
// font byte from 120 to 90, the length factor from 0.01 to 0.001, one packet goes and another
// comes. The model is not rebuilt here.
void ChangeJob() {
    // 12 bytes are the five letters and the terminator. The tail of the longer old name stays
    // behind it in the buffer, which a raw snapshot of the name can see.
    std::memcpy(Document().documentName, u"Altro", 12);
    Document().block.CalcMethod = 1;
    Interface().printFont[0] = std::byte{90};
    const double millimetre = 0.001;
    std::memcpy(UnitRecordBytes(1101), &millimetre, sizeof millimetre);
    BoxPacketDelete(LoadConditionRecord::Packet);
    const NodeLoadRow row{3, 5.0, 0.0, 0.0};
    BoxPacketPut(&row, sizeof row, 1, NodeLoadRow::PacketBase + 2, 0);
}

// Returns 0 when the four bytes are not all inside the string, so ParseSections can probe a short
// file without reading past its end. The copy through memcpy allows unaligned offsets.
int32_t WordAt(const std::string& bytes, std::size_t offset) {
    int32_t value = 0;
    if (offset + 4 <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, 4);
    }
    return value;
}

// Does no bounds check: offset + 4 must not exceed the size of the string.
void SetWord(std::string& bytes, std::size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Gives 24 bytes: 8 of signature, then the file kind at offset 8, the version at 12, the format at
// 16 and the tail flag at 20. Damages patches the kind and format at these offsets.
std::string DocumentHeader(int32_t version, int32_t format) {
    std::string header = "\x03\x04\x05\x06Ruv ";
    for (int32_t word : {300001, version, format, 100}) {
        putWord(header, word);
    }
    return header;
}

// Steps through the file by its own length words and notes where each section starts. The offsets
// hold only for a file of the current format; check parsed before using them.
FileSections ParseSections(const std::string& bytes) {
    FileSections s;
    // The 24-byte header and 604 bytes of settings have a fixed size, so the name's length word is
    // at 628.
    std::size_t at = 628;
    s.nameOffset = at;
    at += 4 + static_cast<std::size_t>(WordAt(bytes, at));
    s.fontOffset = at;
    // The font has a fixed 60 bytes and no length word.
    at += 60;
    s.unitsOffset = at;
    const int32_t units = WordAt(bytes, at);
    at += 4;
    for (int32_t i = 0; i < units; ++i) {
        // A unit item is a code word, a size word and that many bytes, so an item of 40 bytes
        // advances by 48.
        at += 8 + static_cast<std::size_t>(WordAt(bytes, at + 4));
    }
    s.packetsOffset = at;
    const int32_t count = WordAt(bytes, at);
    at += 4;
    // Stops as soon as a whole 16-byte head no longer fits, so an overlarge count ends the walk
    // early and leaves parsed false.
    for (int32_t i = 0; i < count && at + 16 <= bytes.size(); ++i) {
        const int32_t size = WordAt(bytes, at);
        const int32_t id = WordAt(bytes, at + 4);
        s.ids.push_back(id);
        // Points at the size word: the id is 4 bytes on, attribute1 8 and the data 16.
        s.headOffset[id] = at;
        s.size[id] = size;
        s.attribute1[id] = WordAt(bytes, at + 8);
        at += 16 + static_cast<std::size_t>(size);
    }
    s.drawingOffset = at;
    // True only if all counted packets were found and the last one ends inside the file. What
    // follows it is then the tail.
    s.parsed = static_cast<int32_t>(s.ids.size()) == count && at <= bytes.size();
    if (s.parsed) {
        s.tail = bytes.substr(at);
    }
    return s;
}

// good must be a file of the BuildJob job and s its successful parse. The packets named below must
// be in it, as at() throws for an id that is missing.
std::vector<Damage> Damages(const std::string& good, const FileSections& s) {
    std::vector<Damage> damages;
    auto cut = [&](const std::string& what, std::size_t length) {
        damages.push_back({"truncated " + what, good.substr(0, length)});
    };
    // Patches a fresh copy of the good file, so each variant differs from it in a single word.
    auto word = [&](const std::string& what, std::size_t offset, int32_t value) {
        std::string bytes = good;
        SetWord(bytes, offset, value);
        damages.push_back({what, bytes});
    };
    auto data = [&](int32_t id) { return s.headOffset.at(id) + 16; };

    cut("to nothing", 0);
    // Ten bytes end in the middle of the file kind word, just past the signature.
    cut("in the header", 10);
    cut("after the header", 24);
    cut("in the settings", 300);
    // Two bytes in splits the 4-byte length word; six bytes in, on the next line, leaves one
    // character of the text.
    cut("in the name length", s.nameOffset + 2);
    cut("in the name", s.nameOffset + 6);
    cut("in the font", s.fontOffset + 30);
    cut("in the units count", s.unitsOffset + 2);
    cut("in the units", s.unitsOffset + 50);
    cut("in the packet count", s.packetsOffset + 2);
    for (int32_t id : s.ids) {
        // Six bytes into the head falls within the id word, after a complete size.
        cut("in the head of " + std::to_string(id), s.headOffset.at(id) + 6);
        // Half of a size of 0 or 1 is 0, which would cut at the start of the data and not inside
        // it.
        if (s.size.at(id) > 1) {
            cut("in the data of " + std::to_string(id),
                data(id) + static_cast<std::size_t>(s.size.at(id) / 2));
        }
    }
    // One byte short of the drawing data, so only the end of the packet section is missing.
    cut("before the drawing data", s.drawingOffset - 1);

    word("another file kind", 8, 300002);
    word("format 99", 16, 99);
    word("format 7", 16, 7);
    word("name longer than the file", s.nameOffset, INT32_MAX);
    word("negative name length", s.nameOffset, -2);
    word("units count too large", s.unitsOffset, 1000000);
    word("packet count too large", s.packetsOffset, INT32_MAX);
    // The extra head would have to be read from the drawing data that follows the last packet.
    word("one packet more than there are", s.packetsOffset, static_cast<int32_t>(s.ids.size()) + 1);
    // Adding the 16 bytes of the head to this size already exceeds the 32-bit signed range.
    word("packet size too large", s.headOffset.at(5011), 0x7FFFFFF0);
    word("negative packet size", s.headOffset.at(1003), -8);
    word("illegal packet id", s.headOffset.at(1003) + 4, 7777);
    // The word at 8 is attribute1, the row count a reader sees. The data stays as it was, so count
    // and table disagree.
    word("more spans than the table holds", s.headOffset.at(5001) + 8, 1000);
    word("negative span count", s.headOffset.at(5001) + 8, -1);
    word("more bars than the table holds", s.headOffset.at(5011) + 8, 50);
    word("more stirrups than the table holds", s.headOffset.at(5021) + 8, 2);
    word("more heading rows than the table holds", s.headOffset.at(1001) + 8, 3);
    word("more than 8 load conditions", s.headOffset.at(4111) + 8, 9);

    // Counts inside the stream forms.
    const std::size_t barBlock =
        data(5011) + 4 + static_cast<std::size_t>(WordAt(good, data(5011)));
    // barBlock is the first word after the length-prefixed label. The shape is at 0, the dimension
    // count at 4, the vertex count at 8 and the bar count at 16.
    word("bar shape 0", barBlock, 0);
    word("bar shape 14", barBlock, 14);
    word("bar dimension count 10", barBlock + 4, 10);
    word("bar vertex count 17", barBlock + 8, 17);
    word("bar count 20", barBlock + 16, 20);
    word("negative bar count", barBlock + 16, -1);
    const std::size_t stirrupBlock =
        data(5021) + 4 + static_cast<std::size_t>(WordAt(good, data(5021)));
    // The stirrup's block also follows its label, with the dimension count at 4 and the zone count
    // at 8; the good file has 3 in both.
    word("stirrup dimension count 4", stirrupBlock + 4, 4);
    word("stirrup zone count 6", stirrupBlock + 8, 6);
    // Skips a word, the length and 56 more bytes, 4 + 8 + 56 = 68, and then two length-prefixed
    // texts. For "R30x50" and "Rettangolare" that is 16 + 28 bytes, so the section type is at 112
    // and its value count at 124.
    std::size_t span = data(5001) + 68;
    span += 4 + static_cast<std::size_t>(WordAt(good, span));
    span += 4 + static_cast<std::size_t>(WordAt(good, span));
    word("section value count 21", span + 12, 21);
    word("unknown section type", span, 9999);
    word("section value count negative", span + 12, -1);
    // The material's data begins with the length word of its name, so this overwrites that length.
    word("material name longer than its element", data(5201), 5000);
    word("load condition text longer than the packet", data(4111), 1000);
    word("job text longer than the packet", data(1002), 800);
    return damages;
}

// Writes the file in order: header, settings, name, font, units, packets, tail. The expected
// records are filled beside the streams, and the bar and stirrup streams are cut from those same
// records.
OldDocument BuildOldDocument() {
    OldDocument old;
    std::string& b = old.bytes;
    b = DocumentHeader(1020, 100);
    DocumentBlock block;
    std::memset(&block, 0, sizeof block);
    block.CalcMethod = 1;
    block.BeamType = 2;
    block.GuardCoeffEnd = 9.0;
    block.GuardCoeffInner = 12.0;
    block.BeamEndRight = 0.25;
    const auto* image = reinterpret_cast<const char*>(&block);
    // The settings are bytes 24 to 307 and 308 to 403 of the block, with 80 and 400 filler bytes
    // after them, 860 in all. The filler is not zero, so a reader that takes it for settings gives
    // visibly wrong values.
    b.append(image + 24, 284);
    b.append(80, '\xEE');
    b.append(image + 308, 96);
    b.append(400, '\xEE');
    putStreamText(b, u"Vecchia");
    std::string font(60, '\0');
    font[0] = 90;
    b += font;

    // Units: centimetres for the length, and an item of a code without a record.
    putWord(b, 2);
    putWord(b, 1100);
    // 40 bytes: the 8-byte factor, 8 further bytes and 24 bytes for the twelve characters of the
    // two texts.
    putWord(b, 16 + 2 * (2 + 10));
    putDouble(b, 0.01);
    // The explicit length is needed because the literal contains zero bytes.
    b += std::string("\x03\x01\x03\x00\x00\x00\x02\x0A", 8);
    b.append(reinterpret_cast<const char*>(u"cmcentimetri"), 24);
    putWord(b, 1409);
    // An item without a record can only be passed over by its size, here 8 + 5 bytes.
    putWord(b, 5);
    b += "12345";

    std::vector<std::pair<std::vector<int32_t>, std::string>> packets; // {size-less head, data}
    // Only queues the packet. The count and sizes are written at the end from what was queued, so
    // packets can be added or dropped here freely.
    auto packet = [&](int32_t id, int32_t attribute1, const std::string& data) {
        packets.push_back({{id, attribute1, 0}, data});
    };
    packet(4111, 1, std::string(260, 'c'));   // dropped
    packet(5201, 1, std::string(208, 'm'));   // dropped
    packet(2101, 0, "");                      // empty: skipped
    packet(9001101, 1, std::string(16, 'r')); // not kept
    packet(7777, 1, std::string(3, 'x'));     // no packet of ours: dropped as well
    old.nodeLoads.clear();
    // One row of a word and three doubles, packed into 28 bytes. The same string is both the
    // packet and the expected result.
    putWord(old.nodeLoads, 1);
    putDouble(old.nodeLoads, 0.0);
    putDouble(old.nodeLoads, 1000.0);
    putDouble(old.nodeLoads, 0.0);
    packet(2302001, 1, old.nodeLoads);
    packet(6001, 1, std::string(136, '\0'));

    // One span in the current stream form: a rectangle and two supports.
    std::string spanStream;
    putWord(spanStream, 0);
    putDouble(spanStream, 6.0);
    spanStream.append(7 * 8, '\0');
    putStreamText(spanStream, u"R");
    putStreamText(spanStream, u"");
    // The section's four words: the type comes first and the value count last, matching the four
    // doubles that follow.
    for (int32_t w : {SectionRecord::TypeRectangle, 0, 4, 4}) {
        putWord(spanStream, w);
    }
    for (double v : {0.0, 0.0, 0.3, 0.5}) {
        putDouble(spanStream, v);
    }
    // One span has two supports, each a word, five doubles and an empty text: 4 + 40 + 4 = 48
    // bytes.
    for (int k = 0; k < 2; ++k) {
        putWord(spanStream, SpanRecord::SupportColumn << SpanRecord::SupportTypeShift);
        for (double v : {0.0, 0.0, 0.3, 0.0, 0.0}) {
            putDouble(spanStream, v);
        }
        putStreamText(spanStream, u"");
    }
    packet(5001, 1, spanStream);

    // A bar in the previous stream form: label, a 96-byte block, dimensions, positions.
    RebarRecord& r = old.bar;
    // Zeroing matters for the comparison: what the old form does not carry, such as the vertex
    // count, is expected as zero until the geometry is computed.
    std::memset(&r, 0, sizeof r);
    setText(r, offsetof(RebarRecord, label), u"B1");
    r.shape = 1;
    int32_t dimensions = 0;
    int32_t vertices = 0;
    ArmGetNumDim(1, dimensions, vertices);
    r.dimensionCount = dimensions;
    r.barCount = 2;
    r.positionCodes = (RebarRecord::KindStructural << RebarRecord::KindShift) |
                      (RebarRecord::VerticalOriginBottom << RebarRecord::VerticalOriginShift);
    r.transverseReferenceSpan = 1;
    r.longitudinalReferenceSpan = 1;
    r.diameter = 0.016;
    r.verticalDistance = 0.04;
    r.longitudinalDistance = 0.1;
    r.startNotCounted = 0.05;
    r.startAnchorage = 0.2;
    r.endNotCounted = 0.06;
    r.endAnchorage = 0.25;
    for (int32_t i = 0; i < dimensions; ++i) {
        r.dimensions[i] = 5.5 + i;
    }
    r.transversePositions[0] = -0.1;
    r.transversePositions[1] = 0.1;
    const auto* rb = reinterpret_cast<const char*>(&r);
    std::string barStream;
    putStreamText(barStream, u"B1");
    // The block is 8 + 40 + 16 + 8 + 16 + 8 = 96 bytes. Record bytes 40 to 47 and 88 to 103 are
    // left out, and the two 8-byte fillers stand for fields with no place in the record.
    barStream.append(rb + 32, 8);
    barStream.append(rb + 48, 40);
    barStream.append(rb + 104, 16);
    barStream.append(8, '\xEE');
    barStream.append(rb + 120, 16);
    barStream.append(8, '\xEE');
    // Only the used dimensions are written, and then two positions of 8 bytes for the barCount of
    // 2.
    barStream.append(rb + 136, static_cast<std::size_t>(dimensions) * 8);
    barStream.append(rb + 208, 16);
    packet(5011, 1, barStream);

    // A stirrup in the previous stream form: the current one without its text.
    StirrupRecord& s = old.stirrup;
    s = stirrups()[0];
    // This form has no drawing text, so the expected record must have it empty.
    std::memset(reinterpret_cast<std::byte*>(&s) + offsetof(StirrupRecord, drawingCodes), 0, 128);
    // Only two zones go into the stream, so the third slot of both arrays is cleared to match what
    // can come back.
    s.zoneCount = 2;
    s.zoneLengths[2] = 0.0;
    s.zoneSpacings[2] = 0.0;
    const auto* sb = reinterpret_cast<const char*>(&s);
    std::string stirrupStream;
    putStreamText(stirrupStream, u"S1");
    // The fixed block, then three dimensions, two zone lengths and two zone spacings. The spacings
    // start at 152, five 8-byte slots after the lengths at 112.
    stirrupStream.append(sb + 32, 56);
    stirrupStream.append(sb + 88, 24);
    stirrupStream.append(sb + 112, 16);
    stirrupStream.append(sb + 152, 16);
    packet(5021, 1, stirrupStream);

    putWord(b, static_cast<int32_t>(packets.size()));
    for (const auto& [head, data] : packets) {
        // The size goes before the three queued words, which completes the 16-byte head of size,
        // id, attribute1 and a zero.
        putWord(b, static_cast<int32_t>(data.size()));
        for (int32_t w : head) {
            putWord(b, w);
        }
        b += data;
    }
    // Anything after the last counted packet is drawing data, so it needs no length word.
    b += "OLD-DRAWING";
    return old;
}

} // namespace ruv::test
