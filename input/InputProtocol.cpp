// The page protocol: family registry, dialog callbacks and the simple and wizard roads. The
// callbacks read cells only where they lie inside the row buffer's block, whatever the
// descriptor's counts say.
#include "input/InputProtocol.h"

#include "core/DialogServices.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "input/BeamGeometry.h"
#include "input/DesignOptionsPages.h"
#include "input/SectionAtStation.h"
#include "input/SectionPage.h"
#include "model/TableIds.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace ruv {

namespace {

namespace text {
// Drives parameter pages: it allocates the rows, shows the dialog, answers the dialog's calls
// about cells and rows, and stores or drops the result. What belongs to one kind of page comes
// from a family of functions, looked up by caption id in a registry that must be filled before its
// pages are confirmed. A simple page is filled, shown once and stored on OK. A wizard walks
// through the pages that apply and stores each when it closes. In both, copy mode 1 means job data
// to rows and mode 2 rows to job data.
constexpr int32_t CheckTitle = textcode::CheckTitle; // "CONTROLLO DATI"
constexpr int32_t NotZero = 18471;
constexpr int32_t NotNegative = 18472;
constexpr int32_t Positive = 18473;
constexpr int32_t NotPositive = 18474;
constexpr int32_t Negative = 18475;
constexpr int32_t WrongCode = textcode::WrongCode;
constexpr int32_t Unknown = 18401;  // "Errore (sconosciuto)"
constexpr int32_t Symmetry = 18438; // "Simmetria richiesta non ammessa"
} // namespace text

constexpr int32_t BlueColour = 0xFF0000;
// Captions whose pages copy nothing and check nothing on confirmation, unless a family is
// installed for them.
constexpr std::array<int32_t, 24> PlainCaptions = {tableid::Nodes,
                                                   tableid::Restraints,
                                                   tableid::SpringIncidences,
                                                   tableid::SpringConstants,
                                                   tableid::MemberIncidences,
                                                   tableid::MemberProperties,
                                                   stationpage::Section,
                                                   stationpage::Bars,
                                                   stationpage::Computed,
                                                   tableid::LoadConditions,
                                                   tableid::AccelerationRatios,
                                                   tableid::NodeLoads,
                                                   tableid::MemberLoads,
                                                   tableid::Settlements,
                                                   tableid::SpringDistortions,
                                                   tableid::MemberDistortions,
                                                   tableid::PartialCoefficients,
                                                   tableid::PermanentAssociations,
                                                   tableid::VariableAssociations,
                                                   tableid::TitleBlock,
                                                   tableid::ConcreteClasses,
                                                   tableid::SteelClasses,
                                                   tableid::DocumentName,
                                                   tableid::PrintSelection};

// These are page ids, while the registry and the plain list go by caption id. Of the
// design-options wizard only the bar page is here.
constexpr std::array<int32_t, 5> RebuiltPages = {tableid::CalcSettings, tableid::Concrete,
                                                 tableid::Steel, designpage::Bars, SectionPage};

// The map is created at the first call, so a family can be installed even while other global
// objects are still being set up.
std::map<int32_t, PageFamily>& families() {
    static std::map<int32_t, PageFamily> installed;
    return installed;
}

bool isPlainCaption(int32_t captionId) {
    return std::find(PlainCaptions.begin(), PlainCaptions.end(), captionId) != PlainCaptions.end();
}

// The sign rule of codes 100-104 on a 4-byte integer or an 8-byte real; other types pass.
// Written so that a value that is not a number fails every rule but "not zero".
template <class Value> bool signRuleHolds(int32_t control, Value v) {
    switch (control) {
    case 100:
        return v != 0;
    case 101:
        return v >= 0;
    case 102:
        return v > 0;
    case 103:
        return v <= 0;
    default:
        return v < 0;
    }
}

// Valid only for codes 100 to 104, as the code less 100 is the index: 102 gives entry 2, Positive.
// checkCell tests the range before it calls.
int32_t signMessage(int32_t control) {
    constexpr std::array<int32_t, 5> messages = {text::NotZero, text::NotNegative, text::Positive,
                                                 text::NotPositive, text::Negative};
    return messages[static_cast<std::size_t>(control - 100)];
}

// 0 accept, 1 refuse (after the message) by the item's own code.
int32_t checkCell(const InputDescriptor& d, int32_t row, int32_t item, const std::byte* cell) {
    const int32_t control = ItemWord(d, inputword::ItemControls, item);
    const int32_t type = ItemWord(d, inputword::ItemTypes, item);
    const int32_t size = ItemWord(d, inputword::ItemSizes, item);
    // These codes have no rule on the value here. They include 501, 511 and 512, the check boxes
    // and radio buttons of the design pages.
    if (control == 0 || (control >= 111 && control <= 113) || control == 199 ||
        (control >= 200 && control <= 599)) {
        return 0;
    }
    if (control >= 100 && control <= 104) {
        // Starts as true so that a type without a rule, or an item too small for its type, is
        // accepted and not read beyond its size.
        bool holds = true;
        if (type == Code(CellType::Int32) && size >= 4) {
            int32_t v = 0;
            std::memcpy(&v, cell, sizeof v);
            holds = signRuleHolds(control, v);
        } else if (type == Code(CellType::Real64) && size >= 8) {
            double v = 0;
            std::memcpy(&v, cell, sizeof v);
            holds = signRuleHolds(control, v);
        }
        if (holds) {
            return 0;
        }
        MessageBoxText(signMessage(control), 1);
        return 1;
    }
    // Accepts 0, 1 and 2. At most four bytes are copied over a zero, so a shorter cell is read
    // without a sign: on a little-endian machine a one-byte -1 becomes 255 and is refused. The
    // message gets the row and the value.
    if (control == 131) {
        int32_t v = 0;
        std::memcpy(&v, cell, static_cast<std::size_t>(std::min(size, 4)));
        if (v >= 0 && v <= 2) {
            return 0;
        }
        const int32_t values[2] = {row, v};
        MessageBoxValues(text::WrongCode, 1, values, 2);
        return 1;
    }
    // A control code that no branch knows refuses the entry, so a new code needs its branch above
    // before a page can use it.
    MessageBoxText(text::Unknown, 1);
    return 1;
}

// Rows into the job data, the page rebuilt in place and the job data back into the rows;
// true when the rebuilt descriptor differs from what the dialog shows.
bool rebuildChanged(InputDescriptor& d) {
    const PageFamily* family = FindPageFamily(d[inputword::CaptionId]);
    if (!family || !family->build || !family->copy) {
        return false;
    }
    // The order matters. The rows are stored first because the builder reads the job data; the
    // rows are filled last because their layout may have changed. The buffer is not allocated
    // again, and the comparison covers the descriptor alone, not the values in the rows.
    const InputDescriptor before = d;
    family->copy(d, 2);
    family->build(d, 0);
    family->copy(d, 1);
    return std::memcmp(before.data(), d.data(), sizeof before) != 0;
}

// Writes the default 0, 1 or 2 of an item of code 200-202 by its type.
void writeDefault(std::byte* cell, int32_t type, int32_t size, int32_t value) {
    switch (type) {
    case 11:
    case 21: {
        const auto v = static_cast<int8_t>(value);
        std::memcpy(cell, &v, 1);
        break;
    }
    case 12:
    case 22: {
        const auto v = static_cast<int16_t>(value);
        std::memcpy(cell, &v, 2);
        break;
    }
    case 13:
    case 23:
        std::memcpy(cell, &value, 4);
        break;
    case 34: {
        const double v = value;
        std::memcpy(cell, &v, 8);
        break;
    }
    case 40:
    case 50:
        std::memset(cell, 0, static_cast<std::size_t>(size));
        break;
    default:
        FatalStop("InputInitialize");
    }
}

} // namespace

