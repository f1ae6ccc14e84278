// The options page of the setup program: one row of a parameter page (installation mode,
// shortcut boxes, folder name and the folders that follow from it), the callbacks the
// parameter dialog calls on it and the checks made when it is confirmed.
#pragma once

#include "frontend/pagerules/PageRules.h"
#include "model/InputDescriptor.h"

#include <cstdint>
#include <string>

namespace ruv::setup {

constexpr int32_t OptionsPage = 10001;
// A folder name beginning with these six characters opens the expert mode.
constexpr const char* ExpertPrefix = "=[QX]=";

#pragma pack(push, 1)
struct OptionsRow {
    int32_t newInstallation;
    int32_t modifyInstallation;
    int32_t desktopIcon;
    int32_t startMenuIcon;
    char folderName[260];
    char programFolder[260];
    char dataFolder[260];
};
#pragma pack(pop)
static_assert(sizeof(OptionsRow) == 796);
static_assert(offsetof(OptionsRow, folderName) == 16);
static_assert(offsetof(OptionsRow, programFolder) == 276);
static_assert(offsetof(OptionsRow, dataFolder) == 536);

// Runs the page once: 1 confirmed with OK, 0 cancelled; the page's values reach SetupState
// in both cases.
int32_t InputDati();
void BuildOptionsPage(InputDescriptor& descriptor);
// mode 1: SetupState into the row; mode 2: the row into SetupState.
void ExchangeOptionsRow(InputDescriptor& descriptor, int32_t mode);

void InputCellControl(InputDescriptor& descriptor, int32_t row, int32_t item, int32_t& result);
void InputCellColor(const InputDescriptor& descriptor, int32_t row, int32_t item, int32_t& colour);
void InputControl(InputDescriptor& descriptor, int32_t& error);
void GetTextByCode(int32_t code, char16_t* text, int32_t capacity);

// The callbacks above as the page rules take them.
const pagerules::PageCallbacks& SetupPageCallbacks();
// A page text as the parameter dialog shows it (8-bit, trailing blanks removed, the unit
// token gone).
std::string SetupPageText(int32_t code);

// A usable folder name: no "/", "\", control character, "?" (what a typed character the code
// page cannot spell becomes) or undefined byte of the code page, and neither "." nor "..".
bool IsValidFolderName(const std::string& name);

} // namespace ruv::setup
