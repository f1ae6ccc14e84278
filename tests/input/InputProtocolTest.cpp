// The page protocol: the cell check by control code, colours, row defaults, the confirmation
// by caption, and the simple and wizard roads with their flags, snapshots and freed rows.
#include "input/InputProtocol.h"

#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "input/DocumentName.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ruv {
namespace {

using test::PageScript;

// A one-row page of one item with the given type, size and control code.
InputDescriptor onePage(CellType type, int32_t size, int32_t control, int32_t caption = 17511) {
    InputDescriptor d{};
    d[inputword::CaptionId] = caption;
    d[inputword::RowCount] = 1;
    // Sixteen bytes leave room for the single item, whose largest type in these tests is an 8-byte
    // real.
    d[inputword::RowSize] = 16;
    d[inputword::ItemCount] = 1;
    SetItem(d, 1, {18201, 18100, 10, type, size, 0, control});
    // The row words and the item are set before the rows are allocated. The page then owns a row
    // buffer: a test that makes its own page ends with FreePageRows, while the wizard test leaves
    // that to RunWizard.
    AllocatePageRows(d, nullptr);
    return d;
}

// Copies sizeof value bytes whatever the item's declared size. The Int16 case therefore writes
// four bytes into a two-byte item, which still stays within the 16-byte row.
template <class T> void put(InputDescriptor& d, T value, int32_t row = 1) {
    std::memcpy(CellAddress(d, row, 1), &value, sizeof value);
}

class InputProtocol : public ::testing::Test {
protected:
    void SetUp() override { test::FreshInputJob(); }
    void TearDown() override { test::EndInputJob(); }
};

// Runs the cell check on a fresh one-row page for each case. Answer 1 means the value is refused
// and a box is shown, answer 0 that it is accepted silently.
TEST_F(InputProtocol, CellCheckByControlCode) {
    struct Case {
        CellType type;
        int32_t size;
        int32_t control;
        int32_t value;
        int32_t answer;
        int32_t message; // 0: no box
    };
    // The same code can depend on the item type: 102 refuses 0 in an Int32 but accepts it in an
    // Int16. Code 104 refuses 0 yet accepts -3, and 131 accepts 2 but refuses 3.
    const Case cases[] = {
        {CellType::Int32, 4, 102, 0, 1, 18473}, {CellType::Int16, 2, 102, 0, 0, 0},
        {CellType::Int32, 4, 100, 0, 1, 18471}, {CellType::Int32, 4, 101, -1, 1, 18472},
        {CellType::Int32, 4, 103, 1, 1, 18474}, {CellType::Int32, 4, 104, 0, 1, 18475},
        {CellType::Int32, 4, 104, -3, 0, 0},    {CellType::Int32, 4, 131, 2, 0, 0},
        {CellType::Int32, 4, 131, 3, 1, 14016}, {CellType::Int32, 4, 150, 0, 1, 18401},
        {CellType::Int32, 4, 199, -5, 0, 0},    {CellType::Int32, 4, 250, -5, 0, 0},
        {CellType::Int32, 4, 512, 0, 0, 0},     {CellType::Int32, 4, 600, 0, 1, 18401},
    };
    for (const Case& c : cases) {
        // A new script for each case starts the list of boxes empty, so a box from an earlier case
        // cannot be counted here.
        PageScript dialogs;
        InputDescriptor d = onePage(c.type, c.size, c.control);
        put(d, c.value);
        // Starts at -1, which is neither answer, so a call that leaves it unset fails the check.
        int32_t answer = -1;
        InputCellControl(d, 1, 1, answer);
        EXPECT_EQ(c.answer, answer) << c.control << " " << c.value;
        // This must be an ASSERT, because messageBoxes[0] is read below and an empty list would be
        // indexed if the test went on.
        ASSERT_EQ(c.message != 0, dialogs.messageBoxes.size() == 1) << c.control;
        if (c.message != 0) {
            std::string expected = LoadAnsiString(c.message);
            // This message has its row and value filled in, so the finished sentence is compared:
            // row 1 and the refused code 3.
            if (c.message == 14016) {
                expected = "Riga 1: codice 3 errato";
            }
            EXPECT_EQ(expected, dialogs.messageBoxes[0].text);
            EXPECT_EQ("Errore", dialogs.messageBoxes[0].caption);
        }
        FreePageRows(d);
    }
}

TEST_F(InputProtocol, SignRulesOnRealsRefuseValuesThatAreNotNumbers) {
    PageScript dialogs;
    InputDescriptor d = onePage(CellType::Real64, 8, 102);
    // NaN compares false with everything, so a rule written as "refuse when value <= 0" would let
    // it through. The rule has to accept only what is greater than zero.
    for (const double value : {0.0, -1.0, std::nan("")}) {
        put(d, value);
        // Preset to the opposite of the expected answer, here and for 0.5 below, so an untouched
        // variable cannot pass.
        int32_t answer = 0;
        InputCellControl(d, 1, 1, answer);
        EXPECT_EQ(1, answer) << value;
    }
    put(d, 0.5);
    int32_t answer = 1;
    InputCellControl(d, 1, 1, answer);
    EXPECT_EQ(0, answer);
    FreePageRows(d);
}

TEST_F(InputProtocol, ReadOnlyItemsAreBlue) {
    InputDescriptor d = onePage(CellType::Int32, 4, 0);
    // The pairs stand on both edges of the range: 199 and 300 give 0, 200 and 299 give blue. The
    // colour is a Windows COLORREF, whose high byte is blue, hence 0xFF0000.
    for (const auto& [control, colour] :
         {std::pair{0, 0}, {199, 0}, {200, 0xFF0000}, {299, 0xFF0000}, {300, 0}, {501, 0}}) {
        SetItemWord(d, inputword::ItemControls, 1, control);
        int32_t shown = -1;
        InputCellColor(d, 1, 1, shown);
        EXPECT_EQ(colour, shown) << control;
    }
    FreePageRows(d);
}

TEST_F(InputProtocol, NewRowDefaultsByType) {
    InputDescriptor d{};
    d[inputword::CaptionId] = 10000;
    d[inputword::RowCount] = 2;
    // The items lie packed without padding: sizes 1, 2, 8, 8 and 4 put them at offsets 0, 1, 3, 11
    // and 19, 23 bytes of the 24.
    d[inputword::RowSize] = 24;
    d[inputword::ItemCount] = 5;
    SetItem(d, 1, {18201, 18100, 4, CellType::Int8, 1, 0, 202});
    SetItem(d, 2, {18201, 18100, 4, CellType::Int16, 2, 0, 201});
    SetItem(d, 3, {18201, 18100, 4, CellType::Real64, 8, 0, 202});
    SetItem(d, 4, {18201, 18100, 4, CellType::Text16, 8, 0, 200});
    SetItem(d, 5, {18201, 18100, 4, CellType::Int32, 4, 0, 0});
    AllocatePageRows(d, nullptr);
    // Fills the row with a non-zero pattern, so that the zeros checked later must come from
    // InputInitialize and not from a fresh buffer.
    std::memset(RowAddress(d, 2), 0x7F, 24);
    InputInitialize(d, 2, 2);
    std::byte* row = RowAddress(d, 2);
    int8_t a = 0;
    int16_t b = 0;
    double c = 0;
    int32_t e = -1;
    // The packed offsets 1, 3 and 19 are not aligned for their types, so the values are copied out
    // rather than read through a cast pointer.
    std::memcpy(&a, row, 1);
    std::memcpy(&b, row + 1, 2);
    std::memcpy(&c, row + 3, 8);
    std::memcpy(&e, row + 19, 4);
    // The default is the control code less 200, converted to the item's type: 202 gives 2, 201
    // gives 1, and 202 on the real gives 2.0.
    EXPECT_EQ(2, a);
    EXPECT_EQ(1, b);
    EXPECT_EQ(2.0, c);
    EXPECT_EQ(0, e); // zeroed first in mode 2
    // Bytes 11 to 18 are the text item, whose code 200 leaves it empty.
    for (int k = 11; k < 19; ++k) {
        EXPECT_EQ(std::byte{0}, row[k]);
    }
    // Mode 1 keeps the other items of an existing row.
    std::memset(row + 19, 0x11, 4);
    InputInitialize(d, 2, 1);
    std::memcpy(&e, row + 19, 4);
    EXPECT_EQ(0x11111111, e);
    // A 4-byte real cannot take a default.
    SetItem(d, 5, {18201, 18100, 4, CellType::Real32, 4, 0, 201});
    {
        PageScript dialogs;
        EXPECT_FATAL_STOP(InputInitialize(d, 1, 2), "InputInitialize");
    }
    FreePageRows(d);
}

TEST_F(InputProtocol, ConfirmationByCaption) {
    PageScript dialogs;
    InputDescriptor d = onePage(CellType::Int32, 4, 0, 10016);
    int32_t error = -1;
    InputControl(d, error);
    EXPECT_EQ(0, error);
    EXPECT_TRUE(dialogs.messageBoxes.empty());
    // A caption without a confirmation rule is a fatal stop, not a silent acceptance, so a new
    // page needs its caption made known to InputControl.
    d[inputword::CaptionId] = 12345;
    EXPECT_FATAL_STOP(InputControl(d, error), "InputControl");
    FreePageRows(d);
}

TEST_F(InputProtocol, SymmetryIsRefused) {
    PageScript dialogs;
    InputDescriptor d = onePage(CellType::Int32, 4, 0);
    InputSymmetry(d, 3);
    ASSERT_EQ(1u, dialogs.messageBoxes.size());
    EXPECT_EQ("Simmetria richiesta non ammessa", dialogs.messageBoxes[0].text);
    FreePageRows(d);
}

// Flag 2 is in every sum. A false first argument adds 4, and the second argument chooses 16 over
// 8, so a middle page gets 2 + 4 + 8 = 14.
TEST_F(InputProtocol, WizardFlags) {
    EXPECT_EQ(2 + 8, WizardFlags(true, false));
    EXPECT_EQ(2 + 4 + 8, WizardFlags(false, false));
    EXPECT_EQ(2 + 16, WizardFlags(true, true));
    EXPECT_EQ(2 + 4 + 16, WizardFlags(false, true));
}

TEST_F(InputProtocol, WizardSkipsPagesInBothDirectionsAndFreesEveryRowBuffer) {
    PageScript dialogs;
    std::vector<int32_t> opened;
    // Captured by reference in applies, so setting it between the runs makes index 2 take part
    // without building new pages.
    bool third = false;
    std::vector<int32_t> blocks;
    WizardPages pages;
    pages.size = [] { return 4; };
    pages.applies = [&third](int32_t index) { return index != 2 || third; };
    pages.isMask = [](int32_t) { return false; };
    // Each opening allocates a new row buffer and notes its handle, so a page visited twice
    // contributes two blocks. PageId is the index plus one, which is why index 3 is expected as
    // page 4.
    pages.open = [&](InputDescriptor& d, int32_t index) {
        d = onePage(CellType::Int32, 4, 0, 17511);
        d[inputword::PageId] = 1 + index;
        opened.push_back(index);
        blocks.push_back(d[inputword::RowBuffer]);
    };
    pages.close = [](InputDescriptor&, int32_t) {};
    dialogs.expectParameterPage(17511, 1, 2 + 8).press(dialogresult::Next);
    dialogs.expectParameterPage(17511, 2, 2 + 4 + 8).press(dialogresult::Next);
    dialogs.expectParameterPage(17511, 4, 2 + 4 + 16).press(dialogresult::Back);
    dialogs.expectParameterPage(17511, 2, 2 + 4 + 8).press(dialogresult::Next);
    dialogs.expectParameterPage(17511, 4, 2 + 4 + 16).press(dialogresult::Finish);
    EXPECT_EQ(1, RunWizard(pages, "Wizard"));
    // Index 2 is missing in both directions: Next goes from 1 to 3 and Back from 3 to 1.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3, 1, 3}), opened);
    for (const int32_t block : blocks) {
        EXPECT_EQ(nullptr, BlockAddress(block));
    }
    third = true;
    dialogs.expectParameterPage(17511, 1, 2 + 8).press(dialogresult::Next);
    dialogs.expectParameterPage(17511, 2, 2 + 4 + 8).press(dialogresult::Next);
    dialogs.expectParameterPage(17511, 3, 2 + 4 + 8).press(dialogresult::Cancel);
    EXPECT_EQ(0, RunWizard(pages, "Wizard"));
    // A result outside the set (the print selection's 7) stops the road.
    test::ScriptedDialogs plain;
    plain.dialogResults.push_back(7);
    EXPECT_FATAL_STOP(RunWizard(pages, "Wizard"), "Wizard");
}

TEST_F(InputProtocol, SimpleRoadFreesTheBlockTheDialogLeft) {
    PageScript dialogs;
    int32_t replaced = 0;
    dialogs.expectParameterPage(17511, 0, 3)
        .edit([&replaced](InputDescriptor& d) {
            // What a mask does on a row command: a new block in word 64, the old one freed.
            int32_t old = d[inputword::RowBuffer];
            Allocate(replaced, 256);
            std::memcpy(BlockAddress(replaced), BlockAddress(old), 256);
            // The block the page started with is gone from here on. The caller has to read and
            // free the one now in the descriptor, not a handle it kept from before the dialog.
            Deallocate(old);
            d[inputword::RowBuffer] = replaced;
            const char16_t name[] = u"Trave B";
            // sizeof name counts the closing zero, so the 16 bytes written end the name whatever
            // the copied block held.
            std::memcpy(BlockAddress(replaced), name, sizeof name);
        })
        .press(dialogresult::Ok);
    int32_t confirmed = 0;
    InputNZet(confirmed);
    EXPECT_EQ(1, confirmed);
    EXPECT_EQ(nullptr, BlockAddress(replaced));
    EXPECT_EQ(std::u16string(u"Trave B"), std::u16string(Document().documentName));
}

} // namespace
} // namespace ruv
