// Checks of the drawing scale and of the sheet layout page by page, and the heading, texts and
// layout pages played headless.
#include "input/TitleBlockPages.h"

#include "core/records/TitleBlock.h"
#include "input/PageCells.h"
#include "tests/input/JobDataFixture.h"
#include "tests/support/PageScript.h"

#include <limits>

namespace ruv {
namespace {

// NaN is false in every ordered comparison, so a range test that only asks "too small or too
// large?" would let it through. The cases below expect it to be reported.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Builds a layout with nothing wrong in its boxes: all four are flagged and put on page 1. A test
// then spoils one value and can attribute the finding to it. The one margin goes to all four
// sides, in metres like the width and height.
SheetLayout freeSheet(double width, double height, double margin) {
    SheetLayout layout{};
    layout.format = SheetLayout::FormatFree;
    layout.width = width;
    layout.height = height;
    for (int32_t k = 0; k < 4; ++k) {
        layout.margins[k] = margin;
        layout.boxes[k].flags = 1;
        layout.boxes[k].pageNumber = 1;
    }
    return layout;
}

using TitleBlockChecks = test::JobDataFixture;

TEST_F(TitleBlockChecks, DrawingScale) {
    ControlTCART(list); // no packet: the default scale 25
    EXPECT_EQ(findings(), texts({}));
    // Zero is accepted although it lies outside the range; otherwise both bounds, 1 and 1000,
    // belong to it. Hence 0.5 fails while 0.0 passes.
    const struct {
        double scale;
        bool passes;
    } cases[] = {{0.0, true},     {1.0, true},    {1000.0, true}, {0.5, false},
                 {1000.5, false}, {-50.0, false}, {NaN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        TitleBlockText stored{};
        stored.drawingScale = c.scale;
        put(stored, TitleBlockText::Packet, 1);
        ControlTCART(list);
        EXPECT_EQ(findings(), c.passes ? texts({}) : texts({14451}));
    }
}

TEST_F(TitleBlockChecks, SheetFormatAndSize) {
    struct Case {
        const char* what;
        int32_t format;
        double width, height, margin;
        std::vector<int32_t> expected;
    };
    // All four margins are wrong in the 101 mm and negative cases, yet 14455 is expected once. The
    // cases without width or height use a zero margin, which adds no finding of its own, whereas a
    // NaN width brings 14455 along with 14453 even at margin zero.
    const Case cases[] = {
        {"margins 100 mm on 1000 x 700 mm", 11, 1.0, 0.7, 0.100, {}},
        {"margins 101 mm", 11, 1.0, 0.7, 0.101, {14455}},
        {"negative margins, once", 11, 1.0, 0.7, -0.001, {14455}},
        {"A3", 4, 0.42, 0.297, 0.005, {}},
        {"format 7", 7, 1.0, 0.7, 0.0, {14452}},
        {"format 0", 0, 1.0, 0.7, 0.0, {14452}},
        {"no width", 11, 0.0, 0.7, 0.0, {14453}},
        {"no height", 11, 1.0, -1.0, 0.0, {14454}},
        {"NaN width: no margin can be judged", 11, NaN, 0.7, 0.0, {14453, 14455}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetLayout layout = freeSheet(c.width, c.height, c.margin);
        layout.format = c.format;
        put(layout, SheetLayout::Packet);
        ControlPCART(list, 0);
        EXPECT_EQ(findings(), texts(c.expected));
    }
    // One page checks only itself.
    SheetLayout layout = freeSheet(0.0, 0.7, 0.0);
    // The layout now has two faults, format 7 and width 0. Each selector must report its own and
    // leave out the other, and the findings of the previous call must not reappear. Box 1 is still
    // valid, so its page reports nothing.
    layout.format = 7;
    put(layout, SheetLayout::Packet);
    ControlPCART(list, titlepage::Format);
    EXPECT_EQ(findings(), texts({14452}));
    ControlPCART(list, titlepage::Size);
    EXPECT_EQ(findings(), texts({14453}));
    ControlPCART(list, titlepage::FirstBox);
    EXPECT_EQ(findings(), texts({}));
}

TEST_F(TitleBlockChecks, BoxPages) {
    struct Case {
        int32_t flags, page;
        bool passes;
    };
    // A flagged box needs a page from 1 to 3. An unflagged one may also have page 0, but 4 and -1
    // are refused even there.
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {1, 3, true},  {1, 4, false},
                          {0, 0, true},  {0, 3, true}, {0, 4, false}, {0, -1, false}};
    for (int32_t box = 0; box < 4; ++box) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "box " << box + 1 << " flags " << c.flags << " page " << c.page);
            SheetLayout layout = freeSheet(1.0, 0.7, 0.0);
            layout.boxes[box].flags = c.flags;
            layout.boxes[box].pageNumber = c.page;
            put(layout, SheetLayout::Packet);
            // Each box has its own code, counted from 14461: index 2, shown as box 3, gives 14463.
            const std::vector<int32_t> expected =
                c.passes ? std::vector<int32_t>{} : std::vector<int32_t>{14461 + box};
            ControlPCART(list, 0);
            EXPECT_EQ(findings(), texts(expected));
            ControlPCART(list, titlepage::FirstBox + box);
            EXPECT_EQ(findings(), texts(expected));
            // Checks the following box, which freeSheet left valid, to show that the fault stays
            // with its own page. The remainder wraps index 3 round to box 1.
            ControlPCART(list, titlepage::FirstBox + (box + 1) % 4);
            EXPECT_EQ(findings(), texts({}));
        }
    }
}

