// The section page. Its layout follows the shape, so every edit rebuilds it; the row holds the
// name, the description, one radio word per shape and the first six values.
#include "input/SectionPage.h"

#include "core/Regions.h"
#include "core/WideText.h"
#include "input/InputProtocol.h"
#include "model/CaptionCodes.h"
#include "model/CheckRegistry.h"
#include "model/TextByCode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ruv {

namespace {

namespace text {
// Edits one section record through a page whose layout depends on the chosen shape, and checks
// such records. The record, title and mode sit in one static state that a document reset clears; a
// caller sets them before InputSezRuv builds the page. InputSezRuv_Mask reads the shape from the
// current record, not from the row, so after an edit InputSezRuv_Copy has to bring the row back
// before the page is rebuilt. ControlSezRuv takes its record as an argument, which lets the same
// check serve this page and the registered section check.
constexpr int32_t Blank = textcode::Blank;
constexpr int32_t Value = textcode::Value; // "[§V]"
constexpr int32_t EmptyName = 18524;
constexpr int32_t NoShape = 17052;
constexpr int32_t UnknownShape = 17055;
constexpr int32_t NotPositive = 18452;
constexpr int32_t OutOfRange = 18453;
} // namespace text

// Far beyond any real beam, yet within what the section checks compute in finite numbers (m).
constexpr double LargestOffset = 10.0;     // |Xo|, |Yo|
// Both bounds are in metres and inclusive, so 0.01 and 10.0 pass.
constexpr double SmallestDimension = 0.01; // B, H, Ban, Hal
constexpr double LargestDimension = 10.0;

// The order is that of the radio words in the row and of the captions and helps in the mask; index
// k must mean the same shape in all of them.
constexpr std::array<int32_t, 5> Shapes = {SectionRecord::TypeRectangle, SectionRecord::TypeT,
                                           SectionRecord::TypeInvertedT, SectionRecord::TypeL,
                                           SectionRecord::TypeInvertedL};
constexpr int32_t RowValues = 6;
constexpr int32_t NameBytes = 128;

#pragma pack(push, 1)
// This is the byte layout that the 13 page items describe: two texts of 128 bytes, five 4-byte
// words and six doubles, 324 bytes in all. Packing is needed because the doubles start at 256 + 20
// = 276, which is not a multiple of 8; default alignment could insert padding and shift them away
// from their cells.
struct SectionRow {
    char16_t name[64];
    char16_t description[64];
    int32_t shapes[5];
    double values[RowValues];
};
#pragma pack(pop)
static_assert(sizeof(SectionRow) == 324);
static_assert(offsetof(SectionRow, shapes) == 256 && offsetof(SectionRow, values) == 276);

struct SectionState {
    SectionRecord current{};
    int32_t title = text::Blank;
    int32_t mode = sectionmode::Plain;
};

SectionState& state() {
    static SectionState s;
    return s;
}
void resetState() {
    state() = SectionState{};
}

// The number of values a shape uses: one count for the rectangle, another for the four flanged
// shapes, and 0 for no shape or an unknown code. The mask, the copy and the check all treat 0 as
// "no valid shape".
int32_t expectedValues(int32_t type) {
    if (type == SectionRecord::TypeRectangle) {
        return SectionRecord::RectangleValueCount;
    }
    return std::find(Shapes.begin(), Shapes.end(), type) != Shapes.end()
               ? SectionRecord::FlangedValueCount
               : 0;
}

} // namespace

SectionRecord& CurrentSection() {
    return state().current;
}
int32_t& SectionPageTitle() {
    return state().title;
}
int32_t& SectionPageMode() {
    return state().mode;
}

