// The title-block pages, the sheet layout wizard and their checks.
#include "input/TitleBlockPages.h"

#include "core/DialogServices.h"
#include "core/PacketStore.h"
#include "core/records/TitleBlock.h"
#include "input/InputProtocol.h"
#include "input/PacketSnapshot.h"
#include "input/PageCells.h"
#include "model/CaptionCodes.h"
#include "model/TableIds.h"
#include "model/TitleBlockGetters.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace ruv {

namespace {

namespace text {
// Shows, stores and checks the title-block heading, the title texts and the sheet layout, each
// kept in a packet of its own. A mask function describes the items of a page, and its copy
// function fills the row from the packet in mode 1 and stores the row in mode 2. The three
// commands take a snapshot of the packet before any page runs and put it back when the user
// cancels. The layout pages share one packet: each copy reads it whole, changes its own part and
// stores it again. The two Control functions read the stored packets and add messages to a list.
constexpr int32_t Scale = 14451;
constexpr int32_t Format = 14452;
constexpr int32_t Width = 14453;
constexpr int32_t Height = 14454;
constexpr int32_t Margins = 14455;
constexpr int32_t FirstBoxPage = 14461; // box k: 14460 + k
} // namespace text

constexpr double SmallestScale = 1.0;
constexpr double LargestScale = 1000.0;
constexpr int32_t LastSheetPage = 3;

// The standard formats form one unbroken range; the free format is tested apart from it.
bool knownFormat(int32_t format) {
    return (format >= SheetLayout::FormatA0 && format <= SheetLayout::FormatA4) ||
           format == SheetLayout::FormatFree;
}

void checkSize(MessageList& list, const SheetLayout& layout) {
    // The comparisons fail on a NaN, so a damaged value never passes.
    if (!(layout.width > 0.0)) {
        MessageListAdd(list, text::Width, msg::Error);
    }
    if (!(layout.height > 0.0)) {
        MessageListAdd(list, text::Height, msg::Error);
    }
    // A margin may be up to a tenth of the longer side. For a sheet of 0.21 by 0.297 the limit is
    // 0.0297, so the standard margin of 0.005 passes.
    const double largest = std::max(layout.width, layout.height) / 10.0;
    for (int32_t k = 0; k < 4; ++k) {
        const double margin = layout.margins[k];
        if (!(margin >= 0.0 && margin <= largest)) {
            MessageListAdd(list, text::Margins, msg::Error);
            // One message covers the four margins, so the check ends at the first bad one.
            return;
        }
    }
}

void checkBox(MessageList& list, const SheetLayout& layout, int32_t box) {
    const SheetBox entry = layout.boxes[box];
    // A box that is drawn needs a page from 1 to 3; one that isn't drawn may also have page 0.
    const int32_t first = (entry.flags & SheetBox::FlagDraw) != 0 ? 1 : 0;
    if (entry.pageNumber < first || entry.pageNumber > LastSheetPage) {
        MessageListAdd(list, text::FirstBoxPage + box, msg::Error);
    }
}

constexpr int32_t Blank = textcode::Blank;
constexpr int32_t TextItem = textcode::Value; // "[§V]"
// Lengths are stored in metres and shown in millimetres: 0.297 becomes 297.
constexpr double Millimetres = 1000.0;
// Rotations are stored in radians and shown in degrees.
constexpr double Degrees = 180.0 / std::numbers::pi;
constexpr double StandardMargin = 0.005;
// The order is that of the buttons on the format page: button 1 + k stands for FormatCodes[k], in
// both directions of the copy.
constexpr int32_t FormatCodes[6] = {SheetLayout::FormatA0, SheetLayout::FormatA1,
                                    SheetLayout::FormatA2, SheetLayout::FormatA3,
                                    SheetLayout::FormatA4, SheetLayout::FormatFree};

struct SheetSize {
    double width, height;
};
// Width and height in metres, found by format - 1, so the format codes must run on from FormatA0
// as 1 in this order. The first four sheets lie on their long side, the last one stands upright.
constexpr SheetSize StandardSizes[5] = {
    {1.188, 0.84}, {0.84, 0.594}, {0.594, 0.42}, {0.42, 0.297}, {0.21, 0.297}};

bool standardFormat(int32_t format) {
    return format >= SheetLayout::FormatA0 && format <= SheetLayout::FormatA4;
}

// The simple page road of the heading and the texts, with the exact copy for Annulla.
int32_t runTitlePage(InputDescriptor& d, int32_t packet, const PageCopy& copy,
                     const char* routine) {
    // Taken before the page runs, because the page's copy can store into the packet.
    const PacketSnapshot kept = TakePacketSnapshot(packet);
    const int32_t answer = RunSimplePage(d, false, copy, routine, false);
    if (answer == 0) {
        RestorePacketSnapshot(kept, packet);
    }
    return answer;
}

void headingCopy(InputDescriptor& d, int32_t mode) {
    TitleBlockHeading heading;
    if (mode == 1) {
        GetCartIC(heading);
        // Seven items over the one record: the row is the record.
        if (std::byte* row = RowAddress(d, 1)) {
            std::memcpy(row, &heading, sizeof heading);
        }
    } else if (mode == 2) {
        if (const std::byte* row = RowAddress(d, 1)) {
            // The seven items of 48 bytes fill the 336 bytes of the record exactly. An item added
            // or resized in InputICART without the same change in TitleBlockHeading would shift
            // the texts after it.
            std::memcpy(&heading, row, sizeof heading);
            BoxPacketPut(&heading, sizeof heading, 1, TitleBlockHeading::Packet, 0);
        }
    }
}

SheetLayout storedLayout() {
    SheetLayout layout;
    // Without a stored packet the layout is all zeros, so the pages can open and fill one in from
    // nothing.
    if (!CopyTitlePacket(&layout, sizeof layout, SheetLayout::Packet)) {
        std::memset(&layout, 0, sizeof layout);
    }
    return layout;
}

void putLayout(const SheetLayout& layout) {
    BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
}

ItemSpec button(int32_t caption, int32_t control) {
    return {caption, Blank, 0, CellType::Bool32, 4, 0, control};
}
ItemSpec length(int32_t caption, int32_t control) {
    return {caption, Blank, 12, CellType::Real64, 8, -1200, control};
}

} // namespace

