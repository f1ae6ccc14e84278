// Writing and reading the document file, in the current format and the previous one. The
// reader parses the whole file into a staged copy of the job (store, settings, name, font;
// the units are kept aside) and swaps it in only after every count, size and length proved
// to lie within the file and every packed packet expanded.
#include "core/DocumentFile.h"

#include "core/ByteStream.h"
#include "core/DialogServices.h"
#include "core/DocumentSteps.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Messages.h"
#include "core/PacketStore.h"
#include "core/PacketStreams.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/UnitsFile.h"
#include "core/records/ControlSizeType.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "core/records/TitleBlock.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/FolderLookup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {

namespace {

constexpr int32_t CurrentFormat = 101;
constexpr int32_t OldFormat = 100;
constexpr int32_t DrawingDataFollow = 100;
constexpr std::size_t HeaderBytes = sizeof(FileHeader);
constexpr std::size_t BlockBytes = sizeof(DocumentBlock);
constexpr std::size_t SettingsBytes = BlockBytes - HeaderBytes; // read after the header
constexpr int32_t NameUnits = 128;
constexpr std::size_t PacketHeadBytes = 16; // size, id, attribute 1, attribute 2

using Packet = StreamPacket;

// The store as a list of copies, with the store's replacement rule: a put replaces the packet
// of the same id, and the new one goes to the end.
class StagedStore {
public:
    static StagedStore fromStore() {
        StagedStore staged;
        const BoxPacketList& list = TheStore();
        for (int32_t position = 1; position <= list.count; ++position) {
            BoxPacket entry;
            std::memcpy(&entry, BlockAddress(list.entries) + (position - 1) * sizeof entry,
                        sizeof entry);
            const std::byte* data = BlockAddress(entry.data);
            Packet packet{entry.id, entry.attribute1, entry.attribute2, {}};
            if (data && entry.size > 0) {
                packet.data.assign(data, data + entry.size);
            }
            staged.packets_.push_back(std::move(packet));
        }
        return staged;
    }

    void put(Packet packet) {
        std::erase_if(packets_, [&](const Packet& p) { return p.id == packet.id; });
        packets_.push_back(std::move(packet));
    }
    const Packet* find(int32_t id) const {
        auto it = std::find_if(packets_.begin(), packets_.end(),
                               [&](const Packet& p) { return p.id == id; });
        return it == packets_.end() ? nullptr : &*it;
    }

