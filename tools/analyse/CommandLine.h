// The command line of ruv_analyse: what a run is asked to do, read without any library, so that
// a script gets a one-line message and status 2 for anything it did not mean. Options take
// their value in the next word or after "=" in their own ("--save FILE", "--save=FILE").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruv::tool {

// The version of the JSON's layout: raised whenever a field is renamed, removed or changes its
// meaning (tools/analyse/JSON.md tells each version's changes).
constexpr int32_t JsonFormat = 2;

// The exit statuses of the tool, which scripts rely on.
namespace exitstatus {
constexpr int Done = 0;           // analysed; with --checks (or --design) the beam is verified
constexpr int Failed = 1;         // document refused, analysis failed, a file not written
constexpr int WrongArguments = 2; // the command line asks for something that cannot be
constexpr int NotVerified = 3;    // analysed, but the section checks (or the design) fail
} // namespace exitstatus

struct DrawingRequest {
    int32_t kind = 0;
    std::string file;
    bool text = false; // the intermediate file instead of the binary drawing file
};

struct Options {
    bool sectionChecks = false;
    bool design = false;
    std::string save;
    std::vector<DrawingRequest> drawings;
    // The section and the diagrams drawn; 0 where not given (span 1, station 41, combination 1).
    int32_t span = 0;
    int32_t station = 0;
    int32_t combination = 0;
    std::string report;
    std::string dataReport;
    std::string units;
    std::string path;
};

enum class Request { Run, Help, Version, Wrong };

struct CommandLine {
    Request request = Request::Wrong;
    Options options;
    std::string message; // why the line is wrong, without the program's name
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What the job itself bounds: the span and the combination given must exist in it. Empty when
// they do, else the message.
std::string CheckAgainstJob(const Options& options, int32_t spans, int32_t combinations);

// The texts of --help and --version, each ending with a line end.
std::string UsageText();
std::string VersionText();

// Says why the command line is refused, in the words of every program of ours; answers the
// status.
int RefuseCommandLine(std::string_view why);

// The tool's name, which each of its lines on standard error begins with.
inline constexpr const char* ToolName = "ruv_analyse";

// The one line on standard error that names the program: "ruv_analyse: text".
void SayError(std::string_view text);
// From now on SayError says nothing: a stop signal is ending the tool, and what fails from
// here on fails because of that.
void SilenceErrors();

} // namespace ruv::tool