void InputICART(int32_t& confirmed) {
    InputDescriptor d{};
    d[inputword::CaptionId] = tableid::TitleBlock;
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = static_cast<int32_t>(sizeof(TitleBlockHeading));
    d[inputword::ItemCount] = TitleBlockHeading::TextCount;
    for (int32_t k = 1; k <= TitleBlockHeading::TextCount; ++k) {
        SetItem(d, k, {TextItem, Blank, 40, CellType::Text16, 48, 0, 0});
    }
    confirmed = runTitlePage(d, TitleBlockHeading::Packet, headingCopy, "InputICART");
}

// The items must follow TitleBlockText byte for byte, since the copy moves the structure whole.
// Four lines of 128 bytes, four of 48 and one double put the scale at 512 + 192 = 704.
void InputTCART_Mask(InputDescriptor& d) {
    d.fill(0);
    d[inputword::CaptionId] = tableid::TitleTexts;
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = static_cast<int32_t>(sizeof(TitleBlockText));
    d[inputword::ItemCount] = 9;
    const auto line = [](int32_t caption, int32_t bytes, int32_t width) {
        return ItemSpec{caption, Blank, width, CellType::Text16, bytes, 0, 0};
    };
    SetItem(d, 1, line(captioncode::Project, 128, 64));
    SetItem(d, 2, line(TextItem, 128, 64));
    SetItem(d, 3, line(captioncode::Title, 128, 64));
    SetItem(d, 4, line(TextItem, 128, 64));
    for (int32_t k = 0; k < 4; ++k) {
        // Items 5 to 8 take four consecutive captions from JobNumber on.
        SetItem(d, 5 + k, line(captioncode::JobNumber + k, 48, 40));
    }
    SetItem(d, 9, {captioncode::DrawingScale, Blank, 10, CellType::Real64, 8, -1000, 102});
}

void InputTCART_Copy(InputDescriptor& d, int32_t mode) {
    TitleBlockText texts;
    std::byte* row = RowAddress(d, 1);
    // Without a row there is nothing to fill or read, and the stored texts stay as they are.
    if (!row) {
        return;
    }
    if (mode == 1) {
        GetCartTC(texts);
        std::memcpy(row, &texts, sizeof texts);
    } else if (mode == 2) {
        std::memcpy(&texts, row, sizeof texts);
        BoxPacketPut(&texts, sizeof texts, 1, TitleBlockText::Packet, 1);
    }
}

void InputTCART(int32_t& confirmed) {
    InputDescriptor d{};
    InputTCART_Mask(d);
    confirmed = runTitlePage(d, TitleBlockText::Packet, InputTCART_Copy, "InputTCART");
}

