// The data layer's entry points for the front end. Bodies marked TEMPORARY stand in for data
// routines that do not exist yet; they keep the program running and are replaced by plain
// calls once the routines are there.
#include "frontend/DataSide.h"

#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/WideText.h"
#include "frontend/ViewRequestWords.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ruv::dataside {

namespace {
constexpr int32_t BeamDrawingKind = 200;
constexpr int32_t BeamDrawingCaption = 10012; // "DISEGNO TRAVE"
constexpr int32_t DefaultViewCode = 10;
constexpr int32_t HeaderBytes = static_cast<int32_t>(sizeof(FileHeader));

// Copies the whole of one open file to the current position of another.
void copyAll(int32_t target, int32_t source) {
    int32_t size = 0;
    GetFileSize(source, size);
    if (size > 0) {
        SetFilePointer(source, 1);
        CopyFileData(target, source, size);
    }
}
} // namespace

bool DocumentRoutinesTemporary() {
    return true;
}

// TEMPORARY: the regions and the folders only (no banner, units or print font yet).
void InitProgram(int32_t instance) {
    ResetInterfaceRegion();
    InterfaceRegionDefaults();
    Interface().instance = instance;
    ResetDocumentRegion();
    DocumentRegionDefaults();
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.parent_path().filename() == "System") {
        const std::filesystem::path examples = program.parent_path().parent_path() / "Esempi";
        if (std::filesystem::is_directory(examples, error)) {
            std::filesystem::current_path(examples, error);
        }
    }
}

// TEMPORARY: an empty job, clean; no drawing data or start-up files.
void NewDocument(int32_t workFile) {
    BoxPacketListFree(TheStore());
    ResetDocumentRegion();
    DocumentRegionDefaults();
    TruncateFile(workFile, 1);
    Document().cleanFlag = 1;
}

// TEMPORARY: reads the header and hands the rest of the file to the work file as the CAD
// program's drawing data; the job stays empty.
void LoadZet(int32_t documentFile, int32_t workFile, int32_t& error) {
    error = 0;
    int32_t size = 0;
    GetFileSize(documentFile, size);
    SetFilePointer(workFile, 1);
    if (size > HeaderBytes) {
        SetFilePointer(documentFile, HeaderBytes + 1);
        CopyFileData(workFile, documentFile, size - HeaderBytes);
    }
    TruncateFile(workFile, 0);
    Document().resultsState = 0;
    Document().cleanFlag = 1;
}

// TEMPORARY: writes the document header followed by the work file (the drawing data).
void SaveZet(int32_t documentFile, int32_t workFile, int32_t& error) {
    error = 0;
    FileHeader header{};
    FileHeaderDocument(header);
    WriteFile(documentFile, 1, &header, HeaderBytes);
    copyAll(documentFile, workFile);
    TruncateFile(documentFile, 0);
    Document().cleanFlag = 1;
}

void CheckDocumentFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused) {
    ruv::CheckDocumentFile(handle, fileName, mode, refused);
}

// TEMPORARY: frees the packets of the job store.
void DeleteDocumentData() {
    BoxPacketListFree(TheStore());
}

// TEMPORARY: the plain string-table text, no values filled in.
void GetTextByCode(int32_t code, char16_t* text, int32_t capacity) {
    if (capacity < 1) {
        return;
    }
    std::fill(text, text + capacity, u'\0');
    LoadUCString(code, text, capacity);
}

// TEMPORARY: only the default view (the beam drawing alone in one pane) is answered.
void Analisi(int32_t code, ViewRequest& request) {
    const int32_t file = request[viewrequest::OutputFile];
    request.fill(0);
    request[viewrequest::OutputFile] = file;
    if (code == DefaultViewCode) {
        request[viewrequest::PaneLayout] = viewrequest::OnePane;
        request[static_cast<std::size_t>(viewrequest::Kind(1))] = BeamDrawingKind;
        request[static_cast<std::size_t>(viewrequest::Pane(1))] = 1;
        request[static_cast<std::size_t>(viewrequest::Caption(1))] = BeamDrawingCaption;
    }
}

// TEMPORARY: no drawing is written (the drawing writers do not exist yet).
void CadFile_Sub(DrawRequest&) {}

} // namespace ruv::dataside
