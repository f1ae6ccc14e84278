// A fresh store and settings for the model tests, with builders of span tables and readers
// of the model packets.
#pragma once

#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/records/SpanRecord.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ruv::test {

// Copies at most 63 characters of the name and writes no terminator; the zero fill of the record
// supplies it. The default name stays the same whatever b and h are.
inline SectionRecord rectangle(double b, double h, const char16_t* name = u"R30x50") {
    SectionRecord s{};
    for (int32_t i = 0; name[i] != 0 && i < 63; ++i) {
        s.name[i] = name[i];
    }
    s.SectionType = SectionRecord::TypeRectangle;
    // Four values are declared though two are set; the others keep the zero from the
    // initialisation.
    s.valueCount = 4;
    s.values[SectionRecord::ValueB] = b;
    s.values[SectionRecord::ValueH] = h;
    return s;
}

inline int32_t supportWord(int32_t type) {
    return type << SpanRecord::SupportTypeShift;
}

// Span rows of the given lengths, every span a 0.3 x 0.5 rectangle, every support a column.
inline std::vector<SpanRecord> spanRows(const std::vector<double>& lengths) {
    // One row more than there are spans, since the last support needs a row too: lengths {4, 5}
    // give three rows, the last with a support but no length or section. No lengths give a single
    // support row.
    std::vector<SpanRecord> rows(lengths.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i] = SpanRecord{};
        rows[i].support = supportWord(SpanRecord::SupportColumn);
        if (i < lengths.size()) {
            rows[i].length = lengths[i];
            rows[i].section = rectangle(0.3, 0.5);
        }
    }
    return rows;
}

inline void putSpanTable(const std::vector<SpanRecord>& rows) {
    // The attribute is the number of spans, one less than the rows, whereas putTable stores the
    // row count itself. The rows must therefore include the closing support.
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(SpanRecord)),
                 static_cast<int32_t>(rows.size()) - 1, SpanRecord::Packet, 0);
}

template <typename Row> void putTable(const std::vector<Row>& rows, int32_t id) {
    BoxPacketPut(rows.data(), static_cast<int32_t>(rows.size() * sizeof(Row)),
                 static_cast<int32_t>(rows.size()), id, 0);
}

// The rows of a packet; attribute1 receives its count. Empty when absent.
template <typename Row> std::vector<Row> table(int32_t id, int32_t* attribute1 = nullptr) {
    int32_t size = 0, count = 0, extra = 0;
    const std::byte* data = BoxPacketControl(size, count, id, extra);
    if (attribute1) {
        *attribute1 = count;
    }
    // The row count comes from the byte size, not from the attribute, which for a span table is
    // one less. Bytes short of a full row are dropped.
    std::vector<Row> rows(data ? static_cast<std::size_t>(size) / sizeof(Row) : 0);
    if (!rows.empty()) {
        // Rows are copied out as raw bytes, so Row must be trivially copyable, and the result does
        // not depend on the packet staying in the store.
        std::memcpy(rows.data(), data, rows.size() * sizeof(Row));
    }
    return rows;
}

inline bool present(int32_t id) {
    int32_t size = 0, count = 0, extra = 0;
    return BoxPacketControl(size, count, id, extra) != nullptr;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is shared by all tests, so whatever it holds is released before the document
        // is reset. The defaults go in after the reset, and the store is opened last, ready for
        // the test's own packets.
        BoxPacketListFree(TheStore());
        ResetDocumentRegion();
        DocumentBlockDefaults(Document().block);
        BoxPacketListInit(TheStore());
    }
    void TearDown() override { BoxPacketListFree(TheStore()); }
    ScriptedDialogs dialogs;
};

} // namespace ruv::test