    // Replaces the store's content; the ids were all checked when the packets were read.
    void commit() const {
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        for (const Packet& packet : packets_) {
            BoxPacketPut(packet.data.data(), static_cast<int32_t>(packet.data.size()),
                         packet.attribute1, packet.id, packet.attribute2);
        }
    }

private:
    std::vector<Packet> packets_;
};

struct StagedDocument {
    std::array<std::byte, SettingsBytes> settings{};
    std::array<std::byte, 2 * NameUnits> name{};
    std::array<std::byte, PrintFontBytes> font{};
    StagedStore store;
    std::vector<int32_t> idsRead; // of the file's packets, in file order
    bool barsToPlace = false;
    bool drawingFollows = false;
    std::size_t drawingOffset = 0;
};

// Recomputes the placed geometry of the bars in the store, in place.
void placeStoredBars() {
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    std::byte* data = BoxPacketControl(size, attribute1, RebarRecord::Packet, attribute2);
    if (!data || size <= 0) {
        return;
    }
    // A packet shorter than one record has no bar to place.
    const int32_t whole = size - size % static_cast<int32_t>(sizeof(RebarRecord));
    if (whole <= 0) {
        return;
    }
    std::vector<std::byte> bars(data, data + whole);
    CompleteBarRecords(bars);
    // Fetched again: the geometry reads the store but does not change it.
    data = BoxPacketControl(size, attribute1, RebarRecord::Packet, attribute2);
    std::memcpy(data, bars.data(), bars.size());
}

// The file name for messages: the descriptor's own path in the code page of the names.
std::string documentName(int32_t document) {
    return posix::Utf8ToCp1252(posix::DescriptorPath(document));
}

void showIncompatible(int32_t document) {
    const std::string name = documentName(document);
    MessageBoxString(msg::IncompatibleFile, 1, name.c_str(),
                     static_cast<int32_t>(std::min<std::size_t>(name.size(), 260)));
}

// The units section through its own bounded reader, which reads at the file's position.
bool readUnits(ByteReader& in, int32_t document) {
    if (in.failed()) {
        return false;
    }
    SetFilePointer(document, static_cast<int32_t>(in.position() + 1));
    if (!ReadUnitsSection(document)) {
        return in.fail();
    }
    int32_t position = 0;
    LoadFilePointer(document, position);
    return in.seekTo(static_cast<std::size_t>(position - 1));
}

// Name, print font and units: the same in both formats.
bool readNameFontUnits(ByteReader& in, int32_t document, StagedDocument& staged) {
    in.readText(staged.name.data(), NameUnits);
    in.readBytes(staged.font.data(), staged.font.size());
    return readUnits(in, document);
}

// Ids the previous format's reader keeps; the others are read and dropped.
bool keptFromOldFormat(int32_t id) {
    switch (id) {
    case 1001:
    case 1002:
    case 1003:
    case 2101:
    case 2103:
    case 2201:
    case 2202:
    case 2221:
    case 2222:
    case 5001:
    case 5011:
    case 5021:
    case 5031:
    case 6001:
        return true;
    default:
        return (id >= 2301000 && id <= 2302999) || (id >= 2321000 && id <= 2321999) ||
               (id >= 2401000 && id <= 2402999) || (id >= 2421000 && id <= 2421999);
    }
}

bool readPackets(ByteReader& in, bool oldFormat, StagedDocument& staged) {
    int32_t count = 0;
    if (!in.readCount(count, INT32_MAX, PacketHeadBytes)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        Packet packet;
        in.readInt32(size);
        in.readInt32(packet.id);
        in.readInt32(packet.attribute1);
        in.readInt32(packet.attribute2);
        if (!in.fits(size, INT32_MAX, 1)) {
            return in.fail();
        }
        // The previous format's reader drops what it does not keep, whatever its id.
        if (oldFormat && (size == 0 || !keptFromOldFormat(packet.id))) {
            in.skip(static_cast<std::size_t>(size));
            continue;
        }
        // An id outside the set would stop the program in the store: the file is refused.
        if (!IsLegalPacketId(packet.id)) {
            return in.fail();
        }
        packet.data.assign(in.current(), in.current() + size);
        in.skip(static_cast<std::size_t>(size));
        staged.idsRead.push_back(packet.id);
        staged.store.put(std::move(packet));
    }
    return !in.failed();
}

// A section type outside the set cannot be drawn or measured: the bar geometry run after the
// load would stop the program on it. No page of ours writes one.
bool sectionTypesKnown(const std::vector<std::byte>& spans) {
    for (std::size_t at = 0; at + sizeof(SpanRecord) <= spans.size(); at += sizeof(SpanRecord)) {
        int32_t type = 0;
        std::memcpy(&type,
                    spans.data() + at + offsetof(SpanRecord, section) +
                        offsetof(SectionRecord, SectionType),
                    sizeof type);
        switch (type) {
        case SectionRecord::TypeNone:
        case SectionRecord::TypeRectangle:
        case SectionRecord::TypeT:
        case SectionRecord::TypeInvertedT:
        case SectionRecord::TypeL:
        case SectionRecord::TypeInvertedL:
            break;
        default:
            return false;
        }
    }
    return true;
}

// The bar and the stirrup list hold at most their limit of records, as every page and the
// design leave them; no reader takes more.
bool withinListLimit(const Packet& packet) {
    const auto fits = [&packet](std::size_t recordBytes, int32_t limit) {
        return packet.attribute1 <= limit &&
               packet.data.size() / recordBytes <= static_cast<std::size_t>(limit);
    };
    switch (packet.id) {
    case RebarRecord::Packet:
        return fits(sizeof(RebarRecord), RebarRecord::MaxRecords);
    case StirrupRecord::Packet:
        return fits(sizeof(StirrupRecord), StirrupRecord::MaxRecords);
    default:
        return true;
    }
}

// The file's packed packets into their records, in the order of conversion (each moves to
// the end of the list). Packets the file did not bring are left as the new document made
// them.
bool expandPackets(bool oldFormat, StagedDocument& staged) {
    for (int32_t id : StreamPacketIds) {
        if (std::find(staged.idsRead.begin(), staged.idsRead.end(), id) == staged.idsRead.end()) {
            continue;
        }
        Packet packet = *staged.store.find(id);
        // The bars' geometry is placed once the new span table is in the store; here only
        // what it could not place is refused.
        if (!UnpackStreamPacket(packet, oldFormat) || !withinListLimit(packet) ||
            (id == RebarRecord::Packet && !BarShapesPlaceable(packet.data)) ||
            (id == SpanRecord::Packet && !sectionTypesKnown(packet.data))) {
            return false;
        }
        if (id == RebarRecord::Packet) {
            staged.barsToPlace = true;
        }
        staged.store.put(std::move(packet));
    }
    return true;
}

template <typename T> void putAt(std::byte* settings, std::size_t blockOffset, T value) {
    std::memcpy(settings + blockOffset - HeaderBytes, &value, sizeof value);
}

bool readCurrentFormat(ByteReader& in, int32_t document, StagedDocument& staged) {
    in.readBytes(staged.settings.data(), SettingsBytes);
    return readNameFontUnits(in, document, staged) && readPackets(in, false, staged) &&
           expandPackets(false, staged);
}

bool readOldFormat(ByteReader& in, int32_t document, StagedDocument& staged) {
    in.readBytes(staged.settings.data(), 284); // block +24 to +307
    in.skip(80);
    in.readBytes(staged.settings.data() + (308 - HeaderBytes), 96); // block +308 to +403
    in.skip(400);
    // Settings the previous format lacks.
    putAt<int32_t>(staged.settings.data(), 288, 0);
    putAt<int32_t>(staged.settings.data(), 404, 101);
    putAt<int32_t>(staged.settings.data(), 408, 401);
    putAt<int32_t>(staged.settings.data(), 412, 2);
    putAt<double>(staged.settings.data(), 428, 0.85);
    putAt<double>(staged.settings.data(), 436, 0.83);
    putAt<double>(staged.settings.data(), 444, 0.5);
    putAt<double>(staged.settings.data(), 460, 0.03);
    return readNameFontUnits(in, document, staged) && readPackets(in, true, staged) &&
           expandPackets(true, staged);
}

// The stress-strain laws choose the branches of the material arrays, which stop the program
// on a code outside the set; no page writes one, and the previous format's reader sets them.
bool lawsKnown(const StagedDocument& staged) {
    int32_t concrete = 0;
    int32_t steel = 0;
    std::memcpy(&concrete,
                staged.settings.data() + offsetof(DocumentBlock, ConcreteLaw) - HeaderBytes,
                sizeof concrete);
    std::memcpy(&steel, staged.settings.data() + offsetof(DocumentBlock, SteelLaw) - HeaderBytes,
                sizeof steel);
    return concrete >= 101 && concrete <= 103 && (steel == 401 || steel == 402);
}

// The design shapes the stirrups of every kind it is asked for with the type of that kind;
// a type outside the set would stop the program there. The options page writes none, and
// the design reads the packet as GetPAM does: zeros past its end.
bool stirrupTypesKnown(const StagedDocument& staged) {
    const Packet* packet = staged.store.find(RebarDesignParams::Packet);
    if (packet == nullptr || packet->data.empty()) {
        return true;
    }
    RebarDesignParams params{};
    std::memcpy(&params, packet->data.data(), std::min(packet->data.size(), sizeof params));
    const int32_t bits[RebarDesignParams::StirrupKindCount] = {RebarDesignParams::StirrupOuterWeb,
                                                               RebarDesignParams::StirrupInnerWeb,
                                                               RebarDesignParams::StirrupFlange};
    for (int32_t k = 0; k < RebarDesignParams::StirrupKindCount; ++k) {
        const int32_t type = params.stirrupTypes[k];
        if ((params.stirrupsToDesign & bits[k]) != 0 &&
            (type < StirrupRecord::MinShape || type > StirrupRecord::MaxShape)) {
            return false;
        }
    }
    return true;
}

// The whole file is parsed; nothing of the job changes here but the unit records, which the
// caller restores on failure.
bool readDocument(int32_t document, const std::vector<std::byte>& bytes, StagedDocument& staged) {
    ByteReader in(bytes.data(), bytes.size());
    FileHeader header;
    if (!in.readBytes(&header, HeaderBytes)) {
        return false;
    }
    FileHeader expected;
    FileHeaderDocument(expected);
    const int32_t kind = header.kind;
    const int32_t format = header.format;
    const int32_t tail = header.tailFlag;
    // The file may have changed since it was checked: it must still be a document.
    if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
        std::memcmp(header.tag, expected.tag, sizeof header.tag) != 0 || kind != DocumentFileKind) {
        return false;
    }
    std::memcpy(staged.settings.data(),
                reinterpret_cast<const std::byte*>(&Document().block) + HeaderBytes, SettingsBytes);
    bool read = false;
    if (format == CurrentFormat) {
        read = readCurrentFormat(in, document, staged);
    } else if (format == OldFormat) {
        read = readOldFormat(in, document, staged);
    }
    if (!read || in.failed() || !lawsKnown(staged) || !stirrupTypesKnown(staged)) {
        return false;
    }
    staged.drawingFollows = tail == DrawingDataFollow;
    staged.drawingOffset = in.position();
    return true;
}

