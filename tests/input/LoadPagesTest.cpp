// The load-condition masks played headless: conditions deleted, inserted and refused with the
// load packets renumbered and the coefficients reshaped, the load tables of condition k with
// their codes as text, the read-only views of the uniform-loads mode, and the coefficients.
#include "input/LoadPages.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "input/PageCells.h"
#include "model/TextByCode.h"
#include "tests/support/PageScript.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

// A load table's packet id is its base plus the condition number: condition 3 of 2302000 is packet
// 2302003. Renumbering a condition therefore means moving its packet in each of these six tables.
constexpr std::array<int32_t, 6> Bases = {2301000, 2302000, 2321000, 2401000, 2402000, 2421000};
// Row lengths in the order of Bases, so the two arrays must change together; a row of 2321000
// takes 40 bytes.
constexpr std::array<int32_t, 6> RowBytes = {16, 28, 40, 28, 28, 20};

// The coefficient captions and help lines are filled in by the text provider, which the page
// checks of the script do not know: they see the texts the provider starts from.
class LoadScript : public test::PageScript {
public:
    std::vector<InputDescriptor> given; // as the data side built them

    void ShowInputDialog(InputDescriptor& d, int32_t flags, int32_t& result) override {
        // Keeps a copy of the descriptor words before the dialog plays. The row buffer is only a
        // handle in those words, so tests read captions, counts and titles from here afterwards,
        // not cells.
        given.push_back(d);
        PageScript::ShowInputDialog(d, flags, result);
    }
    void ShowMaskDialog(InputDescriptor& d, int32_t flags, int32_t& result) override {
        given.push_back(d);
        // The captions are exchanged in a copy, so the caller's descriptor and the one kept in
        // given both retain the provider's codes.
        InputDescriptor shown = d;
        for (int32_t item = 1; item <= shown[inputword::ItemCount]; ++item) {
            const int32_t caption = ItemWord(shown, inputword::ItemCaptionIds, item);
            // Covers 100101 to 100199, the captions the provider fills in for the coefficient
            // columns; other items pass through unchanged.
            if (caption > 100100 && caption < 100200) {
                SetItemWord(shown, inputword::ItemCaptionIds, item, 12601);
                SetItemWord(shown, inputword::ItemHelpIds, item, 11030);
            }
        }
        PageScript::ShowMaskDialog(shown, flags, result);
        // Playing the mask can replace the row buffer and change the row count and the closing
        // button. The caller goes on with d, so these words must come back; without them it would
        // keep a stale handle and the old number of rows.
        d[inputword::RowBuffer] = shown[inputword::RowBuffer];
        d[inputword::RowCount] = shown[inputword::RowCount];
        d[inputword::EndButton] = shown[inputword::EndButton];
    }
};

// Reads a packet as a string, so that whole tables can be compared. An absent packet gives the
// text "<absent>" while an empty one gives "", which keeps the two cases apart in the tests.
std::string bytesOf(int32_t id, int32_t* attribute1 = nullptr) {
    int32_t size = 0, a1 = 0, a2 = 0;
    const std::byte* data = BoxPacketControl(size, a1, id, a2);
    if (attribute1) {
        *attribute1 = a1;
    }
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string("<absent>");
}

class LoadPages : public ::testing::Test {
protected:
    void SetUp() override {
        test::FreshInputJob();
        // The masks are editable in this mode; the test of the read-only views switches it on for
        // itself.
        Document().block.UniformLoads = 0;
        ASSERT_TRUE(MakeWorkFile(messages));
        Interface().MessageFile = messages.handle;
    }
    void TearDown() override {
        // The handle is cleared before the file is discarded, so the interface region never refers
        // to a closed file.
        Interface().MessageFile = 0;
        DiscardWorkFile(messages);
        BoxPacketListFree(TheStore());
    }

