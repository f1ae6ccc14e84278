// The pages to print, one by one, as the print selection chose them, and the export of a
// graphic window's drawing as a graphic intermediate file.
#pragma once

#include "core/records/TitleBlock.h"
#include "model/PrintWords.h"

#include <cstdint>

namespace ruv {

// One page of the print list.
struct PrintItem {
    int32_t slot = 0;   // window slot of the graphic; 0 for a text page
    int32_t kind = 0;   // GraphicKind of the graphic; 0 for a text page
    int32_t flag = 0;   // 1 for the sheets of a drawing on sheets (201..203)
    double scale = 0.0; // print scale of the beam drawing pages (1 / drawing scale)
};

// What the print list and the exports ask of the subsystems above core, installed at the
// data layer's start. A report writer not installed leaves its text page empty; without a
// selection wizard nothing is listed; without a file choice nothing is exported.
struct PrintListServices {
    void (*selection)(int32_t& confirmed) = nullptr;        // the print-selection wizard
    void (*variableAssociations)(int32_t& count) = nullptr; // load combinations of the job
    void (*sheetLayout)(SheetLayout& layout) = nullptr;
    void (*titleTexts)(TitleBlockText& texts) = nullptr; // with the drawing scale, never 0
    // The further sheets continuing the layout's page (1..3): count sheets from number first.
    void (*furtherSheets)(int32_t page, int32_t& first, int32_t& count) = nullptr;
    void (*reportHeading)(const char16_t* title) = nullptr;
    void (*dataReport)(int32_t selection) = nullptr;
    void (*resultsReport)(int32_t selection) = nullptr;
    void (*selectExportFile)(char* fileName, int32_t capacity) = nullptr;
    // Writes the graphic as an intermediate file with the text sink current.
    void (*writeExport)(int32_t handle, int32_t graphicKind) = nullptr;
};
void InstallPrintListServices(const PrintListServices& services);
const PrintListServices& InstalledPrintListServices();

// step counts from 0 (which runs the selection wizard) and is 0 again after the last page.
// file receives a text page's report; title and caption: the page's string-table id.
void NextPrintItem(int32_t& step, int32_t file, PrintItem& item, int32_t& title, int32_t& caption);

// Whether the print selection as it stands gives at least one page; no report is written.
bool AnyPrintPage();

// found = 1 when a box of the sheet layout lies on page (1..3); scale = 1 / drawing scale.
void PageOfLayout(int32_t page, int32_t& found, double& scale);

// Export kinds.
namespace exportkind {
constexpr int32_t ExchangeFile = 1;
constexpr int32_t IntermediateFile = 2;
} // namespace exportkind

// The GraphicKind that the export of a window slot writes; 0 for the slots that write
// nothing (the material and section windows).
int32_t ExportKindOfSlot(int32_t slot);

// kind 1: not available (18411); kind 2: the graphic of slot into a chosen file.
void ExportCommand(int32_t kind, int32_t slot);

} // namespace ruv
