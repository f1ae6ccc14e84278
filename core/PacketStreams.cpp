// Stream forms of the span table, bars, stirrups, load conditions, title-block texts and the
// two materials. Records are handled as bytes at the offsets of their layouts, so that no
// packed member is ever bound to a pointer.
#include "core/PacketStreams.h"

#include "core/ByteStream.h"
#include "core/DocumentSteps.h"
#include "core/PacketStore.h"
#include "core/records/MaterialRecord.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "core/records/TitleBlock.h"

#include <algorithm>
#include <cstring>

namespace ruv {

namespace {

constexpr int32_t LoadConditionPacket = 4111;
// One text of 128 units at 2 bytes each fills the row exactly (128 x 2 = 256), the same 1 and 128
// that the pack and unpack calls for this packet pass on.
constexpr std::size_t LoadConditionRowBytes = 256;
constexpr std::size_t SpanBytes = sizeof(SpanRecord);
constexpr std::size_t BarBytes = sizeof(RebarRecord);
constexpr std::size_t StirrupBytes = sizeof(StirrupRecord);
constexpr std::size_t HeadingBytes = sizeof(TitleBlockHeading);
constexpr std::size_t JobTextBytes = sizeof(TitleBlockText);
constexpr std::size_t MaterialBytes = sizeof(MaterialRecord);

// Span record: the span part, its section and the support part.
constexpr std::size_t SpanHeadBytes = 68;
// The section is nested in the span record, so each section offset below is the section's own
// place plus the member's place inside SectionRecord.
constexpr std::size_t SectionName = offsetof(SpanRecord, section);
constexpr std::size_t SectionDescription = SectionName + offsetof(SectionRecord, description);
constexpr std::size_t SectionWords = SectionName + offsetof(SectionRecord, SectionType);
constexpr std::size_t SectionValueCount = SectionName + offsetof(SectionRecord, valueCount);
constexpr std::size_t SectionValues = SectionName + offsetof(SectionRecord, values);
constexpr std::size_t SupportPart = offsetof(SpanRecord, support);
// The support part is everything from support up to its label, taken as one run of bytes; a member
// added between the two would travel with it and change the stream.
constexpr std::size_t SupportPartBytes = offsetof(SpanRecord, supportLabel) - SupportPart;
constexpr std::size_t SupportLabel = offsetof(SpanRecord, supportLabel);

// Bar record.
constexpr std::size_t BarLabel = offsetof(RebarRecord, label);
constexpr std::size_t BarBlock = offsetof(RebarRecord, shape);
// The block runs from the shape to the first array. It carries the counts that size the arrays, so
// it has to be read before them.
constexpr std::size_t BarBlockBytes = offsetof(RebarRecord, dimensions) - BarBlock;
constexpr std::size_t BarShape = offsetof(RebarRecord, shape);
constexpr std::size_t BarDimensionCount = offsetof(RebarRecord, dimensionCount);
constexpr std::size_t BarVertexCount = offsetof(RebarRecord, vertexCount);
constexpr std::size_t BarCount = offsetof(RebarRecord, barCount);
constexpr std::size_t BarDimensions = offsetof(RebarRecord, dimensions);
constexpr std::size_t BarPositions = offsetof(RebarRecord, transversePositions);
constexpr std::size_t BarText = offsetof(RebarRecord, drawingCodes);
constexpr std::size_t BarSegments = offsetof(RebarRecord, segmentCodes);

// Stirrup record.
constexpr std::size_t StirrupLabel = offsetof(StirrupRecord, label);
constexpr std::size_t StirrupBlock = offsetof(StirrupRecord, shape);
constexpr std::size_t StirrupBlockBytes = offsetof(StirrupRecord, dimensions) - StirrupBlock;
constexpr std::size_t StirrupDimensionCount = offsetof(StirrupRecord, dimensionCount);
constexpr std::size_t StirrupZoneCount = offsetof(StirrupRecord, zoneCount);
constexpr std::size_t StirrupDimensions = offsetof(StirrupRecord, dimensions);
constexpr std::size_t StirrupZoneLengths = offsetof(StirrupRecord, zoneLengths);
constexpr std::size_t StirrupZoneSpacings = offsetof(StirrupRecord, zoneSpacings);
constexpr std::size_t StirrupText = offsetof(StirrupRecord, drawingCodes);

// These widths are part of the stream format: the head, support part and blocks are copied as raw
// bytes. A change of layout in a record stops the build here instead of shifting every later read.
// The minimum record sizes used when unpacking rest on the same numbers.
static_assert(SpanHeadBytes == offsetof(SpanRecord, section));
static_assert(SupportPartBytes == 44 && BarBlockBytes == 104 && StirrupBlockBytes == 56);

int32_t wordAt(const std::byte* record, std::size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

void setWord(std::byte* record, std::size_t offset, int32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

// Keeps a count of a record copy within its array before the record is written.
void clampWord(std::byte* record, std::size_t offset, int32_t maximum) {
    setWord(record, offset, std::clamp(wordAt(record, offset), 0, maximum));
}

// A negative count would turn into a huge unsigned size, so counts are clamped or checked before
// they get here.
std::size_t bytesOf(int32_t count, std::size_t each) {
    return static_cast<std::size_t>(count) * each;
}

// The packet's bytes padded with zeros (or cut) to rows records.
std::vector<std::byte> recordsOf(const std::byte* data, int32_t size, int32_t rows,
                                 std::size_t recordBytes) {
    // For 3 rows of 256 bytes and a packet of 600 bytes, 768 bytes are allocated, 600 are copied
    // and the last 168 stay zero. The packers can then index every row without looking at the
    // packet's real size.
    std::vector<std::byte> records(bytesOf(std::max(rows, 0), recordBytes));
    const std::size_t available = data && size > 0 ? static_cast<std::size_t>(size) : 0;
    const std::size_t copied = std::min(available, records.size());
    if (copied > 0) {
        std::memcpy(records.data(), data, copied);
    }
    return records;
}

// Whether rows records of at least minimumBytes each can be in the stream; bounds what is
// allocated for them by the stream's own size.
bool rowsFit(int32_t rows, const ByteReader& in, std::size_t minimumBytes) {
    // INT32_MAX means that the row count has no limit of its own here; only the bytes in the
    // stream restrict it.
    return in.fits(rows, INT32_MAX, minimumBytes);
}

// Reads count x itemBytes into the record at offset, count taken from the record at
// countOffset and bounded by the array's length.
bool readArray(ByteReader& in, std::byte* record, std::size_t countOffset, int32_t maximum,
               std::size_t offset, std::size_t itemBytes) {
    // The count must already be in the record, so the part of the stream that holds it is read
    // first. It is checked before the copy because the array has a fixed length and the next field
    // follows it directly.
    const int32_t count = wordAt(record, countOffset);
    if (!in.fits(count, maximum, itemBytes)) {
        return in.fail();
    }
    return in.readBytes(record + offset, bytesOf(count, itemBytes));
}

// Counterpart of readArray, but without a check: it trusts the count in the record, so the packers
// run clampWord on that count first. The count itself is not written here; the reader finds it in
// the bytes sent before the array.
void writeArray(ByteWriter& out, const std::byte* record, std::size_t countOffset,
                std::size_t offset, std::size_t itemBytes) {
    out.putBytes(record + offset, bytesOf(wordAt(record, countOffset), itemBytes));
}

// Span table: S spans, S + 1 records, the last without span part and section.
void packSpans(const std::byte* data, int32_t size, int32_t spans, ByteWriter& out) {
    // The packing works on a padded copy, so clamping a count never alters the packet in the
    // store.
    std::vector<std::byte> records = recordsOf(data, size, spans + 1, SpanBytes);
    for (int32_t k = 1; k <= spans + 1; ++k) {
        std::byte* record = records.data() + bytesOf(k - 1, SpanBytes);
        // With 3 spans there are 4 records: k = 1 to 3 write span part, section and support, and k
        // = 4 writes the support alone. unpackSpans must branch in the same way to stay in step.
        if (k <= spans) {
            // Clamped before anything of the record goes out, so that the count written and the
            // number of values written agree, and the reader does not refuse the count as too
            // large.
            clampWord(record, SectionValueCount, SectionRecord::MaxValues);
            out.putBytes(record, SpanHeadBytes);
            out.putText(record + SectionName, 64);
            out.putText(record + SectionDescription, 64);
            out.putBytes(record + SectionWords, 12);
            // The count goes out directly ahead of the values; unpackSpans stores it in the record
            // and sizes the values by it.
            out.putInt32(wordAt(record, SectionValueCount));
            writeArray(out, record, SectionValueCount, SectionValues, 8);
        }
        out.putBytes(record + SupportPart, SupportPartBytes);
        out.putText(record + SupportLabel, 64);
    }
}

bool unpackSpans(ByteReader& in, int32_t spans, std::vector<std::byte>& out) {
    // The smallest records: a last support of 48 bytes, spans of 140.
    if (spans < 0 || !rowsFit(spans, in, 140)) {
        return in.fail();
    }
    // Zero-filled first, so the unused ends of arrays and the span part and section of the last
    // record have defined contents.
    out.assign(bytesOf(spans + 1, SpanBytes), std::byte{0});
    for (int32_t k = 1; k <= spans + 1; ++k) {
        std::byte* record = out.data() + bytesOf(k - 1, SpanBytes);
        if (k <= spans) {
            in.readBytes(record, SpanHeadBytes);
            in.readText(record + SectionName, 64);
            in.readText(record + SectionDescription, 64);
            in.readBytes(record + SectionWords, 12);
            // The second copy of the value count is the one kept.
            in.readBytes(record + SectionValueCount, 4);
            // Runs after the count has been stored by the line above; before that, the record
            // would give zero values or a count not meant for sizing them.
            readArray(in, record, SectionValueCount, SectionRecord::MaxValues, SectionValues, 8);
        }
        in.readBytes(record + SupportPart, SupportPartBytes);
        in.readText(record + SupportLabel, 64);
    }
    return !in.failed();
}

// Writes for each bar the label, the block, the dimensions, the positions, the drawing codes and
// the segment codes, with only the used part of each array. unpackBars reads in exactly this
// order, so any change has to be made in both.
void packBars(const std::byte* data, int32_t size, int32_t rows, ByteWriter& out) {
    std::vector<std::byte> records = recordsOf(data, size, rows, BarBytes);
    for (int32_t k = 0; k < rows; ++k) {
        std::byte* record = records.data() + bytesOf(k, BarBytes);
        // All three counts lie in the block that is written next, so they are clamped before it
        // goes out and not just before their arrays.
        clampWord(record, BarDimensionCount, RebarRecord::MaxDimensions);
        clampWord(record, BarVertexCount, RebarRecord::MaxShapeSegments);
        clampWord(record, BarCount, RebarRecord::MaxBars);
        out.putText(record + BarLabel, 16);
        out.putBytes(record + BarBlock, BarBlockBytes);
        writeArray(out, record, BarDimensionCount, BarDimensions, 8);
        writeArray(out, record, BarCount, BarPositions, 8);
        out.putText(record + BarText, 64);
        // Segment codes are 4-byte items, unlike the 8-byte dimensions and positions, and their
        // number is the vertex count of the block.
        writeArray(out, record, BarVertexCount, BarSegments, 4);
    }
}

bool unpackBars(ByteReader& in, int32_t rows, std::vector<std::byte>& out) {
    // The smallest bar is an empty label of 4 bytes, the block of 104 and an empty text of 4, 112
    // in all. A stream of 1120 bytes therefore admits at most 10 rows, and a larger row count
    // fails before any memory is taken.
    if (rows < 0 || !rowsFit(rows, in, 4 + BarBlockBytes + 4)) {
        return in.fail();
    }
    out.assign(bytesOf(rows, BarBytes), std::byte{0});
    for (int32_t k = 0; k < rows && !in.failed(); ++k) {
        std::byte* record = out.data() + bytesOf(k, BarBytes);
        in.readText(record + BarLabel, 16);
        in.readBytes(record + BarBlock, BarBlockBytes);
        readArray(in, record, BarDimensionCount, RebarRecord::MaxDimensions, BarDimensions, 8);
        readArray(in, record, BarCount, RebarRecord::MaxBars, BarPositions, 8);
        in.readText(record + BarText, 64);
        readArray(in, record, BarVertexCount, RebarRecord::MaxShapeSegments, BarSegments, 4);
    }
    return !in.failed();
}

void packStirrups(const std::byte* data, int32_t size, int32_t rows, ByteWriter& out) {
    std::vector<std::byte> records = recordsOf(data, size, rows, StirrupBytes);
    for (int32_t k = 0; k < rows; ++k) {
        std::byte* record = records.data() + bytesOf(k, StirrupBytes);
        clampWord(record, StirrupDimensionCount, StirrupRecord::MaxDimensions);
        clampWord(record, StirrupZoneCount, StirrupRecord::MaxZones);
        out.putText(record + StirrupLabel, 16);
        out.putBytes(record + StirrupBlock, StirrupBlockBytes);
        writeArray(out, record, StirrupDimensionCount, StirrupDimensions, 8);
        // Lengths and spacings share the one zone count: 3 zones give 24 bytes of lengths followed
        // by 24 bytes of spacings.
        writeArray(out, record, StirrupZoneCount, StirrupZoneLengths, 8);
        writeArray(out, record, StirrupZoneCount, StirrupZoneSpacings, 8);
        out.putText(record + StirrupText, 64);
    }
}

// withText: the previous document format has no drawing-code text.
bool unpackStirrups(ByteReader& in, int32_t rows, bool withText, std::vector<std::byte>& out) {
    // The smallest record is 4 + 56 + 4 = 64 bytes with the text and 60 without it.
    if (rows < 0 || !rowsFit(rows, in, 4 + StirrupBlockBytes + (withText ? 4 : 0))) {
        return in.fail();
    }
    out.assign(bytesOf(rows, StirrupBytes), std::byte{0});
    for (int32_t k = 0; k < rows && !in.failed(); ++k) {
        std::byte* record = out.data() + bytesOf(k, StirrupBytes);
        in.readText(record + StirrupLabel, 16);
        in.readBytes(record + StirrupBlock, StirrupBlockBytes);
        readArray(in, record, StirrupDimensionCount, StirrupRecord::MaxDimensions,
                  StirrupDimensions, 8);
        readArray(in, record, StirrupZoneCount, StirrupRecord::MaxZones, StirrupZoneLengths, 8);
        readArray(in, record, StirrupZoneCount, StirrupRecord::MaxZones, StirrupZoneSpacings, 8);
        // Without the text the next record starts right here. Reading one anyway would take the
        // following label for drawing codes; the field keeps the zeros set by assign.
        if (withText) {
            in.readText(record + StirrupText, 64);
        }
    }
    return !in.failed();
}

// Rows of texts only: load-condition descriptions, title-block headings.
void packTextRows(const std::byte* data, int32_t size, int32_t rows, std::size_t rowBytes,
                  int32_t texts, int32_t units, ByteWriter& out) {
    std::vector<std::byte> records = recordsOf(data, size, rows, rowBytes);
    for (int32_t k = 0; k < rows; ++k) {
        for (int32_t t = 0; t < texts; ++t) {
            // A unit is 2 bytes, so text t starts 2 x units x t bytes into its row: with one text
            // of 128 units, at the start of the row.
            out.putText(records.data() + bytesOf(k, rowBytes) + bytesOf(t, 2 * units), units);
        }
    }
}

bool unpackTextRows(ByteReader& in, int32_t rows, std::size_t rowBytes, int32_t texts,
                    int32_t units, std::vector<std::byte>& out) {
    // Even an empty text takes 4 bytes in the stream, which makes 4 x texts the least a row can
    // need.
    if (rows < 0 || !rowsFit(rows, in, bytesOf(texts, 4))) {
        return in.fail();
    }
    out.assign(bytesOf(rows, rowBytes), std::byte{0});
    for (int32_t k = 0; k < rows && !in.failed(); ++k) {
        for (int32_t t = 0; t < texts; ++t) {
            in.readText(out.data() + bytesOf(k, rowBytes) + bytesOf(t, 2 * units), units);
        }
    }
    return !in.failed();
}

// Job texts: four texts of 64 units, four of 24, the drawing scale.
constexpr std::size_t JobTextOffsets[8] = {0, 128, 256, 384, 512, 560, 608, 656};
constexpr std::size_t JobScale = offsetof(TitleBlockText, drawingScale);

void packJobTexts(const std::byte* data, int32_t size, ByteWriter& out) {
    std::vector<std::byte> record = recordsOf(data, size, 1, JobTextBytes);
    for (int32_t t = 0; t < 8; ++t) {
        out.putText(record.data() + JobTextOffsets[t], t < 4 ? 64 : 24);
    }
    out.putBytes(record.data() + JobScale, 8);
}

// There is a single record of fixed shape, so no row count is taken or checked.
bool unpackJobTexts(ByteReader& in, std::vector<std::byte>& out) {
    out.assign(JobTextBytes, std::byte{0});
    for (int32_t t = 0; t < 8; ++t) {
        in.readText(out.data() + JobTextOffsets[t], t < 4 ? 64 : 24);
    }
    return in.readBytes(out.data() + JobScale, 8);
}

// The database-element kinds of the two materials.
constexpr int32_t ConcreteElementKind = 300201;
constexpr int32_t SteelElementKind = 300202;

// Every id other than the concrete packet yields the steel kind, so this may be called only for
// the two material packets, as both callers do.
int32_t materialKind(int32_t id) {
    return id == MaterialRecord::ConcretePacket ? ConcreteElementKind : SteelElementKind;
}

} // namespace

bool HasStreamForm(int32_t id) {
    return std::find(StreamPacketIds.begin(), StreamPacketIds.end(), id) != StreamPacketIds.end();
}

// Tables are judged by their row count and single records by their size. An empty packet of either
// sort is passed over both when packing and when unpacking, so its bytes are the same in both
// forms.
bool IsConvertedPacket(int32_t id, int32_t size, int32_t attribute1) {
    switch (id) {
    case SpanRecord::Packet:
    case RebarRecord::Packet:
    case StirrupRecord::Packet:
    case LoadConditionPacket:
    case TitleBlockHeading::Packet:
        return attribute1 != 0;
    case TitleBlockText::Packet:
    case MaterialRecord::ConcretePacket:
    case MaterialRecord::SteelPacket:
        return size != 0;
    default:
        return false;
    }
}

// Turns full records into the stream form; UnpackPacketData does the reverse under the same id and
// row count. The row count is not part of the stream and has to be kept beside it, as attribute 1.
// An id with no stream form gives an empty result.
std::vector<std::byte> PackPacketData(int32_t id, const std::byte* data, int32_t size,
                                      int32_t attribute1) {
    ByteWriter out;
    // A negative row count packs as zero rows; the span table then still writes its closing
    // support record.
    const int32_t rows = std::max(attribute1, 0);
    switch (id) {
    case SpanRecord::Packet:
        packSpans(data, size, rows, out);
        break;
    case RebarRecord::Packet:
        packBars(data, size, rows, out);
        break;
    case StirrupRecord::Packet:
        packStirrups(data, size, rows, out);
        break;
    case LoadConditionPacket:
        packTextRows(data, size, rows, LoadConditionRowBytes, 1, 128, out);
        break;
    case TitleBlockHeading::Packet:
        packTextRows(data, size, rows, HeadingBytes, TitleBlockHeading::TextCount,
                     TitleBlockHeading::TextUnits, out);
        break;
    case TitleBlockText::Packet:
        packJobTexts(data, size, out);
        break;
    case MaterialRecord::ConcretePacket:
    case MaterialRecord::SteelPacket: {
        // Padding to the full record means that the installed step gets MaterialBytes bytes even
        // when the packet is shorter.
        const std::vector<std::byte> record = recordsOf(data, size, 1, MaterialBytes);
        InstalledDocumentSteps().packElement(record.data(), materialKind(id), out);
        break;
    }
    default:
        break;
    }
    return std::move(out.bytes());
}

bool UnpackPacketData(int32_t id, const std::byte* data, int32_t size, int32_t attribute1,
                      std::vector<std::byte>& out) {
    ByteReader in(data, data && size > 0 ? static_cast<std::size_t>(size) : 0);
    switch (id) {
    case SpanRecord::Packet:
        return unpackSpans(in, attribute1, out);
    case RebarRecord::Packet:
        return unpackBars(in, attribute1, out);
    case StirrupRecord::Packet:
        return unpackStirrups(in, attribute1, true, out);
    case LoadConditionPacket:
        // More load conditions than the job can have would overrun the load tables.
        return attribute1 <= MaxLoadConditionRows &&
               unpackTextRows(in, attribute1, LoadConditionRowBytes, 1, 128, out);
    case TitleBlockHeading::Packet:
        return unpackTextRows(in, attribute1, HeadingBytes, TitleBlockHeading::TextCount,
                              TitleBlockHeading::TextUnits, out);
    case TitleBlockText::Packet:
        return unpackJobTexts(in, out);
    case MaterialRecord::ConcretePacket:
    case MaterialRecord::SteelPacket:
        // The installed step receives only a pointer, with no size, so the record must be
        // allocated at full length before the call.
        out.assign(MaterialBytes, std::byte{0});
        return InstalledDocumentSteps().expandElement(in, materialKind(id), out.data());
    default:
        return false;
    }
}

// Reads bars of the previous format: a 96-byte block with the members at other places, and neither
// drawing codes nor segment codes. The block is read into a local buffer and moved piece by piece
// to the current offsets.
bool UnpackOldBars(const std::byte* data, int32_t size, int32_t rows, std::vector<std::byte>& out) {
    ByteReader in(data, data && size > 0 ? static_cast<std::size_t>(size) : 0);
    constexpr std::size_t oldBlockBytes = 96;
    // The smallest old bar is an empty label of 4 bytes and the block, 100 bytes; no text follows
    // the arrays.
    if (rows < 0 || !rowsFit(rows, in, 4 + oldBlockBytes)) {
        return false;
    }
    out.assign(bytesOf(rows, BarBytes), std::byte{0});
    for (int32_t k = 0; k < rows && !in.failed(); ++k) {
        std::byte* record = out.data() + bytesOf(k, BarBytes);
        std::byte block[oldBlockBytes];
        in.readText(record + BarLabel, 16);
        if (!in.readBytes(block, sizeof block)) {
            break;
        }
        // Shape and dimension count; bar count to the longitudinal distance; the start and
        // the end lengths. Vertex and point counts and the placed origin stay zero.
        std::memcpy(record + BarShape, block, 8);
        // Old bytes 8 to 47 go over as one run, so the members from barCount onward must keep
        // their order and widths in RebarRecord.
        std::memcpy(record + BarCount, block + 8, 40);
        std::memcpy(record + offsetof(RebarRecord, startNotCounted), block + 48, 16);
        // Old bytes 64 to 71 and 88 to 95 have no target here and are dropped.
        std::memcpy(record + offsetof(RebarRecord, endNotCounted), block + 72, 16);
        // Works only after the copies above, which put the two counts at the offsets readArray
        // looks them up at.
        readArray(in, record, BarDimensionCount, RebarRecord::MaxDimensions, BarDimensions, 8);
        readArray(in, record, BarCount, RebarRecord::MaxBars, BarPositions, 8);
    }
    return !in.failed();
}

bool UnpackOldStirrups(const std::byte* data, int32_t size, int32_t rows,
                       std::vector<std::byte>& out) {
    ByteReader in(data, data && size > 0 ? static_cast<std::size_t>(size) : 0);
    // The stirrup block is the same in both formats, so the current reader serves with the text
    // switched off.
    return unpackStirrups(in, rows, false, out);
}

// Expects full records, not the stream form, because it steps through the bytes by BarBytes. An
// empty table passes.
bool BarShapesPlaceable(const std::vector<std::byte>& bars) {
    const std::size_t count = bars.size() / BarBytes;
    for (std::size_t k = 0; k < count; ++k) {
        const int32_t shape = wordAt(bars.data() + k * BarBytes, BarShape);
        if (shape < RebarRecord::MinShape || shape > RebarRecord::MaxShape) {
            return false;
        }
    }
    return true;
}

bool CompleteBarRecords(std::vector<std::byte>& bars) {
    // The shapes are checked before the placing step runs, so that step sees only values from
    // MinShape to MaxShape. On failure the bytes are left as they were.
    if (!BarShapesPlaceable(bars)) {
        return false;
    }
    const std::size_t count = bars.size() / BarBytes;
    if (count == 0) {
        return true;
    }
    // The placing step needs real RebarRecord objects, which a byte buffer does not hold; the
    // records are copied into a typed vector and back again afterwards.
    std::vector<RebarRecord> records(count);
    std::memcpy(records.data(), bars.data(), count * BarBytes);
    InstalledDocumentSteps().placeBars(records.data(), static_cast<int32_t>(count));
    std::memcpy(bars.data(), records.data(), count * BarBytes);
    return true;
}

// Collects the stream forms without changing the store, in the order of StreamPacketIds. Absent
// and empty packets are left out.
std::vector<StreamPacket> PackedStorePackets() {
    std::vector<StreamPacket> packed;
    for (int32_t id : StreamPacketIds) {
        int32_t size = 0;
        int32_t attribute1 = 0;
        int32_t attribute2 = 0;
        // All four numbers are int32_t and the id stands third, between the two attributes, so a
        // swapped argument would still compile.
        const std::byte* data = BoxPacketControl(size, attribute1, id, attribute2);
        if (!data || !IsConvertedPacket(id, size, attribute1)) {
            continue;
        }
        // The job texts are one record, and their attribute 1 goes out as 1 whatever the store
        // holds; the other packets keep theirs, since unpacking needs it as the row count.
        packed.push_back({id, id == TitleBlockText::Packet ? 1 : attribute1, attribute2,
                          PackPacketData(id, data, size, attribute1)});
    }
    return packed;
}

// Expands one packet in place. A true result also covers packets that need no expanding, which
// stay as they are; on false the packet is unchanged. Bars are not placed here, so a caller that
// needs complete records runs CompleteBarRecords afterwards.
bool UnpackStreamPacket(StreamPacket& packet, bool oldFormat) {
    const int32_t id = packet.id;
    const auto size = static_cast<int32_t>(packet.data.size());
    const bool oldRecords = oldFormat && (id == RebarRecord::Packet || id == StirrupRecord::Packet);
    // Old bars and stirrups skip the emptiness test, so with 0 rows they are still expanded, to an
    // empty table.
    if (!HasStreamForm(id) || (!oldRecords && !IsConvertedPacket(id, size, packet.attribute1))) {
        return true;
    }
    std::vector<std::byte> full;
    bool expanded = false;
    if (oldRecords && id == RebarRecord::Packet) {
        expanded = UnpackOldBars(packet.data.data(), size, packet.attribute1, full);
    } else if (oldRecords) {
        expanded = UnpackOldStirrups(packet.data.data(), size, packet.attribute1, full);
    } else {
        expanded = UnpackPacketData(id, packet.data.data(), size, packet.attribute1, full);
    }
    if (!expanded) {
        return false;
    }
    // Replaced only after the whole expansion has succeeded, since the readers take their input
    // from packet.data while they fill the new buffer.
    packet.data = std::move(full);
    if (id == TitleBlockText::Packet) {
        packet.attribute1 = 1;
    }
    return true;
}

// Replaces the records in the store by their stream forms. The store does not mark which form a
// packet is in, so a second call without UnpackPackets between would take stream bytes for
// records. Each packet put back moves to the end of the store.
void PackPackets() {
    for (const StreamPacket& packet : PackedStorePackets()) {
        BoxPacketPut(packet.data.data(), static_cast<int32_t>(packet.data.size()),
                     packet.attribute1, packet.id, packet.attribute2);
    }
}

// Brings the store back from stream forms to full records. One bad packet does not stop the loop:
// it keeps its stream form in the store, the others are still expanded, and the result is false.
bool UnpackPackets() {
    bool whole = true;
    for (int32_t id : StreamPacketIds) {
        StreamPacket packet{id, 0, 0, {}};
        int32_t size = 0;
        const std::byte* data = BoxPacketControl(size, packet.attribute1, id, packet.attribute2);
        if (!data || !IsConvertedPacket(id, size, packet.attribute1)) {
            continue;
        }
        // A copy is taken because data points into the store, whose packet is replaced further
        // down.
        packet.data.assign(data, data + size);
        if (!UnpackStreamPacket(packet, false) ||
            (id == RebarRecord::Packet && !CompleteBarRecords(packet.data))) {
            whole = false;
            continue;
        }
        BoxPacketPut(packet.data.data(), static_cast<int32_t>(packet.data.size()),
                     packet.attribute1, id, packet.attribute2);
    }
    return whole;
}

} // namespace ruv
