// The procedural menus' path and walk; see MenuWalk.h.
#include "frontend/pagerules/MenuWalk.h"

#include <utility>

namespace ruv::menuwalk {

namespace {
// cmd::ProceduralFirst of frontend/CommandIds.h, which pagerules does not include.
constexpr uint32_t CommandIdFloor = 10000;
// A list longer than this is a fault of the tree, not a menu.
constexpr int32_t MaxItems = 1000;
} // namespace

void MenuPath::Select(const void* menu, uint32_t item) {
    if (!menus_.empty() && menus_.back() == menu) {
        items_.back() = item;
        return;
    }
    for (std::size_t i = 0; i < menus_.size(); ++i) {
        if (menus_[i] == menu) {
            items_.resize(i + 1);
            menus_.resize(i + 1);
            items_[i] = item;
            return;
        }
    }
    // A menu that opens with no menu of the path open starts a new path: what stayed after
    // the last close belonged to the command that has run since.
    if (menus_.empty()) {
        items_.clear();
    }
    menus_.push_back(menu);
    items_.push_back(item);
}

int32_t ListOfPath(const std::vector<uint32_t>& path) {
    if (path.empty()) {
        return 0;
    }
    if (path[0] == InputPopup) {
        return menulist::Input;
    }
    if (path[0] == AnalysisPopup) {
        return menulist::Analysis;
    }
    return 0;
}

void WalkLevel(int32_t list, MenuItem& item, uint32_t v) {
    item[menuitem::Code] = 0;
    for (int32_t calls = 1; calls <= MaxItems; ++calls) {
        NextMenuItem(item, list);
        if (item[menuitem::Code] == 0) {
            return;
        }
        if (v > CommandIdFloor) {
            if (static_cast<uint32_t>(item[menuitem::Command]) == v) {
                return;
            }
        } else if (static_cast<uint32_t>(calls) == v + 1) {
            return;
        }
    }
    item[menuitem::Code] = 0;
}

MenuItem WalkPath(int32_t list, const std::vector<uint32_t>& path, std::size_t levels) {
    MenuItem item{};
    int32_t parent = 0;
    for (std::size_t i = 1; i < levels && i < path.size(); ++i) {
        item = MenuItem{0, 0, 0, parent, 0};
        WalkLevel(list, item, path[i]);
        if (item[menuitem::Code] == 0) {
            return MenuItem{};
        }
        parent = item[menuitem::Code];
    }
    return item;
}

std::vector<PopupEntry> PopupEntries(int32_t list, int32_t parent, TextLoader load) {
    std::vector<PopupEntry> entries;
    MenuItem item{0, 0, 0, parent, 0};
    for (int32_t calls = 0; calls < MaxItems; ++calls) {
        NextMenuItem(item, list);
        if (item[menuitem::Code] == 0) {
            break;
        }
        if (item[menuitem::Code] < 0) {
            entries.push_back({PopupEntry::Kind::Separator, 0, 0, 0, {}, {}});
            continue;
        }
        PopupEntry entry{item[menuitem::Opens] != 0 ? PopupEntry::Kind::Popup
                                                    : PopupEntry::Kind::Command,
                         item[menuitem::Text],
                         item[menuitem::Command],
                         0,
                         {},
                         {}};
        // Now, before the next step of the walk moves the current number on.
        if (load != nullptr) {
            entry.label = load(entry.text);
            entry.status = load(entry.command);
        }
        MenuFlag(item, entry.state, list);
        entries.push_back(std::move(entry));
    }
    return entries;
}

int32_t PopupParent(int32_t list, const std::vector<uint32_t>& path, std::size_t levels) {
    return levels <= 1 ? 0 : WalkPath(list, path, levels)[menuitem::Code];
}

int32_t CommandState(const std::vector<uint32_t>& path, int32_t id) {
    const int32_t list = ListOfPath(path);
    if (list == 0) {
        return -1;
    }
    MenuItem item{};
    if (path.back() == static_cast<uint32_t>(id)) {
        item = WalkPath(list, path, path.size());
    } else {
        const MenuItem opener = WalkPath(list, path, path.size());
        item = MenuItem{0, 0, 0, opener[menuitem::Code], 0};
        WalkLevel(list, item, static_cast<uint32_t>(id));
    }
    if (item[menuitem::Code] <= 0) {
        return -1;
    }
    int32_t state = 0;
    MenuFlag(item, state, list);
    return state;
}

} // namespace ruv::menuwalk
