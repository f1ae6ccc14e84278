// Checks of the drawing scale and of the sheet layout page by page.
#include "input/TitleBlockPages.h"

#include "core/records/TitleBlock.h"
#include "tests/input/JobDataFixture.h"

#include <limits>

namespace ruv {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

SheetLayout freeSheet(double width, double height, double margin) {
    SheetLayout layout{};
    layout.format = SheetLayout::FormatFree;
    layout.width = width;
    layout.height = height;
    for (int32_t k = 0; k < 4; ++k) {
        layout.margins[k] = margin;
        layout.boxes[k].flags = 1;
        layout.boxes[k].pageNumber = 1;
    }
    return layout;
}

using TitleBlockChecks = test::JobDataFixture;

TEST_F(TitleBlockChecks, DrawingScale) {
    ControlTCART(list); // no packet: the default scale 25
    EXPECT_EQ(findings(), texts({}));
    const struct {
        double scale;
        bool passes;
    } cases[] = {{0.0, true},     {1.0, true},    {1000.0, true}, {0.5, false},
                 {1000.5, false}, {-50.0, false}, {NaN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        TitleBlockText stored{};
        stored.drawingScale = c.scale;
        put(stored, TitleBlockText::Packet, 1);
        ControlTCART(list);
        EXPECT_EQ(findings(), c.passes ? texts({}) : texts({14451}));
    }
}

TEST_F(TitleBlockChecks, SheetFormatAndSize) {
    struct Case {
        const char* what;
        int32_t format;
        double width, height, margin;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"margins 100 mm on 1000 x 700 mm", 11, 1.0, 0.7, 0.100, {}},
        {"margins 101 mm", 11, 1.0, 0.7, 0.101, {14455}},
        {"negative margins, once", 11, 1.0, 0.7, -0.001, {14455}},
        {"A3", 4, 0.42, 0.297, 0.005, {}},
        {"format 7", 7, 1.0, 0.7, 0.0, {14452}},
        {"format 0", 0, 1.0, 0.7, 0.0, {14452}},
        {"no width", 11, 0.0, 0.7, 0.0, {14453}},
        {"no height", 11, 1.0, -1.0, 0.0, {14454}},
        {"NaN width: no margin can be judged", 11, NaN, 0.7, 0.0, {14453, 14455}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetLayout layout = freeSheet(c.width, c.height, c.margin);
        layout.format = c.format;
        put(layout, SheetLayout::Packet);
        ControlPCART(list, 0);
        EXPECT_EQ(findings(), texts(c.expected));
    }
    // One page checks only itself.
    SheetLayout layout = freeSheet(0.0, 0.7, 0.0);
    layout.format = 7;
    put(layout, SheetLayout::Packet);
    ControlPCART(list, titlepage::Format);
    EXPECT_EQ(findings(), texts({14452}));
    ControlPCART(list, titlepage::Size);
    EXPECT_EQ(findings(), texts({14453}));
    ControlPCART(list, titlepage::FirstBox);
    EXPECT_EQ(findings(), texts({}));
}

TEST_F(TitleBlockChecks, BoxPages) {
    struct Case {
        int32_t flags, page;
        bool passes;
    };
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {1, 3, true},  {1, 4, false},
                          {0, 0, true},  {0, 3, true}, {0, 4, false}, {0, -1, false}};
    for (int32_t box = 0; box < 4; ++box) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "box " << box + 1 << " flags " << c.flags << " page " << c.page);
            SheetLayout layout = freeSheet(1.0, 0.7, 0.0);
            layout.boxes[box].flags = c.flags;
            layout.boxes[box].pageNumber = c.page;
            put(layout, SheetLayout::Packet);
            const std::vector<int32_t> expected =
                c.passes ? std::vector<int32_t>{} : std::vector<int32_t>{14461 + box};
            ControlPCART(list, 0);
            EXPECT_EQ(findings(), texts(expected));
            ControlPCART(list, titlepage::FirstBox + box);
            EXPECT_EQ(findings(), texts(expected));
            ControlPCART(list, titlepage::FirstBox + (box + 1) % 4);
            EXPECT_EQ(findings(), texts({}));
        }
    }
}

TEST_F(TitleBlockChecks, MissingLayoutIsAFindingNotAStop) {
    ControlPCART(list, 0);
    EXPECT_EQ(findings(), texts({14452}));
    ControlPCART(list, titlepage::Size);
    EXPECT_EQ(findings(), texts({14452}));
    EXPECT_TRUE(dialogs.fatalStops.empty());
}

} // namespace
} // namespace ruv
