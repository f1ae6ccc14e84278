// The steps of the higher subsystems that core runs on a document: the model refresh after a
// load, the placed geometry of bars, the stream form of database elements, the title-block
// file read at start-up. The data layer's start installs them (StartDataLayer), so that core
// includes none of those subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruv {

class ByteReader;
class ByteWriter;
struct RebarRecord;

struct DocumentSteps {
    void (*afterInput)() = nullptr; // the model and loads derived from the input tables
    void (*placeBars)(RebarRecord* records, int32_t count) = nullptr;
    void (*packElement)(const std::byte* record, int32_t kind, ByteWriter& out) = nullptr;
    bool (*expandElement)(ByteReader& in, int32_t kind, std::byte* record) = nullptr;
    // Checks and reads the title-block file open on handle; nothing when it is refused.
    void (*readTitleBlockFile)(int32_t handle, const char* fileName) = nullptr;
};

void InstallDocumentSteps(const DocumentSteps& steps);
// The installed steps; a step that was never installed stops with "DocumentSteps" when run
// (every program starts the data layer before it reads a file).
const DocumentSteps& InstalledDocumentSteps();

} // namespace ruv