// Installing a second family for the same caption replaces the first.
void InstallPageFamily(int32_t captionId, const PageFamily& family) {
    families()[captionId] = family;
}

// Null means that no family is installed. The pointer refers to the entry in the map and stays
// valid when other captions are added.
const PageFamily* FindPageFamily(int32_t captionId) {
    const auto found = families().find(captionId);
    return found == families().end() ? nullptr : &found->second;
}

bool IsRebuiltPage(int32_t pageId) {
    return std::find(RebuiltPages.begin(), RebuiltPages.end(), pageId) != RebuiltPages.end();
}

// Result 0 accepts the entry, 1 refuses it and 2 accepts it with a changed page layout. A cell
// outside the buffer is refused without a message. The rebuild runs only after the entry has
// passed, so a refused value is not stored by it.
void InputCellControl(InputDescriptor& descriptor, int32_t row, int32_t item, int32_t& result) {
    const std::byte* cell = CellAddress(descriptor, row, item);
    if (!cell) {
        result = 1;
        return;
    }
    result = checkCell(descriptor, row, item, cell);
    if (result == 0 && IsRebuiltPage(descriptor[inputword::PageId]) && rebuildChanged(descriptor)) {
        result = 2;
    }
}

void InputCellColor(const InputDescriptor& descriptor, int32_t, int32_t item, int32_t& colour) {
    colour =
        IsReadOnlyControl(ItemWord(descriptor, inputword::ItemControls, item)) ? BlueColour : 0;
}

