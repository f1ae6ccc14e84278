// The CAD windows on a real X server: each slot window of the stand-in lies over its pane
// (asked of the X server, not of either program), and a picture of the frame shows a drawing
// file in the CAD window over the pane. Skipped without a display.
#include "RealCadFixture.h"

#include "frontend/ViewRequestWords.h"
#include "frontend/ZetDoc.h"
#include "frontend/ZetView.h"
#include "tests/support/BeamSheetFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace ruv::test {
namespace {

struct XRect {
    int x, y, width, height;
    bool operator==(const XRect&) const = default;
};

void PrintTo(const XRect& r, std::ostream* out) {
    *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The mapped X windows directly inside window whose name starts with "Lineo ", by slot, with
// their rectangles in window's coordinates.
std::map<int, XRect> cadWindowsInside(xcb_window_t window) {
    std::map<int, XRect> found;
    xcb_connection_t* c = connection();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) {
        return found;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t child = children[i];
        auto* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        auto* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, child, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        std::string title;
        if (name) {
            title.assign(static_cast<const char*>(xcb_get_property_value(name)),
                         static_cast<std::size_t>(xcb_get_property_value_length(name)));
            std::free(name);
        }
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr);
        if (viewable && geometry && title.rfind("Lineo ", 0) == 0) {
            found[std::stoi(title.substr(6))] = {geometry->x, geometry->y, geometry->width,
                                                 geometry->height};
        }
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

std::string Le32(int32_t value) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

std::string F64(double value) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &value, 8);
    return out;
}

// A drawing file of lines: a beam's outline 10 x 1 with its supports.
std::string BeamLines() {
    const double lines[][4] = {{0, 0, 10, 0},      {10, 0, 10, 1},      {10, 1, 0, 1},
                               {0, 1, 0, 0},       {0, 0, -0.4, -0.6},  {0, 0, 0.4, -0.6},
                               {10, 0, 9.6, -0.6}, {10, 0, 10.4, -0.6}, {0, 0.5, 10, 0.5}};
    std::string body;
    for (const auto& l : lines) {
        // A line record holds its start and the vector to its end.
        body += Le32(201100) + F64(l[0]) + F64(l[1]) + F64(l[2] - l[0]) + F64(l[3] - l[1]) +
                std::string(4, '\0') + Le32(1) + Le32(0);
    }
    return Le32(0) + Le32(0) + Le32(static_cast<int32_t>(std::size(lines))) + body;
}

// Key presses as the keyboard makes them (the XTEST extension's fake input, sent raw: its
// client library is not needed for one request), so that the X server routes them as it
// routes a user's: to the window under the pointer inside the focus window.
xcb_extension_t xtestExtension = {"XTEST", 0};

#pragma pack(push, 1)
struct FakeInputRequest {
    uint8_t major;
    uint8_t minor;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint16_t pad0;
    uint32_t time;
    uint32_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
#pragma pack(pop)
static_assert(sizeof(FakeInputRequest) == 36);

void fakeKey(uint8_t keycode, bool press) {
    FakeInputRequest request{};
    request.type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    request.detail = keycode;
    iovec parts[3] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    const xcb_protocol_request_t protocol{1, &xtestExtension, 2 /* FakeInput */, 1};
    xcb_send_request(connection(), 0, parts + 2, &protocol);
    xcb_flush(connection());
}

// The first key code that gives keysym, 0 when none does.
uint8_t keycodeOf(uint32_t keysym) {
    xcb_connection_t* c = connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto* mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (!mapping) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    uint8_t found = 0;
    for (int code = 0; code < count && found == 0; ++code) {
        for (int k = 0; k < mapping->keysyms_per_keycode; ++k) {
            if (syms[code * mapping->keysyms_per_keycode + k] == keysym) {
                found = static_cast<uint8_t>(setup->min_keycode + code);
                break;
            }
        }
    }
    std::free(mapping);
    return found;
}

class CadPlacement : public RealCadFixture {
protected:
    void SetUp() override {
        RealCadFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !connection()) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        }
    }
    // Where the CAD window of a pane must lie, in the frame's coordinates.
    XRect expectedOver(int pane, bool caption, bool splitter) {
        const CZetView* view = frame()->views()[static_cast<std::size_t>(pane)];
        const QPoint origin = view->mapTo(frame(), QPoint(0, 0));
        XRect r{origin.x(), origin.y(), view->width(), view->height()};
        if (caption) {
            r.y += view->CaptionHeight();
            r.height -= view->CaptionHeight();
        }
        if (splitter) {
            r = {r.x - 2, r.y - 2, r.width + 4, r.height + 4};
        }
        return r;
    }
    xcb_window_t frameWindow() { return static_cast<xcb_window_t>(frame()->winId()); }
};

