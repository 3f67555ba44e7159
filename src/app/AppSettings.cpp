/*
 * Turns the stored text of the settings into 16-bit numbers and booleans. Loading can also change
 * the store, since a box size or fill threshold that reads as 0 is replaced by its default and
 * written back. The order matters at one point: the threshold is read before DisplayDuringProcess,
 * which it may set.
 */
#include "app/AppSettings.h"

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/SettingsStore.h"
#include "app/Version.h"

namespace tallyfox {

std::string ReadSetting(SettingsStore& store, const std::string& appName, const std::string& section,
                        const std::string& key) {
    return store.Read(appName, section, key);
}

bool WriteSetting(SettingsStore& store, const std::string& appName, const std::string& section,
                  const std::string& key, const std::string& value) {
    return store.Write(appName, section, key, value);
}

// The sum is made in a wider type, so a size of 32767 reaches the range check as 32773.
int16_t BoxSpanLimit(int16_t boxMaxSize) { return CheckedInt16(static_cast<long long>(boxMaxSize) + 6); }

int16_t SettingNumber(const std::string& text) { return RoundToInt16(ReadLeadingNumber(text)); }
std::optional<int16_t> SettingNumberIfInRange(const std::string& text) { return RoundedInt16(ReadLeadingNumber(text)); }

// Only exactly 1 counts as true; 2 and -1 are false.
bool SettingBoolean(const std::string& text) { return ReadLeadingNumber(text) == 1.0; }

AppSettings ReadAppSettings(SettingsStore& store) {
    AppSettings s;
    // Returns the value and whether the default had to be used, which only the fill threshold
    // looks at.
    auto readNumber = [&](const char* key, int16_t fallback) {
        const std::string text = ReadSetting(store, kProductName, kSettingsSection, key);
        int16_t value = 0;
        try {
            value = SettingNumber(text);
        } catch (const Failure&) {
            // Thrown anew to name the key, the store and the text, which the conversion does not
            // know.
            throw Failure("Overflow: the setting " + std::string(key) + " in " + store.Location(kProductName) + " is \"" +
                          text + "\", which is not a number from -32768 to 32767");
        }
        // Zero stands for not set, so a stored 0 cannot be kept, while a negative number is. The
        // default applies whatever the write returns.
        if (value == 0) {
            value = fallback;
            WriteSetting(store, kProductName, kSettingsSection, key, std::to_string(fallback));
            return std::pair{value, true};
        }
        return std::pair{value, false};
    };
    s.BoxMinWidth = readNumber("BoxMinWidth", kDefaultBoxMinWidth).first;
    s.BoxMaxWidth = readNumber("BoxMaxWidth", kDefaultBoxMaxWidth).first;
    s.BoxMinHeight = readNumber("BoxMinHeight", kDefaultBoxMinHeight).first;
    s.BoxMaxHeight = readNumber("BoxMaxHeight", kDefaultBoxMaxHeight).first;
    const auto [threshold, thresholdDefaulted] = readNumber("FillThreshold", kDefaultFillThreshold);
    s.FillThreshold = threshold;
    // This replaces any stored DisplayDuringProcess, and must precede its reading below to take
    // effect in this same load.
    if (thresholdDefaulted) WriteSetting(store, kProductName, kSettingsSection, "DisplayDuringProcess", "1");
    s.ProcessSingle = SettingBoolean(ReadSetting(store, kProductName, kSettingsSection, "ProcessSingle"));
    s.DisplayDuringProcess = SettingBoolean(ReadSetting(store, kProductName, kSettingsSection, "DisplayDuringProcess"));
    s.WorkDir = ReadSetting(store, kProductName, kSettingsSection, "WorkDir");
    // Zero or a negative number leaves the initial value of AppSettings in place, and nothing is
    // written back.
    for (auto [key, value] : {std::pair{"UnsureFrom", &s.UnsureFrom}, std::pair{"UnsureTo", &s.UnsureTo}})
        if (const int16_t stored = SettingNumber(ReadSetting(store, kProductName, kSettingsSection, key)); stored > 0)
            *value = stored;
    return s;
}

}  // namespace tallyfox