    static void putConditions(const std::vector<std::u16string>& names) {
        std::vector<LoadConditionRecord> rows(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Clears the whole 256-byte record first, so the name copied to its start is followed
            // by zeros and needs no terminator of its own.
            std::memset(&rows[i], 0, sizeof rows[i]);
            std::memcpy(&rows[i], names[i].data(), names[i].size() * 2);
        }
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(LoadConditionRecord)),
                     static_cast<int32_t>(rows.size()), LoadConditionRecord::Packet, 0);
    }
    // Association rows: coefficient c of row r is 10 r + c, descriptions "Pr" / "Vr".
    static void putAssociations(int32_t conditions, int32_t packet, int32_t rows) {
        // A row is eight bytes for each condition followed by a 256-byte description, so its
        // length depends on the number of conditions: 272 bytes for two, 280 for three.
        const int32_t rowBytes = association::RowSize(conditions);
        std::string bytes(static_cast<std::size_t>(rows * rowBytes), '\0');
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < conditions; ++c) {
                // Each value names its own place, counted from 1: the second coefficient of the
                // first row is 12. A test can thus see which column moved where.
                const double v = 10.0 * (r + 1) + (c + 1);
                std::memcpy(&bytes[static_cast<std::size_t>(r * rowBytes + c * 8)], &v, 8);
            }
            // The description starts right after the coefficients, at byte 16 of a row with two
            // conditions.
            bytes[static_cast<std::size_t>(r * rowBytes + conditions * 8)] =
                packet == association::PermanentPacket ? 'P' : 'V';
        }
        BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), rows, packet, 0);
    }
    // One row in every load table of condition k, its bytes all k.
    static void putLoads(int32_t k) {
        for (std::size_t t = 0; t < Bases.size(); ++t) {
            // The fill byte marks the condition a table came from, so it can still be recognised
            // once it has moved to another packet id.
            const std::string row(static_cast<std::size_t>(RowBytes[t]), static_cast<char>(k));
            BoxPacketPut(row.data(), RowBytes[t], 1, Bases[t] + k, 0);
        }
    }
    // Row and column count from 0 here. The conditions argument must be the number the packet has
    // now, not the one it was built with, because it sets the row length. The packet must exist
    // and reach that far, since the offset is not checked.
    static double coefficient(int32_t packet, int32_t conditions, int32_t row, int32_t c) {
        const std::string bytes = bytesOf(packet);
        double v = 0;
        std::memcpy(
            &v, &bytes[static_cast<std::size_t>(row * association::RowSize(conditions) + c * 8)],
            8);
        return v;
    }

    LoadScript script;
    WorkFile messages;
};

// Removes the second of three conditions. The third must become the second in the condition table,
// in the six load tables and in the coefficient columns of both association packets.
TEST_F(LoadPages, DeletingAConditionRenumbersItsSuccessors) {
    putConditions({u"Permanenti", u"Vuota", u"Neve"});
    putAssociations(3, association::PermanentPacket, 1);
    putAssociations(3, association::VariablePacket, 2);
    // Only conditions 1 and 3 get loads, because a condition that still holds loads may not be
    // deleted.
    putLoads(1);
    putLoads(3);
    // An empty packet of the deleted condition goes with it.
    BoxPacketPut(nullptr, 0, 0, 2302002, 0);
    // Taken before the mask runs, to be compared with what stands under the id of condition 2
    // afterwards.
    const std::string third = bytesOf(2321003);
    // The two arguments of remove are the first and last row, so this takes out row 2 alone.
    script.expectMask(10016, 0, 3).remove(2, 2).press(dialogresult::Ok);
    int32_t answer = -1;
    InputDCCS(answer);
    EXPECT_EQ(answer, 1);
    // In each table id 3 is gone and id 2 holds the bytes marked 3. The check on the first byte
    // also rules out two absent packets that merely compare equal in size.
    for (const int32_t base : Bases) {
        EXPECT_EQ(bytesOf(base + 3), "<absent>") << base;
        EXPECT_EQ(bytesOf(base + 2).size(), bytesOf(base + 1).size()) << base;
        EXPECT_EQ(bytesOf(base + 2)[0], '\x03') << base;
    }
    EXPECT_EQ(bytesOf(2321002), third);
    int32_t rows = 0;
    // Two records of 256 bytes remain.
    EXPECT_EQ(bytesOf(LoadConditionRecord::Packet, &rows).size(), 512u);
    EXPECT_EQ(rows, 2);
    for (const auto& [packet, count] :
         {std::pair{association::PermanentPacket, 1}, std::pair{association::VariablePacket, 2}}) {
        EXPECT_EQ(bytesOf(packet).size(), static_cast<std::size_t>(count * (2 * 8 + 256)));
        for (int32_t r = 0; r < count; ++r) {
            // The middle column has been cut out of each row: 11, 12, 13 becomes 11, 13. The
            // description follows the shorter row, moving from byte 24 to byte 16.
            EXPECT_EQ(coefficient(packet, 2, r, 0), 10.0 * (r + 1) + 1);
            EXPECT_EQ(coefficient(packet, 2, r, 1), 10.0 * (r + 1) + 3);
            EXPECT_EQ(bytesOf(packet)[static_cast<std::size_t>(r * 272 + 16)],
                      packet == association::PermanentPacket ? 'P' : 'V');
        }
    }
    // The mask showed the descriptions.
    const InputDescriptor& shown = script.playedPages().front().received;
    // This is the page as the mask received it, before the script removed a row, hence three rows.
    EXPECT_EQ(shown[inputword::RowCount], 3);
    EXPECT_EQ(shown[inputword::MaxRows], 8);
}