std::vector<std::byte> wholeFile(int32_t document) {
    int32_t size = 0;
    GetFileSize(document, size);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    if (size > 0) {
        ReadFile(document, 1, bytes.data(), size);
    }
    return bytes;
}

void commit(const StagedDocument& staged, const std::vector<std::byte>& bytes, int32_t workFile) {
    // The drawing data first: a work file the disk refuses leaves the job untouched.
    if (staged.drawingFollows) {
        const std::size_t drawing = bytes.size() - staged.drawingOffset;
        WriteFile(workFile, 1, bytes.data() + staged.drawingOffset, static_cast<int32_t>(drawing));
        TruncateFile(workFile, 0);
    }
    staged.store.commit();
    DocumentRegion& region = Document();
    std::memcpy(reinterpret_cast<std::byte*>(&region.block) + HeaderBytes, staged.settings.data(),
                SettingsBytes);
    if (staged.barsToPlace) {
        placeStoredBars();
    }
    std::memcpy(region.documentName, staged.name.data(), staged.name.size());
    std::memcpy(Interface().printFont.data(), staged.font.data(), staged.font.size());
}

// Section 5: the persisted packets in the order of the store, the converted ones at the end
// in the order of conversion.
std::vector<StreamPacket> packetsToWrite() {
    std::vector<StreamPacket> plain;
    const BoxPacketList& list = TheStore();
    for (int32_t position = 1; position <= list.count; ++position) {
        BoxPacket entry;
        std::memcpy(&entry, BlockAddress(list.entries) + (position - 1) * sizeof entry,
                    sizeof entry);
        if (!IsPersistedPacketId(entry.id) ||
            (HasStreamForm(entry.id) &&
             IsConvertedPacket(entry.id, entry.size, entry.attribute1))) {
            continue;
        }
        const std::byte* data = BlockAddress(entry.data);
        StreamPacket packet{entry.id, entry.attribute1, entry.attribute2, {}};
        if (data && entry.size > 0) {
            packet.data.assign(data, data + entry.size);
        }
        plain.push_back(std::move(packet));
    }
    for (StreamPacket& packet : PackedStorePackets()) {
        plain.push_back(std::move(packet));
    }
    return plain;
}

