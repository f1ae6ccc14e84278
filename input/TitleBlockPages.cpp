// Checks of the title block's texts and of the sheet layout.
#include "input/TitleBlockPages.h"

#include "core/PacketStore.h"
#include "core/records/TitleBlock.h"
#include "drawing/TitleBlockGetters.h"

#include <algorithm>

namespace ruv {

namespace {

namespace text {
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
    const double largest = std::max(layout.width, layout.height) / 10.0;
    for (int32_t k = 0; k < 4; ++k) {
        const double margin = layout.margins[k];
        if (!(margin >= 0.0 && margin <= largest)) {
            MessageListAdd(list, text::Margins, msg::Error);
            return;
        }
    }
}

void checkBox(MessageList& list, const SheetLayout& layout, int32_t box) {
    const SheetBox entry = layout.boxes[box];
    const int32_t first = (entry.flags & SheetBox::FlagDraw) != 0 ? 1 : 0;
    if (entry.pageNumber < first || entry.pageNumber > LastSheetPage) {
        MessageListAdd(list, text::FirstBoxPage + box, msg::Error);
    }
}

} // namespace

void ControlTCART(MessageList& list) {
    TitleBlockText texts;
    GetCartTC(texts);
    const double scale = texts.drawingScale;
    if (!(scale >= SmallestScale && scale <= LargestScale)) {
        MessageListAdd(list, text::Scale, msg::Error);
    }
}

void ControlPCART(MessageList& list, int32_t page) {
    int32_t size = 0, attribute1 = 0, attribute2 = 0;
    if (!BoxPacketControl(size, attribute1, SheetLayout::Packet, attribute2)) {
        MessageListAdd(list, text::Format, msg::Error);
        return;
    }
    SheetLayout layout;
    GetCartPC(layout);
    if ((page == 0 || page == titlepage::Format) && !knownFormat(layout.format)) {
        MessageListAdd(list, text::Format, msg::Error);
    }
    if (page == 0 || page == titlepage::Size) {
        checkSize(list, layout);
    }
    for (int32_t box = 0; box < SheetLayout::BoxCount; ++box) {
        if (page == 0 || page == titlepage::FirstBox + box) {
            checkBox(list, layout, box);
        }
    }
}

} // namespace ruv
