/*
 * Compares a produced text with a stored one and turns a mismatch into a bounded, readable
 * account. MatchesGoldenFile is the entry: it either writes the golden or reads it, and only an
 * unequal text goes on to be stored aside and described by GoldenDifferences. That account pairs
 * lines by position, splits a changed pair into place and values where both have that form, and
 * names each value from the latest "@" line of the expected text. No state is kept between calls;
 * the environment chooses the update mode and the folder.
 */
#include "tests/support/GoldenFile.h"

#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace ruv::test {

namespace {

// The line ends are dropped: "a" and "a\n" both give one line, and an empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A line "place: value value ...", split; place is empty for a line of another form.
struct Fields {
    std::string place;
    std::vector<std::string> values;

    // Splits at the first ": " only, so "a: b: c" has the place "a" and the values "b:" and "c".
    explicit Fields(const std::string& line) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            place = line.substr(0, colon);
            values = wordsOf(line.substr(colon + 2));
        }
    }
};

// A line as the account shows it: control bytes escaped (a golden may hold binary files),
// and cut when very long.
std::string shown(const std::string& line) {
    constexpr std::size_t Longest = 400;
    std::string text;
    for (const char c : line.substr(0, Longest)) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test below 0x20 and
        // be escaped too.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    // The cut counts raw bytes, before escaping, so the shown text can be longer than Longest.
    return line.size() > Longest ? text + " ..." : text;
}

} // namespace

// Only the exact value "1" asks for an update; "0", "true" or an empty value does not.
bool GoldenUpdateAsked() {
    const auto asked = [](const char* variable) {
        const char* update = std::getenv(variable);
        return update && std::string(update) == "1";
    };
    return asked("RUV_UPDATE_GOLDENS") || asked("RUV_UPDATE_GOLDEN");
}

std::string ActualFileOf(const std::string& goldenPath) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. Without a slash rfind gives npos, and npos + 1 is 0, so the
    // whole path is taken as the file name.
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" +
           goldenPath.substr(goldenPath.rfind('/') + 1) + ".actual";
}

std::string GoldenDifferences(const std::string& expected, const std::string& actual,
                              std::size_t limit) {
    const std::vector<std::string> was = linesOf(expected), is = linesOf(actual);
    std::ostringstream out;
    std::size_t told = 0, differing = 0;
    // Counts also what it does not print, so that told - limit is the number left out at the end.
    const auto tell = [&](const std::string& text) {
        if (told++ < limit) {
            out << text << "\n";
        }
    };
    std::vector<std::string> columns; // of the expected text's last "@" line
    for (std::size_t i = 0; i < std::max(was.size(), is.size()); ++i) {
        const std::string line = "line " + std::to_string(i + 1);
        // Read before the lines are compared, because an unchanged "@" line must still name the
        // columns after it.
        if (i < was.size() && was[i].rfind("@ ", 0) == 0) {
            columns = wordsOf(was[i].substr(2));
        }
        if (i >= was.size()) {
            ++differing;
            tell(line + " is new: " + shown(is[i]));
            continue;
        }
        if (i >= is.size()) {
            ++differing;
            tell(line + " is gone: " + shown(was[i]));
            continue;
        }
        if (was[i] == is[i]) {
            continue;
        }
        ++differing;
        const Fields a(was[i]), b(is[i]);
        if (a.place.empty() || a.place != b.place || a.values.size() != b.values.size()) {
            tell(line + ": expected " + shown(was[i]));
            tell(std::string(line.size(), ' ') + "    actual " + shown(is[i]));
            continue;
        }
        for (std::size_t k = 0; k < a.values.size(); ++k) {
            if (a.values[k] != b.values[k]) {
                const std::string name =
                    k < columns.size() ? columns[k] : "value " + std::to_string(k + 1);
                tell(line + ", " + a.place + " " + name + ": expected " + a.values[k] +
                     ", actual " + b.values[k]);
            }
        }
    }
    if (told > limit) {
        out << "... " << told - limit << " more differences (" << differing
            << " lines differ in all; expected " << was.size() << " lines, actual " << is.size()
            << ")\n";
    }
    return out.str();
}

::testing::AssertionResult MatchesGoldenFile(const std::string& path, const std::string& actual,
                                             bool update) {
    // The golden is not read here, so an update can also create one.
    if (update) {
        ScratchFolder::put(path, actual);
        return ::testing::AssertionSuccess();
    }
    const std::string expected = ScratchFolder::get(path);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const std::string written = ActualFileOf(path);
    ScratchFolder::put(written, actual);
    return ::testing::AssertionFailure()
           << "the text differs from its golden " << path << "; the actual text is in " << written
           << "; first differences:\n"
           << GoldenDifferences(expected, actual);
}

} // namespace ruv::test
