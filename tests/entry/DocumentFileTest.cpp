// The document file: a whole job saved and read back byte for byte, the order of the packets
// in the file, the previous format read and converted, files that are not documents, and
// damaged files refused while the open job stays exactly as it was.
#include "core/DocumentFile.h"

#include "analysis/BeamModel.h"
#include "core/FileHeaders.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/records/MaterialRecord.h"
#include "core/records/RebarRecord.h"
#include "core/records/SpanRecord.h"
#include "core/records/StirrupRecord.h"
#include "model/BarGeometry.h"
#include "rcdesign/BarLists.h"
#include "tests/core/InstallTree.h"
#include "tests/support/DocumentJob.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::ScratchFolder;

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitProgramFrom(0, tree.install() + "/System/ruv");
        freshDocument();
    }
    void TearDown() override {
        DeleteDocumentData();
        DiscardWorkFile(work);
    }

    // As the front end opens a document: a fresh work file and a new document first.
    void freshDocument() {
        DeleteDocumentData();
        DiscardWorkFile(work);
        ASSERT_TRUE(MakeWorkFile(work));
        NewDocument(work.handle);
    }

    void setWork(const std::string& bytes) {
        TruncateFile(work.handle, 1);
        WriteFile(work.handle, 1, bytes.data(), static_cast<int32_t>(bytes.size()));
        SetFilePointer(work.handle, 1);
    }
    std::string workBytes() const { return ScratchFolder::get(work.name); }

    // Saves the job with drawing as the CAD program's data, through the header check.
    std::string save(const std::string& file, const std::string& drawing) {
        const std::string name = folder.path(file);
        setWork(drawing);
        int32_t handle = 0;
        CreateFileHandle(handle, name.c_str(), file::OpenAlways, file::AccessReadWrite);
        EXPECT_NE(handle, 0);
        int32_t size = 0;
        GetFileSize(handle, size);
        int32_t refused = 1;
        CheckDocumentFile(handle, name.c_str(), size == 0 ? 0 : 2, refused);
        EXPECT_EQ(refused, 0);
        int32_t error = -1;
        SaveZet(handle, work.handle, error);
        EXPECT_EQ(error, 0);
        CloseFile(handle, name.c_str(), 0);
        return name;
    }

    // Opens a file as the front end does; refused of the header check, error of LoadZet.
    int32_t open(const std::string& name, int32_t& error) {
        int32_t handle = 0;
        CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
        EXPECT_NE(handle, 0);
        int32_t refused = 1;
        CheckDocumentFile(handle, name.c_str(), 1, refused);
        error = -1;
        if (refused == 0) {
            LoadZet(handle, work.handle, error);
        }
        CloseFile(handle, name.c_str(), 0);
        return refused;
    }

    test::ScriptedDialogs dialogs;
    test::InstallTree tree;
    ScratchFolder folder;
    WorkFile work;
};

TEST_F(DocumentFileTest, SavedJobReadsBackByteForByte) {
    test::BuildJob();
    const std::vector<std::byte> unitsSaved(Interface().unitRecords.begin(),
                                            Interface().unitRecords.end());
    const test::JobSnapshot saved = test::TakeSnapshot();
    const std::string name = save("job.ruv", "drawing data of the CAD program");
    EXPECT_EQ(Document().cleanFlag, 1);
    // The store after a save holds what a load gives.
    EXPECT_EQ(test::PersistedPackets(), saved.persisted);

    freshDocument();
    // Units and font of the interface region change in between: the file brings its own.
    InitProgramFrom(0, tree.install() + "/System/ruv");
    int32_t error = -1;
    ASSERT_EQ(open(name, error), 0);
    ASSERT_EQ(error, loadresult::Loaded);
    EXPECT_TRUE(dialogs.messageBoxes.empty());

    const test::JobSnapshot loaded = test::TakeSnapshot();
    EXPECT_EQ(loaded.persisted, saved.persisted);
    for (const auto& [id, packet] : saved.persisted) {
        ASSERT_TRUE(loaded.persisted.count(id)) << id;
        EXPECT_TRUE(loaded.persisted.at(id) == packet) << "packet " << id;
    }
    EXPECT_EQ(loaded.block, saved.block);
    EXPECT_EQ(loaded.name, saved.name);
    EXPECT_EQ(loaded.font, saved.font);
    EXPECT_EQ(loaded.units, saved.units);
    EXPECT_EQ(workBytes(), "drawing data of the CAD program");
    // Transient packets are not written.
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    EXPECT_EQ(BoxPacketControl(size, attribute1, test::TransientPacket, attribute2), nullptr);
    EXPECT_EQ(Document().resultsState, 0);
    EXPECT_EQ(Document().cleanFlag, 1);
}

