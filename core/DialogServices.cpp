// Holds the installed dialog services; without any, a fatal stop still ends the program.
#include "core/DialogServices.h"

#include <cstdio>
#include <cstdlib>

namespace ruv {

namespace {
DialogServices* installed = nullptr;

// Answers nothing and stops plainly: used only before the front end has installed its own.
class NoDialogs final : public WindowlessDialogs {
public:
    [[noreturn]] void FatalStop(std::string_view routine) override {
        std::fprintf(stderr, "Ruv: %.*s\n", static_cast<int>(routine.size()), routine.data());
        std::exit(1);
    }
    int32_t ShowMessageBox(int32_t, std::string_view text, std::string_view caption,
                           uint32_t type) override {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return (type & 0xF) == mb::YesNo ? mb::IdNo : mb::IdOk;
    }
};

ReportWriterServices* installedWriters = nullptr;

// A report asked for before the front end installed its writers is a fault of the program.
class NoReportWriters final : public ReportWriterServices {
public:
    void WriteMaskReport(const InputDescriptor&, int32_t) override {
        ruv::FatalStop("WriteMaskReport");
    }
    void WriteReportLine(int32_t, int32_t, const void*, const int32_t*, const int32_t*,
                         const int32_t*, const int32_t*, const int32_t*, int32_t) override {
        ruv::FatalStop("WriteReportLine");
    }
};
} // namespace

void InstallReportWriters(ReportWriterServices* writers) {
    installedWriters = writers;
}

ReportWriterServices& ReportWriters() {
    static NoReportWriters none;
    return installedWriters ? *installedWriters : none;
}

void InstallDialogServices(DialogServices* services) {
    installed = services;
}

DialogServices& Dialogs() {
    static NoDialogs none;
    return installed ? *installed : none;
}

void FatalStop(const char* name, int32_t length) {
    FatalStop(std::string_view(name, length < 0 ? 0 : static_cast<size_t>(length)));
}

void FatalStop(std::string_view name) {
    Dialogs().FatalStop(name);
    std::abort(); // an implementation that returns must still not let the caller go on
}

} // namespace ruv
