// The record-list wizard and the grid-page builder.
#include "input/RecordListWizard.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "input/InputProtocol.h"
#include "model/JobLists.h"

#include <algorithm>
#include <map>

namespace ruv::recordlist {

namespace {

// The packet as it was before the command.
struct KeptPacket {
    // Tells an empty packet from an absent one, as both leave bytes empty.
    bool present = false;
    std::vector<std::byte> bytes;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
};

KeptPacket keep(int32_t packetId) {
    KeptPacket kept;
    int32_t size = 0;
    const std::byte* data = BoxPacketControl(size, kept.attribute1, packetId, kept.attribute2);
    kept.present = data != nullptr;
    if (data != nullptr && size > 0) {
        kept.bytes.assign(data, data + size);
    }
    return kept;
}

bool packetPresent(int32_t packetId) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    return BoxPacketControl(size, attribute1, packetId, attribute2) != nullptr;
}

// Puts the kept packet back with both attributes, or removes one that came into being during the
// command.
void restore(const KeptPacket& kept, int32_t packetId) {
    if (kept.present) {
        BoxPacketPut(kept.bytes.data(), static_cast<int32_t>(kept.bytes.size()), kept.attribute1,
                     packetId, kept.attribute2);
    } else if (packetPresent(packetId)) {
        BoxPacketDelete(packetId);
    }
}

} // namespace

// Each turn builds one page, fills its rows, shows it, writes the rows back and frees them before
// the answer is judged. Answers 1 when the wizard ends with its changes, 0 after Annulla.
int32_t RunListWizard(const ListWizard& wizard) {
    const KeptPacket kept = keep(wizard.packetId);
    const auto pages = static_cast<int32_t>(wizard.pages.size());
    int32_t index = 0;
    for (;;) {
        // Stops on an empty page list, and on a Back or Next that would leave the list.
        if (index < 0 || index >= pages) {
            FatalStop("*");
        }
        // A new descriptor each turn: what a page changed is carried on by the copy with mode 2,
        // not by the descriptor.
        InputDescriptor descriptor{};
        wizard.build(descriptor, wizard.pages[static_cast<std::size_t>(index)]);
        AllocatePageRows(descriptor, wizard.copy);
        // A wizard of one page gets both the first and the last flag.
        const int32_t result =
            ShowPage(descriptor, true, WizardFlags(index == 0, index == pages - 1));
        // The rows go back whatever the answer; Annulla then puts the kept packet back.
        wizard.copy(descriptor, 2);
        FreePageRows(descriptor);
        switch (result) {
        case dialogresult::Cancel:
            restore(kept, wizard.packetId);
            return 0;
        case dialogresult::Finish:
            return 1;
        case dialogresult::Back:
            --index;
            break;
        case dialogresult::Next: {
            int32_t records = 0;
            // Counted after the rows were written back, so rows deleted on this page are already
            // gone.
            GetPacketCount(records, wizard.packetId);
            if (index == 0 && records <= 0) {
                return 1; // nothing left to describe on the later pages
            }
            ++index;
            break;
        }
        default:
            FatalStop(wizard.routine);
        }
    }
}

// Clears the whole descriptor first, the row buffer word included; a caller that rebuilds a page
// in place must save that word and put it back.
void BuildGridPage(InputDescriptor& descriptor, const PageLayout& layout, int32_t rowCount,
                   int32_t maxRows) {
    descriptor = InputDescriptor{};
    descriptor[inputword::CaptionId] = layout.caption;
    int32_t title = 0;
    for (const int32_t id : layout.titles) {
        descriptor[static_cast<std::size_t>(inputword::TitleIds + title++)] = id;
    }
    descriptor[inputword::TitleCount] = title;
    descriptor[inputword::PageId] = layout.page;
    descriptor[inputword::MaskFlags] = layout.maskFlags;
    descriptor[inputword::RowCount] = rowCount;
    descriptor[inputword::MaxRows] = maxRows;
    descriptor[inputword::RowSize] = layout.rowSize;
    descriptor[inputword::ItemCount] = static_cast<int32_t>(layout.items.size());
    int32_t item = 1;
    for (const ItemSpec& spec : layout.items) {
        SetItem(descriptor, item++, spec);
    }
}

// A copy of the stored records, at most maxRecords of them; an absent packet gives an empty
// vector.
std::vector<std::byte> StoredRecordBytes(int32_t packetId, int32_t recordSize, int32_t maxRecords) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, packetId, attribute2);
    const int32_t count =
        data ? std::min(PacketRowCount(size, attribute1, recordSize), maxRecords) : 0;
    return data ? std::vector<std::byte>(data,
                                         data + static_cast<std::ptrdiff_t>(count) * recordSize)
                : std::vector<std::byte>{};
}

// The record count is derived from the length, 120 bytes in records of 40 giving 3, so bytes must
// hold whole records and recordSize must not be 0. Attribute 2 is written as 0.
void StoreRecordBytes(int32_t packetId, const std::vector<std::byte>& bytes, int32_t recordSize) {
    BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()),
                 static_cast<int32_t>(bytes.size()) / recordSize, packetId, 0);
}

namespace {
// The family's routines, by caption: the protocol's callbacks take no context.
struct ListFamily {
    void (*build)(InputDescriptor&, int32_t);
    void (*check)(MessageList&, int32_t);
};
// The map is built on the first call, so it is ready whenever a family is installed.
std::map<int32_t, ListFamily>& listFamilies() {
    static std::map<int32_t, ListFamily> families;
    return families;
}
} // namespace

// Registers the routines of one list under its caption. The lambdas capture nothing, as plain
// callbacks must, and find their family through the descriptor's CaptionId; a caption never
// installed makes at() throw. Installing a caption again replaces its build and check in the map.
void InstallListFamily(int32_t caption, void (*build)(InputDescriptor&, int32_t),
                       void (*copy)(InputDescriptor&, int32_t),
                       void (*check)(MessageList&, int32_t page)) {
    listFamilies()[caption] = {build, check};
    PageFamily family;
    family.build = [](InputDescriptor& descriptor, int32_t page) {
        // Rebuilt in place, the page keeps its rows.
        const int32_t rows = descriptor[inputword::RowBuffer];
        // Page 0 means the page already open. Its PageId is read as an argument, before the build
        // routine can clear the descriptor.
        listFamilies()
            .at(descriptor[inputword::CaptionId])
            .build(descriptor, page == 0 ? descriptor[inputword::PageId] : page);
        // Put back because a build through BuildGridPage sets this word to zero, which would lose
        // the page's rows.
        descriptor[inputword::RowBuffer] = rows;
    };
    family.copy = copy;
    family.check = [](MessageList& list, const InputDescriptor& descriptor) {
        listFamilies()
            .at(descriptor[inputword::CaptionId])
            .check(list, descriptor[inputword::PageId]);
    };
    InstallPageFamily(caption, family);
}

// The rows that can be read without leaving the block: the smaller of RowCount and the whole rows
// it holds. A block of 100 bytes with rows of 40 gives at most 2; a missing block or a row size of
// 0 gives 0.
int32_t RowsInBuffer(const InputDescriptor& descriptor) {
    const int32_t rowSize = descriptor[inputword::RowSize];
    const int32_t block = descriptor[inputword::RowBuffer];
    if (rowSize <= 0 || BlockAddress(block) == nullptr) {
        return 0;
    }
    return std::clamp(descriptor[inputword::RowCount], 0, BlockSize(block) / rowSize);
}

} // namespace ruv::recordlist