TEST_F(DocumentFileTest, FileLayoutAndPacketOrder) {
    test::BuildJob();
    const std::string name = save("job.ruv", "TAIL");
    const std::string bytes = ScratchFolder::get(name);
    const test::FileSections sections = test::ParseSections(bytes);
    ASSERT_TRUE(sections.parsed);
    // Header of the settings block, the name as its units, the drawing data at the end.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x03\x04\x05\x06Ruv ", 8));
    EXPECT_EQ(test::WordAt(bytes, 8), 300001);
    EXPECT_EQ(test::WordAt(bytes, 16), 101);
    EXPECT_EQ(test::WordAt(bytes, 20), 100);
    EXPECT_EQ(test::WordAt(bytes, 628), 2 * static_cast<int32_t>(test::JobName.size()));
    EXPECT_EQ(sections.tail, "TAIL");

    // The converted packets come last, in their order; the transient one is not there.
    std::vector<int32_t> converted;
    for (std::size_t i = sections.ids.size() - 8; i < sections.ids.size(); ++i) {
        converted.push_back(sections.ids[i]);
    }
    EXPECT_EQ(converted, (std::vector<int32_t>{5001, 5011, 5021, 5201, 5202, 4111, 1001, 1002}));
    for (int32_t id : sections.ids) {
        EXPECT_TRUE(IsPersistedPacketId(id)) << id;
    }
    // The span table packs S + 1 records; the materials as their elements.
    EXPECT_EQ(sections.attribute1.at(5001), 2);
    EXPECT_EQ(sections.attribute1.at(1002), 1);
    EXPECT_EQ(sections.size.at(5201), 4 + 12 + 4 + 24 + 12 + 48 + 128); // "C25/30", "Calcestruzzo"

    // Saving over a longer file leaves none of its bytes behind.
    ScratchFolder::put(name, bytes + std::string(10000, 'Z'));
    save("job.ruv", "TAIL");
    EXPECT_EQ(ScratchFolder::get(name), bytes);
}

TEST_F(DocumentFileTest, TextsWithoutRoomForTheirEndComeBackEmpty) {
    test::BuildJob();
    // A label filling its 16 units, a name of 200 units is not possible (128 field), so a
    // full 128-unit name: both come back empty.
    for (char16_t& unit : Document().documentName) {
        unit = u'N';
    }
    std::vector<RebarRecord> bars = test::Bars();
    for (int32_t i = 0; i < 16; ++i) {
        bars[0].label[i] = u'L';
    }
    BoxPacketPut(bars.data(), static_cast<int32_t>(bars.size() * sizeof(RebarRecord)),
                 static_cast<int32_t>(bars.size()), RebarRecord::Packet, 0);
    const std::string name = save("full.ruv", "");
    freshDocument();
    int32_t error = -1;
    ASSERT_EQ(open(name, error), 0);
    EXPECT_EQ(Document().documentName[0], u'\0');
    const std::vector<RebarRecord> back = test::Bars(true);
    ASSERT_EQ(back.size(), bars.size());
    EXPECT_EQ(+back[0].label[0], u'\0');
    EXPECT_EQ(+back[1].label[0], +bars[1].label[0]);
}

TEST_F(DocumentFileTest, BarPacketShorterThanARecordReadsBackAsItWas) {
    // A raw bar packet of a few bytes has no bar to place: it loads, and stays as it was.
    test::BuildJob();
    const std::vector<std::byte> stub(7, std::byte{0x5a});
    BoxPacketPut(stub.data(), static_cast<int32_t>(stub.size()), 0, RebarRecord::Packet, 0);
    const std::string name = save("stub.ruv", "");
    freshDocument();
    int32_t error = -1;
    ASSERT_EQ(open(name, error), 0);
    EXPECT_EQ(error, 0);
    int32_t size = 0;
    int32_t attribute1 = 0;
    int32_t attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, attribute1, RebarRecord::Packet, attribute2);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<std::byte>(data, data + size), stub);
}

