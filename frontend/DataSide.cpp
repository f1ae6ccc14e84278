// The data layer's entry points for the front end, each a plain call into the data layer.
#include "frontend/DataSide.h"

#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/StartUp.h"
#include "entry/AnalysisEntry.h"
#include "entry/DataLayerStart.h"
#include "model/TextByCode.h"

#include <algorithm>

namespace ruv::dataside {

// Forwards the front end's calls to the data layer and keeps no state of its own; results and
// errors travel back through the reference parameters. Only the start-up does more than forward:
// StartDataLayer runs ahead of ruv::InitProgram. The ruv:: prefix matters, because the bare name
// would find the function of this namespace and call itself.
void InitProgram(int32_t instance) {
    StartDataLayer();
    ruv::InitProgram(instance);
}

void NewDocument(int32_t workFile) {
    ruv::NewDocument(workFile);
}

void LoadZet(int32_t documentFile, int32_t workFile, int32_t& error) {
    ruv::LoadZet(documentFile, workFile, error);
}

void SaveZet(int32_t documentFile, int32_t workFile, int32_t& error) {
    ruv::SaveZet(documentFile, workFile, error);
}

void CheckDocumentFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    ruv::CheckDocumentFile(handle, fileName, mode, refused);
}

void DeleteDocumentData() {
    ruv::DeleteDocumentData();
}

void GetTextByCode(int32_t code, char16_t* text, int32_t capacity) {
    ruv::GetTextByCode(code, text, capacity);
}

// The position in the list lives in the caller's step, so the same variable has to be passed from
// one call to the next.
void NextPrintItem(int32_t& step, int32_t file, PrintItem& item, int32_t& title, int32_t& caption) {
    ruv::NextPrintItem(step, file, item, title, caption);
}

void ExportCommand(int32_t kind, int32_t slot) {
    ruv::ExportCommand(kind, slot);
}

void Analisi(int32_t code, ViewRequest& request) {
    ruv::Analisi(code, request);
}

void Input(const ruv::MenuItem& item, ViewRequest& request) {
    ruv::Input(item, request);
}

// Unlike its neighbours, this one forwards to a function of another name, DrawGraphic.
void CadFile_Sub(DrawRequest& request) {
    ruv::DrawGraphic(request);
}

void StatePrintedScale(double ratio) {
    ruv::StatePrintedScale(ratio);
}

} // namespace ruv::dataside
