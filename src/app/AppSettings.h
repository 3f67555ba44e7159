#pragma once
// The eight settings of the program, their store keys and defaults, and the reading rules:
// numbers from the leading numeric part of the text rounded half to even into 16 bits (outside
// the range: Failure "Overflow"), booleans true exactly when that number is 1.
#include <cstdint>
#include <optional>
#include <string>

namespace tallyfox {

class SettingsStore;

inline constexpr const char* kSettingsSection = "Common";

struct AppSettings {
    std::string WorkDir;
    int16_t BoxMinWidth = 16;
    int16_t BoxMaxWidth = 38;
    int16_t BoxMinHeight = 16;
    int16_t BoxMaxHeight = 34;
    int16_t FillThreshold = 8;
    bool ProcessSingle = false;
    bool DisplayDuringProcess = false;
    // The band of doubt around the threshold, in percent of it (review: unsure boxes). Stored as
    // "UnsureFrom" and "UnsureTo"; a value that reads as 0 keeps its default, nothing is written.
    int16_t UnsureFrom = 50;
    int16_t UnsureTo = 200;
};

// Default box sizes and threshold, used when a stored value reads as 0.
inline constexpr int16_t kDefaultBoxMinWidth = 16;
inline constexpr int16_t kDefaultBoxMaxWidth = 38;
inline constexpr int16_t kDefaultBoxMinHeight = 16;
inline constexpr int16_t kDefaultBoxMaxHeight = 34;
inline constexpr int16_t kDefaultFillThreshold = 8;

std::string ReadSetting(SettingsStore& store, const std::string& appName, const std::string& section,
                        const std::string& key);
bool WriteSetting(SettingsStore& store, const std::string& appName, const std::string& section,
                  const std::string& key, const std::string& value);

// How far apart the two sides of a box may lie for detection, from the largest box size allowed in
// that direction: the size + 6. Throws the Failure "Overflow" when that passes 16 bits.
int16_t BoxSpanLimit(int16_t boxMaxSize);

// The number and boolean rules applied to a stored text.
int16_t SettingNumber(const std::string& text);
// SettingNumber for a text that may not fit: nothing where SettingNumber would fail "Overflow".
std::optional<int16_t> SettingNumberIfInRange(const std::string& text);
bool SettingBoolean(const std::string& text);

// Start-up steps 2 to 4: reads the eight settings in their order, replacing a box size or the
// threshold that reads as 0 by its default and writing it back (the threshold's write-back also
// stores "DisplayDuringProcess" = "1"), then the band of doubt ("UnsureFrom", "UnsureTo"; not
// written back). A number out of range throws a Failure that begins with "Overflow" and names the
// key, the store's location and the stored text; a store that cannot be read throws its own Failure.
AppSettings ReadAppSettings(SettingsStore& store);

}  // namespace tallyfox
