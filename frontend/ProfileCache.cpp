// The profile cache and the window placements kept in it.
#include "frontend/ProfileCache.h"

#include "report/CFormat.h"
#include "report/TextHelpers.h"

#include <algorithm>

namespace ruv {

namespace {
// Keeps settings in memory between the program and its profile store. A lookup by section and key
// finds or creates an entry; the getters fill a fresh entry from the store, or from a default when
// no store is installed, while the writers change the entry alone and mark it dirty. Flushing
// copies the dirty entries to the store, and the window placements are a layer of integer keys
// over the same calls. The store must be installed before the first read, because an entry filled
// from a default keeps that value. Flush before freeing, or unwritten changes are lost.
qt::ProfileStore* store = nullptr;
constexpr const char* DefaultMargins = "0,0,0,0";

// The sizes are compared first, so names of different length are rejected without building
// upper-case copies. "wp.left" and "WP.Left" count as the same name.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperAnsi(a) == UpperAnsi(b);
}
} // namespace

// A miss appends an empty section, so even a read creates one. The spelling of the first caller is
// kept and is the one later written to the store.
CLVProfileSection& CLVProfileSectionList::Section(std::string_view name) {
    for (CLVProfileSection& section : sections_) {
        if (sameName(section.name, name)) {
            return section;
        }
    }
    sections_.push_back({std::string(name), {}});
    return sections_.back();
}

// The list is built on the first call and shared by every caller after that.
CLVProfileSectionList& ProfileSections() {
    static CLVProfileSectionList list;
    return list;
}

void InstallProfileStore(qt::ProfileStore* profile) {
    store = profile;
}

// A new entry starts with type -1 and no dirty mark, which tells the getters to load it. The
// returned reference stays valid while other entries are added, because list nodes do not move,
// and ends with FreeProfileCache.
CLVProfileEntry& FindEntry(std::string_view section, std::string_view key) {
    CLVProfileSection& s = ProfileSections().Section(section);
    for (CLVProfileEntry& entry : s.entries) {
        if (sameName(entry.key, key)) {
            return entry;
        }
    }
    CLVProfileEntry entry;
    entry.key = std::string(key);
    s.entries.push_back(std::move(entry));
    return s.entries.back();
}

int32_t CachedGetProfileInt(std::string_view section, std::string_view key, int32_t defaultValue) {
    CLVProfileEntry& entry = FindEntry(section, key);
    // The default counts only on this first read: with no store, a first call with default 5
    // caches 5, and a later call with default 9 still returns 5.
    if (entry.type == -1) {
        entry.type = 1;
        entry.intValue = store ? store->GetProfileInt(section, key, defaultValue) : defaultValue;
    }
    return entry.intValue;
}

int32_t CachedWriteProfileInt(std::string_view section, std::string_view key, int32_t value) {
    CLVProfileEntry& entry = FindEntry(section, key);
    entry.intValue = value;
    // Setting the type here also stops a later read from fetching the old value out of the store
    // over this one.
    entry.type = 1;
    entry.dirty = 1;
    return 1;
}

std::string CachedGetProfileString(std::string_view section, std::string_view key) {
    CLVProfileEntry& entry = FindEntry(section, key);
    if (entry.type == -1) {
        entry.type = 0;
        // The fallback is four zeros whatever key is asked for, as this getter takes no default
        // from its caller.
        entry.text = store ? store->GetProfileString(section, key, DefaultMargins)
                           : std::string(DefaultMargins);
    }
    return entry.text;
}

std::string LoadPageMargins() {
    return CachedGetProfileString("ZetPrint", "Margins");
}

int32_t SavePageMargins(std::string_view text) {
    CLVProfileEntry& entry = FindEntry("ZetPrint", "Margins");
    entry.type = 0;
    entry.text = std::string(text);
    entry.dirty = 1;
    return 1;
}

