#pragma once
// The settings store: named text values grouped by application name and section. Reads of a
// missing value give the empty text; a refused write gives false. Nobody treats either as an error.
// A store that exists but cannot be read at all is a failure of the read (Failure naming it), so
// that it is never taken for an empty one.
#include <memory>
#include <string>

namespace tallyfox {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string Read(const std::string& appName, const std::string& section, const std::string& key) = 0;
    virtual bool Write(const std::string& appName, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Where the values live, for messages: a file path or a registry path.
    virtual std::string Location(const std::string& /*appName*/) const { return "the settings store"; }
};

// The store on QSettings. The native one is, on Windows, the registry key
// HKEY_LOCAL_MACHINE\Software\<appName>\<section>; elsewhere the INI file "<appName>.ini" in the
// user's configuration folder (on Linux ~/.config/Tallyfox CheckBoxes.ini), one [section] group.
// The file one keeps the same layout in a file of the caller's choice (tests, tallyfox-cli --settings).
class QtSettingsStore final : public SettingsStore {
public:
    static std::unique_ptr<QtSettingsStore> Native();
    static std::unique_ptr<QtSettingsStore> File(const std::string& iniPath);

    std::string Read(const std::string& appName, const std::string& section, const std::string& key) override;
    bool Write(const std::string& appName, const std::string& section, const std::string& key,
               const std::string& value) override;

    std::string Location(const std::string& appName) const override;

private:
    explicit QtSettingsStore(std::string filePath) : filePath_(std::move(filePath)) {}
    std::string filePath_;  // empty: the native store
};

}  // namespace tallyfox
