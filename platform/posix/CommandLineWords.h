// The words every program of ours refuses a command line with, and the status it ends with:
// one line on standard error, "PROGRAM: why (PROGRAM --help per l'uso)", status 2. Header only
// and free of Qt, so that the programs read with Qt's parser and the analysis tool, which reads
// its own, say the same thing of the same fault.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ruv::posix::commandline {

// The status of a command line refused.
inline constexpr int RefusedStatus = 2;

inline std::string UnknownOption(std::string_view spelled) {
    return "opzione sconosciuta: " + std::string(spelled);
}

inline std::string MissingValue(std::string_view spelled) {
    return "manca il valore di " + std::string(spelled);
}

inline std::string ValueNotWanted(std::string_view spelled) {
    return "l'opzione " + std::string(spelled) + " non vuole un valore";
}

inline std::string ExtraArgument(std::string_view argument) {
    return "argomento in pi\u00f9: " + std::string(argument);
}

// The whole line of a refusal, with its line end.
inline std::string RefusalLine(std::string_view program, std::string_view why) {
    const std::string name(program);
    return name + ": " + std::string(why) + " (" + name + " --help per l'uso)\n";
}

// Says the refusal on standard error; answers the status.
inline int Refuse(std::string_view program, std::string_view why) {
    std::fputs(RefusalLine(program, why).c_str(), stderr);
    return RefusedStatus;
}

} // namespace ruv::posix::commandline