TEST_F(DocumentFileTest, LongDocumentNameInAFileKeeps127Units) {
    test::BuildJob();
    const std::string name = save("job.ruv", "");
    std::string bytes = ScratchFolder::get(name);
    // Replace the name by one of 200 units.
    const int32_t oldLength = test::WordAt(bytes, 628);
    std::string longName;
    for (int i = 0; i < 200; ++i) {
        longName.push_back(static_cast<char>('a' + i % 26));
        longName.push_back('\0');
    }
    std::string length(4, '\0');
    const int32_t newLength = 400;
    std::memcpy(length.data(), &newLength, 4);
    bytes = bytes.substr(0, 628) + length + longName + bytes.substr(632 + oldLength);
    ScratchFolder::put(name, bytes);
    freshDocument();
    int32_t error = -1;
    ASSERT_EQ(open(name, error), 0);
    ASSERT_EQ(error, loadresult::Loaded);
    EXPECT_EQ(Document().documentName[126], static_cast<char16_t>('a' + 126 % 26));
    EXPECT_EQ(Document().documentName[127], u'\0');
}

TEST_F(DocumentFileTest, OlderFormatIsReadAndConvertedAfterTheNotice) {
    const test::OldDocument old = test::BuildOldDocument();
    const std::string name = folder.path("old.ruv");
    ScratchFolder::put(name, old.bytes);
    int32_t error = -1;
    ASSERT_EQ(open(name, error), 0);
    ASSERT_EQ(error, loadresult::Loaded);
    ASSERT_EQ(dialogs.messageBoxes.size(), 1u);
    EXPECT_NE(dialogs.messageBoxes[0].text.find("automaticamente convertito"), std::string::npos);

    // Settings: the two parts read, the settings the format lacks set, the rest the defaults.
    const DocumentBlock& block = Document().block;
    EXPECT_EQ(+block.CalcMethod, 1);
    EXPECT_EQ(+block.BeamType, 2);
    EXPECT_EQ(+block.GuardCoeffEnd, 9.0);
    EXPECT_EQ(+block.BeamEndRight, 0.25);
    EXPECT_EQ(+block.ConcreteLaw, 101);
    EXPECT_EQ(+block.SteelLaw, 401);
    EXPECT_EQ(+block.Reserved412, 2);
    EXPECT_EQ(+block.AlphaCc, 0.85);
    EXPECT_EQ(+block.FckRatio, 0.83);
    EXPECT_EQ(+block.WebStrengthRatio, 0.5);
    EXPECT_EQ(+block.BarCover, 0.03);
    EXPECT_EQ(+block.CotThetaMode, 2); // not in the file: the new document's
    int32_t word288 = -1;
    std::memcpy(&word288, reinterpret_cast<const std::byte*>(&block) + 288, 4);
    EXPECT_EQ(word288, 0);
    // The header in memory stays the current one, so the next save writes the current format.
    const int32_t format = block.Header.format;
    EXPECT_EQ(format, 101);
    EXPECT_EQ(std::u16string(Document().documentName), u"Vecchia");
    EXPECT_EQ(test::UnitFactor(1100), 0.01);
    EXPECT_EQ(workBytes(), "OLD-DRAWING");

    // Load conditions and materials are not taken; the load tables, spans, bars and
    // stirrups are.
    std::map<int32_t, test::PacketCopy> packets = test::PersistedPackets();
    EXPECT_FALSE(packets.count(4111));
    EXPECT_FALSE(packets.count(5201));
    EXPECT_TRUE(packets.count(2101)); // the model rebuilt from the span table
    ASSERT_TRUE(packets.count(2302001));
    EXPECT_EQ(packets.at(2302001).bytes, old.nodeLoads);
    ASSERT_TRUE(packets.count(5001));
    EXPECT_EQ(packets.at(5001).attribute1, 1);
    const std::vector<RebarRecord> bars = test::Bars(true);
    ASSERT_EQ(bars.size(), 1u);
    RebarRecord expected = old.bar;
    ArmGeometryList(&expected, 1);
    EXPECT_EQ(std::memcmp(&bars[0], &expected, sizeof expected), 0);
    EXPECT_EQ(+bars[0].drawingCodes[0], u'\0');
    const std::vector<StirrupRecord> stirrups = test::Stirrups();
    ASSERT_EQ(stirrups.size(), 1u);
    EXPECT_EQ(std::memcmp(&stirrups[0], &old.stirrup, sizeof old.stirrup), 0);
}

