// A menu bar, toolbar and accelerator table described as plain data (the program's menu
// resource), so that the tables can be checked without widgets; FrameWindow turns them into
// Qt menus and actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::qt {

struct MenuItemSpec {
    enum class Kind { Command, Separator, Popup, RecentFiles };
    Kind kind = Kind::Command;
    std::string text; // UTF-8; "&" marks the mnemonic, a tab separates the shortcut's text
    int32_t id = 0;   // command id of a command item
    std::vector<MenuItemSpec> items; // a popup's items
};

inline MenuItemSpec Command(std::string text, int32_t id) {
    return {MenuItemSpec::Kind::Command, std::move(text), id, {}};
}
inline MenuItemSpec Separator() {
    return {MenuItemSpec::Kind::Separator, {}, 0, {}};
}
inline MenuItemSpec Popup(std::string text, std::vector<MenuItemSpec> items) {
    return {MenuItemSpec::Kind::Popup, std::move(text), 0, std::move(items)};
}
// Where the recent-file entries go; the id is that of the first entry.
inline MenuItemSpec RecentFiles(int32_t firstId) {
    return {MenuItemSpec::Kind::RecentFiles, {}, firstId, {}};
}

// One key combination of a command, in the portable text form ("Ctrl+N", "Shift+F6").
struct AcceleratorSpec {
    std::string keys;
    int32_t id;
};

} // namespace ruv::qt