TEST_F(CadPlacement, CadWindowsLieOverTheirPanesAndShowTheDrawing) {
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    settle(800);

    // Start-up: every slot window over the first pane, caption strip and all.
    const std::map<int, XRect> atStart = cadWindowsInside(frameWindow());
    ASSERT_EQ(atStart.size(), static_cast<std::size_t>(app->cadWindowCount()));
    for (const auto& [slot, rect] : atStart) {
        EXPECT_EQ(rect, expectedOver(0, false, false)) << "slot " << slot;
    }

    // Two panes, slot 1 in the left one and slot 2 in the right one: each window over its
    // pane below the caption strip, grown by 2 pixels on every side in the splitter.
    dataside::ViewRequest request{};
    request[viewrequest::PaneLayout] = viewrequest::TwoPanes;
    for (int32_t slot = 1; slot <= 2; ++slot) {
        request[static_cast<std::size_t>(viewrequest::Kind(slot))] = 200;
        request[static_cast<std::size_t>(viewrequest::Pane(slot))] = slot;
        request[static_cast<std::size_t>(viewrequest::Caption(slot))] = 10012;
    }
    frame()->Refresh(std::string(), request);
    const std::string file = scratch("trave.dis");
    std::ofstream(file, std::ios::binary) << BeamLines();
    for (int32_t slot = 1; slot <= 2; ++slot) {
        EXPECT_EQ(app->cadLink().PutAndSend(cadop::LoadBeamDrawing, slot, file.c_str(),
                                            static_cast<int32_t>(file.size() + 1)),
                  1);
    }
    settle(800);
    const std::map<int, XRect> placed = cadWindowsInside(frameWindow());
    ASSERT_EQ(placed.size(), 2u);
    ASSERT_EQ(placed.count(1), 1u);
    ASSERT_EQ(placed.count(2), 1u);
    EXPECT_EQ(placed.at(1), expectedOver(0, true, true));
    EXPECT_EQ(placed.at(2), expectedOver(1, true, true));

    // The screen's picture of the frame: the drawing's lines inside each CAD window.
    const QImage shot = frame()->screen()->grabWindow(frame()->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(ScreenshotPath("cad-windows-over-panes.png"))));
    for (const auto& [slot, rect] : placed) {
        int ink = 0;
        int light = 0;
        // Inside the window's border. The lines are drawn in their style's colour: ink is any
        // pixel with a channel well below white.
        for (int y = rect.y + 2; y < rect.y + rect.height - 2; ++y) {
            for (int x = rect.x + 2; x < rect.x + rect.width - 2; ++x) {
                const QRgb pixel = shot.pixel(x, y);
                ink += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 ? 1 : 0;
                light += qGray(pixel) > 224 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 300) << "slot " << slot;
        EXPECT_GT(light, 20 * ink) << "slot " << slot;
        // The drawing alone: its band lies across the middle, nothing stands in the corner
        // above it (no slot number, file name or scale of the CAD program).
        int corner = 0;
        for (int y = rect.y + 2; y < rect.y + rect.height / 4; ++y) {
            for (int x = rect.x + 2; x < rect.x + rect.width / 2; ++x) {
                const QRgb pixel = shot.pixel(x, y);
                corner += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 ? 1 : 0;
            }
        }
        EXPECT_EQ(corner, 0) << "slot " << slot;
    }
}

// The ink of the drawing lines inside rect (inside the window's border) in a picture.
int InkInside(const QImage& shot, const XRect& rect) {
    int ink = 0;
    for (int y = rect.y + 2; y < rect.y + rect.height - 2; ++y) {
        for (int x = rect.x + 2; x < rect.x + rect.width - 2; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            ink += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 ? 1 : 0;
        }
    }
    return ink;
}