void InputControl(InputDescriptor& descriptor, int32_t& error) {
    error = 0;
    const int32_t caption = descriptor[inputword::CaptionId];
    const PageFamily* family = FindPageFamily(caption);
    // A caption that is neither installed nor in the plain list stops the program, so a new page
    // cannot lose its data unnoticed.
    if (!family && !isPlainCaption(caption)) {
        FatalStop("InputControl");
    }
    if (!family || (!family->copy && !family->check)) {
        return;
    }
    // Copy comes before check because a check may read the job data, as ControlPAM does. The rows
    // are therefore stored even when the check then reports errors.
    if (family->copy) {
        family->copy(descriptor, 2);
    }
    MessageList list;
    MessageListInit(list);
    if (family->check) {
        family->check(list, descriptor);
    }
    error = MessageListShow(list, text::CheckTitle, 1);
    MessageListFree(list);
}

void InputInitialize(InputDescriptor& descriptor, int32_t row, int32_t mode) {
    std::byte* rowStart = RowAddress(descriptor, row);
    if (!rowStart) {
        return;
    }
    // Mode 2 starts from an empty row. In other modes the row keeps its contents and only the
    // items with codes 200 to 202 are overwritten.
    if (mode == 2) {
        std::memset(rowStart, 0, static_cast<std::size_t>(descriptor[inputword::RowSize]));
    }
    const int32_t items = std::clamp(descriptor[inputword::ItemCount], 0, inputword::MaxItems);
    for (int32_t item = 1; item <= items; ++item) {
        const int32_t control = ItemWord(descriptor, inputword::ItemControls, item);
        if (control < 200 || control > 202) {
            continue;
        }
        std::byte* cell = CellAddress(descriptor, row, item);
        const int32_t type = ItemWord(descriptor, inputword::ItemTypes, item);
        const int32_t size = ItemWord(descriptor, inputword::ItemSizes, item);
        // Stops before a default would be written past the end of its item, for instance a real of
        // 8 bytes into an item of 4.
        if (type != 40 && type != 50 && type != 33 && CellValueBytes(type) > size) {
            FatalStop("InputInitialize");
        }
        if (cell) {
            // The code carries the default: 200 writes 0, 201 writes 1 and 202 writes 2.
            writeDefault(cell, type, size, control - 200);
        }
    }
    const PageFamily* family = FindPageFamily(descriptor[inputword::CaptionId]);
    if (descriptor[inputword::PageId] == tableid::Spans && family && family->initializeRow) {
        const int32_t count = descriptor[inputword::RowCount];
        // The family must see the new row as part of the table, so the count is raised for the
        // call only. With 3 rows, mode 2 gives 4; another mode gives 4 for row 4 but stays at 3
        // for row 2.
        descriptor[inputword::RowCount] = mode == 2 ? count + 1 : std::max(row, count);
        family->initializeRow(descriptor, row);
        descriptor[inputword::RowCount] = count;
    }
}

void InputSymmetry(InputDescriptor&, int32_t) {
    MessageBoxText(text::Symmetry, 1);
}

void AllocatePageRows(InputDescriptor& descriptor, const PageCopy& copy) {
    // Multiplied in 64 bits, since rows times row size can exceed an int32_t: 20000 rows of 200000
    // bytes are 4 000 000 000. The size asked for is then held at INT32_MAX, and a negative row
    // count is taken as 0.
    const int64_t bytes =
        int64_t{std::max(descriptor[inputword::RowCount], 0)} * descriptor[inputword::RowSize];
    int32_t block = 0;
    Allocate(block, static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, INT32_MAX)));
    descriptor[inputword::RowBuffer] = block;
    if (copy) {
        copy(descriptor, 1);
    }
}

