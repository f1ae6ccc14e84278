// QSettings in INI form with case-insensitive names; integers are stored as decimal text.
#include "platform/qt/SettingsProfile.h"

#include "platform/qt/AnsiText.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace ruv::qt {

namespace {
// Gives the stored spelling of a name, so a differently cased request reaches the existing entry:
// with "Margins" in the list, "MARGINS" returns "Margins". The first match wins; without one the
// request is returned unchanged, which lets a write create the entry in the caller's spelling.
QString matching(const QStringList& names, const QString& wanted) {
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            return name;
        }
    }
    return wanted;
}
} // namespace

SettingsProfile::SettingsProfile(const QString& organisation, const QString& application)
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            organisation, application)) {}

SettingsProfile::SettingsProfile(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

SettingsProfile::~SettingsProfile() {
    // A write failure goes unreported here; a caller that must know calls Flush first.
    settings_->sync();
}

QString SettingsProfile::fileName() const {
    return settings_->fileName();
}

// The section is resolved first because childKeys lists the keys of the current group. endGroup
// must follow before the return: the path starts at the root, and an open group would be put in
// front of it.
QString SettingsProfile::storedPath(std::string_view section, std::string_view key) {
    const QString group = matching(settings_->childGroups(), FromAnsi(section));
    settings_->beginGroup(group);
    const QString name = matching(settings_->childKeys(), FromAnsi(key));
    settings_->endGroup();
    return group + QLatin1Char('/') + name;
}

int32_t SettingsProfile::GetProfileInt(std::string_view section, std::string_view key,
                                       int32_t defaultValue) {
    // An invalid variant means the key is absent.
    const QVariant value = settings_->value(storedPath(section, key));
    if (!value.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    // Text that is not wholly a number in int range gives the default: " 12 " reads as 12, "12mm"
    // does not.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? static_cast<int32_t>(number) : defaultValue;
}

std::string SettingsProfile::GetProfileString(std::string_view section, std::string_view key,
                                              std::string_view defaultValue) {
    const QVariant value = settings_->value(storedPath(section, key));
    // A key stored with empty text counts as present and does not give the default.
    if (!value.isValid()) {
        return std::string(defaultValue);
    }
    return ToAnsi(value.toString());
}

void SettingsProfile::WriteProfileInt(std::string_view section, std::string_view key,
                                      int32_t value) {
    settings_->setValue(storedPath(section, key), QString::number(value));
}

void SettingsProfile::WriteProfileString(std::string_view section, std::string_view key,
                                         std::string_view value) {
    settings_->setValue(storedPath(section, key), FromAnsi(value));
}

void SettingsProfile::WriteProfileBinary(std::string_view section, std::string_view key,
                                         const std::byte* data, std::size_t size) {
    // QByteArray copies the bytes, so data need only live for this call.
    settings_->setValue(storedPath(section, key), QByteArray(reinterpret_cast<const char*>(data),
                                                             static_cast<qsizetype>(size)));
}

bool SettingsProfile::Flush() {
    // setValue may leave changes in memory; syncing first lets the status show whether they could
    // be written.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace ruv::qt