TEST_F(DocumentFileTest, FilesThatAreNotDocumentsOfThisFormat) {
    test::BuildJob();
    const test::JobSnapshot before = test::TakeSnapshot();
    const std::string drawing = workBytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* message; // empty: none
        int32_t refused;
        int32_t error;
    };
    const std::string newer = test::DocumentHeader(1040, 102) + std::string(700, '\0');
    const std::string styles = test::smallFileHeader(test::StylesKind, 100) + "styles";
    const std::string exchange = std::string("\xA7\xA7_First_Block__[\xA7", 18) + "anything";
    const Case cases[] = {
        {"newer format", newer, "versione successiva", 1, -1},
        {"another kind", styles, "incompatibile", 1, -1},
        {"exchange file", exchange, "", 0, loadresult::Exchange},
    };
    for (const Case& c : cases) {
        const std::string name = folder.path("other.ruv");
        ScratchFolder::put(name, c.bytes);
        dialogs.messageBoxes.clear();
        int32_t error = -1;
        EXPECT_EQ(open(name, error), c.refused) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        if (*c.message) {
            ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << c.what;
            EXPECT_NE(dialogs.messageBoxes[0].text.find(c.message), std::string::npos) << c.what;
        } else {
            EXPECT_TRUE(dialogs.messageBoxes.empty()) << c.what;
        }
        EXPECT_TRUE(test::TakeSnapshot() == before) << c.what;
        EXPECT_EQ(workBytes(), drawing) << c.what;
    }
}

TEST_F(DocumentFileTest, ReaderAndWriterRequireACheckedFile) {
    Interface().FileState = 0;
    int32_t error = 0;
    EXPECT_FATAL_STOP(LoadZet(work.handle, work.handle, error), "LoadZet");
    Interface().FileState = 1;
    EXPECT_FATAL_STOP(LoadZet(work.handle, work.handle, error), "LoadZet");
    Interface().FileState = 3;
    EXPECT_FATAL_STOP(SaveZet(work.handle, work.handle, error), "SaveZet");
    Interface().FileState = 0;
    EXPECT_FATAL_STOP(SaveZet(work.handle, work.handle, error), "SaveZet");
}

TEST_F(DocumentFileTest, DamagedFilesAreRefusedAndTheJobStaysAsItWas) {
    test::BuildJob();
    const std::string good = ScratchFolder::get(save("good.ruv", "DRAWING"));
    const test::FileSections sections = test::ParseSections(good);
    ASSERT_TRUE(sections.parsed);
    const std::vector<test::Damage> damages = test::Damages(good, sections);
    ASSERT_FALSE(damages.empty());

    // A job different from the file's is open: a refused load must not touch any of it.
    test::ChangeJob();
    setWork("CURRENT DRAWING");
    const test::JobSnapshot before = test::TakeSnapshot();
    for (const test::Damage& damage : damages) {
        const std::string name = folder.path("damaged.ruv");
        ScratchFolder::put(name, damage.bytes);
        dialogs.messageBoxes.clear();
        int32_t error = -1;
        int32_t handle = 0;
        CreateFileHandle(handle, name.c_str(), file::OpenExisting, file::AccessRead);
        ASSERT_NE(handle, 0);
        Interface().FileState = filestate::Document; // as if its header had passed
        LoadZet(handle, work.handle, error);
        CloseFile(handle, name.c_str(), 0);
        EXPECT_EQ(error, loadresult::Refused) << damage.what;
        ASSERT_EQ(dialogs.messageBoxes.size(), 1u) << damage.what;
        EXPECT_NE(dialogs.messageBoxes[0].text.find("File incompatibile."), std::string::npos);
        EXPECT_NE(dialogs.messageBoxes[0].text.find("damaged.ruv"), std::string::npos);
        EXPECT_TRUE(test::TakeSnapshot() == before) << damage.what;
        EXPECT_EQ(workBytes(), "CURRENT DRAWING") << damage.what;
    }
}

} // namespace
} // namespace ruv

namespace ruv {
namespace {

TEST(DocumentWorkFile, AppendAndExtractCopyFromTheCurrentPositions) {
    test::ScriptedDialogs dialogs;
    ScratchFolder folder;
    const std::string documentName = folder.path("doc");
    const std::string workName = folder.path("work");
    ScratchFolder::put(documentName, "HEAD");
    ScratchFolder::put(workName, "old work file content, longer");
    int32_t document = 0;
    int32_t work = 0;
    CreateFileHandle(document, documentName.c_str(), file::OpenExisting, file::AccessReadWrite);
    CreateFileHandle(work, workName.c_str(), file::OpenExisting, file::AccessReadWrite);
    ASSERT_NE(document, 0);
    ASSERT_NE(work, 0);

    SetFilePointer(document, 3);
    ExtractWorkFile(document, work);
    EXPECT_EQ(ScratchFolder::get(workName), "AD");

    SetFilePointer(work, 2);
    SetFilePointer(document, 5);
    AppendWorkFile(document, work);
    EXPECT_EQ(ScratchFolder::get(documentName), "HEADD");
    CloseFile(document, documentName.c_str(), 0);
    CloseFile(work, workName.c_str(), 0);
}

} // namespace
} // namespace ruv