// After a save the store holds what a load of the file gives: the converted packets come back
// from their stream forms (texts without room for their end come back empty, the stirrup
// design area as zeros) and move to the end of the list.
void reloadConvertedPackets(const std::vector<StreamPacket>& written) {
    for (StreamPacket packet : written) {
        if (!HasStreamForm(packet.id) ||
            !IsConvertedPacket(packet.id, static_cast<int32_t>(packet.data.size()),
                               packet.attribute1)) {
            continue;
        }
        if (!UnpackStreamPacket(packet, false) ||
            (packet.id == RebarRecord::Packet && !CompleteBarRecords(packet.data))) {
            continue; // kept as it was; the file holds what the store held
        }
        BoxPacketPut(packet.data.data(), static_cast<int32_t>(packet.data.size()),
                     packet.attribute1, packet.id, packet.attribute2);
    }
}

} // namespace

void NewDocument(int32_t workFile) {
    ControlSizeType();
    BoxPacketListFree(TheStore());
    BoxPacketListInit(TheStore());
    NewDocumentDefaults(workFile);
}

void DeleteDocumentData() {
    BoxPacketListFree(TheStore());
}

void AppendWorkFile(int32_t document, int32_t workFile) {
    int32_t size = 0;
    int32_t position = 0;
    GetFileSize(workFile, size);
    LoadFilePointer(workFile, position);
    CopyFileData(document, workFile, size - position + 1);
}

