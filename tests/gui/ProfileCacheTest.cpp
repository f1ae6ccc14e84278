// The profile cache over an in-memory profile and over the real INI file: reads once,
// writes only at the flush, names matched ignoring case, placements off the screen refused.
#include "frontend/ProfileCache.h"
#include "TestPaths.h"

#include "platform/qt/SettingsProfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include <algorithm>
#include <filesystem>
#include <map>

namespace ruv {
namespace {

// A profile in memory that counts its reads and writes.
class MemoryProfile : public qt::ProfileStore {
public:
    // Lookups here are case-sensitive, so when names in other letters match, the matching was done
    // by the cache and not by this store. Tests fill the map to prepare stored values and read it
    // to see what was flushed.
    std::map<std::string, std::string> values; // "section/key"
    // Counts integer and string reads together, and a miss counts as well because the counter
    // moves before the lookup.
    int reads = 0;
    int writes = 0;

    // Stored integers are decimal text; std::stoi throws on text that does not start with a
    // number, so tests must seed numeric keys accordingly.
    int32_t GetProfileInt(std::string_view s, std::string_view k, int32_t def) override {
        ++reads;
        auto it = values.find(name(s, k));
        return it == values.end() ? def : std::stoi(it->second);
    }
    std::string GetProfileString(std::string_view s, std::string_view k,
                                 std::string_view def) override {
        ++reads;
        auto it = values.find(name(s, k));
        return it == values.end() ? std::string(def) : it->second;
    }
    void WriteProfileInt(std::string_view s, std::string_view k, int32_t v) override {
        ++writes;
        values[name(s, k)] = std::to_string(v);
    }
    void WriteProfileString(std::string_view s, std::string_view k, std::string_view v) override {
        ++writes;
        values[name(s, k)] = std::string(v);
    }
    // Only the count is kept and the bytes are dropped, so a binary write shows in writes but
    // never in values.
    void WriteProfileBinary(std::string_view, std::string_view, const std::byte*,
                            std::size_t) override {
        ++writes;
    }
    bool Flush() override { return true; }

private:
    static std::string name(std::string_view s, std::string_view k) {
        return std::string(s) + "/" + std::string(k);
    }
};

// The cache belongs to the process, not to the fixture, so entries would pass from one test to the
// next if it were not emptied on both sides of each test.
class ProfileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeProfileCache();
        InstallProfileStore(&profile);
    }
    void TearDown() override {
        // The store is a member of this fixture and is about to be destroyed; detaching it first
        // keeps the cache from holding a dangling pointer.
        InstallProfileStore(nullptr);
        FreeProfileCache();
    }
    MemoryProfile profile;
};

TEST_F(ProfileCacheTest, ReadOnceWrittenValueWinsAndReachesTheProfileOnlyAtTheFlush) {
    profile.values["MKInput/Priority"] = "2";
    // Different numbers tell the sources apart: 1 is the default, 2 the first stored value, 5 a
    // later stored value the cache must not notice, and 3 the value written through the cache.
    EXPECT_EQ(CachedGetProfileInt("MKInput", "Priority", 1), 2);
    profile.values["MKInput/Priority"] = "5"; // the profile is not read a second time
    EXPECT_EQ(CachedGetProfileInt("MKInput", "Priority", 1), 2);
    EXPECT_EQ(profile.reads, 1);

    CachedWriteProfileInt("MKInput", "Priority", 3);
    EXPECT_EQ(CachedGetProfileInt("MKInput", "Priority", 1), 3);
    EXPECT_EQ(profile.values["MKInput/Priority"], "5");
    EXPECT_EQ(profile.writes, 0);

    FlushProfileCache();
    EXPECT_EQ(profile.values["MKInput/Priority"], "3");
    EXPECT_EQ(profile.writes, 1);
    // The first flush must also clear the mark on the entry, or this one would write the same
    // value again and the count would reach 2.
    FlushProfileCache(); // nothing marked any more
    EXPECT_EQ(profile.writes, 1);
}

