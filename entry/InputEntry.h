// The input and analysis menus as two procedural trees that the front end walks item by item,
// the state of each item, and the entry that runs the input page behind an input item.
#pragma once

#include "entry/ViewRequest.h"

#include <array>
#include <cstdint>

namespace ruv {

// Cursor and answer of NextMenuItem.
using MenuItem = std::array<int32_t, 5>;

namespace menuitem {
constexpr int Code = 0;    // in: the previous item (0 start); out: the next, 0 end, < 0 separator
constexpr int Text = 1;    // menu text id
constexpr int Command = 2; // status-line text id, also the menu command id
constexpr int Parent = 3;  // the item whose sub-list is walked, 0 the top list
constexpr int Opens = 4;   // 1 when the item opens a sub-list
} // namespace menuitem

// The commands under tableid::TitleBlock and tableid::SheetLayout, on the table of their parent.
namespace titlefile {
constexpr int32_t Edit = 16651;
constexpr int32_t Load = 16654;
constexpr int32_t Save = 16657;
} // namespace titlefile

namespace menulist {
constexpr int32_t Input = 1;
constexpr int32_t Analysis = 2;
} // namespace menulist

namespace menustate {
constexpr int32_t Disabled = 0;
constexpr int32_t Enabled = 1;
constexpr int32_t Checked = 2;
} // namespace menustate

// The item after item[Code] in the list item[Parent] of the tree (1 input, 2 analysis); any
// other list leaves the item alone. Walking a per-combination or a load-condition sub-list
// sets the current combination to the number of the item returned.
void NextMenuItem(MenuItem& item, int32_t list);
// 0 disabled, 1 enabled, 2 enabled and checked; a list other than 1 and 2 stops.
void MenuFlag(const MenuItem& item, int32_t& state, int32_t list);
// Runs the input page of the item, then rebuilds the model.
void Input(const MenuItem& item, ViewRequest& request);

} // namespace ruv