// Clearing the handle makes a second call do nothing. The descriptor owns its block, so whoever
// allocates the rows must call this before dropping the descriptor.
void FreePageRows(InputDescriptor& descriptor) {
    if (descriptor[inputword::RowBuffer] != 0) {
        int32_t block = descriptor[inputword::RowBuffer];
        Deallocate(block);
        descriptor[inputword::RowBuffer] = 0;
    }
}

int32_t ShowPage(InputDescriptor& descriptor, bool mask, int32_t flags) {
    int32_t result = 0;
    if (mask) {
        Dialogs().ShowMaskDialog(descriptor, flags, result);
    } else {
        Dialogs().ShowInputDialog(descriptor, flags, result);
    }
    return result;
}

int32_t RunSimplePage(InputDescriptor& descriptor, bool mask, const PageCopy& copy,
                      const char* routine, bool snapshot) {
    // Taken before any rows are allocated, so the two descriptors get separate blocks. The
    // dialog's calls can store rows while it is open, and the second block still holds the earlier
    // values for Cancel. The copy function must be present, as it is called on OK without a test.
    InputDescriptor kept = descriptor;
    if (snapshot) {
        AllocatePageRows(kept, copy);
    }
    AllocatePageRows(descriptor, copy);
    const int32_t result = ShowPage(descriptor, mask, dialogflag::Simple);
    int32_t answer = 0;
    if (result == dialogresult::Ok) {
        copy(descriptor, 2);
        answer = 1;
    } else if (result == dialogresult::Cancel && snapshot) {
        copy(kept, 2);
    }
    FreePageRows(descriptor);
    if (snapshot) {
        FreePageRows(kept);
    }
    // An unexpected result stops the program only after both blocks are freed, and nothing is
    // copied in that case.
    if (result != dialogresult::Ok && result != dialogresult::Cancel) {
        FatalStop(routine);
    }
    return answer;
}

// A single page gets Finish without Back, and a page in the middle gets Back and Next. Finish and
// Next are never given together.
int32_t WizardFlags(bool first, bool last) {
    int32_t flags = dialogflag::Always;
    if (!first) {
        flags |= dialogflag::Back;
    }
    flags |= last ? dialogflag::Finish : dialogflag::Next;
    return flags;
}

int32_t RunWizard(const WizardPages& pages, const char* routine) {
    // The applicable page after (step 1) or before (step -1) index; -1 when none.
    const auto neighbour = [&pages](int32_t index, int32_t step) {
        // The size and the applies test are asked anew at each search, so a choice made on one
        // page can add or remove later ones.
        for (int32_t i = index + step; i >= 0 && i < pages.size(); i += step) {
            if (pages.applies(i)) {
                return i;
            }
        }
        return -1;
    };
    // Starting from -1 finds the first page that applies. If there is none the loop is skipped and
    // the answer is 0, the same as after Cancel.
    int32_t index = neighbour(-1, 1);
    while (index >= 0) {
        InputDescriptor descriptor{};
        pages.open(descriptor, index);
        const bool first = neighbour(index, -1) < 0;
        const bool last = neighbour(index, 1) < 0;
        const int32_t result = ShowPage(descriptor, pages.isMask(index), WizardFlags(first, last));
        // The page is closed before the result is looked at, so its rows are stored even on
        // Cancel; undoing that is up to the caller, as InputPAM does. The rows must still exist
        // here, so they are freed afterwards.
        pages.close(descriptor, index);
        FreePageRows(descriptor);
        switch (result) {
        case dialogresult::Back:
            // Back on the first page, like Next on the last, shows the same page again instead of
            // leaving the wizard.
            index = first ? index : neighbour(index, -1);
            break;
        case dialogresult::Next:
            index = last ? index : neighbour(index, 1);
            break;
        // The index does not change, so the same page is opened again and filled from the data
        // just stored.
        case dialogresult::Ok:
            break;
        case dialogresult::Finish:
            return 1;
        case dialogresult::Cancel:
            return 0;
        default:
            FatalStop(routine);
        }
    }
    return 0;
}

void AddError(MessageList& list, int32_t textId, int32_t value1, int32_t value2) {
    MessageListAddValues(list, textId, value1, value2, msg::Error);
}

} // namespace ruv
