// Fuzz target of the document reader: every input goes through the header check and the
// reader (also when the check refused it, so the reader's own bounds are tried), and whatever
// loads is saved and must load again. A fatal stop counts as a finding: no file may end the
// program.
#include "core/DialogServices.h"
#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "entry/DataLayerStart.h"
#include "platform/posix/Cp1252.h"
#include "platform/posix/TempFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Message boxes answer OK (No to questions); a fatal stop aborts with the routine's name.
class FuzzDialogs : public ruv::WindowlessDialogs {
public:
    [[noreturn]] void FatalStop(std::string_view routine) override {
        std::fprintf(stderr, "FatalStop: %.*s\n", static_cast<int>(routine.size()), routine.data());
        std::abort();
    }
    int32_t ShowMessageBox(int32_t, std::string_view, std::string_view, uint32_t type) override {
        return (type & ruv::mb::YesNo) != 0 ? ruv::mb::IdNo : ruv::mb::IdOk;
    }
};

// A file in the private temporary folder holding bytes; its name in the code page of names.
std::string fileWith(const uint8_t* data, size_t size) {
    const std::string path = ruv::posix::CreateTempFile("~$", ".ruv");
    if (path.empty()) {
        std::abort();
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
        std::abort();
    }
    return ruv::posix::Utf8ToCp1252(path);
}

// Loads name into a new document; the header check's verdict does not stop the reader.
int32_t load(const std::string& name, int32_t workFile) {
    int32_t handle = 0;
    ruv::CreateFileHandle(handle, name.c_str(), ruv::file::OpenExisting, ruv::file::AccessRead);
    if (handle == 0) {
        std::abort();
    }
    int32_t refused = 1;
    ruv::CheckDocumentFile(handle, name.c_str(), 1, refused);
    if (ruv::Interface().FileState != ruv::filestate::Exchange) {
        ruv::Interface().FileState = ruv::filestate::Document;
    }
    int32_t error = -1;
    ruv::LoadZet(handle, workFile, error);
    ruv::CloseFile(handle, name.c_str(), 1);
    return error;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static FuzzDialogs dialogs;
    ruv::InstallDialogServices(&dialogs);
    if (!ruv::posix::MakeTempFolder()) {
        std::abort();
    }
    // An installation tree without start-up files, inside the private folder.
    const std::string system = ruv::posix::TempFolderPath() + "/Ruv/System";
    std::filesystem::create_directories(system);
    ruv::StartDataLayer();
    ruv::InitProgramFrom(0, system + "/ruv");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ruv::WorkFile work;
    if (!ruv::MakeWorkFile(work)) {
        std::abort();
    }
    ruv::NewDocument(work.handle);
    const int32_t error = load(fileWith(data, size), work.handle);
    if (error == ruv::loadresult::Loaded) {
        // What was taken in must be written in a form that reads back.
        const std::string copy = fileWith(nullptr, 0);
        int32_t handle = 0;
        ruv::CreateFileHandle(handle, copy.c_str(), ruv::file::OpenAlways,
                              ruv::file::AccessReadWrite);
        int32_t refused = 1;
        ruv::CheckDocumentFile(handle, copy.c_str(), 0, refused);
        ruv::SetFilePointer(work.handle, 1);
        int32_t saveError = -1;
        ruv::SaveZet(handle, work.handle, saveError);
        ruv::CloseFile(handle, copy.c_str(), 0);
        ruv::DeleteDocumentData();
        ruv::DiscardWorkFile(work);
        if (!ruv::MakeWorkFile(work)) {
            std::abort();
        }
        ruv::NewDocument(work.handle);
        if (load(copy, work.handle) != ruv::loadresult::Loaded) {
            std::fprintf(stderr, "a saved document does not load again\n");
            std::abort();
        }
    }
    ruv::DeleteDocumentData();
    ruv::DiscardWorkFile(work);
    return 0;
}
