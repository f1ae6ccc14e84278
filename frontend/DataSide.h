// The data layer's entry points the front end calls, gathered in one place so that the front
// end reaches the data layer through one door: each is a plain call into the layer that does
// the work (entry/ for the commands and the print list, core/ for the start and the document's
// life, model/ for texts by code).
#pragma once

#include "entry/GraphicEntry.h"
#include "entry/InputEntry.h"
#include "entry/PrintList.h"
#include "entry/ViewRequest.h"

#include <array>
#include <cstdint>

namespace ruv::dataside {

// A command's answer to the frame: 130 words (indices in entry/ViewRequest.h).
using ViewRequest = ruv::ViewRequest;

// What the drawing writer needs to know of the target of one graphic.
using DrawRequest = ruv::DrawRequest;

// Start-up of the data layer, once, before any other call.
void InitProgram(int32_t instance);
// A fresh job; the CAD program's start-up drawing data go into the open work file.
void NewDocument(int32_t workFile);
// The job from / to an open document file; error > 0 when it failed after telling the user
// (or, for a load, 2 for an exchange file, which is not loaded).
void LoadZet(int32_t documentFile, int32_t workFile, int32_t& error);
void SaveZet(int32_t documentFile, int32_t workFile, int32_t& error);
// The header pre-check of a document file (mode 0 new file, 1 open, 2 save over).
void CheckDocumentFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);
// Frees the job's packets.
void DeleteDocumentData();
// The text of a code with the current values filled in, at most capacity - 1 units and a 0.
void GetTextByCode(int32_t code, char16_t* text, int32_t capacity);
// The next page of the print list (step 0 runs the selection wizard; 0 again at the end).
void NextPrintItem(int32_t& step, int32_t file, PrintItem& item, int32_t& title, int32_t& caption);
// Export of a window's graphic (kind 2) or the exchange file (kind 1).
void ExportCommand(int32_t kind, int32_t slot);
// The analysis entry: every command of the analysis menu and the default view (code 10).
void Analisi(int32_t code, ViewRequest& request);
// The input entry: runs the page of an item of the input tree.
void Input(const ruv::MenuItem& item, ViewRequest& request);
// Writes the drawing file of one graphic (technology 1, a raster display).
void CadFile_Sub(DrawRequest& request);
// The scale the beam drawing's title block states (0: its own), for a sheet printed at another.
void StatePrintedScale(double ratio);

} // namespace ruv::dataside
