// The data layer's two fixed regions: the interface region (program-wide, set up once) and
// the document region (the open document, reset at every new document), and the value
// exchange through which the front end stores and fetches words of them.
#pragma once

#include "core/DialogServices.h"
#include "core/DocumentBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ruv {

// Fixed words of the interface region; the version words also head the document file.
constexpr int32_t GraphicWindowCount = 15;
constexpr int32_t ProgramVersion = 1031;
constexpr int32_t DocumentFormat = 101;
constexpr int32_t DocumentFileVersion = 100;
constexpr char ProductTag[5] = "Ruv ";
constexpr char ProductAcronym[4] = "Ruv";

// The 19 unit records in their fixed order; 1000 and 1400 carry a second factor.
constexpr std::array<int32_t, 19> UnitRecordOrder = {1000, 1100, 1400, 1001, 1101, 1102, 1103,
                                                     1104, 1105, 1106, 1401, 1402, 1403, 1404,
                                                     1405, 1406, 1407, 1408, 1410};
constexpr int32_t UnitRecordBytesTotal = 2 * 120 + 17 * 112;
constexpr int32_t PrintFontBytes = 60;

struct InterfaceRegion {
    int32_t ownerWindow = 0; // owner of every message box and file dialog
    int32_t instance = 0;
    int32_t MessageFile = 0;
    int32_t graphicWindowCount = 0;
    int32_t programVersion = 0;
    int32_t documentFormat = 0;
    int32_t fileVersion = 0;
    char productTag[4] = {};
    char productAcronym[8] = {}; // at most 5 characters are ever read
    char InstallRoot[260] = {};
    char InstallName[260] = {};
    std::array<std::byte, PrintFontBytes> printFont{}; // a LOGFONTA as the front end knows it
    std::array<std::byte, UnitRecordBytesTotal> unitRecords{}; // see UnitRecordBytes
    char16_t banner[128] = {};
    int32_t drawingSink = 0; // 0 binary drawing file, 1 graphic intermediate file
    int32_t ReportFile = 0;
    int32_t FileState = 0;          // 0 refused, 1 new file, 2 existing document, 3 exchange file
    int32_t currentCombination = 0; // 1..16, 0 = envelope
    int32_t currentSpan = 0;
    int32_t currentStation = 0;
    char16_t captionBuffer[256] = {};
    std::array<int32_t, 17> PrintSelection{}; // survives new documents
};

// Addresses and row counts of the packets the analysis reads most; null and 0 when absent.
struct StoreCache {
    std::byte* nodeData = nullptr;           // 2101
    std::byte* restraintData = nullptr;      // 2103
    std::byte* spanData = nullptr;           // 5001
    std::byte* springConstantData = nullptr; // 2202
    int32_t spanCount = 0;                   // 5001
    int32_t nodeCount = 0;                   // 2101
    int32_t restraintCount = 0;              // 2103
    int32_t springCount = 0;                 // 2201
    int32_t springConstantCount = 0;         // 2202
    int32_t memberCount = 0;                 // 2221
    int32_t memberPropsCount = 0;            // 2222
};

// Words of the document region owned by the input masks, the settings wizard and the drawing
// writers live in those subsystems' own state, reset through RegisterDocumentReset.
struct DocumentRegion {
    int32_t reserved = 0;
    char16_t documentName[128] = {};
    int32_t resultsState = 0; // bit value 2 analysed, 4 checked
    int32_t cleanFlag = 0;    // 1 while nothing is unsaved
    StoreCache storeCache;
    int32_t equationCount = 0;
    int32_t bandWidth = 0;
    DocumentBlock block{};
    int32_t lastGraphCombination = 0;
    int32_t lastGraphics[2] = {}; // GraphicKinds of the first and second pane
    int32_t printListCombination = 0;
    int32_t printListSpan = 0;
    int32_t printListStation = 0;
    std::byte* nodeDisplacementData = nullptr; // result block 9002000
    int32_t sameSectionFlag = 0;
    int32_t reservedAfterFlag = 0;
    int32_t drawingPurpose = 0;       // 1 screen after a command, 0 printing and export
    double steelSpecificWeight = 0.0; // N/m3
    double newSpanLength = 0.0;       // m, given to a new span row of length 0
};

InterfaceRegion& Interface();
DocumentRegion& Document();

// Zeroes the interface region; done once at start-up.
void ResetInterfaceRegion();
// The fixed words of the interface region (window count, version words, tag, acronym).
void InterfaceRegionDefaults();

// Zeroes the document region, then runs every registered reset in order of registration.
void ResetDocumentRegion();
// The fixed values of a new document outside the settings block.
void DocumentRegionDefaults();
// A subsystem that keeps words of the document region in its own state registers their
// reset here; registering the same function again has no effect.
void RegisterDocumentReset(void (*reset)());

// The unit record of a code inside the interface region and its size (120 or 112 bytes);
// nullptr and 0 for a code without a record.
std::byte* UnitRecordBytes(int32_t unitCode);
int32_t UnitRecordSize(int32_t unitCode);

// Codes of the value exchange: positive stores, negative fetches; a unit code exchanges that
// unit record.
namespace gv {
constexpr int32_t OwnerWindow = 1;
constexpr int32_t GraphicWindowCount = 2;
constexpr int32_t CleanFlag = 3;
constexpr int32_t ResultsState = 4;
constexpr int32_t PrintFont = 12;
constexpr int32_t MessageFile = 13;
} // namespace gv

// value: a buffer of the width the code names. Unknown codes and one-way codes used the
// other way stop the program.
void LoadStoreValueGV(void* value, int32_t code);
void StoreValueGV(void* value, int32_t code);
void LoadValueGV(void* value, int32_t code);

// Front-end hooks: the flag is always 1, so no opened-document message follows start-up;
// the selection of a mask closed with OK is not used.
void GetStartupFlag(int32_t& flag);
void InputSelection(const InputDescriptor& descriptor, int32_t firstRow, int32_t lastRow,
                    int32_t firstColumn, int32_t lastColumn, int32_t gridWord);

} // namespace ruv
