// The checks of the input tables that the input modules own, installed here by table id so
// that the analysis can run every table's check before an analysis without knowing the
// modules. A table whose check was never installed checks nothing.
#pragma once

#include "core/Messages.h"
#include "core/records/MaterialRecord.h"
#include "core/records/SectionRecord.h"

#include <cstdint>

namespace ruv {

// The check of a whole table (every page of it).
using TableCheck = void (*)(MessageList& list);
// The check of the section of one span.
using SectionCheck = void (*)(MessageList& list, const SectionRecord& section, int32_t span);
// The check of the values of one material record.
using MaterialCheck = void (*)(MessageList& list, const MaterialRecord& record);

// Installing again replaces the earlier check; nullptr removes it. Installation is explicit
// (a module's own start-up calls it), never left to static initialisers, which a static
// library drops when nothing else refers to their file.
void InstallTableCheck(int32_t tableId, TableCheck check);
void InstallSectionCheck(SectionCheck check);
void InstallMaterialCheck(int32_t tableId, MaterialCheck check);

// Run the installed check; nothing when none is installed.
void RunTableCheck(int32_t tableId, MessageList& list);
void RunSectionCheck(MessageList& list, const SectionRecord& section, int32_t span);
void RunMaterialCheck(int32_t tableId, MessageList& list, const MaterialRecord& record);
bool HasSectionCheck();

} // namespace ruv
