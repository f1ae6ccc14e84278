// The application profile as an INI file of QSettings under the user's configuration folder
// (organisation and application name), with section and key names matched ignoring case:
// a key written as "Margins" is found again as "MARGINS" and rewritten under its first name.
#pragma once

#include "platform/qt/ProfileStore.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace ruv::qt {

class SettingsProfile final : public ProfileStore {
public:
    // $XDG_CONFIG_HOME/<organisation>/<application>.ini
    SettingsProfile(const QString& organisation, const QString& application);
    // A given INI file (tests).
    explicit SettingsProfile(const QString& iniPath);
    ~SettingsProfile() override;

    int32_t GetProfileInt(std::string_view section, std::string_view key,
                          int32_t defaultValue) override;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) override;
    void WriteProfileInt(std::string_view section, std::string_view key, int32_t value) override;
    void WriteProfileString(std::string_view section, std::string_view key,
                            std::string_view value) override;
    void WriteProfileBinary(std::string_view section, std::string_view key, const std::byte* data,
                            std::size_t size) override;
    bool Flush() override;

    QString fileName() const;

private:
    // "Section/Key" as stored, or the names as given when none matches yet.
    QString storedPath(std::string_view section, std::string_view key);

    std::unique_ptr<QSettings> settings_;
};

} // namespace ruv::qt
