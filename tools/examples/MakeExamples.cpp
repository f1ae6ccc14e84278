// ruv_make_examples FOLDER: writes the example jobs that the installation's Esempi folder and
// the delivery medium carry, with the program's own document writer, so that they always
// match the program that ships them: a two-span beam, a three-span beam and the largest job
// the program takes (20 spans, 8 load conditions), each with the bars and stirrups that the
// bar-design command gives it. Status 0 when every file was written, 1 when not, 2 for wrong
// arguments.
#include "analysis/AnalysisDrivers.h"
#include "core/DialogServices.h"
#include "core/DocumentFile.h"
#include "core/FileMemory.h"
#include "core/PacketStore.h"
#include "core/Regions.h"
#include "core/StartUp.h"
#include "core/Styles.h"
#include "core/records/LoadRecords.h"
#include "core/records/MaterialRecord.h"
#include "core/records/RebarDesignParams.h"
#include "core/records/StationCheck.h"
#include "core/records/TitleBlock.h"
#include "entry/DataLayerStart.h"
#include "jobs/BeamJob.h"
#include "jobs/LargestJob.h"
#include "model/JobLists.h"
#include "model/Materials.h"
#include "platform/posix/Cp1252.h"
#include "rcdesign/DesignDriver.h"
#include "rcdesign/MomentShift.h"
#include "rcdesign/StationChecks.h"
#include "tools/analyse/ConsoleDialogs.h"
#include "tools/units/ShippedUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ruv {
namespace {

struct Example {
    std::string file;                       // UTF-8, inside the folder
    std::u16string name;                    // the document's name
    std::u16string title;                   // first title line of the drawing's title block
    std::vector<std::u16string> conditions; // names of the load conditions
    jobs::BeamJob job;
};

// Permanent g and variable q (N/m) on every span, combined span by span at the limit states.
// Condition 1 enters the permanent association with the favourable factor 1,0: on the loaded
// spans the analysis adds gGsf - gGf itself, so 1,3 there would count it twice.
jobs::BeamJob uniformJob(std::vector<double> spans, double g, double q) {
    jobs::BeamJob job;
    job.spans = std::move(spans);
    job.calcMethod = 2;
    job.combinationKind = 1;
    job.conditions = 2;
    job.permanent = {1.0, 0.0};
    job.variable = {{0.0, 1.5}};
    job.guardMoments = 1;
    for (int32_t m = 1; m <= static_cast<int32_t>(job.spans.size()); ++m) {
        job.loads.push_back({1, m, g});
        job.loads.push_back({2, m, q});
    }
    return job;
}

std::vector<Example> examples() {
    std::vector<Example> list;
    list.push_back({"Trave due campate.ruv",
                    u"Trave due campate",
                    u"Trave continua a due campate",
                    {u"Carichi permanenti", u"Carichi variabili"},
                    uniformJob({5.0, 5.0}, 20e3, 10e3)});
    list.push_back({"Trave tre campate armata.ruv",
                    u"Trave tre campate armata",
                    u"Trave continua a tre campate",
                    {u"Carichi permanenti", u"Carichi variabili"},
                    uniformJob({4.5, 6.0, 4.5}, 25e3, 12e3)});
    // The largest job, on a section that takes its bars.
    jobs::BeamJob largest = jobs::LargestJob();
    largest.width = 0.4;
    largest.height = 0.7;
    list.push_back({"Trave venti campate.ruv",
                    u"Trave venti campate",
                    u"Trave continua a venti campate",
                    {},
                    largest});
    return list;
}

template <std::size_t N> void setText(char16_t (&field)[N], const std::u16string& text) {
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.begin(), std::min(text.size(), N - 1), field);
}

// The materials as a user who chose C25/30 and B450C on the material pages has them: the
// job builders' Rck 30 MPa and fyk 450 MPa with the limit-state values of those classes, and
// the class named in the description, which the title block shows.
constexpr int32_t ConcreteC25 = 5; // C25/30 in the class list

void classTheMaterial(int32_t packet, const std::u16string& name,
                      const std::u16string& description) {
    int32_t count = 0;
    GetPacketCount(count, packet);
    if (count == 0) {
        return;
    }
    MaterialRecord material;
    GetMatRecord(material, packet);
    LimitStateValues block; // the record is packed: its values are copied, not referred to
    std::memcpy(block.data(), material.limitState, sizeof material.limitState);
    if (packet == MaterialRecord::ConcretePacket) {
        InitMatCls(block, ConcreteC25);
    } else {
        InitMatArm(block, static_cast<int32_t>(SteelClass::B450C));
    }
    std::memcpy(material.limitState, block.data(), sizeof material.limitState);
    setText(material.name, name);
    setText(material.description, description);
    BoxPacketPut(&material, sizeof material, 1, packet, 0);
}

