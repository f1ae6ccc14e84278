// The profile cache: every setting the program reads or writes goes through sections and
// entries held in memory for the whole run. A value is read from the profile the first time
// it is asked for; writes change only the cache and mark the entry; marked entries reach the
// profile once, at exit. On top sit the window placements as ten "wp.*" integer keys.
#pragma once

#include "platform/qt/ProfileStore.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace ruv {

struct CLVProfileEntry {
    std::string key;
    int32_t type = -1; // -1 not read yet, 0 text, 1 integer, 2 second integer, 3 float,
                       // 4 double, 5 binary
    std::string text;
    int32_t intValue = 0;
    int32_t intValue2 = 0;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    std::vector<std::byte> binary;
    int32_t dirty = 0;
};

struct CLVProfileSection {
    std::string name;
    std::list<CLVProfileEntry> entries; // a list, so that entries never move
};

// The sections in the order they were first used; names compared ignoring case.
class CLVProfileSectionList {
public:
    CLVProfileSection& Section(std::string_view name);
    std::list<CLVProfileSection>& sections() { return sections_; }
    void Clear() { sections_.clear(); }

private:
    std::list<CLVProfileSection> sections_;
};

// The one list of the program.
CLVProfileSectionList& ProfileSections();
// The profile the cache reads from and flushes to (the application's); nullptr reads
// defaults and writes nothing.
void InstallProfileStore(qt::ProfileStore* store);

CLVProfileEntry& FindEntry(std::string_view section, std::string_view key);
int32_t CachedGetProfileInt(std::string_view section, std::string_view key, int32_t defaultValue);
int32_t CachedWriteProfileInt(std::string_view section, std::string_view key, int32_t value);
std::string CachedGetProfileString(std::string_view section, std::string_view key);
std::string LoadPageMargins();
int32_t SavePageMargins(std::string_view text);
// Writes every marked entry to the profile (at exit).
void FlushProfileCache();
// Deletes every section with its entries.
void FreeProfileCache();

struct PlacementPoint {
    int32_t x = 0;
    int32_t y = 0;
};
struct PlacementRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
// A window's placement: show state (1 normal, 2 minimised, 3 maximised), flags, the
// minimised and maximised positions and the normal-position rectangle.
struct WindowPlacement {
    int32_t showCmd = 1;
    int32_t flags = 0;
    PlacementPoint ptMinPosition{-1, -1};
    PlacementPoint ptMaxPosition{-1, -1};
    PlacementRect rcNormalPosition;
};

// The ten keys, each with the placement's present field as its default.
void ReadWindowPlacement(WindowPlacement& placement, std::string_view section);
// As ReadWindowPlacement, but a normal rectangle that does not meet the screen
// (0, 0, width, height) leaves the given placement as it was.
void LoadWindowPlacement(WindowPlacement& placement, std::string_view section, int32_t screenWidth,
                         int32_t screenHeight);
void SaveWindowPlacement(std::string_view section, const WindowPlacement& placement);

} // namespace ruv
