// The application profile as the front end's cache sees it: integer, text and binary values
// by section and key. Kept free of Qt so that the cache and its tests need no toolkit; the
// Qt implementation is SettingsProfile, tests use an in-memory one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruv::qt {

// Section, key and text values are Windows-1252 bytes. Implementations match section and key
// names ignoring letter case.
class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    virtual int32_t GetProfileInt(std::string_view section, std::string_view key,
                                  int32_t defaultValue) = 0;
    virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) = 0;
    virtual void WriteProfileInt(std::string_view section, std::string_view key, int32_t value) = 0;
    virtual void WriteProfileString(std::string_view section, std::string_view key,
                                    std::string_view value) = 0;
    virtual void WriteProfileBinary(std::string_view section, std::string_view key,
                                    const std::byte* data, std::size_t size) = 0;
    // Makes what was written durable (the INI file is written); true when that worked.
    virtual bool Flush() = 0;
};

} // namespace ruv::qt