void nameTheJob(const Example& example) {
    setText(Document().documentName, example.name);
    classTheMaterial(MaterialRecord::ConcretePacket, u"C25/30", u"Calcestruzzo [C25/30]");
    classTheMaterial(MaterialRecord::SteelPacket, u"B450C", u"Acciaio [B450C]");
    int32_t size = 0, rows = 0, attribute2 = 0;
    if (const std::byte* data = BoxPacketControl(size, rows, TitleBlockText::Packet, attribute2);
        data != nullptr && size >= static_cast<int32_t>(sizeof(TitleBlockText))) {
        TitleBlockText texts;
        std::memcpy(&texts, data, sizeof texts);
        setText(texts.projectLine1, u"Esempio");
        setText(texts.titleLine1, example.title);
        BoxPacketPut(&texts, sizeof texts, 1, TitleBlockText::Packet, 0);
    }
    if (!example.conditions.empty()) {
        std::vector<LoadConditionRecord> conditions(example.conditions.size());
        std::memset(conditions.data(), 0, conditions.size() * sizeof(LoadConditionRecord));
        for (std::size_t k = 0; k < conditions.size(); ++k) {
            setText(conditions[k].description, example.conditions[k]);
        }
        BoxPacketPut(conditions.data(),
                     static_cast<int32_t>(conditions.size() * sizeof(LoadConditionRecord)),
                     static_cast<int32_t>(conditions.size()), LoadConditionRecord::Packet, 0);
    }
}

// The bar-design command on the job, with the options a user would pick on its pages:
// 20 mm top bars interrupted with straight hairpins, 20 mm passing bottom bars, outer web
// stirrups in three zones; true when it designed every span.
bool designBars() {
    RebarDesignParams params;
    int32_t size = 0, rows = 0, attribute2 = 0;
    const std::byte* data = BoxPacketControl(size, rows, RebarDesignParams::Packet, attribute2);
    if (data == nullptr || size < static_cast<int32_t>(sizeof params)) {
        return false;
    }
    std::memcpy(&params, data, sizeof params);
    params.topDiameter = params.bottomDiameter = params.hairpinDiameter = 0.02;
    params.topBars = RebarDesignParams::BarsInterrupted;
    params.hairpins = RebarDesignParams::HairpinStraight;
    params.bottomBars = RebarDesignParams::BarsPassing;
    params.stirrupsToDesign = RebarDesignParams::StirrupOuterWeb;
    params.stirrupZones = RebarDesignParams::ZonesThree;
    BoxPacketPut(&params, sizeof params, 1, RebarDesignParams::Packet, 0);
    const int32_t members = Document().storeCache.memberCount;
    BoxPacketAlloc(members * StationCheck::PerMember * static_cast<int32_t>(sizeof(StationCheck)),
                   members, StationCheck::Packet, 0);
    int32_t error = 0;
    CheckInput(-1, error);
    if (error == 0) {
        AnalysisDrive(1, error);
    }
    if (error != 0) {
        return false;
    }
    EnvelopesIntoChecks(StoredStationChecks());
    DesignSummary summary;
    ProgettoArmature(StoredStationChecks(), &summary);
    // Saved as a job to be analysed: no results are claimed.
    Document().resultsState = 0;
    return summary.success;
}

bool save(const std::string& path, int32_t workFile) {
    const std::string name = posix::Utf8ToCp1252(path);
    const int32_t handle = CreateReplacementFile(name.c_str());
    if (handle == 0) {
        return false;
    }
    return SaveIntoReplacement(handle, name.c_str(), workFile);
}

bool writeExample(const Example& example, const std::string& folder) {
    WorkFile work;
    if (!MakeWorkFile(work)) {
        return false;
    }
    NewDocument(work.handle);
    Document().cleanFlag = 0;
    jobs::PutBeamJob(example.job);
    nameTheJob(example);
    const bool designed = designBars();
    if (!designed) {
        std::fprintf(stderr, "ruv_make_examples: the design of %s failed\n", example.file.c_str());
    }
    const bool saved = designed && save(folder + "/" + example.file, work.handle);
    DeleteDocumentData();
    DiscardWorkFile(work);
    return saved;
}

} // namespace
} // namespace ruv

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ruv_make_examples FOLDER\n");
        return 2;
    }
    ruv::tool::ConsoleDialogs dialogs;
    ruv::InstallDialogServices(&dialogs);
    ruv::StartDataLayer();
    // No installation lies below /dev/null: every record starts from its defaults, then the
    // units the program ships, as a new document of the installed program has them.
    ruv::InitProgramFrom(0, "/dev/null/Ruv/System/ruv");
    ruv::units::ApplyShippedUnits();
    ruv::WorkFile messages;
    if (!ruv::MakeWorkFile(messages)) {
        return 1;
    }
    ruv::Interface().MessageFile = messages.handle;
    int status = 0;
    for (const ruv::Example& example : ruv::examples()) {
        if (!ruv::writeExample(example, argv[1])) {
            std::fprintf(stderr, "ruv_make_examples: cannot write %s/%s\n", argv[1],
                         example.file.c_str());
            status = 1;
        }
    }
    ruv::Interface().MessageFile = 0;
    ruv::DiscardWorkFile(messages);
    return status;
}