void InputPCART_Mask(InputDescriptor& d, int32_t page) {
    // A page id starts a fresh descriptor with one row. Page 0 keeps the descriptor and only
    // renews the items of the page it already names, for instance after the format has changed.
    if (page != 0) {
        d.fill(0);
        d[inputword::PageId] = page;
        d[inputword::RowCount] = 1;
    }
    const int32_t shown = d[inputword::PageId];
    d[inputword::CaptionId] = tableid::SheetLayout;
    d[inputword::TitleIds] = shown;
    d[inputword::TitleCount] = 1;
    if (shown == titlepage::Format) {
        // Six buttons of 4 bytes each.
        d[inputword::RowSize] = 24;
        d[inputword::ItemCount] = 6;
        for (int32_t k = 0; k < 6; ++k) {
            SetItem(d, 1 + k, button(12711 + k, k == 0 ? 511 : 512));
        }
    } else if (shown == titlepage::Size) {
        // The controls of the lengths depend on the stored format, so the format page must have
        // been stored before this page is described.
        const bool free = storedLayout().format == SheetLayout::FormatFree;
        // One 4-byte button and six 8-byte lengths: 4 + 48 = 52. The row is packed, so the first
        // length starts at byte 4.
        d[inputword::RowSize] = 52;
        d[inputword::ItemCount] = 7;
        SetItem(d, 1, button(12721, 501));
        SetItem(d, 2, length(12736, free ? 102 : 200));
        SetItem(d, 3, length(12737, free ? 102 : 200));
        for (int32_t k = 0; k < 4; ++k) {
            SetItem(d, 4 + k, length(12722 + k, free ? 101 : 200));
        }
    } else if (shown >= titlepage::FirstBox && shown <= titlepage::LastBox) {
        // The first two boxes have other captions for their two distances; the fields behind them
        // are the same x and y for every box.
        const bool byTop = shown - titlepage::FirstBox < 2;
        // A button, a page number and three doubles: 4 + 4 + 24 = 32.
        d[inputword::RowSize] = 32;
        d[inputword::ItemCount] = 5;
        SetItem(d, 1, button(12726, 501));
        SetItem(d, 2, {12727, Blank, 6, CellType::Int32, 4, 0, 101});
        SetItem(d, 3, length(byTop ? 12733 : 12731, 101));
        SetItem(d, 4, length(byTop ? 12734 : 12732, 101));
        SetItem(d, 5, {12735, Blank, 12, CellType::Real64, 8, -1400, 200});
    } else {
        FatalStop("InputPCART_Mask");
    }
}

void InputPCART_Copy(InputDescriptor& d, int32_t mode) {
    if (mode != 1 && mode != 2) {
        return;
    }
    // The whole layout is read first, so the fields that belong to the other pages survive when it
    // is put back.
    SheetLayout layout = storedLayout();
    const int32_t page = d[inputword::PageId];
    if (page == titlepage::Format) {
        for (int32_t k = 0; k < 6; ++k) {
            if (mode == 1) {
                SetCellValue<int32_t>(d, 1 + k, layout.format == FormatCodes[k] ? 1 : 0);
            }
        }
        if (mode == 2) {
            // Starts from 0, which remains if no button is set. If several are set the last one
            // wins: with buttons 2 and 4 on, the format is FormatA3.
            layout.format = 0;
            for (int32_t k = 0; k < 6; ++k) {
                if (CellFlag(d, 1 + k)) {
                    layout.format = FormatCodes[k];
                }
            }
            putLayout(layout);
        }
    } else if (page == titlepage::Size) {
        if (mode == 1) {
            // Showing this page also stores: a standard format overwrites size and margins in the
            // packet before the cells are filled. FormatA3 takes entry 3, 0.42 by 0.297, and the
            // cells show 420, 297 and margins of 5. A free format keeps its own values.
            if (standardFormat(layout.format)) {
                const SheetSize size = StandardSizes[layout.format - 1];
                layout.width = size.width;
                layout.height = size.height;
                for (int32_t k = 0; k < 4; ++k) {
                    layout.margins[k] = StandardMargin;
                }
                putLayout(layout);
            }
            SetCellValue<int32_t>(d, 1, (layout.flags & SheetLayout::FlagFrame) != 0 ? 1 : 0);
            SetCellValue(d, 2, layout.width * Millimetres);
            SetCellValue(d, 3, layout.height * Millimetres);
            for (int32_t k = 0; k < 4; ++k) {
                SetCellValue(d, 4 + k, layout.margins[k] * Millimetres);
            }
        } else {
            // Only the frame bit is replaced; the other flags of the layout are kept.
            layout.flags = (layout.flags & ~SheetLayout::FlagFrame) |
                           (CellFlag(d, 1) ? SheetLayout::FlagFrame : 0);
            layout.width = CellReal(d, 2) / Millimetres;
            layout.height = CellReal(d, 3) / Millimetres;
            for (int32_t k = 0; k < 4; ++k) {
                layout.margins[k] = CellReal(d, 4 + k) / Millimetres;
            }
            putLayout(layout);
        }
    } else if (page >= titlepage::FirstBox && page <= titlepage::LastBox) {
        SheetBox box = layout.boxes[page - titlepage::FirstBox];
        if (mode == 1) {
            SetCellValue<int32_t>(d, 1, (box.flags & SheetBox::FlagDraw) != 0 ? 1 : 0);
            SetCellValue<int32_t>(d, 2, box.pageNumber);
            SetCellValue(d, 3, box.x * Millimetres);
            SetCellValue(d, 4, box.y * Millimetres);
            SetCellValue(d, 5, box.rotation * Degrees);
        } else {
            // As for the frame, only the draw bit changes.
            box.flags =
                (box.flags & ~SheetBox::FlagDraw) | (CellFlag(d, 1) ? SheetBox::FlagDraw : 0);
            box.pageNumber = CellInt(d, 2);
            box.x = CellReal(d, 3) / Millimetres;
            box.y = CellReal(d, 4) / Millimetres;
            // 90 degrees are stored as about 1.5708.
            box.rotation = CellReal(d, 5) / Degrees;
            // box is a copy, so it must go back into the layout before the layout is stored.
            layout.boxes[page - titlepage::FirstBox] = box;
            putLayout(layout);
        }
    } else {
        FatalStop("InputPCART_Copy");
    }
}

