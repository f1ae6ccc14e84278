// The widget-free side of the procedural menus: the path of the items the user went through
// (one entry per open menu level), the walk that finds an item of the data side's menu trees
// again from that path, and what a popup holds.
#pragma once

#include "entry/InputEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruv::menuwalk {

// Positions of the two procedural popups in the menu bar.
constexpr uint32_t InputPopup = 2;
constexpr uint32_t AnalysisPopup = 3;

// For each open level, the menu it lies in (any key that names one menu) and the item the
// user highlighted there: a position for an item that opens a popup, the command id for a
// command.
class MenuPath {
public:
    void Select(const void* menu, uint32_t item);
    // The menu closed: the menus go, the items stay for the command that follows.
    void Close() { menus_.clear(); }
    const std::vector<uint32_t>& items() const { return items_; }
    std::size_t openMenus() const { return menus_.size(); }

private:
    std::vector<const void*> menus_;
    std::vector<uint32_t> items_;
};

// 1 for a path starting in "&Inserisci", 2 in "&Analisi", 0 for any other.
int32_t ListOfPath(const std::vector<uint32_t>& path);

// One level: the item of the sub-list item[Parent] that v names (above 10000 a command id, else
// a position, separators included); the item code is 0 when none matched.
void WalkLevel(int32_t list, MenuItem& item, uint32_t v);
// Levels 1 to levels - 1 of the path; the item found last, its parent word naming the
// sub-list it lies in.
MenuItem WalkPath(int32_t list, const std::vector<uint32_t>& path, std::size_t levels);

struct PopupEntry {
    enum class Kind { Separator, Popup, Command };
    Kind kind;
    int32_t text;
    int32_t command;
    int32_t state; // MenuFlag: 0 disabled, 1 enabled, 2 checked
    // The texts of text and command, loaded while the walk stands on the item: the provider
    // fills in the number of the load condition or combination that the item names.
    std::string label;
    std::string status;
};
using TextLoader = std::string (*)(int32_t code);
// The items of one sub-list of a tree, in order, as a popup shows them; with a loader, each
// with its texts.
std::vector<PopupEntry> PopupEntries(int32_t list, int32_t parent, TextLoader load = nullptr);

// The parent of the popup opened at the end of the path (levels = the open menus).
int32_t PopupParent(int32_t list, const std::vector<uint32_t>& path, std::size_t levels);

// The update test of command id: its MenuFlag state found through the path, -1 when the path
// does not lead to it.
int32_t CommandState(const std::vector<uint32_t>& path, int32_t id);

} // namespace ruv::menuwalk