TEST_F(ProfileCacheTest, AKeyOnlyReadIsNotWrittenBack) {
    // The key is absent, so the default 640 comes back and may be kept in the cache, but it must
    // not be marked for writing. Otherwise merely asking for a value would fix its default in the
    // profile.
    EXPECT_EQ(CachedGetProfileInt("MKInput#10400", "Width", 640), 640);
    EXPECT_EQ(LoadPageMargins(), "0,0,0,0");
    FlushProfileCache();
    EXPECT_EQ(profile.writes, 0);
    EXPECT_TRUE(profile.values.empty());
}

TEST_F(ProfileCacheTest, NamesMatchIgnoringCase) {
    SavePageMargins("1000,1000,1500,1500");
    EXPECT_EQ(CachedGetProfileString("zetprint", "MARGINS"), "1000,1000,1500,1500");
    // Addresses are compared, not contents: both spellings must lead to one entry, or a write
    // through one would be hidden from a read through the other.
    EXPECT_EQ(&FindEntry("ZetPrint", "margins"), &FindEntry("ZETPRINT", "Margins"));
    EXPECT_EQ(ProfileSections().sections().size(), 1u);
    FlushProfileCache();
    // The spelling used by SavePageMargins is the one that reaches the store, not that of the
    // later lookups. With this case-sensitive map, another spelling would leave an empty string
    // here.
    EXPECT_EQ(profile.values["ZetPrint/Margins"], "1000,1000,1500,1500");
}

TEST_F(ProfileCacheTest, FloatsAndDoublesAreWrittenWithSixDecimals) {
    // FindEntry creates the missing entry. The test fills it by hand, so it must set three things
    // together: the type that selects the member to write (3 for floatValue, 4 for doubleValue),
    // the value, and the dirty mark without which the flush passes it over.
    CLVProfileEntry& f = FindEntry("Test", "Float");
    f.type = 3;
    f.floatValue = 1.5f;
    f.dirty = 1;
    CLVProfileEntry& d = FindEntry("Test", "Double");
    d.type = 4;
    d.doubleValue = -0.25;
    d.dirty = 1;
    FlushProfileCache();
    EXPECT_EQ(profile.values["Test/Float"], "1.500000");
    EXPECT_EQ(profile.values["Test/Double"], "-0.250000");
}

TEST_F(ProfileCacheTest, PlacementRoundTripAndOffScreenRefusal) {
    WindowPlacement saved;
    saved.showCmd = 3;
    saved.rcNormalPosition = {100, 50, 700, 450};
    SaveWindowPlacement("ErrorWnd", saved);
    FlushProfileCache();
    EXPECT_EQ(profile.values["ErrorWnd/wp.left"], "100");
    EXPECT_EQ(profile.values["ErrorWnd/wp.bottom"], "450");
    // Members the caller did not set are saved too, here with the default -1.
    EXPECT_EQ(profile.values["ErrorWnd/wp.ptMaxPosition.x"], "-1");

    // Empties the cache so that the load has to go to the stored values; otherwise the round trip
    // would end in memory.
    FreeProfileCache();
    WindowPlacement loaded;
    // Values unlike the saved ones, so a load that changed nothing could not pass.
    loaded.rcNormalPosition = {1, 2, 3, 4};
    LoadWindowPlacement(loaded, "ErrorWnd", 1280, 800);
    EXPECT_EQ(loaded.showCmd, 3);
    EXPECT_EQ(loaded.rcNormalPosition.left, 100);
    EXPECT_EQ(loaded.rcNormalPosition.right, 700);

    // Wholly to the right of the screen, or empty: the caller's placement stays.
    for (const PlacementRect off :
         {PlacementRect{2000, 10, 2500, 400}, PlacementRect{-900, 10, -100, 400},
          PlacementRect{300, 300, 300, 600}}) {
        // Without this, the second and third rectangles would be answered from the entries cached
        // for the first. The rectangles cover three refusals on a 1280 by 800 screen: left 2000 is
        // beyond 1280, right -100 is before 0, and left and right both 300 give no width.
        FreeProfileCache();
        profile.values["EditPreviewText/wp.left"] = std::to_string(off.left);
        profile.values["EditPreviewText/wp.top"] = std::to_string(off.top);
        profile.values["EditPreviewText/wp.right"] = std::to_string(off.right);
        profile.values["EditPreviewText/wp.bottom"] = std::to_string(off.bottom);
        // A stored state of 3 with an expected 1 shows that refusal covers the whole placement:
        // the show state is not taken over while the rectangle is rejected.
        profile.values["EditPreviewText/wp.showCmd"] = "3";
        WindowPlacement given;
        given.rcNormalPosition = {10, 20, 310, 220};
        LoadWindowPlacement(given, "EditPreviewText", 1280, 800);
        EXPECT_EQ(given.showCmd, 1);
        EXPECT_EQ(given.rcNormalPosition.left, 10);
        EXPECT_EQ(given.rcNormalPosition.bottom, 220);
    }
    // Partly on the screen is enough.
    FreeProfileCache();
    // The corner at 1200, 700 lies inside 1280 by 800, leaving 80 by 100 pixels visible.
    profile.values["EditPreviewText/wp.left"] = "1200";
    profile.values["EditPreviewText/wp.right"] = "1700";
    profile.values["EditPreviewText/wp.top"] = "700";
    profile.values["EditPreviewText/wp.bottom"] = "900";
    WindowPlacement partly;
    LoadWindowPlacement(partly, "EditPreviewText", 1280, 800);
    // The stored position is used as it is, not moved or clipped to fit the screen.
    EXPECT_EQ(partly.rcNormalPosition.left, 1200);
}