void FlushProfileCache() {
    if (!store) {
        // Returning before the loop leaves the dirty marks in place, so a flush made after a store
        // is installed still writes these entries.
        return;
    }
    for (CLVProfileSection& section : ProfileSections().sections()) {
        for (CLVProfileEntry& entry : section.entries) {
            // Entries that were merely read are skipped, so defaults do not end up in the profile.
            if (entry.dirty == 0) {
                continue;
            }
            // The type names the one field that holds the value; the other fields of the entry are
            // ignored.
            switch (entry.type) {
            case 0:
                store->WriteProfileString(section.name, entry.key, entry.text);
                break;
            case 1:
                store->WriteProfileInt(section.name, entry.key, entry.intValue);
                break;
            case 2:
                store->WriteProfileInt(section.name, entry.key, entry.intValue2);
                break;
            case 3:
                store->WriteProfileString(section.name, entry.key,
                                          FormatC("%f", static_cast<double>(entry.floatValue)));
                break;
            case 4:
                store->WriteProfileString(section.name, entry.key,
                                          FormatC("%f", entry.doubleValue));
                break;
            case 5:
                store->WriteProfileBinary(section.name, entry.key, entry.binary.data(),
                                          entry.binary.size());
                break;
            default:
                break;
            }
            // The mark is cleared so that a second flush writes only what changed in between.
            entry.dirty = 0;
        }
    }
    store->Flush();
}

void FreeProfileCache() {
    // Every reference obtained from FindEntry dangles after this. The next read starts with a new
    // entry and goes to the store again.
    ProfileSections().Clear();
}

void ReadWindowPlacement(WindowPlacement& p, std::string_view section) {
    p.showCmd = CachedGetProfileInt(section, "wp.showCmd", p.showCmd);
    p.flags = CachedGetProfileInt(section, "wp.flags", p.flags);
    p.ptMinPosition.x = CachedGetProfileInt(section, "wp.ptMinPosition.x", p.ptMinPosition.x);
    p.ptMinPosition.y = CachedGetProfileInt(section, "wp.ptMinPosition.y", p.ptMinPosition.y);
    p.ptMaxPosition.x = CachedGetProfileInt(section, "wp.ptMaxPosition.x", p.ptMaxPosition.x);
    p.ptMaxPosition.y = CachedGetProfileInt(section, "wp.ptMaxPosition.y", p.ptMaxPosition.y);
    p.rcNormalPosition.left = CachedGetProfileInt(section, "wp.left", p.rcNormalPosition.left);
    p.rcNormalPosition.right = CachedGetProfileInt(section, "wp.right", p.rcNormalPosition.right);
    p.rcNormalPosition.top = CachedGetProfileInt(section, "wp.top", p.rcNormalPosition.top);
    p.rcNormalPosition.bottom =
        CachedGetProfileInt(section, "wp.bottom", p.rcNormalPosition.bottom);
}

void LoadWindowPlacement(WindowPlacement& placement, std::string_view section, int32_t screenWidth,
                         int32_t screenHeight) {
    // The copy is needed because the read below overwrites the fields one by one.
    const WindowPlacement given = placement;
    ReadWindowPlacement(placement, section);
    const PlacementRect& r = placement.rcNormalPosition;
    // The overlap must have a width and a height. On a screen 1920 wide, left 1920 and right 2500
    // give 1920 < 1920, which fails, while left -100 and right 50 give 0 < 50, which passes. An
    // empty rectangle fails too.
    const bool meets = std::max(r.left, 0) < std::min(r.right, screenWidth) &&
                       std::max(r.top, 0) < std::min(r.bottom, screenHeight);
    if (!meets) {
        // The whole placement goes back, show state and flags included; the values just read stay
        // in the cache.
        placement = given;
    }
}

// The key names must match those in ReadWindowPlacement letter for letter apart from case. The
// values reach the profile with the next FlushProfileCache.
void SaveWindowPlacement(std::string_view section, const WindowPlacement& p) {
    CachedWriteProfileInt(section, "wp.showCmd", p.showCmd);
    CachedWriteProfileInt(section, "wp.flags", p.flags);
    CachedWriteProfileInt(section, "wp.ptMinPosition.x", p.ptMinPosition.x);
    CachedWriteProfileInt(section, "wp.ptMinPosition.y", p.ptMinPosition.y);
    CachedWriteProfileInt(section, "wp.ptMaxPosition.x", p.ptMaxPosition.x);
    CachedWriteProfileInt(section, "wp.ptMaxPosition.y", p.ptMaxPosition.y);
    CachedWriteProfileInt(section, "wp.left", p.rcNormalPosition.left);
    CachedWriteProfileInt(section, "wp.right", p.rcNormalPosition.right);
    CachedWriteProfileInt(section, "wp.top", p.rcNormalPosition.top);
    CachedWriteProfileInt(section, "wp.bottom", p.rcNormalPosition.bottom);
}

} // namespace ruv
