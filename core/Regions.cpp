// The two fixed regions, their resets and the value exchange with the front end.
#include "core/Regions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace ruv {

namespace {

// Keeps the program-wide state and the open document's state in two static objects that the rest
// of the program reaches by reference. Both are built on first use and later overwritten in place,
// so references from Interface() and Document() stay valid across resets. Resetting and filling in
// defaults are separate steps, and the defaults must come second because a reset wipes them. The
// front end copies single values in and out by code through LoadStoreValueGV, where the sign of
// the code gives the direction.
InterfaceRegion& interfaceInstance() {
    static InterfaceRegion region;
    return region;
}

DocumentRegion& documentInstance() {
    static DocumentRegion region;
    return region;
}

// Built on the first call, so a subsystem can register from a static initialiser whatever the
// order of initialisation.
std::vector<void (*)()>& documentResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

// Offset of a unit record inside the interface region's records, -1 for other codes.
int32_t unitRecordOffset(int32_t unitCode) {
    // Adds up the sizes of the records ahead of the code: 1400 follows 1000 (120 bytes) and 1100
    // (112), so its offset is 232.
    int32_t offset = 0;
    for (int32_t code : UnitRecordOrder) {
        if (code == unitCode) {
            return offset;
        }
        offset += UnitRecordSize(code);
    }
    return -1;
}

[[noreturn]] void badCode() {
    FatalStop("LoadStoreValueGV");
}

// Copies raw bytes, so value needs no alignment, but it must span at least width bytes; nothing
// here can check that.
void exchange(void* value, void* field, std::size_t width, bool store) {
    if (store) {
        std::memcpy(field, value, width);
    } else {
        std::memcpy(value, field, width);
    }
}

} // namespace

InterfaceRegion& Interface() {
    return interfaceInstance();
}
DocumentRegion& Document() {
    return documentInstance();
}

void ResetInterfaceRegion() {
    interfaceInstance() = InterfaceRegion{};
}

void InterfaceRegionDefaults() {
    InterfaceRegion& region = interfaceInstance();
    region.graphicWindowCount = GraphicWindowCount;
    region.programVersion = ProgramVersion;
    region.documentFormat = DocumentFormat;
    region.fileVersion = DocumentFileVersion;
    // Fills all four characters and leaves no terminating zero, so the tag must be read by length.
    std::memcpy(region.productTag, ProductTag, sizeof region.productTag);
    std::fill(std::begin(region.productAcronym), std::end(region.productAcronym), '\0');
    std::memcpy(region.productAcronym, ProductAcronym, sizeof ProductAcronym - 1);
}

void ResetDocumentRegion() {
    documentInstance() = DocumentRegion{};
    // A copy, so that a reset may register another without upsetting the walk.
    const std::vector<void (*)()> resets = documentResets();
    // The region is already zeroed here, so a value that a reset writes into it survives.
    for (auto reset : resets) {
        reset();
    }
}

void DocumentRegionDefaults() {
    DocumentRegion& region = documentInstance();
    region.steelSpecificWeight = 77000.0;
    region.newSpanLength = 4.44;
}

void RegisterDocumentReset(void (*reset)()) {
    auto& resets = documentResets();
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) {
        resets.push_back(reset);
    }
}

int32_t UnitRecordSize(int32_t unitCode) {
    if (unitCode == 1000 || unitCode == 1400) {
        return 120;
    }
    // The sizes must add up to UnitRecordBytesTotal (2 * 120 + 17 * 112 = 2144), or the last
    // records would run past the array.
    if (std::find(UnitRecordOrder.begin(), UnitRecordOrder.end(), unitCode) !=
        UnitRecordOrder.end()) {
        return 112;
    }
    return 0;
}

std::byte* UnitRecordBytes(int32_t unitCode) {
    const int32_t offset = unitRecordOffset(unitCode);
    return offset < 0 ? nullptr : interfaceInstance().unitRecords.data() + offset;
}

void LoadStoreValueGV(void* value, int32_t code) {
    InterfaceRegion& in = interfaceInstance();
    DocumentRegion& doc = documentInstance();
    switch (code) {
    case gv::OwnerWindow:
        exchange(value, &in.ownerWindow, sizeof in.ownerWindow, true);
        return;
    case -gv::GraphicWindowCount:
        exchange(value, &in.graphicWindowCount, sizeof in.graphicWindowCount, false);
        return;
    case -gv::CleanFlag:
        exchange(value, &doc.cleanFlag, sizeof doc.cleanFlag, false);
        return;
    case -gv::ResultsState:
        exchange(value, &doc.resultsState, sizeof doc.resultsState, false);
        return;
    case gv::PrintFont:
    case -gv::PrintFont:
        exchange(value, in.printFont.data(), in.printFont.size(), code > 0);
        // A stored font counts as an unsaved change; fetching it does not.
        if (code > 0) {
            doc.cleanFlag = 0;
        }
        return;
    case gv::MessageFile:
        exchange(value, &in.MessageFile, sizeof in.MessageFile, true);
        return;
    default:
        break;
    }
    // Negating INT32_MIN would overflow, so it becomes 0, which has no record and stops below. A
    // one-way code used the wrong way, such as 3, ends there too.
    const int32_t unitCode = code < 0 ? (code == INT32_MIN ? 0 : -code) : code;
    std::byte* record = UnitRecordBytes(unitCode);
    if (!record) {
        badCode();
    }
    exchange(value, record, static_cast<std::size_t>(UnitRecordSize(unitCode)), code > 0);
    if (code > 0) {
        doc.cleanFlag = 0;
    }
}

// INT32_MIN has no absolute value; it is passed on unchanged and stops as an unknown code.
void StoreValueGV(void* value, int32_t code) {
    LoadStoreValueGV(value, code < 0 && code != INT32_MIN ? -code : code);
}

// Either sign fetches: 1100 and -1100 both reach the exchange as -1100.
void LoadValueGV(void* value, int32_t code) {
    LoadStoreValueGV(value, code > 0 ? -code : code);
}

void GetStartupFlag(int32_t& flag) {
    flag = 1;
}

void InputSelection(const InputDescriptor&, int32_t, int32_t, int32_t, int32_t, int32_t) {}

} // namespace ruv
