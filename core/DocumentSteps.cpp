// The registration of the document steps of the higher subsystems.
#include "core/DocumentSteps.h"

#include "core/DialogServices.h"

namespace ruv {

namespace {

DocumentSteps& installed() {
    static DocumentSteps steps;
    return steps;
}

[[noreturn]] void missing() {
    FatalStop("DocumentSteps");
}

// Stand-ins that stop: a program that reads a document without starting the data layer
// would otherwise lose its bars' geometry or its materials without a word.
void noAfterInput() {
    missing();
}
void noPlaceBars(RebarRecord*, int32_t) {
    missing();
}
void noPackElement(const std::byte*, int32_t, ByteWriter&) {
    missing();
}
bool noExpandElement(ByteReader&, int32_t, std::byte*) {
    missing();
}
void noReadTitleBlockFile(int32_t, const char*) {
    missing();
}

} // namespace

void InstallDocumentSteps(const DocumentSteps& steps) {
    DocumentSteps& to = installed();
    to.afterInput = steps.afterInput ? steps.afterInput : noAfterInput;
    to.placeBars = steps.placeBars ? steps.placeBars : noPlaceBars;
    to.packElement = steps.packElement ? steps.packElement : noPackElement;
    to.expandElement = steps.expandElement ? steps.expandElement : noExpandElement;
    to.readTitleBlockFile =
        steps.readTitleBlockFile ? steps.readTitleBlockFile : noReadTitleBlockFile;
}

const DocumentSteps& InstalledDocumentSteps() {
    DocumentSteps& steps = installed();
    if (!steps.afterInput) {
        InstallDocumentSteps(DocumentSteps{});
    }
    return steps;
}

} // namespace ruv
