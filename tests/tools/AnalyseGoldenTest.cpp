// Golden digests of the analysis tool's JSON for a set of documents: the largest job with and
// without its options, and the jobs of the integration tests. Any change of a result, down to
// its last bit, changes a digest. Beside the digests each job keeps a readable text of its
// output (data/analyse-golden/), so that a failing test tells which values changed: every value
// of the small jobs, per-span sums and extremes of the largest ones. On a mismatch the actual
// output and text are written to the build's temporary folder ($TMPDIR);
// RUV_REWRITE_DIGESTS=1 (or RUV_UPDATE_GOLDENS=1) rewrites the digests and texts on purpose.
#include "TestPaths.h"
#include "core/records/LoadRecords.h"
#include "jobs/LargestJob.h"
#include "tests/support/BeamJob.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/AnalyseToolFixture.h"
#include "tests/tools/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ruv {
namespace {

using test::AnalyseTool;
using test::BeamJob;
using test::JsonValue;

// Each line of this file holds a job's name and its digest, set apart by white space, and each
// readable text in the folder below is named after its job. A job name is therefore also a file
// name and must contain no blank.
const std::string DigestFile = RUV_TEST_DATA_DIR "/AnalyseDigests.txt";
const std::string TextFolder = RUV_TEST_DATA_DIR "/analyse-golden/";

// FNV-1a, 64 bits: enough to tell outputs apart, simple enough to need no library.
std::string digestOf(const std::string& bytes) {
    // The exclusive or comes before the multiplication, which is what makes this the 1a form of
    // the hash. The product wraps modulo 2^64, which is well defined for an unsigned type, so the
    // digest is the same on every platform that writes the same bytes.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up, as in an accented UTF-8 letter, would be
        // extended with ones and disturb the upper 56 bits of the hash. The cast keeps the value
        // within 0-255.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hexadecimal digits and the terminating zero. Leading zeros are kept, so that every
    // digest has the same width, and the cast gives %llx the type it expects whatever uint64_t is
    // defined as.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The JSON's own text of a value: the tool writes the shortest text that reads back exactly.
std::string textOf(const JsonValue& v) {
    // An array, an object or any kind without a case of its own becomes "?", so a value of an
    // unexpected kind still fills its column and the ones after it keep their names.
    switch (v.kind) {
    case JsonValue::Kind::Number: {
        char text[32];
        // Without a precision, to_chars gives the shortest digits that read back to the same
        // double, whatever the locale: 2.0 becomes "2" and the next double above it
        // "2.0000000000000004". At most 24 characters are needed, so 32 are enough. No terminating
        // zero is written, hence the string built from result.ptr.
        const auto result = std::to_chars(text, text + sizeof text, v.number);
        return std::string(text, result.ptr);
    }
    case JsonValue::Kind::String:
        return "\"" + v.text + "\"";
    case JsonValue::Kind::Null:
        return "null";
    default:
        return "?";
    }
}

// Sums and expected numbers go through the same formatting as parsed values, so that two equal
// numbers have equal texts and can be compared as strings.
std::string textOf(double number) {
    JsonValue v;
    v.kind = JsonValue::Kind::Number;
    v.number = number;
    return textOf(v);
}

// Any part of the output the text has no layout for: one value a line with its path.
void flatten(std::string& out, const std::string& path, const JsonValue& v) {
    // Paths grow on the way down, as in "design.findings[0][1]: 3". An empty array or object
    // writes no line at all, so its presence shows only in the digest.
    if (v.kind == JsonValue::Kind::Array) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            flatten(out, path + "[" + std::to_string(i) + "]", v[i]);
        }
    } else if (v.kind == JsonValue::Kind::Object) {
        for (const auto& [name, member] : v.members) {
            flatten(out, path.empty() ? name : path + "." + name, member);
        }
    } else {
        out += path + ": " + textOf(v) + "\n";
    }
}

// The scalars of a value, nested arrays opened in order.
void scalarsOf(std::vector<const JsonValue*>& out, const JsonValue& v) {
    // The pointers refer into the tree of v, which must outlive the list. An object is not opened:
    // it counts as one scalar and is written as "?".
    if (v.kind == JsonValue::Kind::Array) {
        for (const JsonValue& item : v.items) {
            scalarsOf(out, item);
        }
    } else {
        out.push_back(&v);
    }
}