// Without a packet, even the size page reports the format code 14452 and not 14453 or 14454, since
// there is no size to judge.
TEST_F(TitleBlockChecks, MissingLayoutIsAFindingNotAStop) {
    ControlPCART(list, 0);
    EXPECT_EQ(findings(), texts({14452}));
    ControlPCART(list, titlepage::Size);
    EXPECT_EQ(findings(), texts({14452}));
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

// Plays the pages against the job's packet store. The store is reached through TheStore() and is
// not a member, so each test sets up a fresh job and frees the packets afterwards.
class TitleBlockWizards : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override { BoxPacketListFree(TheStore()); }
    // Returns a copy of the packet's bytes, so a result taken before a dialog can still be
    // compared after the packet is rewritten. The explicit length keeps zero bytes, and the marker
    // text tells a missing packet from an empty one.
    static std::string stored(int32_t id, int32_t* attribute2 = nullptr) {
        int32_t size = 0, a1 = 0, a2 = 0;
        const std::byte* data = BoxPacketControl(size, a1, id, a2);
        if (attribute2) {
            *attribute2 = a2;
        }
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  static_cast<std::size_t>(size))
                    : std::string("<absent>");
    }
    // Call this only when a full layout is stored: it copies sizeof layout bytes without looking
    // at the length of the string.
    static SheetLayout storedLayout() {
        SheetLayout layout;
        std::memcpy(&layout, stored(SheetLayout::Packet).data(), sizeof layout);
        return layout;
    }
    test::PageScript script;
};

constexpr int32_t Next = dialogresult::Next;

TEST_F(TitleBlockWizards, StandardFormatFillsTheSizeAndAnnullaRestoresIt) {
    SheetLayout layout = freeSheet(1.0, 0.7, 0.01);
    // The record holds radians and the page shows degrees: 0.5 x 180 / pi = 28.6479, expected
    // further down.
    layout.boxes[1].rotation = 0.5;
    BoxPacketPut(&layout, sizeof layout, 1, SheetLayout::Packet, 0);
    const std::string before = stored(SheetLayout::Packet);
    std::vector<double> shown;
    std::vector<int32_t> controls;
    double rotation = 0;
    int32_t rotationControl = 0;
    // The script has to be complete before InputPCART is called, because that call plays it.
    // Format and size are confirmed with Next before the fourth page cancels, so there are changes
    // to undo.
    script.expectParameterPage(10203, 10204, 2 + 8).click(4).press(Next);
    script.expectParameterPage(10203, 10205, 2 + 4 + 8)
        .edit([&](InputDescriptor& d) {
            for (int32_t item = 2; item <= 7; ++item) {
                shown.push_back(CellReal(d, item));
                controls.push_back(ItemWord(d, inputword::ItemControls, item));
            }
        })
        .press(Next);
    script.expectParameterPage(10203, 10206, 2 + 4 + 8).press(Next);
    script.expectParameterPage(10203, 10207, 2 + 4 + 8)
        .edit([&](InputDescriptor& d) {
            rotation = CellReal(d, 5);
            rotationControl = ItemWord(d, inputword::ItemControls, 5);
        })
        .press(dialogresult::Cancel);
    int32_t confirmed = -1;
    InputPCART(confirmed);
    EXPECT_EQ(confirmed, 0);
    // The standard format replaces the stored 1000 x 700 mm and also the 10 mm margins, which
    // become 5 mm.
    EXPECT_EQ(shown, (std::vector<double>{420, 297, 5, 5, 5, 5}));
    EXPECT_EQ(controls, std::vector<int32_t>(6, 200));
    EXPECT_NEAR(rotation, 28.64788975654116, 1e-9);
    EXPECT_EQ(rotationControl, 200);
    // Comparing all the bytes also covers fields that no page shows.
    EXPECT_EQ(stored(SheetLayout::Packet), before);
}

