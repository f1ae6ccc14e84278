// A beam job written as a document file, as the program saves one, for the tool's tests.
#pragma once

#include "core/DocumentFile.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/Styles.h"
#include "tests/analysis/BeamJob.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ruv::test {

// change, when given, alters the store after the job was put (a damaged or edited file).
inline std::string WriteBeamDocument(const BeamJob& job, const std::string& name,
                                     const std::function<void()>& change = {}) {
    WorkFile work;
    EXPECT_TRUE(MakeWorkFile(work));
    NewDocument(work.handle);
    PutBeamJob(job);
    if (change) {
        change();
    }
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