void InputSezRuv_Mask(InputDescriptor& d, int32_t start) {
    // A rebuild skips the clearing so that descriptor words not set below, among them the row
    // buffer, survive and the typed values are kept.
    if (start == 1) {
        d.fill(0);
    }
    d[inputword::CaptionId] = SectionPage;
    d[inputword::PageId] = SectionPage;
    d[inputword::TitleIds] = SectionPageTitle();
    d[inputword::TitleCount] = 1;
    d[inputword::RowCount] = 1;
    d[inputword::RowSize] = static_cast<int32_t>(sizeof(SectionRow));
    // Two texts, five shape choices and six values. The count and the row size stay the same for
    // every shape, so the row still fits after the shape changes.
    d[inputword::ItemCount] = 13;
    const int32_t mode = SectionPageMode();
    const bool readOnly = mode == sectionmode::ReadOnly;
    const int32_t type = CurrentSection().SectionType;
    const int32_t shape = expectedValues(type);
    const int32_t text = readOnly ? 200 : 0;
    // The name is locked in geometry mode as well as in read-only mode, while the description
    // stays editable in geometry mode.
    SetItem(d, 1,
            {captioncode::SectionName, captioncode::NameHelp, 40, CellType::Text16, NameBytes, 0,
             mode == sectionmode::Geometry ? 200 : text});
    SetItem(
        d, 2,
        {captioncode::SectionDescription, text::Blank, 40, CellType::Text16, NameBytes, 0, text});
    constexpr std::array<int32_t, 5> captions = {
        captioncode::RectangularSection, captioncode::TSection, captioncode::InvertedTSection,
        captioncode::LSection, captioncode::InvertedLSection};
    constexpr std::array<int32_t, 5> helps = {60052, captioncode::TSection,
                                              captioncode::InvertedTSection, captioncode::LSection,
                                              captioncode::InvertedLSection};
    for (int32_t k = 0; k < 5; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The first choice gets a different control code from the other four, which follow it as
        // one group; read-only mode uses a single code for all five.
        SetItem(d, 3 + k,
                {captions[i], helps[i], 1, CellType::Bool32, 4, 0,
                 readOnly ? 502 : (k == 0 ? 511 : 512)});
    }
    // Without a shape only name, description and the shape choice are shown.
    const int32_t dims = readOnly ? 200 : shape == 0 ? 300 : -1;
    // A value of -1 in dims means no override, so the item's own control code applies; otherwise
    // all dimensions share the code in dims.
    const auto dimension = [&](int32_t item, int32_t caption, int32_t help, int32_t control) {
        SetItem(d, item, {caption, help, 12, CellType::Real64, 8, 1101, dims < 0 ? control : dims});
    };
    dimension(8, captioncode::OriginX, 60053, 0);
    dimension(9, captioncode::OriginY, 60053, 0);
    dimension(10, captioncode::SectionWidth, 60054, 102);
    dimension(11, captioncode::SectionHeight, 60055, 102);
    if (shape == SectionRecord::FlangedValueCount) {
        dimension(12, captioncode::WebWidth, 60056, 102);
        dimension(13, captioncode::FlangeHeight, 60057, 102);
    } else {
        // Items 12 and 13 are still set for shapes without a flange, because a rebuild in place
        // would otherwise leave the web and flange items of the previous shape standing.
        const int32_t caption = shape == 0 ? text::Blank : text::Value;
        const int32_t control = readOnly ? 200 : 300;
        SetItem(d, 12, {caption, text::Blank, 12, CellType::Real64, 8, 1101, control});
        SetItem(d, 13, {caption, text::Blank, 12, CellType::Real64, 8, 1101, control});
    }
}

void InputSezRuv_Copy(InputDescriptor& d, int32_t mode) {
    std::byte* at = RowAddress(d, 1);
    // A missing row, or one shorter than the layout, leaves both the record and the row untouched.
    if (!at || d[inputword::RowSize] < static_cast<int32_t>(sizeof(SectionRow))) {
        return;
    }
    SectionRecord& record = CurrentSection();
    // Bytes pass through a local copy, so the row buffer needs no particular alignment for the
    // doubles.
    SectionRow row{};
    if (mode == 1) {
        std::memcpy(row.name, record.name, sizeof row.name);
        std::memcpy(row.description, record.description, sizeof row.description);
        for (std::size_t k = 0; k < Shapes.size(); ++k) {
            row.shapes[k] = record.SectionType == Shapes[k] ? 1 : 0;
        }
        std::memcpy(row.values, record.values, sizeof row.values);
        std::memcpy(at, &row, sizeof row);
    } else if (mode == 2) {
        std::memcpy(&row, at, sizeof row);
        // Clearing the record first leaves 0 in every value the new shape does not use. Going from
        // a T to a rectangle therefore drops the values beyond the rectangle's count instead of
        // keeping them hidden in the record.
        std::memset(&record, 0, sizeof record);
        TrimUCString(row.name, 64);
        std::memcpy(record.name, row.name, sizeof record.name);
        std::memcpy(record.description, row.description, sizeof record.description);
        record.SectionType = SectionRecord::TypeNone;
        // The first word equal to 1 decides the shape; if none is set the type stays TypeNone, the
        // value count becomes 0 and no dimension is copied.
        for (std::size_t k = 0; k < Shapes.size(); ++k) {
            if (row.shapes[k] == 1) {
                record.SectionType = Shapes[k];
                break;
            }
        }
        // The count is derived from the shape, so a record coming from this page agrees with the
        // count test in ControlSezRuv.
        record.valueCount = expectedValues(record.SectionType);
        std::memcpy(record.values, row.values,
                    static_cast<std::size_t>(record.valueCount) * sizeof(double));
    }
}

