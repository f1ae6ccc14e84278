// The graphic intermediate file: the text export of one drawing. A fixed opening, module and
// layer record, the drawing's entities as text records, the style block of every style the
// entities referred to, and a fixed closing.
#pragma once

#include "drawing/format/DrawingRecords.h"

#include <cstdint>
#include <string_view>

namespace ruv {

namespace giftext {
constexpr int32_t DialogTitle = 17510;   // "REGISTRA DATI FILE GIF (Cad)"
constexpr int32_t FilterName = 18153;    // "File di scambio (*.GIF)"
constexpr int32_t FilterPattern = 18154; // "*.GIF"
constexpr int32_t Incompatible = 18501;  // "File incompatibile"
constexpr int32_t NotAccessible = 18407; // "Cartella non accessibile all'utente."
} // namespace giftext

// Line kinds of SaveRowGIF.
namespace gifrow {
constexpr int32_t Group = 0;
constexpr int32_t Integer = 1;
constexpr int32_t Real = 2;
constexpr int32_t Text = 3;
constexpr int32_t Word = 4;
constexpr int32_t WordToo = 5;
constexpr int32_t TextAlways = 6;
} // namespace gifrow

// The opening line that marks a file as an export; an existing file is overwritten only when
// it appears within its first CheckBytes bytes.
constexpr std::string_view StartMark = "START_GRAPHIC_INTERMEDIATE_FILE";
constexpr int32_t CheckBytes = 1024;

// Asks for the export file; the name stays empty when the user cancelled or the file was
// refused (told in an "Errore" box). capacity: bytes of fileName, 260.
void SelectFileGIF(char* fileName, int32_t capacity);
// Writes the whole file from the handle's current position. 1 when every byte was written;
// 0 after telling the user that the file could not be written (the program goes on).
int32_t WriteFileCIF(int32_t handle, int32_t graphicKind);

void WriteSeparatorCIF(int32_t handle);
// A fixed text as a record: the separator first when length > 0, none when length < 0; the
// trailing blanks of its |length| characters cut and every ".." turned into a line break.
void WriteRecordCIF(int32_t handle, std::string_view text, int32_t length);
// One field line of the current record (see gifrow); a zero value or an empty text writes
// nothing, except for TextAlways. Control characters of a text become blanks.
void SaveRowGIF(int32_t lineKind, std::string_view key, int32_t textLength, int32_t intValue,
                double realValue, std::string_view word, const char16_t* text);
// The reference line of a pen to its style block, marking the block used; nothing for a pen
// of 0 or less. family: 1 COLOR .. 6 POINT.
void SaveStyleRefGIF(int32_t pen, int32_t family);
// Every used style block, family by family, slot by slot.
void SaveStylesGIF(int32_t handle);

// The text record of one entity, with its separator; used by the primitives.
void SaveEntityGIF(const drawfile::Entity& entity);
void SavePointGIF(const drawfile::Entity& entity);
void SaveLineGIF(const drawfile::Entity& entity);
void SaveTextGIF(const drawfile::Entity& entity);
void SaveDimensionGIF(const drawfile::Entity& entity);
void SavePolylineGIF(const drawfile::Entity& entity);
void SaveSegmentsGIF(const drawfile::Entity& entity);

} // namespace ruv
