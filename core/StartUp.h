// Start-up of the data layer (the interface region, once per run) and the defaults of every
// new document (the document region, the default packets, the work file's drawing data and
// the start-up files of the installation folder).
#pragma once

#include <cstdint>
#include <string>

namespace ruv {

// One line naming the program and its version; at most 50 characters.
constexpr const char* BannerText = "Ruv 10.31 - Calcolo travi continue in c.a.";

// Called once, before anything else of the data layer. Stops the program when the running
// executable does not lie in a folder named System.
void InitProgram(int32_t instance);
// The same with a given program path (UTF-8) in place of the running executable's.
void InitProgramFrom(int32_t instance, const std::string& programPath);

// Called at every new document and before every load, on a freshly started store.
void NewDocumentDefaults(int32_t workFile);
// Packets 1002 (job texts, scale 1:50) and 1003 (sheet layout) with their defaults.
void DefaultTitlePackets();

} // namespace ruv