// The name is looked up only after has() has confirmed it. A null result for a missing member, or
// for a value that is no object, can be handed straight to itemOf.
const JsonValue* memberOf(const JsonValue& object, const std::string& name) {
    return object.kind == JsonValue::Kind::Object && object.has(name) ? &object[name] : nullptr;
}

// A null array is accepted and gives null again, so that memberOf and itemOf can be nested for
// block, span and station without a test at each step. A gap at any depth ends as null.
const JsonValue* itemOf(const JsonValue* array, std::size_t i) {
    return array && array->kind == JsonValue::Kind::Array && i < array->size() ? &(*array)[i]
                                                                               : nullptr;
}

// A value that is absent is written "-", while a JSON null is written "null": the two stay
// distinct in the text.
std::string textOf(const JsonValue* v) {
    return v ? textOf(*v) : "-";
}

// How much of a set of values the text shows: each one, the least, the greatest and the sum,
// or the sum alone.
enum class Detail { Every, Extremes, Sum };

// The least, the greatest and the sum (in order) of the numbers among values, or the sum.
std::string summary(const std::vector<const JsonValue*>& values, Detail detail) {
    // Gaps and values that are not numbers are left out here, so they change neither the extremes
    // nor the sum.
    std::vector<double> numbers;
    for (const JsonValue* v : values) {
        if (v && v->kind == JsonValue::Kind::Number) {
            numbers.push_back(v->number);
        }
    }
    // One dash for each column that columns() announces at this detail, so that the values further
    // along the line stay under their own names.
    if (numbers.empty()) {
        return detail == Detail::Sum ? "-" : "- - -";
    }
    // Floating-point addition depends on its order. Adding the values in another sequence could
    // change the last digits of the sum, and with them the stored texts.
    double sum = 0.0;
    for (double x : numbers) {
        sum += x;
    }
    if (detail == Detail::Sum) {
        return textOf(sum);
    }
    // The order least, greatest, sum must match the .min, .max and .sum headings written by
    // columns().
    return textOf(*std::min_element(numbers.begin(), numbers.end())) + " " +
           textOf(*std::max_element(numbers.begin(), numbers.end())) + " " + textOf(sum);
}

// The heading has one name for each value in the lines below it: for "x" it is "@ x" with Every,
// "@ x.sum" with Sum and "@ x.min x.max x.sum" with Extremes. The comparison of two texts uses
// these names to tell which value differs.
std::string columns(const std::vector<std::string>& names, Detail detail) {
    std::string line = "@";
    for (const std::string& name : names) {
        line += detail == Detail::Every ? " " + name
                : detail == Detail::Sum ? " " + name + ".sum"
                                        : " " + name + ".min " + name + ".max " + name + ".sum";
    }
    return line + "\n";
}

// The order here is the order of the columns. The first name also has a special part: the size of
// its arrays decides how many spans and stations are written, and writeChecks reads the layout of
// the stations from it.
const std::vector<std::string> Quantities = {"M_min", "M_max", "V_min", "V_max"};
const std::vector<std::string> SupportValues = {"support_moments_min", "support_moments_max",
                                                "reactions_min", "reactions_max"};
// The 29 values of a station check, the governing sides (value 5) opened into two.
const std::vector<std::string> CheckValues = {"momentMin",
                                              "momentMax",
                                              "resistingHogging",
                                              "resistingSagging",
                                              "governsHogging",
                                              "governsSagging",
                                              "shearMin",
                                              "shearMax",
                                              "resistingShearMin",
                                              "resistingShearMax",
                                              "concreteStressMin",
                                              "concreteStressMax",
                                              "steelStressMin",
                                              "steelStressMax",
                                              "shearTauC0",
                                              "shearTauC1",
                                              "shearStirrupsTA",
                                              "tauMin",
                                              "tauMax",
                                              "vrdc",
                                              "vrdw",
                                              "vrdpMin",
                                              "vrdpMax",
                                              "vrdwpMin",
                                              "vrdwpMax",
                                              "webWidth",
                                              "effectiveDepth",
                                              "leverArm",
                                              "stirrupAreaPerLength",
                                              "cotTheta"};