void InputSezRuv(int32_t& answer) {
    InputDescriptor d{};
    // Start 1 clears the descriptor before the page runs; title, mode and record are read at this
    // moment and must already be set.
    InputSezRuv_Mask(d, 1);
    answer = RunSimplePage(d, false, InputSezRuv_Copy, "InputSezRuv");
}

// Reports each finding and goes on, so one call can list a missing name, a wrong shape and several
// bad dimensions together. There is no early return, so the closing call at the end is reached
// every time.
void ControlSezRuv(MessageList& list, const SectionRecord& section, int32_t number) {
    HeadedFindings findings(list);
    findings.heading(text::Blank);
    findings.heading(SectionPage);
    if (number > 0) {
        findings.heading(textcode::SectionName, number);
    }
    // Trimming changes the text in place, so it works on a copy and the record passed in stays as
    // it was.
    char16_t name[64];
    std::memcpy(name, section.name, sizeof name);
    TrimUCString(name, 64);
    if (LengthUCString(name, 64) == 0 && name[0] == 0) {
        AddError(list, text::EmptyName);
    }
    const int32_t type = section.SectionType;
    const int32_t expected = expectedValues(type);
    const int32_t count = section.valueCount;
    if (expected == 0) {
        MessageListAdd(list, text::NoShape, msg::Error);
    } else if (count != expected) {
        MessageListAdd(list, text::UnknownShape, msg::Error);
    }
    // The dimensions from B on that the record holds; a damaged count reads no further.
    const int32_t present = std::clamp(count, 0, SectionRecord::MaxValues);
    for (int32_t k = 0; k < std::min(present, SectionRecord::ValueB); ++k) {
        // The test is written as a negated "within range" so that a NaN, which fails every
        // comparison, is reported too. Offsets may be negative, hence the absolute value.
        if (!(std::fabs(section.values[k]) <= LargestOffset)) {
            AddError(list, text::OutOfRange, k + 1);
        }
    }
    for (int32_t k = SectionRecord::ValueB; k < present; ++k) {
        const double value = section.values[k];
        // At most one error is added per dimension: 0 or a NaN is "not positive", 0.005 is
        // positive but below 0.01 and so "out of range", and 0.30 passes. The number reported is
        // the 1-based position in the value list.
        if (!(value > 0.0)) {
            AddError(list, text::NotPositive, k + 1);
        } else if (!(value >= SmallestDimension && value <= LargestDimension)) {
            AddError(list, text::OutOfRange, k + 1);
        }
    }
    findings.close();
}

void InstallSectionPage() {
    // Registered so that the record, title and mode of one document do not carry over into the
    // next.
    RegisterDocumentReset(resetState);
    PageFamily family;
    // Page 0 asks for a rebuild in place; any other page number builds from a cleared descriptor.
    family.build = [](InputDescriptor& d, int32_t page) { InputSezRuv_Mask(d, page == 0 ? 0 : 1); };
    family.copy = InputSezRuv_Copy;
    family.check = [](MessageList& list, const InputDescriptor&) {
        ControlSezRuv(list, CurrentSection(), 0);
    };
    InstallPageFamily(SectionPage, family);
    InstallSectionCheck(ControlSezRuv);
}

} // namespace ruv
