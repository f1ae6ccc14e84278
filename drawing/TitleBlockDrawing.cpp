// Boxes 4 and 3 of the beam drawing: the 200 x 72 mm title block with the heading, the job's
// texts and the scale, and the two-line materials legend. Both are laid out in paper metres
// and drawn with the coordinate scale set to the drawing scale, so they keep their paper size.
#include "drawing/BeamDrawing.h"

#include "core/WideText.h"
#include "core/records/MaterialRecord.h"
#include "core/records/TitleBlock.h"
#include "drawing/Primitives.h"
#include "model/Materials.h"
#include "model/TitleBlockGetters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace ruv {

namespace {

// Size of the text buffers in UTF-16 units, including the closing zero.
constexpr int32_t TextRoom = 260;

// The coordinate scale and the text size are 1.0 again when a box is done, however it ends.
class PaperScale {
public:
    // The factor is the inverse of the argument: 0.02 asks for a coordinate scale of 50.
    // UsableScale settles the value that is stored, so callers read it back from the state.
    explicit PaperScale(double reciprocalScale) {
        DrawState& s = TheDrawState();
        s.coordinateScale = beamdrawing::UsableScale(1.0 / reciprocalScale);
        s.textSize = 1.0;
    }
    // Sets fixed values rather than those found on entry, so one box must not be opened inside
    // another.
    ~PaperScale() {
        DrawState& s = TheDrawState();
        s.coordinateScale = 1.0;
        s.textSize = 1.0;
    }
    // A copy would reset the scale when it died, while the box was still being drawn.
    PaperScale(const PaperScale&) = delete;
    PaperScale& operator=(const PaperScale&) = delete;
};

void caption(double x, double y, int32_t id) {
    char16_t text[TextRoom] = {};
    LoadUCString(id, text, TextRoom);
    beamdrawing::DrawWide(x, y, 0.0, text, TextRoom);
}

// Draws the caption with the bracketed part of the material's description joined to its end. A
// description without brackets leaves the caption alone.
void materialLine(double x, double y, int32_t id, int32_t packet) {
    MaterialRecord material{};
    GetMatRecord(material, packet);
    const beamdrawing::FieldText<64> description(material, offsetof(MaterialRecord, description));
    char16_t text[TextRoom] = {};
    int32_t length = LoadUCString(id, text, TextRoom);
    ExtractBracketText(text, TextRoom, length, description.text,
                       LengthUCString(description.text, 64));
    DrawText(x, y, 0.0, text, length);
}

} // namespace

// Appends the text between the first pair of brackets in source to text, and moves length on with
// it. Text and length stay as they were when a bracket is missing, the first closing one comes
// before the first opening one, or nothing lies between them.
void ExtractBracketText(char16_t* text, int32_t capacity, int32_t& length, const char16_t* source,
                        int32_t sourceLength) {
    // Positions count from 1, and 0 means not found.
    const int32_t open = FindInUCString(source, u"[", sourceLength, 1);
    const int32_t close = FindInUCString(source, u"]", sourceLength, 1);
    if (open == 0 || close == 0 || close < open || length < 0) {
        return;
    }
    // One unit is kept for the closing zero: capacity 260 and length 250 leave room for 9
    // characters, and a longer text is cut.
    const int32_t room = capacity - length - 1;
    const int32_t count = std::min(close - open - 1, room);
    if (count <= 0) {
        return;
    }
    // Being counted from 1, open is also the zero-based index just after the bracket. In "C25
    // [B25]" the brackets are at 5 and 9, so 9 - 5 - 1 = 3 characters are copied from index 5.
    std::copy(source + open, source + open + count, text + length);
    length += count;
    text[length] = 0;
}

namespace {
// Holds between calls: once stated, a scale goes into every title block until it is stated anew. 0
// means none, and the job's own scale is written.
double statedScale = 0.0;
} // namespace

// Must be called before DrawTitleBlock to take effect there. Zero, negative and non-finite ratios
// clear the stated scale.
void StateSheetScale(double ratio) {
    statedScale = std::isfinite(ratio) && ratio > 0.0 ? ratio : 0.0;
}