// Optional in the output: the presence of the first name decides for the whole group. The same
// holds for the node values below.
const std::vector<std::string> Displacements = {"deflections_min", "deflections_max",
                                                "rotations_min", "rotations_max"};
const std::vector<std::string> NodeValues = {"node_deflections_min", "node_deflections_max",
                                             "node_rotations_min", "node_rotations_max"};

// Arrays of span arrays of station values (names of block, each span x stations): every value
// at every station or summed up per span.
void writeStationValues(std::string& out, const std::string& path, const JsonValue& block,
                        const std::vector<std::string>& names, Detail detail) {
    // The first name sets the shape of the table. If it is missing, only the heading is written;
    // if another array is shorter, its gaps show as "-" or drop out of the summary.
    const JsonValue* first = memberOf(block, names[0]);
    const std::size_t spans = first ? first->size() : 0;
    out += columns(names, detail);
    for (std::size_t s = 0; s < spans; ++s) {
        // Taken anew for each span, so spans may have different numbers of stations.
        const std::size_t stations = (*first)[s].size();
        const std::string span = path + " span " + std::to_string(s);
        // One line for each span. In the made-up output below, the first combination gives
        // "combinations[0] span 0: -1.25 6 15 6", where -1.25 is -1.5 + 0.25 + 0 and the last 6 is
        // 7 + 8 - 9.
        if (detail != Detail::Every) {
            out += span + ":";
            for (const std::string& q : names) {
                std::vector<const JsonValue*> values;
                for (std::size_t i = 0; i < stations; ++i) {
                    values.push_back(itemOf(itemOf(memberOf(block, q), s), i));
                }
                out += " " + summary(values, detail);
            }
            out += "\n";
            continue;
        }
        for (std::size_t i = 0; i < stations; ++i) {
            out += span + " station " + std::to_string(i) + ":";
            for (const std::string& q : names) {
                out += " " + textOf(itemOf(itemOf(memberOf(block, q), s), i));
            }
            out += "\n";
        }
    }
}

// Arrays of one value per support (node) of block, every value.
void writeSupportValues(std::string& out, const std::string& path, const JsonValue& block,
                        const std::vector<std::string>& names) {
    // As with the stations, the first array decides the number of lines. In the made-up output
    // below, the first combination gives "combinations[0] support 1: 0 3 6 9", the second entry of
    // each of the four arrays.
    const JsonValue* supports = memberOf(block, names[0]);
    out += columns(names, Detail::Every);
    for (std::size_t j = 0; supports && j < supports->size(); ++j) {
        out += path + " support " + std::to_string(j) + ":";
        for (const std::string& name : names) {
            out += " " + textOf(itemOf(memberOf(block, name), j));
        }
        out += "\n";
    }
}

