// The command line of the analysis tool as a script meets it: --help and --version, a wrong
// line told in one line with status 2 and nothing on standard output, and the exit statuses
// of a verified beam, a refused document, a failed run and a beam whose checks fail.
#include "drawing/GraphicDispatch.h"
#include "tests/rcdesign/DesignFixture.h"
#include "tests/tools/AnalyseToolFixture.h"
#include "tools/analyse/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

namespace ruv {
namespace {

using test::AnalyseTool;
using test::BeamJob;
using test::ToolRun;

BeamJob twoLoadedSpans() {
    BeamJob job;
    job.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}, {2, 1, 5000.0}};
    return job;
}

TEST_F(AnalyseTool, CommandLinesAndTheirStatuses) {
    const std::string doc = writeDocument(twoLoadedSpans());
    struct Case {
        std::string line;
        int status;
        std::string said; // on standard error, after the program's name; empty for none
    };
    const Case cases[] = {
        {"--help", 0, ""},
        {"--version", 0, ""},
        {"--bogus " + doc, 2, "opzione sconosciuta: --bogus"},
        {"-x " + doc, 2, "opzione sconosciuta: -x"},
        {"--help --bogus", 2, "opzione sconosciuta: --bogus"},
        {"", 2, "manca il documento da calcolare"},
        {doc + " " + doc, 2, "argomento in più: " + doc},
        {doc + " --span", 2, "manca il valore di --span"},
        {"--save --checks " + doc, 2, "manca il valore di --save"},
        {"--save= " + doc, 2, "manca il valore di --save"},
        {doc + " --drawing 103", 2, "--drawing vuole un tipo grafico e un nome di file"},
        {"--help=x", 2, "l'opzione --help non vuole un valore"},
        {"--checks=1 " + doc, 2, "l'opzione --checks non vuole un valore"},
        {"--bogus=1 " + doc, 2, "opzione sconosciuta: --bogus"},
        {"--report a.txt --report=b.txt " + doc, 2, "opzione data più volte: --report"},
        {"--span due " + doc, 2, "--span vuole un numero intero: due"},
        {"--station=4.5 " + doc, 2, "--station vuole un numero intero: 4.5"},
        {"--span 0 " + doc, 2, "--span: campata 0 non ammessa: si conta da 1"},
        {"--station 82 " + doc, 2, "--station: sezione 82 fuori dall'intervallo 1-81"},
        {"--drawing 5 x.dis " + doc, 2, "--drawing: tipo grafico senza disegno: 5"},
        // Beyond the job: known once the document is read, still before any result.
        {"--span 3 " + doc, 2, "--span: campata 3 inesistente: la trave ne ha 2"},
        {"--combination 2 " + doc, 2,
         "--combination: combinazione 2 inesistente: il calcolo ne ha 1"},
        {"--span 2 --station 81 --combination 1 " + doc, 0, ""},
        // A value after "=", as every program of ours takes it.
        {"--span=2 --station=81 --combination=1 --drawing=103 " + folder.path("a.dis") + " " + doc,
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ToolRun r = run(c.line);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 2) {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err, "ruv_analyse: " + c.said + " (ruv_analyse --help per l'uso)\n");
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
    const ToolRun help = run("--help");
    EXPECT_EQ(help.out.rfind("Uso: ruv_analyse [OPZIONI] DOCUMENTO\n", 0), 0u) << help.out;
    for (const char* option :
         {"--design", "--checks", "--save", "--drawing", "--export", "--span", "--station",
          "--combination", "--report", "--data-report", "--units", "--version", "JSON.md"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // Every graphic kind the help names is one that --drawing takes.
    const std::size_t kinds = help.out.find("Tipi grafici (TIPO):\n");
    const std::size_t kindsEnd = help.out.find("\n\n", kinds);
    ASSERT_NE(kinds, std::string::npos);
    const std::string named = help.out.substr(kinds, kindsEnd - kinds);
    int listed = 0;
    const std::regex number("\\b[1-9][0-9]{2,5}\\b");
    for (std::sregex_iterator at(named.begin(), named.end(), number), end; at != end;
         ++at, ++listed) {
        EXPECT_TRUE(IsDrawnGraphicKind(std::stoi(at->str()))) << at->str();
    }
    EXPECT_EQ(listed, 13);
    EXPECT_EQ(run("--version").out, "ruv_analyse (Ruv versione 10.31), formato JSON 2\n");
}

// "--" ends the options, so that a document whose name starts with "-" can be named.
TEST(AnalyseCommandLine, TwoDashesEndTheOptions) {
    const char* const named[] = {"ruv_analyse", "--checks", "--", "-job.ruv"};
    const tool::CommandLine line = tool::ParseCommandLine(4, named);
    EXPECT_EQ(line.request, tool::Request::Run) << line.message;
    EXPECT_EQ(line.options.path, "-job.ruv");
    EXPECT_TRUE(line.options.sectionChecks);
    const char* const bare[] = {"ruv_analyse", "-job.ruv"};
    EXPECT_EQ(tool::ParseCommandLine(2, bare).message, "opzione sconosciuta: -job.ruv");
}

TEST_F(AnalyseTool, ExitStatusesTellVerifiedRefusedFailedAndNotVerified) {
    test::DesignBeam verified = test::ThreeSpanDesignBeam();
    verified.job.width = 0.4;
    verified.params.topDiameter = verified.params.bottomDiameter = verified.params.hairpinDiameter =
        0.016;
    const std::string designed =
        test::SaveJobDocument(folder.path("verified.ruv"), [&] { test::PutDesignBeam(verified); });
    const std::string undersized = test::SaveJobDocument(folder.path("undersized.ruv"), [] {
        test::PutDesignBeam(test::UndersizedThreeSpanBeam());
    });
    const std::string noBars = writeDocument(twoLoadedSpans(), "nobars.ruv");
    const std::string damaged = folder.path("damaged.ruv");
    const std::string whole = test::ScratchFolder::get(noBars);
    test::ScratchFolder::put(damaged, whole.substr(0, whole.size() / 2));
    BeamJob withoutConcrete = twoLoadedSpans();
    withoutConcrete.withConcrete = false;
    const std::string inputError = writeDocument(withoutConcrete, "input.ruv");
    struct Case {
        const char* what;
        std::string line;
        int status;
        bool results;     // the JSON on standard output
        std::string said; // part of standard error
    };
    const Case cases[] = {
        {"analysed", noBars, 0, true, ""},
        {"designed and checked", "--design --checks " + designed, 0, true, ""},
        {"damaged document", damaged, 1, false, "File incompatibile."},
        {"input error", "--checks " + inputError, 1, false, "CONTROLLO DATI"},
        {"checks fail", "--checks " + noBars, 3, true, "Momento resistente insufficiente"},
        {"design fails", "--design " + undersized, 3, true, ""},
        {"design and checks fail", "--design --checks " + undersized, 3, true,
         "Momento resistente insufficiente"},
        // A file not written is graver than a beam not verified.
        {"checks fail, save fails",
         "--checks --save " + folder.path("none/saved.ruv") + " " + noBars, 1, true,
         "Momento resistente insufficiente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = run(c.line);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.parsed, c.results) << r.out;
        if (c.results) {
            EXPECT_EQ(r.json["format"].number, 2.0);
        }
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // What is said begins with the tool's name, a list's heading too.
        if (!r.err.empty()) {
            EXPECT_EQ(r.err.rfind("ruv_analyse: ", 0), 0u) << r.err;
        }
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

} // namespace
} // namespace ruv