void ExtractWorkFile(int32_t document, int32_t workFile) {
    int32_t size = 0;
    int32_t position = 0;
    GetFileSize(document, size);
    LoadFilePointer(document, position);
    SetFilePointer(workFile, 1);
    CopyFileData(workFile, document, size - position + 1);
    TruncateFile(workFile, 0);
}

void SaveZet(int32_t document, int32_t workFile, int32_t& error) {
    error = 0;
    const int32_t state = Interface().FileState;
    if (state != filestate::NewFile && state != filestate::Document) {
        FatalStop("SaveZet");
    }
    const DocumentRegion& region = Document();
    ByteWriter head;
    head.putBytes(&region.block, BlockBytes);
    head.putText(reinterpret_cast<const std::byte*>(region.documentName), NameUnits);
    head.putBytes(Interface().printFont.data(), PrintFontBytes);
    WriteFile(document, 1, head.bytes().data(), static_cast<int32_t>(head.size()));
    WriteUnitsSection(document);

    const std::vector<StreamPacket> packets = packetsToWrite();
    ByteWriter section;
    section.putInt32(static_cast<int32_t>(packets.size()));
    for (const StreamPacket& packet : packets) {
        section.putInt32(static_cast<int32_t>(packet.data.size()));
        section.putInt32(packet.id);
        section.putInt32(packet.attribute1);
        section.putInt32(packet.attribute2);
        section.putBytes(packet.data.data(), packet.data.size());
    }
    WriteFile(document, 0, section.bytes().data(), static_cast<int32_t>(section.size()));
    AppendWorkFile(document, workFile);
    TruncateFile(document, 0);

    reloadConvertedPackets(packets);
    Document().cleanFlag = 1;
}

bool SaveIntoReplacement(int32_t replacement, const char* name, int32_t workFile) {
    int32_t refused = 1;
    CheckDocumentFile(replacement, name, 0, refused);
    int32_t error = 1;
    SaveZet(replacement, workFile, error);
    CommitReplacementFile(replacement, nullptr);
    return refused == 0 && error == 0;
}

void LoadZet(int32_t document, int32_t workFile, int32_t& error) {
    error = loadresult::Loaded;
    const int32_t state = Interface().FileState;
    if (state == filestate::Exchange) {
        error = loadresult::Exchange;
        return;
    }
    if (state != filestate::Document) {
        FatalStop("LoadZet");
    }
    const std::vector<std::byte> bytes = wholeFile(document);
    const auto units = Interface().unitRecords;
    StagedDocument staged;
    staged.store = StagedStore::fromStore();
    if (!readDocument(document, bytes, staged)) {
        Interface().unitRecords = units;
        showIncompatible(document);
        error = loadresult::Refused;
        return;
    }
    commit(staged, bytes, workFile);
    DocumentRegion& region = Document();
    region.resultsState = 0;
    region.cleanFlag = 1;
    InstalledDocumentSteps().afterInput();
}

} // namespace ruv