void DrawTitleBlock(double x, double y, double reciprocalScale) {
    const PaperScale paper(reciprocalScale);
    DrawState& s = TheDrawState();
    // The corner is given in model units, so it is divided by the scale that drawing will apply
    // again: x = 10 at scale 50 becomes 0.2. This must follow the construction of paper, which
    // sets that scale.
    const double ox = x / s.coordinateScale;
    const double oy = y / s.coordinateScale;
    const auto line = [&](double x1, double y1, double x2, double y2) {
        DrawLine(ox + x1, oy + y1, ox + x2, oy + y2);
    };

    s.colourPen = 25;
    s.lineStylePen = 3;
    // The inner frame is centred on x = 0.03, the middle of the left column, where the heading
    // texts are anchored too.
    DrawRectangle(ox + 0.002, oy + 0.03, 0.056, 0.028);
    s.colourPen = 21;
    s.lineStylePen = 1;
    DrawRectangle(ox, oy, 0.2, 0.072);
    // This line stops at 0.13, so the last cell of the foot keeps the full height of 16 mm while
    // the two before it are split into rows of 8 mm.
    line(0, 0.008, 0.13, 0.008);
    line(0, 0.016, 0.2, 0.016);
    line(0.06, 0.043, 0.2, 0.043);
    line(0.06, 0, 0.06, 0.072);
    line(0.13, 0, 0.13, 0.016);
    line(0.166, 0.043, 0.166, 0.072);

    s.textStylePen = 2;
    s.textSize = 1.0;
    s.textAlignment = 2;
    // Each caption stands 1 mm from the left side of its cell and 4 mm below its top, so moving a
    // grid line means moving its caption as well.
    caption(ox + 0.061, oy + 0.068, 15111);
    caption(ox + 0.061, oy + 0.039, 15112);
    caption(ox + 0.001, oy + 0.012, 15117);
    caption(ox + 0.061, oy + 0.012, 15113);
    caption(ox + 0.001, oy + 0.004, 15118);
    caption(ox + 0.061, oy + 0.004, 15114);
    caption(ox + 0.131, oy + 0.012, 15116);
    s.textAlignment = 5;
    // 0.183 is the middle of the sheet cell, which runs from 0.166 to 0.2.
    caption(ox + 0.183, oy + 0.068, 15115);

    TitleBlockHeading heading{};
    GetCartIC(heading);
    // k counts from 1. The texts lie one after another at a fixed width, so text 3 starts 2 *
    // TextUnits characters into the array.
    const auto headingText = [&](int32_t k, double ty, double size) {
        const beamdrawing::FieldText<TitleBlockHeading::TextUnits> text(
            heading, offsetof(TitleBlockHeading, texts) + static_cast<std::size_t>(k - 1) *
                                                              TitleBlockHeading::TextUnits *
                                                              sizeof(char16_t));
        s.textSize = size;
        text.draw(ox + 0.03, oy + ty, 0.0);
    };
    s.colourPen = 24;
    s.textStylePen = 3;
    s.textAlignment = 5;
    headingText(1, 0.067, 0.6);
    headingText(2, 0.062, 0.6);
    headingText(3, 0.053, 0.6);
    headingText(5, 0.035, 0.6);
    headingText(6, 0.025, 0.6);
    headingText(7, 0.020, 0.6);
    s.colourPen = 23;
    // Text 4 is drawn last because it has its own colour and a larger size.
    headingText(4, 0.044, 1.4);

    TitleBlockText texts{};
    GetCartTC(texts);
    s.colourPen = 24;
    // The field width is a template argument, so it has to be chosen by a branch. Any width other
    // than 64 is read as 24.
    const auto jobText = [&](std::size_t offset, int32_t units, double tx, double ty, double size) {
        s.textSize = size;
        if (units == 64) {
            beamdrawing::FieldText<64>(texts, offset).draw(ox + tx, oy + ty, 0.0);
        } else {
            beamdrawing::FieldText<24>(texts, offset).draw(ox + tx, oy + ty, 0.0);
        }
    };
    // The project lines are centred between 0.06 and 0.166, the title lines between 0.06 and 0.2.
    jobText(offsetof(TitleBlockText, projectLine1), 64, 0.113, 0.061, 1.0);
    jobText(offsetof(TitleBlockText, projectLine2), 64, 0.113, 0.051, 1.0);
    jobText(offsetof(TitleBlockText, titleLine1), 64, 0.13, 0.032, 1.0);
    jobText(offsetof(TitleBlockText, titleLine2), 64, 0.13, 0.022, 1.0);
    jobText(offsetof(TitleBlockText, drawnBy), 24, 0.041, 0.012, 0.7);
    jobText(offsetof(TitleBlockText, jobNumber), 24, 0.165, 0.006, 0.7);
    jobText(offsetof(TitleBlockText, date), 24, 0.1, 0.004, 0.7);

    constexpr int32_t Field = 6;
    char16_t number[Field + 1] = {};
    std::u16string scaleText = u"1 : ";
    if (statedScale > 0.0) {
        // A sheet printed at another scale than its own says the one it has on the paper,
        // written as the print writes it.
        char printed[32] = {};
        // Three significant digits: 33.333 is written as 33.3.
        std::snprintf(printed, sizeof printed, "%.3g", statedScale);
        for (const char* c = printed; *c != 0; ++c) {
            scaleText += static_cast<char16_t>(*c);
        }
    } else {
        CReal8ToUString(beamdrawing::UsableScale(texts.drawingScale), number, Field, 1, 0);
        // The number comes in a field of fixed width, so blanks and unused zero units are dropped:
        // "    50" gives "1 : 50".
        for (char16_t c : number) {
            if (c != u' ' && c != 0) {
                scaleText += c;
            }
        }
    }
    s.textSize = 0.7;
    DrawText(ox + 0.1, oy + 0.012, 0.0, scaleText.data(), static_cast<int32_t>(scaleText.size()));
    jobText(offsetof(TitleBlockText, sheet), 24, 0.183, 0.057, 1.4);
}

void DrawMaterialsBox(double x, double y, double reciprocalScale) {
    const PaperScale paper(reciprocalScale);
    DrawState& s = TheDrawState();
    const double ox = x / s.coordinateScale;
    const double oy = y / s.coordinateScale;
    s.colourPen = 24;
    s.textStylePen = 3;
    s.textAlignment = 1;
    s.textSize = 1.0;
    materialLine(ox, oy, 15101, MaterialRecord::ConcretePacket);
    // The two lines stand 10 mm apart on paper, whatever the drawing scale.
    materialLine(ox, oy + 0.01, 15102, MaterialRecord::SteelPacket);
}

} // namespace ruv
