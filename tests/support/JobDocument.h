// Writes a job as a document file, as the program saves one: a new document, the tables the
// caller puts into the store, the header check of a new file and the save.
#pragma once

#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Regions.h"
#include "core/Styles.h"
#include "core/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

namespace ruv::test {

inline std::string SaveJobDocument(const std::string& name, const std::function<void()>& putJob) {
    // A process that never started the data layer (the setup's tests) has no units yet: the
    // program's own defaults, not a units section of zero factors, which no reader takes.
    const auto& units = Interface().unitRecords;
    if (std::all_of(units.begin(), units.end(), [](std::byte b) { return b == std::byte{0}; })) {
        UnitRecordDefaults();
    }
    WorkFile work;
    EXPECT_TRUE(MakeWorkFile(work));
    NewDocument(work.handle);
    putJob();
    int32_t handle = 0;
    CreateFileHandle(handle, name.c_str(), file::OpenAlways, file::AccessReadWrite);
    EXPECT_NE(handle, 0);
    int32_t refused = 1;
    CheckDocumentFile(handle, name.c_str(), 0, refused);
    EXPECT_EQ(refused, 0);
    int32_t error = -1;
    SaveZet(handle, work.handle, error);
    EXPECT_EQ(error, 0);
    CloseFile(handle, name.c_str(), 0);
    DeleteDocumentData();
    DiscardWorkFile(work);
    return name;
}

} // namespace ruv::test
