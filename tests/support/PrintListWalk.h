// The print list walked as the front end walks it: every page with its title.
#pragma once

#include "entry/PrintList.h"

#include <gtest/gtest.h>

#include <vector>

namespace ruv::test {

struct ListedPage {
    int32_t slot, kind, flag, title;
    double scale;
    bool operator==(const ListedPage&) const = default;
};

inline std::vector<ListedPage> WalkPrintList() {
    std::vector<ListedPage> pages;
    int32_t step = 0, title = 0, caption = 0;
    PrintItem item;
    NextPrintItem(step, 0, item, title, caption);
    for (int32_t guard = 0; step != 0 && guard < 200; ++guard) {
        NextPrintItem(step, 0, item, title, caption);
        if (step != 0) {
            EXPECT_EQ(title, caption);
            pages.push_back({item.slot, item.kind, item.flag, title, item.scale});
        }
    }
    EXPECT_EQ(step, 0);
    return pages;
}

} // namespace ruv::test
