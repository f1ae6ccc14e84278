// The wizard of masks over a record list (bars, stirrups): the packet kept with its size and
// attributes before the first page, one grid page after another with the rows copied back
// after every page, Annulla putting the kept packet back (or deleting the packet when there
// was none), and a first page left with no record ending the command as confirmed. Also the
// pieces the page builders and copy routines of both lists share.
#pragma once

#include "core/Messages.h"
#include "input/RecordList.h"
#include "model/InputDescriptor.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace ruv::recordlist {

struct ListWizard {
    int32_t packetId;
    std::span<const int32_t> pages; // page ids in order
    void (*build)(InputDescriptor& descriptor, int32_t page);
    void (*copy)(InputDescriptor& descriptor, int32_t mode);
    const char* routine; // names a dialog result outside 2-5 in the stop
};

// 1 when the user finished, 0 when the command was cancelled. A page counter outside the
// pages stops with "*".
int32_t RunListWizard(const ListWizard& wizard);

// The descriptor of one grid page: caption, the title lines (none, or the page and further
// lines), mask flags, rows of rowSize bytes, and the items in order.
struct PageLayout {
    int32_t caption;
    int32_t page;
    std::vector<int32_t> titles;
    int32_t maskFlags;
    int32_t rowSize;
    std::vector<ItemSpec> items;
};
void BuildGridPage(InputDescriptor& descriptor, const PageLayout& layout, int32_t rowCount,
                   int32_t maxRows);

// Moves bytes between a grid row and a record: mode 1 record to row, mode 2 row to record.
template <class Record>
void MoveBytes(std::byte* row, int32_t rowOffset, Record& record, std::size_t fieldOffset,
               std::size_t bytes, int32_t mode) {
    auto* field = reinterpret_cast<std::byte*>(&record) + fieldOffset;
    if (mode == 1) {
        std::memcpy(row + rowOffset, field, bytes);
    } else {
        std::memcpy(field, row + rowOffset, bytes);
    }
}

template <class T> T RowValue(const std::byte* row, int32_t offset) {
    T value{};
    std::memcpy(&value, row + offset, sizeof value);
    return value;
}
template <class T> void SetRowValue(std::byte* row, int32_t offset, T value) {
    std::memcpy(row + offset, &value, sizeof value);
}

// The stored list of a packet (at most maxRecords whole records) and its replacement.
std::vector<std::byte> StoredRecordBytes(int32_t packetId, int32_t recordSize, int32_t maxRecords);
void StoreRecordBytes(int32_t packetId, const std::vector<std::byte>& bytes, int32_t recordSize);

// Rows of the descriptor that lie wholly inside its row buffer.
int32_t RowsInBuffer(const InputDescriptor& descriptor);

// The code field of a position word at shift, and the word with that field replaced.
constexpr int32_t CodeFieldMask = 7;
constexpr int32_t PositionField(int32_t codes, int32_t shift) {
    return (codes >> shift) & CodeFieldMask;
}
constexpr int32_t WithPositionField(int32_t codes, int32_t shift, int32_t value) {
    return (codes & ~(CodeFieldMask << shift)) | ((value & CodeFieldMask) << shift);
}
// A kind typed outside 0-7 is kept out of range (7) so that the check still reports it.
constexpr int32_t StoredKind(int32_t kind) {
    return kind < 0 || kind > CodeFieldMask ? CodeFieldMask : kind;
}

// Row offsets of the columns that the type pages of both lists have.
struct TypeColumns {
    int32_t shape;
    int32_t kind;
    int32_t millimetres;
    int32_t label;
    int32_t number;
};

// The shared columns of a type page: the shape, the kind field of the position word, the
// diameter in whole millimetres, the label and (mode 1 only) the record number n that the row
// carries for the rebuilding of the list. Mode 1 record to row, mode 2 back.
template <class Record>
void MoveTypeColumns(std::byte* row, Record& r, int32_t n, const TypeColumns& at, int32_t mode) {
    constexpr int32_t Kind = Record::KindShift;
    if (mode == 1) {
        SetRowValue(row, at.shape, r.shape);
        SetRowValue(row, at.kind, PositionField(r.positionCodes, Kind));
        SetRowValue(row, at.millimetres, RoundedUnits(r.diameter, 1000.0));
        MoveBytes(row, at.label, r, offsetof(Record, label), sizeof r.label, 1);
        SetRowValue(row, at.number, n);
        return;
    }
    r.shape = RowValue<int32_t>(row, at.shape);
    r.positionCodes =
        WithPositionField(r.positionCodes, Kind, StoredKind(RowValue<int32_t>(row, at.kind)));
    r.diameter = RowValue<int32_t>(row, at.millimetres) / 1000.0;
    MoveBytes(row, at.label, r, offsetof(Record, label), sizeof r.label, 2);
}

