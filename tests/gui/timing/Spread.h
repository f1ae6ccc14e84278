// What the hand-run timing programs share: how many runs to take (RUV_CLICKS, 20 by default),
// the machine's load beside each figure, and the spread of a figure over its runs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ruv::test {

inline int runCount() {
    const char* text = std::getenv("RUV_CLICKS");
    const int runs = text != nullptr ? std::atoi(text) : 0;
    return runs > 0 ? runs : 20;
}

// The machine's load over the last minute, as uptime says it.
inline std::string loadText() {
    double load[3] = {};
    char text[64];
    std::snprintf(text, sizeof text, "load %.1f", ::getloadavg(load, 3) > 0 ? load[0] : 0.0);
    return text;
}

// The value that p per cent of the values do not exceed (nearest rank).
inline double percentile(std::vector<double> values, int p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = (values.size() * static_cast<std::size_t>(p) + 99) / 100;
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// "name: p50 … ms, p90 … ms, max … ms over N what" on a line of its own.
inline void printSpread(const char* name, const std::vector<double>& values, const char* what) {
    std::printf("%s: p50 %.1f ms, p90 %.1f ms, max %.1f ms over %zu %s\n", name,
                percentile(values, 50), percentile(values, 90), percentile(values, 100),
                values.size(), what);
}

} // namespace ruv::test
