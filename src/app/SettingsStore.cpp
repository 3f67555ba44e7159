#include "app/SettingsStore.h"

#include <QSettings>
#include <QString>

#include "app/Failure.h"

namespace tallyfox {

namespace {

std::unique_ptr<QSettings> Open(const std::string& filePath, const std::string& appName) {
    if (!filePath.empty())
        return std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::IniFormat);
#ifdef _WIN32
    return std::make_unique<QSettings>(
        QString::fromStdString("HKEY_LOCAL_MACHINE\\Software\\" + appName), QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(appName));
#endif
}

QString KeyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section + "/" + key);
}

}  // namespace

std::unique_ptr<QtSettingsStore> QtSettingsStore::Native() {
    return std::unique_ptr<QtSettingsStore>(new QtSettingsStore(std::string()));
}

std::unique_ptr<QtSettingsStore> QtSettingsStore::File(const std::string& iniPath) {
    return std::unique_ptr<QtSettingsStore>(new QtSettingsStore(iniPath));
}

std::string QtSettingsStore::Read(const std::string& appName, const std::string& section, const std::string& key) {
    auto settings = Open(filePath_, appName);
    // QSettings reads the whole store when it opens it; a store it could not read would otherwise
    // look empty, and its values would be taken as absent and overwritten with defaults.
    if (settings->status() != QSettings::NoError)
        throw Failure("The settings in " + settings->fileName().toStdString() + " cannot be read" +
                      (settings->status() == QSettings::AccessError ? " (access denied or not a file)" : " (not in INI format)"));
    const QVariant value = settings->value(KeyOf(section, key));
    if (!value.isValid()) return {};
    // A hand-edited INI line with a comma reads back as a list; keep its text as written.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(", ").toStdString();
    return value.toString().toStdString();
}

bool QtSettingsStore::Write(const std::string& appName, const std::string& section, const std::string& key,
                            const std::string& value) {
    auto settings = Open(filePath_, appName);
    // A store that could not be read is not written either: writing would replace what it holds.
    if (!settings->isWritable() || settings->status() != QSettings::NoError) return false;
    settings->setValue(KeyOf(section, key), QString::fromStdString(value));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

std::string QtSettingsStore::Location(const std::string& appName) const {
    return Open(filePath_, appName)->fileName().toStdString();
}

}  // namespace tallyfox