// A condition inserted in front takes number 1. The older ones move up with their loads, and the
// new one starts with no load packets and a coefficient of 0.
TEST_F(LoadPages, InsertingAConditionGivesItNothing) {
    putConditions({u"A", u"B"});
    putAssociations(2, association::VariablePacket, 1);
    putLoads(1);
    putLoads(2);
    // Both tables are saved before the mask, since ids 1 and 2 are about to be vacated or reused.
    const std::string first = bytesOf(2302001), second = bytesOf(2302002);
    script.expectMask(10016, 0, 3).insert(1).type(1, "Nuova", 1).press(dialogresult::Ok);
    int32_t answer = -1;
    InputDCCS(answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(bytesOf(2302001), "<absent>");
    EXPECT_EQ(bytesOf(2302002), first);
    EXPECT_EQ(bytesOf(2302003), second);
    // The new column goes in front of the old ones, so 11, 12 becomes 0, 11, 12.
    EXPECT_EQ(coefficient(association::VariablePacket, 3, 0, 0), 0.0);
    EXPECT_EQ(coefficient(association::VariablePacket, 3, 0, 1), 11.0);
    EXPECT_EQ(coefficient(association::VariablePacket, 3, 0, 2), 12.0);
    char16_t text[200];
    // The provider takes the number and name in this text from the current condition, so it has to
    // be set before the call. Getting "Nuova" back shows that the stored table is the one being
    // read.
    Interface().currentCombination = 1;
    GetTextByCode(11019, text, 200);
    EXPECT_EQ(std::u16string(text), u"CONDIZIONE DI CARICO SEPARATA NUMERO 1: Nuova");
}

TEST_F(LoadPages, DeletingAConditionWithLoadsIsRefused) {
    putConditions({u"A", u"B"});
    putAssociations(2, association::VariablePacket, 1);
    // One real row under condition 2 is what blocks the deletion; an empty packet in the same
    // place would not.
    const NodeLoadRow load{3, 1000.0, 0.0, 0.0};
    BoxPacketPut(&load, sizeof load, 1, NodeLoadRow::PacketBase + 2, 0);
    // Taken after the set-up, so the comparison at the end covers the conditions, coefficients and
    // load exactly as the mask found them.
    const test::JobState before = test::TakeJobState();
    script.expectMask(10016, 0, 3).remove(2, 2).press(dialogresult::Ok);
    int32_t answer = -1;
    InputDCCS(answer);
    // OK was pressed, yet the answer is 0: a refused change reports the same as a cancelled mask,
    // and one box explains it.
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(script.messageBoxes.size(), 1u);
    EXPECT_EQ(script.messageBoxes[0].caption, "Errore");
    EXPECT_NE(script.messageBoxes[0].text.find("OPERAZIONE ANNULLATA"), std::string::npos);
    EXPECT_EQ(test::JobStateDifferences(before, test::TakeJobState()), "");
}

// The mask holds at most eight conditions. A table with ten is cut to its first eight on opening,
// and OK stores just those.
TEST_F(LoadPages, ADamagedTableOfTenConditionsShowsEight) {
    putConditions({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
    putLoads(8);
    int32_t rows = 0;
    // The row count is read inside the edit step, while the page is open.
    script.expectMask(10016, 0, 3)
        .edit([&](InputDescriptor& d) { rows = d[inputword::RowCount]; })
        .press(dialogresult::Ok);
    int32_t answer = -1;
    InputDCCS(answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(rows, 8);
    int32_t stored = 0;
    EXPECT_EQ(bytesOf(LoadConditionRecord::Packet, &stored).size(), 8u * 256u);
    EXPECT_EQ(stored, 8);
    // The first eight keep their numbers, so the loads of condition 8 stay under its own id.
    EXPECT_EQ(bytesOf(2302008)[0], '\x08');
}

// The mask shows the direction, type and mode of a load as letters, while the packet stores
// numbers. Both ways are followed here: a stored row shown as text, then typed letters turned back
// into codes.
TEST_F(LoadPages, MemberLoadCodesAsText) {
    putConditions({u"A", u"B"});
    MemberLoadRow row{};
    row.memberCode = 2;
    row.reference = 2;
    row.direction = MemberLoadRow::DirectionY;
    row.type = MemberLoadRow::TypeUniform;
    row.mode = MemberLoadRow::ModeWholeMember;
    row.q1 = 5000.0;
    BoxPacketPut(&row, sizeof row, 1, MemberLoadRow::PacketBase + 2, 0);
    std::u16string shown[3];
    int32_t titles = 0, firstTitle = 0;
    script.expectMask(10021, 0, 3)
        .edit([&](InputDescriptor& d) {
            // Items 2, 3 and 4 are the direction, type and mode; the first three UTF-16 units of
            // each are compared, short codes being padded with blanks.
            for (int32_t c = 0; c < 3; ++c) {
                char16_t code[4];
                CellBytesOut(d, 2 + c, code, sizeof code);
                shown[c] = std::u16string(code, 3);
            }
            titles = d[inputword::TitleCount];
            firstTitle = d[inputword::TitleIds];
        })
        .type(2, "xx")
        .append()
        .type(1, "1", 2)
        .type(2, "Q", 2)
        .type(3, "dc", 2)
        .type(4, "i", 2)
        .press(dialogresult::Ok);
    int32_t answer = -1;
    InputQ2(answer, 2);
    EXPECT_EQ(answer, 1);
    // The mask leaves its condition number here for the texts that mention it. The unary plus
    // passes a plain value to the check instead of a reference to the field, as it does for the
    // record fields below.
    EXPECT_EQ(+Interface().currentCombination, 2);
    EXPECT_EQ(shown[0], u"Y  ");
    EXPECT_EQ(shown[1], u"DC ");
    EXPECT_EQ(shown[2], u"A  ");
    EXPECT_EQ(titles, 7);
    EXPECT_EQ(firstTitle, 11018);
    int32_t rows = 0;
    const std::string bytes = bytesOf(MemberLoadRow::PacketBase + 2, &rows);
    // Must hold before the copy below, which reads two rows of 40 bytes.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(rows, 2);
    MemberLoadRow stored[2];
    std::memcpy(stored, bytes.data(), sizeof stored);
    // The lower-case "xx" typed into row 1 is accepted, and the load value that was not touched
    // survives the rewriting of the row.
    EXPECT_EQ(+stored[0].direction, MemberLoadRow::DirectionXX);
    EXPECT_EQ(+stored[0].q1, 5000.0);
    EXPECT_EQ(+stored[1].memberCode, 1);
    // None of the typed cells sets this field; the appended row brings the 2 with it.
    EXPECT_EQ(+stored[1].reference, 2);
    // The typed "Q" ends up as direction 0.
    EXPECT_EQ(+stored[1].direction, 0);
    EXPECT_EQ(+stored[1].type, MemberLoadRow::TypeUniform);
    EXPECT_EQ(+stored[1].mode, MemberLoadRow::ModeFromTo);
}

// In this mode the tables of ratios and member loads open as views: mask flags 7, and a row limit
// equal to the rows present, so none can be added.
TEST_F(LoadPages, UniformModeShowsReadOnlyViews) {
    Document().block.UniformLoads = 1;
    const AccelerationRatioRow ratio{0.1, 0.0};
    BoxPacketPut(&ratio, sizeof ratio, 1, AccelerationRatioRow::PacketBase + 1, 0);
    std::vector<int32_t> controls;
    int32_t flags = 0, maxRows = -1;
    script.expectMask(10019, 0, 3)
        .edit([&](InputDescriptor& d) {
            flags = d[inputword::MaskFlags];
            maxRows = d[inputword::MaxRows];
            controls.push_back(ItemWord(d, inputword::ItemControls, 1));
        })
        .press(dialogresult::Cancel);
    int32_t answer = -1;
    InputRA(answer, 1);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(flags, 7);
    EXPECT_EQ(maxRows, 1);
    // Code 200 lies in the 200 to 299 range that marks an item as read-only.
    EXPECT_EQ(controls, std::vector<int32_t>{200});
    script.expectMask(10021, 0, 3)
        .edit([&](InputDescriptor& d) {
            flags = d[inputword::MaskFlags];
            maxRows = d[inputword::MaxRows];
        })
        .press(dialogresult::Cancel);
    // Condition 2 has no member-load packet, which must open an empty view instead of failing.
    InputQ2(answer, 2);
    EXPECT_EQ(flags, 7);
    EXPECT_EQ(maxRows, 0); // no rows: a view of nothing
    // Node loads stay editable.
    script.expectMask(10020, 0, 3)
        .edit([&](InputDescriptor& d) { flags = d[inputword::MaskFlags]; })
        .press(dialogresult::Cancel);
    InputQN(answer, 1);
    // Still the editable flags, although the uniform mode is on.
    EXPECT_EQ(flags, 229);
}

TEST_F(LoadPages, MasksReadOnlyTheBytesAPacketHolds) {
    // Attribute 1 claims five rows; the bytes hold two and a half.
    std::string bytes(28 * 2 + 10, '\x11');
    // The attribute says five rows, but the 66 bytes fill two rows of 28 and 10 bytes of a third.
    // The mask has to go by the bytes, or it would read past the packet's end.
    BoxPacketPut(bytes.data(), static_cast<int32_t>(bytes.size()), 5, NodeLoadRow::PacketBase + 1,
                 0);
    std::string third;
    int32_t rows = 0;
    script.expectMask(10020, 0, 3)
        .edit([&](InputDescriptor& d) {
            rows = d[inputword::RowCount];
            // The bytes are copied out during the edit, because the row buffer belongs to the open
            // page.
            third.assign(reinterpret_cast<const char*>(RowAddress(d, 3)), 28);
        })
        .press(dialogresult::Cancel);
    int32_t answer = -1;
    InputQN(answer, 1);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(rows, 3);
    // The 10 bytes that exist are followed by 18 zeros, which completes the 28 of the row.
    EXPECT_EQ(third, std::string(10, '\x11').append(18, '\0'));
    int32_t attribute1 = 0;
    // Cancel writes nothing back, so even the wrong row attribute stays as it was.
    EXPECT_EQ(bytesOf(NodeLoadRow::PacketBase + 1, &attribute1), bytes);
    EXPECT_EQ(attribute1, 5);
    // OK of an emptied mask leaves an empty packet.
    script.expectMask(10020, 0, 3).remove(1, 3).press(dialogresult::Ok);
    InputQN(answer, 1);
    EXPECT_EQ(answer, 1);
    // An empty string, not "<absent>": the packet is still in the store with no bytes and no rows.
    EXPECT_EQ(bytesOf(NodeLoadRow::PacketBase + 1, &attribute1), "");
    EXPECT_EQ(attribute1, 0);
}

TEST_F(LoadPages, AssociationAndPartialCoefficients) {
    putConditions({u"A", u"B"});
    putAssociations(2, association::VariablePacket, 1);
    int32_t items = 0, caption = 0, help = 0;
    // Items 1 and 2 are the coefficients of conditions 1 and 2. The script changes the second in
    // the existing row, then appends a row and types its first.
    script.expectMask(10029, 0, 3)
        .type(2, "0.5")
        .append()
        .type(1, "1.2", 2)
        .press(dialogresult::Ok);
    int32_t answer = -1;
    InputCACV(answer);
    EXPECT_EQ(answer, 1);
    int32_t rows = 0;
    // Two rows of 2 * 8 + 256 = 272 bytes each.
    EXPECT_EQ(bytesOf(association::VariablePacket, &rows).size(), 2u * 272u);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(coefficient(association::VariablePacket, 2, 0, 1), 0.5);
    EXPECT_EQ(coefficient(association::VariablePacket, 2, 1, 0), 1.2);
    // What the mask was given: a column per condition captioned by the provider's codes.
    const InputDescriptor& shown = script.given.back();
    items = shown[inputword::ItemCount];
    caption = ItemWord(shown, inputword::ItemCaptionIds, 2);
    help = ItemWord(shown, inputword::ItemHelpIds, 2);
    EXPECT_EQ(items, 4);
    EXPECT_EQ(caption, 100102);
    EXPECT_EQ(help, 100202);

    const DocumentBlock before = Document().block;
    // The same edit is played twice. Cancel must leave the document's coefficient alone, and only
    // OK may store the 1.4, which goes from item 3 to index 1.
    script.expectParameterPage(10025, 0, 3).type(3, "1.4").press(dialogresult::Cancel);
    InputCPAU(answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(+Document().block.PartialCoefficients[1], +before.PartialCoefficients[1]);
    script.expectParameterPage(10025, 0, 3).type(3, "1.4").press(dialogresult::Ok);
    InputCPAU(answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(+Document().block.PartialCoefficients[1], 1.4);
}

// Opens the three coefficient pages, cancels each and renders the headings they were given. Each
// has to explain its own coefficients, so that a text copied from one page to another is noticed.
TEST_F(LoadPages, EachCombinationPageSaysWhatGoesInItsOwnCells) {
    putConditions({u"Permanenti", u"Variabili"});
    putAssociations(2, association::PermanentPacket, 1);
    putAssociations(2, association::VariablePacket, 1);
    int32_t answer = -1;
    script.expectMask(10028, 0, 3).press(dialogresult::Cancel);
    InputCACP(answer);
    script.expectMask(10029, 0, 3).press(dialogresult::Cancel);
    InputCACV(answer);
    script.expectParameterPage(10025, 0, 3).press(dialogresult::Cancel);
    InputCPAU(answer);
    // The indexes used below follow the order of the calls: 0 permanent, 1 variable, 2 partial.
    // The ASSERT keeps them within the list.
    ASSERT_EQ(script.given.size(), 3u);
    std::vector<std::u16string> headings;
    for (const InputDescriptor& d : script.given) {
        std::u16string heading;
        for (int32_t t = 0; t < d[inputword::TitleCount]; ++t) {
            char16_t line[256] = {};
            // The title ids stand in consecutive words from TitleIds on, and each is turned into
            // its text by the same provider the pages use.
            GetTextByCode(d[static_cast<std::size_t>(inputword::TitleIds + t)], line, 256);
            heading += line;
            heading += u'\n';
        }
        headings.push_back(heading);
    }
    // Looks for a phrase within a single page's heading, so the wording around it can change
    // without breaking the test.
    const auto says = [&headings](std::size_t page, const std::u16string& words) {
        return headings[page].find(words) != std::u16string::npos;
    };
    // The permanent mask: condition 1 with 1,0 span by span, the variable conditions 0.
    EXPECT_TRUE(says(0, u"per campata: condizione 1: 1,0")) << "permanent";
    EXPECT_TRUE(says(0, u"condizioni variabili: 0;")) << "permanent";
    EXPECT_TRUE(
        says(0, u"combinazioni dell'utente: condizione 1: il suo fattore (1,3), variabili: 0"));
    // The variable mask: condition 1 with 0, the variable conditions their factor.
    EXPECT_TRUE(says(1, u"per campata: condizione 1: 0 ")) << "variable";
    EXPECT_TRUE(says(1, u"variabili: il loro fattore (1,5)")) << "variable";
    EXPECT_TRUE(says(1, u"combinazioni dell'utente: lo stesso, condizione 1: 0")) << "variable";
    // The partial coefficients: which one each condition takes in each mode.
    EXPECT_TRUE(says(2, u"condizione 1 con gGf, sulle campate caricate con gGsf")) << "partial";
    EXPECT_TRUE(says(2, u"combinazioni dell'utente: condizione 1 con gGf")) << "partial";
    // Neighbouring pages must differ, which catches a heading shared by mistake even when the
    // phrases are found.
    EXPECT_NE(headings[0], headings[1]);
    EXPECT_NE(headings[1], headings[2]);
    // The shared lines open each.
    for (const std::u16string& heading : headings) {
        // With a start position of 0, rfind can match only at the very beginning, so this tests a
        // prefix.
        EXPECT_EQ(heading.rfind(u"Le associazioni di carico combinano", 0), 0u);
    }
}

} // namespace
} // namespace ruv