TEST(SettingsProfile, IniRoundTripMatchesNamesIgnoringCase) {
    const std::string dir = std::string(RUV_GUI_TEST_ROOT "/profile");
    std::filesystem::create_directories(dir);
    const QString ini = QString::fromStdString(dir + "/Round.ini");
    // A file left by an earlier run could supply the expected values even if nothing were written
    // now.
    QFile::remove(ini);

    FreeProfileCache();
    {
        qt::SettingsProfile profile(ini);
        InstallProfileStore(&profile);
        SavePageMargins("500,600,700,800");
        CachedWriteProfileInt("MainZet", "SplitPos", 412);
        WindowPlacement placement;
        placement.rcNormalPosition = {10, 20, 810, 620};
        SaveWindowPlacement("MainZet", placement);
        FlushProfileCache();
        // Detached inside the block, because the profile object dies at its end and the cache must
        // not keep pointing to it.
        InstallProfileStore(nullptr);
    }
    // Drops the values still in memory, so the reads further down are answered by the INI file.
    FreeProfileCache();
    {
        // Another hand writes a key in other letters: it is the same key.
        QSettings raw(ini, QSettings::IniFormat);
        EXPECT_EQ(raw.value("ZetPrint/Margins").toString(), "500,600,700,800");
        EXPECT_EQ(raw.value("MainZet/wp.right").toInt(), 810);
    }
    qt::SettingsProfile profile(ini);
    InstallProfileStore(&profile);
    EXPECT_EQ(CachedGetProfileString("ZETPRINT", "margins"), "500,600,700,800");
    EXPECT_EQ(CachedGetProfileInt("mainzet", "SPLITPOS", 0), 412);
    WindowPlacement read;
    LoadWindowPlacement(read, "MainZet", 1280, 800);
    EXPECT_EQ(read.rcNormalPosition.top, 20);
    EXPECT_EQ(read.rcNormalPosition.bottom, 620);
    // A write in other letters replaces the stored key instead of adding a second one.
    profile.WriteProfileInt("MAINZET", "splitpos", 99);
    profile.Flush();
    InstallProfileStore(nullptr);
    FreeProfileCache();
    QSettings raw(ini, QSettings::IniFormat);
    EXPECT_EQ(raw.value("MainZet/SplitPos").toInt(), 99);
    EXPECT_FALSE(raw.childGroups().contains(QStringLiteral("MAINZET")));
    raw.beginGroup("MainZet");
    const QStringList keys = raw.childKeys();
    // The group check above excludes a second section; this count excludes a second key within it.
    // Had the write added "splitpos" beside "SplitPos", the result would be 2.
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const QString& k) {
                                return k.compare(QStringLiteral("SplitPos"), Qt::CaseInsensitive) ==
                                       0;
                            }),
              1);
}

} // namespace
} // namespace ruv
