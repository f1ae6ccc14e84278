// Texts by code: the values of the job filled in, the load-condition descriptions appended,
// the indented text, and short buffers.
#include "model/TextByCode.h"

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "core/records/LoadRecords.h"
#include "core/records/ModelRecords.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

constexpr int32_t Units = 300;

std::u16string textOf(int32_t code, int32_t capacity = Units) {
    std::vector<char16_t> buffer(static_cast<std::size_t>(capacity) + 1, u'#');
    GetTextByCode(code, buffer.data(), capacity);
    EXPECT_EQ(buffer[static_cast<std::size_t>(capacity)], u'#') << "wrote past the capacity";
    const auto end = std::find(buffer.begin(), buffer.begin() + capacity, u'\0');
    EXPECT_NE(end, buffer.begin() + capacity) << "no ending zero";
    return std::u16string(buffer.begin(), end);
}

class TextByCode : public ::testing::Test {
protected:
    void SetUp() override {
        BoxPacketListFree(TheStore());
        BoxPacketListInit(TheStore());
        ResetDocumentRegion();
        Interface().currentCombination = 0;
        Interface().currentSpan = 0;
        Interface().currentStation = 0;
        Interface().captionBuffer[0] = 0;
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }

    static void putConditions(const std::vector<std::u16string>& descriptions) {
        std::vector<LoadConditionRecord> rows(descriptions.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::memset(&rows[i], 0, sizeof rows[i]);
            std::memcpy(reinterpret_cast<char*>(&rows[i]), descriptions[i].data(),
                        std::min<std::size_t>(descriptions[i].size(), 128) * 2);
        }
        BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(LoadConditionRecord)),
                     static_cast<int32_t>(rows.size()), LoadConditionRecord::Packet, 0);
    }

    test::ScriptedDialogs dialogs;
};

TEST_F(TextByCode, ValuesOfTheJob) {
    Document().equationCount = 42;
    Document().bandWidth = 7;
    EXPECT_EQ(textOf(11015), u"Numero equazioni   = 42");
    EXPECT_EQ(textOf(-11015), u"Numero equazioni   = 42");
    EXPECT_EQ(textOf(11016), u"Larghezza di banda = 7");
    Interface().currentCombination = 3;
    EXPECT_EQ(textOf(19102), u"Associazione di carico 3");
    EXPECT_EQ(textOf(19300), u"Condizione separata 3");
    EXPECT_EQ(textOf(19105), u"Associazione di carico numero 3: grafico struttura e deformata o "
                             u"sollecitazione");
    EXPECT_EQ(textOf(100101), u"num. 1");
    EXPECT_EQ(textOf(100108), u"num. 8");
    std::u16string name = u"T 30x50";
    std::copy(name.begin(), name.end(), Interface().captionBuffer);
    EXPECT_EQ(textOf(10081), u"SEZIONE: T 30x50");
    EXPECT_EQ(textOf(12101), *StringTableText(12101)); // any other code: the plain text
    EXPECT_EQ(textOf(94999), u"");                     // no text at all
}

TEST_F(TextByCode, LoadConditionDescriptions) {
    putConditions({u"Peso proprio", u"Neve"});
    Interface().currentCombination = 2;
    EXPECT_EQ(textOf(11018), u"CONDIZIONE DI CARICO SEPARATA\nNUMERO 2 : Neve");
    EXPECT_EQ(textOf(11019), u"CONDIZIONE DI CARICO SEPARATA NUMERO 2: Neve");
    EXPECT_EQ(textOf(100201), u"Coefficiente di associazione condizione di carico separata "
                              u"numero 1 : Peso proprio");
    // A condition beyond the rows of the packet: the filled text alone.
    Interface().currentCombination = 9;
    EXPECT_EQ(textOf(11019), u"CONDIZIONE DI CARICO SEPARATA NUMERO 9: :");
    EXPECT_EQ(textOf(100203), u"Coefficiente di associazione condizione di carico separata "
                              u"numero 3 : :");
    // A full description of 128 units in a short buffer is cut at the capacity.
    putConditions({std::u16string(128, u'x')});
    Interface().currentCombination = 1;
    const std::u16string filled = u"CONDIZIONE DI CARICO SEPARATA NUMERO 1: ";
    EXPECT_EQ(textOf(11019, 60), filled + std::u16string(59 - filled.size(), u'x'));
    EXPECT_EQ(textOf(11019), filled + std::u16string(128, u'x'));
}

TEST_F(TextByCode, IndentedText) {
    const std::u16string plain = *StringTableText(11023);
    EXPECT_EQ(textOf(11023), u"        " + plain);
    // The last eight units of the buffer are lost.
    EXPECT_EQ(textOf(11023, 20), u"        " + plain.substr(0, 11));
    EXPECT_EQ(textOf(11023, 5), u"    ");
}

TEST_F(TextByCode, SpanAndStation) {
    const NodeRecord nodes[3] = {{1, 0.0, 0.0}, {2, 0.0, 5.0}, {3, 0.0, 12.0}};
    BoxPacketPut(nodes, sizeof nodes, 3, NodeRecord::Packet, 0);
    Interface().currentSpan = 2;
    Interface().currentStation = 81;
    EXPECT_EQ(textOf(11011), u"Campata 2 Sezione 81 : ascissa  5.00 + 7.00 m");
    // A span without both its nodes (none chosen, or stale) has no abscissa.
    char16_t text[80];
    SpanStationText(3, 41, text, 80);
    EXPECT_EQ(std::u16string(text), u"Campata 3 Sezione 41 : ascissa  0.00 + 0.00 m");
    SpanStationText(0, 1, text, 80);
    EXPECT_EQ(std::u16string(text), u"Campata 0 Sezione 1 : ascissa  0.00 + 0.00 m");
}

TEST_F(TextByCode, TinyCapacities) {
    char16_t one[2] = {u'#', u'#'};
    GetTextByCode(11015, one, 1);
    EXPECT_EQ(one[0], u'\0');
    EXPECT_EQ(one[1], u'#');
    GetTextByCode(11015, one, 0);
    EXPECT_EQ(one[0], u'\0');
}

} // namespace
} // namespace ruv
