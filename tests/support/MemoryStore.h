#pragma once
// A settings store in memory, which can be told to refuse writes; counts what was written.
#include <map>
#include <string>

#include "app/SettingsStore.h"

namespace tallyfox::test {

class MemoryStore final : public SettingsStore {
public:
    std::string Read(const std::string& app, const std::string& section, const std::string& key) override {
        auto it = values.find(app + "\\" + section + "\\" + key);
        return it == values.end() ? std::string() : it->second;
    }
    bool Write(const std::string& app, const std::string& section, const std::string& key,
               const std::string& value) override {
        ++writes;
        if (refuseWrites) return false;
        values[app + "\\" + section + "\\" + key] = value;
        return true;
    }
    // Values of the program's own section, by key.
    std::string Get(const std::string& key) const {
        auto it = values.find("Tallyfox CheckBoxes\\Common\\" + key);
        return it == values.end() ? std::string() : it->second;
    }
    bool Has(const std::string& key) const { return values.count("Tallyfox CheckBoxes\\Common\\" + key) > 0; }
    void Set(const std::string& key, const std::string& value) { values["Tallyfox CheckBoxes\\Common\\" + key] = value; }

    std::map<std::string, std::string> values;
    bool refuseWrites = false;
    int writes = 0;
};

}  // namespace tallyfox::test