void InputPCART(int32_t& confirmed) {
    // The exact bytes for Annulla: copying the pages back would pass the lengths through
    // millimetres and the angles through degrees.
    const PacketSnapshot kept = TakePacketSnapshot(SheetLayout::Packet);
    WizardPages pages;
    // The six pages have consecutive ids from titlepage::Format, and open adds the index to that
    // id. A new page has to continue the run and raise this number.
    pages.size = [] { return 6; };
    pages.applies = [](int32_t) { return true; };
    pages.isMask = [](int32_t) { return false; };
    pages.open = [](InputDescriptor& d, int32_t index) {
        // The mask is built when the page opens, not in advance, so the size page sees the format
        // that closing the format page has stored.
        InputPCART_Mask(d, titlepage::Format + index);
        AllocatePageRows(d, InputPCART_Copy);
    };
    pages.close = [](InputDescriptor& d, int32_t) { InputPCART_Copy(d, 2); };
    confirmed = RunWizard(pages, "InputPCART");
    // Pages that were closed have already changed the packet, and showing the size page may have
    // too; the snapshot undoes both.
    if (confirmed == 0) {
        RestorePacketSnapshot(kept, SheetLayout::Packet);
    }
}

void ControlTCART(MessageList& list) {
    TitleBlockText texts;
    GetCartTC(texts);
    const double scale = texts.drawingScale;
    // Both limits are allowed, so 1 and 1000 pass. Written as a negated range, the test also
    // reports a NaN, which fails each comparison.
    if (!(scale >= SmallestScale && scale <= LargestScale)) {
        MessageListAdd(list, text::Scale, msg::Error);
    }
}

void ControlPCART(MessageList& list, int32_t page) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    // Without a stored layout there is one message, on the format, whichever page was asked for;
    // the other checks would have nothing to judge.
    if (!BoxPacketControl(size, attribute1, SheetLayout::Packet, attribute2)) {
        MessageListAdd(list, text::Format, msg::Error);
        return;
    }
    SheetLayout layout;
    GetCartPC(layout);
    // Page 0 runs every check, a page id only its own.
    if ((page == 0 || page == titlepage::Format) && !knownFormat(layout.format)) {
        MessageListAdd(list, text::Format, msg::Error);
    }
    if (page == 0 || page == titlepage::Size) {
        checkSize(list, layout);
    }
    for (int32_t box = 0; box < SheetLayout::BoxCount; ++box) {
        // The box index is the distance of the page from FirstBox, so FirstBox + 1 checks boxes[1]
        // alone, and the format and size pages check no box.
        if (page == 0 || page == titlepage::FirstBox + box) {
            checkBox(list, layout, box);
        }
    }
}

} // namespace ruv