bool among(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One block of results (a combination or the envelope): the four diagrams at every station
// or summed up per span, then the support moments and reactions; then the displacements of
// the members and of the nodes, when the output has them.
void writeBlock(std::string& out, const std::string& path, const JsonValue& block, Detail detail) {
    // The detail applies only to tables by station. Support and node values have one entry per
    // support, few enough to be written in full even for the largest jobs.
    writeStationValues(out, path, block, Quantities, detail);
    writeSupportValues(out, path, block, SupportValues);
    if (memberOf(block, Displacements[0])) {
        writeStationValues(out, path, block, Displacements, detail);
    }
    if (memberOf(block, NodeValues[0])) {
        writeSupportValues(out, path, block, NodeValues);
    }
    // A member that belongs to none of the four groups is written out value by value, so a result
    // newly added to a block shows up in the text without a change here. This ignores the detail:
    // a large new array would be written whole for the largest jobs too.
    for (const auto& [name, member] : block.members) {
        if (!among(Quantities, name) && !among(SupportValues, name) &&
            !among(Displacements, name) && !among(NodeValues, name)) {
            flatten(out, path + "." + name, member);
        }
    }
}

// The station checks, named by span and station (the stations of the envelope's spans in
// order): every value or each value's summary per span.
void writeChecks(std::string& out, const JsonValue& checks, const JsonValue* envelope,
                 Detail detail) {
    // The checks come as one flat list without span or station. Walking the envelope's first
    // diagram gives both for each position: with two spans of 81 stations, row 81 is span 1,
    // station 0.
    std::vector<std::size_t> spanOf, stationOf;
    const JsonValue* diagram = envelope ? memberOf(*envelope, Quantities[0]) : nullptr;
    for (std::size_t s = 0; diagram && s < diagram->size(); ++s) {
        for (std::size_t i = 0; i < (*diagram)[s].size(); ++i) {
            spanOf.push_back(s);
            stationOf.push_back(i);
        }
    }
    // This also covers an output without an envelope, where the lists are still empty. They are
    // refilled to the length of checks, because the loop below reads spanOf and stationOf at every
    // row.
    if (spanOf.size() != checks.size()) { // stations the envelope does not show: one span
        spanOf.assign(checks.size(), 0);
        stationOf.clear();
        for (std::size_t k = 0; k < checks.size(); ++k) {
            stationOf.push_back(k);
        }
    }
    out += columns(CheckValues, detail);
    std::vector<std::vector<const JsonValue*>> span; // the values of one span, by column
    for (std::size_t k = 0; k < checks.size(); ++k) {
        std::vector<const JsonValue*> values;
        // Opening the nested pair of governing sides moves every later value one column to the
        // right, which is why CheckValues has 30 names for 29 values.
        scalarsOf(values, checks[k]);
        if (detail == Detail::Every) {
            out += "checks span " + std::to_string(spanOf[k]) + " station " +
                   std::to_string(stationOf[k]) + ":";
            for (const JsonValue* v : values) {
                out += " " + textOf(v);
            }
            out += "\n";
            continue;
        }
        // The list of columns only grows within a span. A shorter row adds to its first columns
        // and does not cut off those already gathered.
        span.resize(std::max(span.size(), values.size()));
        for (std::size_t c = 0; c < values.size(); ++c) {
            span[c].push_back(values[c]);
        }
        // A span's line is written at its last row: the end of the list or the row before a new
        // span. The end is tested first, which keeps spanOf[k + 1] within range.
        if (k + 1 == checks.size() || spanOf[k + 1] != spanOf[k]) {
            out += "checks span " + std::to_string(spanOf[k]) + ":";
            for (const std::vector<const JsonValue*>& column : span) {
                out += " " + summary(column, detail);
            }
            out += "\n";
            // Without this the next span's sums and extremes would include the values of this one.
            span.clear();
        }
    }
}

// The names of the values of a named station check, in the order of the unnamed row.
const std::vector<std::string> NamedCheckValues = {"moment_min",
                                                   "moment_max",
                                                   "resisting_hogging",
                                                   "resisting_sagging",
                                                   "governs_hogging",
                                                   "governs_sagging",
                                                   "shear_min",
                                                   "shear_max",
                                                   "resisting_shear_min",
                                                   "resisting_shear_max",
                                                   "concrete_stress_min",
                                                   "concrete_stress_max",
                                                   "steel_stress_min",
                                                   "steel_stress_max",
                                                   "shear_tau_c0",
                                                   "shear_tau_c1",
                                                   "shear_stirrups_ta",
                                                   "tau_min",
                                                   "tau_max",
                                                   "vrdc",
                                                   "vrdw",
                                                   "vrdp_min",
                                                   "vrdp_max",
                                                   "vrdwp_min",
                                                   "vrdwp_max",
                                                   "web_width",
                                                   "effective_depth",
                                                   "lever_arm",
                                                   "stirrup_area_per_length",
                                                   "cot_theta"};

// The named station checks hold the values of the unnamed ones, numbered from 1 by span and
// station (81 a span): one line saying so, or a line for each value that differs.
void writeNamedChecks(std::string& out, const JsonValue& named, const JsonValue& checks) {
    // Values are compared as text, which is as strict as comparing the doubles, since the shortest
    // text reads back exactly. A value missing on one side appears as "-" and differs from any
    // number.
    std::string differences;
    const auto differ = [&](std::size_t k, const std::string& name, const std::string& value,
                            const std::string& expected) {
        if (value != expected) {
            differences += "station_checks[" + std::to_string(k) + "]." + name + ": " + value +
                           ", expected " + expected + "\n";
        }
    };
    // A difference in length is noted once, and the loop then compares only the rows that both
    // lists have.
    if (named.size() != checks.size()) {
        differences += "station_checks: " + std::to_string(named.size()) + " rows, checks " +
                       std::to_string(checks.size()) + "\n";
    }
    for (std::size_t k = 0; k < std::min(named.size(), checks.size()); ++k) {
        std::vector<const JsonValue*> values;
        scalarsOf(values, checks[k]);
        // The division and the remainder are taken on whole numbers before the cast: row 80 is
        // span 1, station 81, and row 81 is span 2, station 1. The 81 is fixed here, whereas
        // writeChecks takes the number of stations from the envelope.
        differ(k, "span", textOf(memberOf(named[k], "span")),
               textOf(static_cast<double>(k / 81 + 1)));
        differ(k, "station", textOf(memberOf(named[k], "station")),
               textOf(static_cast<double>(k % 81 + 1)));
        // Names and values are paired by position alone, so NamedCheckValues must follow the order
        // in which scalarsOf opens a row, with the two governing sides in the fifth and sixth
        // places.
        for (std::size_t c = 0; c < NamedCheckValues.size(); ++c) {
            differ(k, NamedCheckValues[c], textOf(memberOf(named[k], NamedCheckValues[c])),
                   textOf(c < values.size() ? values[c] : nullptr));
        }
        // The two extra members are span and station, 32 in all. The count reveals a member added
        // under a name that the loop above does not ask for.
        if (named[k].size() != NamedCheckValues.size() + 2) {
            differences += "station_checks[" + std::to_string(k) +
                           "]: " + std::to_string(named[k].size()) + " values\n";
        }
    }
    // The values already stand in the lines of the checks, so agreement needs only the number of
    // rows.
    out += differences.empty() ? "station_checks: " + std::to_string(named.size()) +
                                     " rows, each the values of its row of checks, named\n"
                               : differences;
}

// The readable text of the tool's output. whole: every value; otherwise per span the sums of
// each combination's diagrams, the extremes and sums of the envelope's and of the checks
// (support moments and reactions stay whole).
std::string goldenText(const std::string& name, const std::string& json, bool whole) {
    // Output that cannot be read as an object is kept as it is under a marker line, so that the
    // comparison with the stored text fails and shows what came out.
    JsonValue root;
    if (!test::JsonParser(json).parse(root) || root.kind != JsonValue::Kind::Object) {
        return "# not JSON\n" + json;
    }
    std::string out = "# ruv_analyse output of the golden job \"" + name +
                      "\" (tests/tools/AnalyseGoldenTest.cpp).\n"
                      "# Numbers as the JSON writes them, indices from 0; \"@\" names the values "
                      "of the lines below it.\n";
    if (!whole) {
        out += "# Per span the sum of the stations' values; for the envelope and the checks also "
               "the least and the greatest.\n";
    }
    // These come first and in this order, wherever they stand in the JSON. Each may be missing, as
    // "format" is in the made-up output below.
    for (const char* scalar : {"format", "equations", "band"}) {
        if (const JsonValue* v = memberOf(root, scalar)) {
            flatten(out, scalar, *v);
        }
    }
    if (const JsonValue* stations = memberOf(root, "stations")) {
        // The stations are a bare array of spans, while writeStationValues looks its arrays up by
        // name. Wrapping them in an object with the single member "x" lets the same writer serve.
        JsonValue abscissae;
        abscissae.kind = JsonValue::Kind::Object;
        abscissae.members["x"] = *stations;
        writeStationValues(out, "stations", abscissae, {"x"},
                           whole ? Detail::Every : Detail::Extremes);
    }
    const JsonValue* combinations = memberOf(root, "combinations");
    for (std::size_t k = 0;
         combinations && combinations->kind == JsonValue::Kind::Array && k < combinations->size();
         ++k) {
        // A shortened text keeps one number per span and quantity for a combination, where the
        // envelope has three. A change that leaves a span's sum as it was is then seen only by the
        // digest.
        writeBlock(out, "combinations[" + std::to_string(k) + "]", (*combinations)[k],
                   whole ? Detail::Every : Detail::Sum);
    }
    const JsonValue* envelope = memberOf(root, "envelope");
    if (envelope) {
        writeBlock(out, "envelope", *envelope, whole ? Detail::Every : Detail::Extremes);
    }
    if (const JsonValue* checks = memberOf(root, "checks");
        checks && checks->kind == JsonValue::Kind::Array) {
        // The envelope may be null here; writeChecks then numbers all the rows as one span.
        writeChecks(out, *checks, envelope, whole ? Detail::Every : Detail::Extremes);
        if (const JsonValue* named = memberOf(root, "station_checks")) {
            writeNamedChecks(out, *named, *checks);
        }
    }
    // Whatever has no section above, such as a design, is written value by value. The names
    // excluded must be those handled above: one left out of this list would be written twice.
    for (const auto& [key, member] : root.members) {
        if (key != "format" && key != "equations" && key != "band" && key != "stations" &&
            key != "combinations" && key != "envelope" && key != "checks" &&
            key != "station_checks") {
            flatten(out, key, member);
        }
    }
    return out;
}

// The name serves as document name, text file name and key of the digest, so it must be unique.
// With checks set the run gets --checks and is expected to end with status 3.
struct GoldenJob {
    std::string name;
    BeamJob job;
    bool checks = false;
    bool whole = true; // every value in the text; the largest jobs keep per-span summaries
};

// Every row starts with 1 as its first value and with relative reference. A load meant for another
// member needs its memberCode set afterwards, as the mixed job does.
MemberLoadRow load(uint8_t direction, uint8_t type, uint8_t mode, double z1, double z2, double q1,
                   double q2) {
    return MemberLoadRow{1, MemberLoadRow::ReferenceRelative, direction, type, mode, z1, z2, q1,
                         q2};
}

std::vector<GoldenJob> goldenJobs() {
    // The order of the jobs is the order of the lines in the rewritten digest file.
    std::vector<GoldenJob> jobs;
    const BeamJob largest = jobs::LargestJob();
    jobs.push_back({"largest", largest, false, false});
    // The same job as the one before, so that the two outputs differ by the --checks option alone.
    jobs.push_back({"largest-checks", largest, true, false});
    BeamJob plain = largest;
    plain.calcMethod = 1;
    plain.guardMoments = plain.supportReduction = plain.supportSmoothing = plain.shearShift = 0;
    jobs.push_back({"largest-plain", plain, false, false});
    // Copied from the largest job and not from the plain one, so its method, guard, reduction,
    // smoothing and shift settings stay as they were and only the kind of combination changes.
    BeamJob users = largest;
    users.combinationKind = 2;
    jobs.push_back({"largest-users", users, false, false});

    BeamJob full;
    full.permanent = {1.0, 0.0};
    full.variable = {{0.0, 0.0}};
    full.loads = {{1, 1, 10000.0}, {1, 2, 10000.0}};
    jobs.push_back({"two-spans-full", full});
    jobs.push_back({"pattern", test::PatternJob()});
    jobs.push_back({"shift-guard-checks", test::ShiftedGuardedJob(), true});
    BeamJob mixed;
    mixed.permanent = {1.0, 0.0};
    mixed.variable = {{0.0, 1.0}};
    // Concentrated, uniform and linear loads and one in the XX direction, two on each span, so
    // that a single small job takes all of these together. The concentrated ones leave the second
    // position and value at zero.
    mixed.memberLoads = {
        {1, load(MemberLoadRow::DirectionY, MemberLoadRow::TypeConcentrated, 0, 2.0, 0, 4e4, 0)},
        {2, load(MemberLoadRow::DirectionY, MemberLoadRow::TypeUniform, MemberLoadRow::ModeFromTo,
                 1.25, 3.75, 12000.0, 12000.0)},
        {2, load(MemberLoadRow::DirectionY, MemberLoadRow::TypeLinear, MemberLoadRow::ModeFromTo,
                 1.25, 3.75, 4000.0, 16000.0)},
        {1, load(MemberLoadRow::DirectionXX, MemberLoadRow::TypeConcentrated, 0, 2.0, 0, 3e4, 0)},
    };
    // The second entry gets member code 2 in its row, in place of what load() put there.
    mixed.memberLoads[1].row.memberCode = 2;
    mixed.settlements = {{1, 2, 0.004}};
    mixed.guardMoments = 1;
    mixed.supportReduction = 1;
    mixed.supportSmoothing = 1;
    jobs.push_back({"mixed-loads", mixed});
    BeamJob spring;
    spring.spans = {5.0};
    spring.permanent = {1.0, 0.0};
    spring.variable = {{0.0, 0.0}};
    spring.loads = {{1, 1, 10000.0}};
    // The product works out to 5.625e7. Its last divisor, 5.0, equals the length of the single
    // span set above, so a change of the span would have to be carried over here. The second entry
    // is zero.
    spring.rotationalSprings = {3.0 * 30.0e9 * 0.3 * 0.125 / 12.0 / 5.0, 0.0};
    jobs.push_back({"spring", spring});
    return jobs;
}

std::map<std::string, std::string> storedDigests() {
    std::map<std::string, std::string> digests;
    // Reading by words makes line ends and blank lines immaterial. If a name occurs twice, the
    // later digest wins.
    std::istringstream lines(test::ScratchFolder::get(DigestFile));
    std::string name, digest;
    while (lines >> name >> digest) {
        digests[name] = digest;
    }
    return digests;
}

TEST_F(AnalyseTool, OutputsKeepTheirGoldenDigests) {
    const std::map<std::string, std::string> expected = storedDigests();
    // The variable only has to exist: RUV_REWRITE_DIGESTS=0 asks for a rewrite as well.
    const bool rewrite = std::getenv("RUV_REWRITE_DIGESTS") != nullptr || test::GoldenUpdateAsked();
    std::string rewritten;
    for (const GoldenJob& g : goldenJobs()) {
        SCOPED_TRACE(g.name);
        const std::string document = writeDocument(g.job, g.name + ".ruv");
        const test::ToolRun r = run((g.checks ? "--checks " : "") + document);
        EXPECT_EQ(r.status, g.checks ? 3 : 0) << r.err; // no bars: the checks fail
        // This ends the whole test, not just this job. In a rewrite the digest file is then left
        // as it was, since it is written only after the last job.
        ASSERT_TRUE(r.parsed);
        // The digest covers the raw bytes of standard output, so spacing and the order of members
        // count as well as the values.
        const std::string digest = digestOf(r.out);
        rewritten += g.name + " " + digest + "\n";
        const auto stored = expected.find(g.name);
        const std::string text = goldenText(g.name, r.out, g.whole);
        // Kept apart from the check below because the message about a changed digest needs to know
        // whether the text had changed too.
        const bool textSame = test::ScratchFolder::get(TextFolder + g.name + ".txt") == text;
        // A mismatch does not stop the test, so the digest is still compared and the full output
        // saved.
        EXPECT_TRUE(test::MatchesGoldenFile(TextFolder + g.name + ".txt", text, rewrite));
        // When rewriting, the old digest is not consulted, so a job just added to the list gets
        // its first digest without a failure.
        if (rewrite) {
            continue;
        }
        // It must stop here when the job has no digest: the next line reads through the iterator,
        // which would be the end of the map.
        ASSERT_NE(stored, expected.end()) << "no digest stored for " << g.name;
        if (stored->second != digest) {
            // The job's name is part of the file name, so several failing jobs leave their outputs
            // side by side.
            const std::string actual =
                std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + g.name +
                ".actual.json";
            test::ScratchFolder::put(actual, r.out);
            // The failure is recorded and the loop goes on, so one run reports every job whose
            // digest changed.
            ADD_FAILURE() << g.name << ": digest " << digest << ", stored " << stored->second
                          << "; output written to " << actual
                          << (textSame
                                  ? "; its readable text is unchanged: the change is finer than "
                                    "the text shows (a station value that the per-span "
                                    "sums hide, or the JSON's layout)"
                                  : "");
        }
    }
    // Written once, with the lines of all the jobs, so the file is replaced as a whole and digests
    // of jobs no longer in the list disappear.
    if (rewrite) {
        test::ScratchFolder::put(DigestFile, rewritten);
    }
}

// A made-up output of one span of three stations: every number written once, so that a case
// can change one of them.
const std::string SmallOutput =
    R"({"equations":2,"band":2,"combinations":[{"M_min":[[-1.5,0.25,0]],"M_max":[[1,2,3]],)"
    R"("V_min":[[4,5,6]],"V_max":[[7,8,-9]],"support_moments_min":[-1.5,0],)"
    R"("support_moments_max":[1,3],"reactions_min":[4,6],"reactions_max":[7,9]}],)"
    R"("envelope":{"M_min":[[-11,12,13]],"M_max":[[21,22,23]],"V_min":[[31,32,33]],)"
    R"("V_max":[[41,42,43]],"support_moments_min":[-51,52],"support_moments_max":[61,62],)"
    R"("reactions_min":[71,72],"reactions_max":[81,82]},)"
    R"("checks":[[101,102,103,104,[2,1],105],[111,112,113,114,[1,2],115],)"
    R"([121,122,123,124,[2,2],125]]})";

TEST(AnalyseGoldenText, AChangedValueIsToldWithItsPlaceAndBothValues) {
    struct Case {
        const char* was;
        const char* is;
        bool whole;
        const char* told;
        int lines = 1; // of the whole account
    } cases[] = {
        {"[[1,2,3]]", "[[1,2.0000000000000004,3]]", true,
         "combinations[0] span 0 station 1 M_max: expected 2, actual 2.0000000000000004"},
        {"[[1,2,3]]", "[[1,2.5,3]]", false,
         "combinations[0] span 0 M_max.sum: expected 6, actual 6.5"},
        {"[81,82]", "[81,-82]", true, "envelope support 1 reactions_max: expected 82, actual -82"},
        {"[[41,42,43]]", "[[41,42,44]]", false, "envelope span 0 V_max.max: expected 43, actual 44",
         2},
        {"[1,2],115", "[1,1],115", true,
         "checks span 0 station 1 governsSagging: expected 2, actual 1"},
        {"114,[1,2]", "114.5,[1,2]", false,
         "checks span 0 resistingSagging.sum: expected 342, actual 342.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.is);
        std::string changed = SmallOutput;
        // A pattern that is not found would make replace() throw. The check names the failing case
        // instead, should the made-up output be edited without its cases.
        ASSERT_NE(changed.find(c.was), std::string::npos);
        changed.replace(changed.find(c.was), std::string(c.was).size(), c.is);
        // Both texts are made with the same detail, so their lines correspond and any difference
        // comes from the one changed value.
        const std::string told = test::GoldenDifferences(goldenText("small", SmallOutput, c.whole),
                                                         goldenText("small", changed, c.whole));
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        // One changed value normally gives one line. Raising V_max from 43 to 44 in the shortened
        // text moves both the greatest value and the sum, from 126 to 127, hence two. The change
        // from 114 to 114.5 lies between 104 and 124 and moves only the sum.
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), c.lines) << told;
    }
}

TEST(AnalyseGoldenText, OnlyTheFirstDifferencesAreTold) {
    std::string expected = "@ a b\n", actual = expected;
    for (int i = 0; i < 30; ++i) {
        expected += "row " + std::to_string(i) + ": 1 2\n";
        actual += "row " + std::to_string(i) + ": 1 3\n";
    }
    // A line without a counterpart counts as a difference too: 30 rows and this one make 31, while
    // the texts have 31 and 32 lines.
    actual += "a line more\n";
    // With a limit of 20, rows 0 to 19 are told one by one. The other ten rows and the extra line
    // are the 11 that the closing line counts.
    const std::string told = test::GoldenDifferences(expected, actual, 20);
    EXPECT_NE(told.find("line 2, row 0 b: expected 2, actual 3\n"), std::string::npos) << told;
    EXPECT_NE(told.find("line 21, row 19 b"), std::string::npos) << told;
    EXPECT_EQ(told.find("row 20 b"), std::string::npos) << told;
    EXPECT_NE(told.find("... 11 more differences (31 lines differ in all; expected 31 lines, "
                        "actual 32)"),
              std::string::npos)
        << told;
}

} // namespace
} // namespace ruv