TEST_F(TitleBlockWizards, FreeFormatKeepsTheTypedSizes) {
    BoxPacketPut(nullptr, 0, 0, SheetLayout::Packet, 0);
    script.expectParameterPage(10203, 10204, 2 + 8).click(6).press(Next);
    // Cells are in millimetres and the record in metres. Items 4 to 7 are the margins, so item 5
    // is margins[1]: 101 is refused and keeps the page open, then 100 is stored as 0.1.
    script.expectParameterPage(10203, 10205, 2 + 4 + 8)
        .type(2, "1000")
        .type(3, "700")
        .type(5, "101")
        .press(Next)
        .staysOpen()
        .type(5, "100")
        .press(Next);
    // Page 1 is valid for a box whether it is flagged or not, so these three pages close without a
    // message.
    for (int32_t page = 10206; page <= 10208; ++page) {
        script.expectParameterPage(10203, page, 2 + 4 + 8).type(2, "1").press(Next);
    }
    script.expectParameterPage(10203, 10209, 2 + 4 + 16)
        .click(1)
        .type(2, "0")
        .press(dialogresult::Finish)
        .staysOpen() // a drawn box needs a page
        .type(2, "2")
        .type(3, "210")
        .press(dialogresult::Finish);
    int32_t confirmed = -1;
    InputPCART(confirmed);
    EXPECT_EQ(confirmed, 1);
    // One message for each refused confirmation. The size is asserted first because the next lines
    // index the list.
    ASSERT_EQ(script.messageBoxes.size(), 2u);
    EXPECT_NE(script.messageBoxes[0].text.find("Margini non validi"), std::string::npos);
    EXPECT_NE(script.messageBoxes[1].text.find("Riquadro 4"), std::string::npos);
    const SheetLayout layout = storedLayout();
    // The unary plus gives EXPECT_EQ a temporary value, so no reference is bound to the record's
    // own field.
    EXPECT_EQ(+layout.format, 11);
    EXPECT_EQ(+layout.width, 1.0);
    EXPECT_EQ(+layout.height, 0.7);
    EXPECT_EQ(+layout.margins[1], 0.1);
    EXPECT_EQ(+layout.boxes[3].flags, 1);
    EXPECT_EQ(+layout.boxes[3].pageNumber, 2);
    EXPECT_EQ(+layout.boxes[3].x, 0.21);
}

TEST_F(TitleBlockWizards, HeadingAndTextsLeaveAnAbsentPacketAbsent) {
    script.expectParameterPage(10202, 0, 3).type(1, "Studio Tecnico").press(dialogresult::Cancel);
    int32_t confirmed = -1;
    InputICART(confirmed);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(stored(1001), "<absent>");
    // The same page confirmed with Ok creates the packet that Annulla had left absent. The text of
    // item 3 starts at byte 96 of it.
    script.expectParameterPage(10202, 0, 3).type(3, "Via Roma 1").press(dialogresult::Ok);
    InputICART(confirmed);
    EXPECT_EQ(confirmed, 1);
    int32_t attribute2 = -1;
    const std::string heading = stored(1001, &attribute2);
    ASSERT_EQ(heading.size(), 336u);
    EXPECT_EQ(heading[96], 'V');
    EXPECT_EQ(attribute2, 0);

    // The texts: a scale out of bounds keeps the page open; Annulla afterwards leaves the
    // absent packet absent although the confirmation had written it.
    script.expectParameterPage(10201, 0, 3)
        .type(9, "2000")
        .press(dialogresult::Ok)
        .staysOpen()
        .press(dialogresult::Cancel);
    InputTCART(confirmed);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(stored(1002), "<absent>");
    double shownScale = 0;
    // The page opens with the default scale 25, so the refused 2000 has left no trace.
    script.expectParameterPage(10201, 0, 3)
        .edit([&](InputDescriptor& d) { shownScale = CellReal(d, 9); })
        .type(1, "Ponte")
        .press(dialogresult::Ok);
    InputTCART(confirmed);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(shownScale, 25.0);
    const std::string texts = stored(1002, &attribute2);
    ASSERT_EQ(texts.size(), 712u);
    EXPECT_EQ(texts[0], 'P');
    EXPECT_EQ(attribute2, 1);
}

} // namespace
} // namespace ruv
