// The window class the program's main window carries on X11 is the one its desktop entries
// name (StartupWMClass), so that the desktop ties the window to the entry's icon and name.
// Skipped without a display.
#include "TestPaths.h"
#include "tests/support/ScratchFolder.h"

#include <QGuiApplication>
#include <QProcess>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

namespace ruv::test {
namespace {

// Starts the program as a child process on the test's X server and looks for its window from
// outside, through the xcb connection of the test's own Qt application. Where that application
// does not run on X11 there is no connection, and the test skips. The children of the root window
// are matched to the child process by pid and their class strings collected. The test repeats that
// scan until a class turns up, the process ends or 30 seconds pass, and compares the result with
// the desktop entry.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The length is asked for in units of four bytes, so 256 reads up to 1024 bytes. An absent
// property and a failed request both give an empty string. The bytes are taken by length, which
// keeps the NULs inside WM_CLASS.
std::string property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom) {
    std::string value;
    if (auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr)) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return value;
}

// The WM_CLASS values ("instance\0class\0") of the top-level windows of process pid.
std::set<std::string> windowClassesOf(xcb_connection_t* c, uint32_t pid) {
    std::set<std::string> classes;
    const char name[] = "_NET_WM_PID";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom) {
        return classes;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const std::string owner = property(c, children[i], atom->atom);
            uint32_t ownerPid = 0;
            // A pid property is one 32-bit value; any other size leaves ownerPid 0, which matches
            // no child process.
            if (owner.size() == sizeof ownerPid) {
                std::memcpy(&ownerPid, owner.data(), sizeof ownerPid);
            }
            const std::string windowClass = property(c, children[i], XCB_ATOM_WM_CLASS);
            if (ownerPid == pid && !windowClass.empty()) {
                classes.insert(windowClass);
            }
        }
        std::free(tree);
    }
    std::free(atom);
    return classes;
}

TEST(WindowClass, TheMainWindowsClassIsTheEntriesStartupWMClass) {
    xcb_connection_t* c = connection();
    if (!c) {
        GTEST_SKIP() << "no X server";
    }
    const std::string entry = ScratchFolder::get(RUV_RESOURCES_DIR "/desktop/ruv.desktop.in");
    const std::string key = "\nStartupWMClass=";
    const std::size_t at = entry.find(key);
    ASSERT_NE(at, std::string::npos);
    // The key is 16 characters with its leading newline: found at 100, with the next newline at
    // 119, the value starts at 116 and has 119 - 100 - 16 = 3 characters.
    const std::string expected =
        entry.substr(at + key.size(), entry.find('\n', at + key.size()) - at - key.size());

    // Declared before the process, so the folder goes after the process object, which ends a child
    // still running.
    ScratchFolder scratch;
    QProcess ruv;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(scratch.path("config")));
    ruv.setProcessEnvironment(environment);
    ruv.start(RUV_PROGRAM, {});
    ASSERT_TRUE(ruv.waitForStarted());
    std::set<std::string> classes;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (classes.empty() && std::chrono::steady_clock::now() < limit &&
           ruv.state() == QProcess::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        classes = windowClassesOf(c, static_cast<uint32_t>(ruv.processId()));
    }
    ruv.terminate();
    EXPECT_TRUE(ruv.waitForFinished(30000));
    // The instance is the executable's name, the class the application's.
    EXPECT_EQ(classes, std::set<std::string>{std::string("ruv\0", 4) + expected + '\0'});
}

} // namespace
} // namespace ruv::test