// Rows of a record list stored in a packet (bounded as StoredRecordBytes).
template <class Record> int32_t StoredRecordCount() {
    const auto bytes = static_cast<int32_t>(sizeof(Record));
    return static_cast<int32_t>(
        StoredRecordBytes(Record::Packet, bytes, Record::MaxRecords).size() / sizeof(Record));
}

// The copy routine of a list page: mode 1 record n into row n, mode 2 back; on the type page
// mode 2 first rebuilds the list in grid order (reorder). copyRecord(page, row, record, n,
// mode) copies one record.
template <class Record, class CopyRecord>
void CopyListRows(InputDescriptor& descriptor, int32_t mode, int32_t typePage,
                  void (*reorder)(std::byte*, int32_t, int32_t), CopyRecord copyRecord) {
    constexpr auto RecordBytes = static_cast<int32_t>(sizeof(Record));
    const int32_t page = descriptor[inputword::PageId];
    const int32_t rows = RowsInBuffer(descriptor);
    if (mode == 2 && page == typePage) {
        reorder(BlockAddress(descriptor[inputword::RowBuffer]), rows,
                descriptor[inputword::RowSize]);
    }
    std::vector<std::byte> bytes =
        StoredRecordBytes(Record::Packet, RecordBytes, Record::MaxRecords);
    const int32_t count = std::min(rows, static_cast<int32_t>(bytes.size()) / RecordBytes);
    for (int32_t n = 1; n <= count; ++n) {
        Record record;
        std::byte* stored = bytes.data() + static_cast<std::ptrdiff_t>(n - 1) * RecordBytes;
        std::memcpy(&record, stored, sizeof record);
        copyRecord(page, RowAddress(descriptor, n), record, n, mode);
        std::memcpy(stored, &record, sizeof record);
    }
    // A page without rows changes nothing (and makes no packet where there was none).
    if (mode == 2 && (page == typePage || count > 0)) {
        StoreRecordBytes(Record::Packet, bytes, RecordBytes);
    }
}

// Installs a list's pages into the page protocol: build, copy and the check of the page shown.
void InstallListFamily(int32_t caption, void (*build)(InputDescriptor&, int32_t),
                       void (*copy)(InputDescriptor&, int32_t),
                       void (*check)(MessageList&, int32_t page));

// The three two-letter code columns of a position page, 8 bytes each from row offset at, over
// the code fields of the record's position word at shifts (groups 1, 2, 3): mode 1 writes the
// texts, mode 2 answers the word with the fields read from them (an unknown text reads 0).
using NumToCode = void (*)(int32_t value, char16_t* code, int32_t mode);
using CodeToNum = void (*)(const char16_t* code, int32_t& value, int32_t mode);
inline int32_t MoveCodeTexts(std::byte* row, int32_t at, int32_t codes,
                             const std::array<int32_t, 3>& shifts, int32_t mode, NumToCode toText,
                             CodeToNum toNumber) {
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t shift = shifts[static_cast<std::size_t>(i)];
        std::byte* cell = row + at + 8 * i;
        char16_t text[4];
        if (mode == 1) {
            toText(PositionField(codes, shift), text, i + 1);
            std::memcpy(cell, text, sizeof text);
        } else {
            std::memcpy(text, cell, sizeof text);
            int32_t value = 0;
            toNumber(text, value, i + 1);
            codes = WithPositionField(codes, shift, value);
        }
    }
    return codes;
}

// The columns that follow the label on the position page of both lists: the two reference
// spans (row offset 32, both in one move) and the three code texts (from 40).
template <class Record>
void MovePositionCodes(std::byte* row, Record& r, const std::array<int32_t, 3>& shifts,
                       int32_t mode, NumToCode toText, CodeToNum toNumber) {
    MoveBytes(row, 32, r, offsetof(Record, transverseReferenceSpan), 8, mode);
    r.positionCodes = MoveCodeTexts(row, 40, r.positionCodes, shifts, mode, toText, toNumber);
}

} // namespace ruv::recordlist