// At start-up the windows lie one over the other; the one on top is what is seen. A window
// given a drawing while it lies below shows that drawing once the one above it goes.
TEST_F(CadPlacement, WindowUncoveredShowsItsOwnDrawing) {
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    settle(800);
    const int count = app->cadWindowCount();
    const std::string file = scratch("trave.dis");
    std::ofstream(file, std::ios::binary) << BeamLines();
    EXPECT_EQ(app->cadLink().PutAndSend(cadop::LoadBeamDrawing, count - 1, file.c_str(),
                                        static_cast<int32_t>(file.size() + 1)),
              1);
    settle(600);
    const std::map<int, XRect> stacked = cadWindowsInside(frameWindow());
    ASSERT_EQ(stacked.count(count - 1), 1u);
    const XRect rect = stacked.at(count - 1);
    QImage shot = frame()->screen()->grabWindow(frame()->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(InkInside(shot, rect), 0) << "the last window lies on top, empty";

    app->cadLink().Send(cadop::Deactivate, count);
    settle(600);
    shot = frame()->screen()->grabWindow(frame()->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(ScreenshotPath("cad-window-uncovered.png"))));
    EXPECT_GT(InkInside(shot, rect), 300);
}

// An opened document's default view: its beam drawing in slot 1's window over the pane.
TEST_F(CadPlacement, OpenedDocumentShowsItsBeamDrawing) {
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    settle(800);
    auto* doc = static_cast<CZetDoc*>(app->docTemplate()->document());
    PutRichSheetJob();
    const std::string path = scratch("Trave.ruv");
    ASSERT_TRUE(doc->DoSave(&path));
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    settle(1200);
    const std::map<int, XRect> placed = cadWindowsInside(frameWindow());
    ASSERT_EQ(placed.count(1), 1u);
    const XRect rect = placed.at(1);
    const QImage shot = frame()->screen()->grabWindow(frame()->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(ScreenshotPath("beam-drawing-default-view.png"))));
    int ink = 0;
    for (int y = rect.y + 40; y < rect.y + rect.height - 2; ++y) {
        for (int x = rect.x + 2; x < rect.x + rect.width - 2; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            ink += std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 1000);
}

// The keys of the frame work with the pointer over a CAD window: Alt+F opens the File menu.
TEST_F(CadPlacement, AltFOverACadWindowOpensTheFileMenu) {
    useLineo();
    ASSERT_TRUE(startReal());
    ASSERT_TRUE(app->cadLink().HasWindow());
    frame()->activateWindow();
    settle(800);
    const std::map<int, XRect> windows = cadWindowsInside(frameWindow());
    ASSERT_FALSE(windows.empty());
    const XRect over = windows.begin()->second;
    xcb_connection_t* c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The pointer in the middle of the CAD window (the frame's origin taken from the server).
    auto* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, frameWindow(), root, 0, 0), nullptr);
    ASSERT_NE(at, nullptr);
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0,
                     static_cast<int16_t>(at->dst_x + over.x + over.width / 2),
                     static_cast<int16_t>(at->dst_y + over.y + over.height / 2));
    std::free(at);
    xcb_flush(c);
    settle(200);

    const uint8_t alt = keycodeOf(0xffe9); // Alt_L
    const uint8_t f = keycodeOf(0x0066);   // f
    ASSERT_NE(alt, 0);
    ASSERT_NE(f, 0);
    fakeKey(alt, true);
    fakeKey(f, true);
    fakeKey(f, false);
    fakeKey(alt, false);
    QMenu* shown = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!shown && clock.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), QStringLiteral("&File"));
    shown->close();
}

// The lock indicators of the status bar follow the keyboard.
TEST_F(CadPlacement, CapsLockIndicatorFollowsTheKey) {
    ASSERT_TRUE(Start());
    auto* caps = frame()->findChild<QLabel*>(QStringLiteral("indicatorMAIUSC"));
    ASSERT_NE(caps, nullptr);
    settle(400);
    EXPECT_TRUE(caps->isVisible());
    const bool before = caps->isEnabled();
    const uint8_t capsLock = keycodeOf(0xffe5); // Caps_Lock
    ASSERT_NE(capsLock, 0);
    fakeKey(capsLock, true);
    fakeKey(capsLock, false);
    settle(600);
    EXPECT_NE(caps->isEnabled(), before);
    fakeKey(capsLock, true);
    fakeKey(capsLock, false);
    settle(600);
    EXPECT_EQ(caps->isEnabled(), before);
}

} // namespace
} // namespace ruv::test
