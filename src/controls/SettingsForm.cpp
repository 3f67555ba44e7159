// The settings form. Numbers are read by the settings' number rule; a value that rule cannot give
// (nothing numeric, or beyond 16 bits) leaves the form showing the value in use. The bars' ranges
// are derived from the values each time they are asked for, so the coupling of smallest and largest
// size never drifts from the values themselves.
#include "controls/SettingsForm.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/AppSettings.h"
#include "app/Paths.h"
#include "app/Version.h"
#include "app/WorkFolders.h"

namespace tallyfox {

namespace {

// The order must match the Size enum, since these arrays, values_, loaded_ and the local arrays in
// Load and Save are all indexed alike. Moving one entry alone would store a width under a height's
// key.
constexpr const char* kSizeKeys[4] = {"BoxMinWidth", "BoxMaxWidth", "BoxMinHeight", "BoxMaxHeight"};
constexpr int kDefaultSizes[4] = {kDefaultBoxMinWidth, kDefaultBoxMaxWidth, kDefaultBoxMinHeight, kDefaultBoxMaxHeight};

// The stored text; nothing when the store cannot be read at all (start-up reports that).
std::optional<std::string> Read(SettingsStore& store, const char* key) {
    try {
        return ReadSetting(store, kProductName, kSettingsSection, key);
    } catch (...) {
        // Any failure counts as a missing value: Load then falls back on the settings in use, and
        // Save treats the entry as empty and tries to write it.
        return std::nullopt;
    }
}
void Write(SettingsStore& store, const char* key, const std::string& value) {
    WriteSetting(store, kProductName, kSettingsSection, key, value);
}

// The stored number, or nothing when it cannot be read within 16 bits.
std::optional<int> StoredNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return SettingNumberIfInRange(*text);
}

// When the limits cross, the lower one wins: Clamp(20, 30, 10) raises 20 to 30 and caps it at
// max(30, 10), giving 30. std::clamp has undefined behaviour for such limits.
int Clamp(int value, int lo, int hi) { return std::min(std::max(value, lo), std::max(lo, hi)); }

}  // namespace

std::string SettingsForm::DirInfoText() {
    return "Please select a suitable working folder for your application. "
           "The required sub-folders will be automatically created within the selected working folder.";
}

std::string SettingsForm::BoxInfoText() {
    return "This box size is used for Profiling only. "
           "The sizes are in pixels of a page scanned at 200 dpi (16 pixels are 2 mm); a blank form scanned at "
           "another resolution is searched with the sizes scaled to it (x 1.5 at 300 dpi, x 3 at 600 dpi), and one "
           "whose image records no resolution with the sizes as they are. "
           "You may choose to vary the box size that best fits a profile you wish to create. "
           "You are free to change this for every new profile. "
           "Once a profile is created, the size(s) information here becomes irrelevant since "
           "it is not used during recognition of filled images. "
           "Effectively, this gives you the capability to create profiles with different box sizes.";
}

void SettingsForm::Load(SettingsStore& store, AppSettings& settings, const std::function<std::string()>& proposeFolder) {
    // This must come before the folder is read below, so that a first start finds the proposal in
    // the store or, failing that, in the settings.
    if (settings.WorkDir.empty() && proposeFolder) {
        // First start: a folder of the user's own, made at once so its sub-folders can be created.
        const std::string proposed = proposeFolder();
        // With an error code the call reports failure without a filesystem exception. The proposal
        // is adopted even if the folder could not be made; Save tries its sub-folders again
        // through CreateWorkFolders.
        std::error_code ignored;
        std::filesystem::create_directories(PathFromUtf8(proposed), ignored);
        settings.WorkDir = proposed;
        Write(store, "WorkDir", settings.WorkDir);
    }
    folder_ = Read(store, "WorkDir").value_or(std::string());
    if (folder_.empty()) folder_ = settings.WorkDir;  // a store that refuses writes holds none

    const int16_t inUse[4] = {settings.BoxMinWidth, settings.BoxMaxWidth, settings.BoxMinHeight, settings.BoxMaxHeight};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> stored = StoredNumber(Read(store, kSizeKeys[i]));
        int value = stored.value_or(inUse[i]);
        // Zero is replaced and written back at once, by the size in use or, if that is zero too,
        // by the default. Any other number is taken as it stands: a stored 150 stays 150 here,
        // although its bar ends at 120. A size that could not be read takes the one in use without
        // a write.
        if (stored && *stored == 0) {
            value = inUse[i] != 0 ? inUse[i] : kDefaultSizes[i];
            Write(store, kSizeKeys[i], std::to_string(value));
        }
        // Both copies start equal, so Save can tell the operator's changes from what was loaded,
        // including a value that came from a fallback.
        values_[i] = loaded_[i] = value;
    }

    const std::optional<int> threshold = StoredNumber(Read(store, "FillThreshold"));
    // Zero counts as no threshold here too, but unlike a size it is not replaced in the store at
    // this point.
    threshold_ = loadedThreshold_ = threshold && *threshold != 0 ? *threshold : settings.FillThreshold;
    // The switches and the band are taken from the settings in use, not read from the store again.
    processSingle_ = loadedProcessSingle_ = settings.ProcessSingle;
    displayDuringProcess_ = loadedDisplayDuringProcess_ = settings.DisplayDuringProcess;
    unsureFrom_ = loadedUnsureFrom_ = settings.UnsureFrom;
    unsureTo_ = loadedUnsureTo_ = settings.UnsureTo;
}

// Each size is limited by its partner. With widths 16 and 38, the MinWidth bar runs from 6 to 38
// and the MaxWidth bar from 16 to 120. If the stored pair is crossed, say 50 and 38, the bars show
// 38 and 50 while values_ keeps both numbers until a bar is moved.
ScrollBarState SettingsForm::Bar(Size size) const {
    // The partner may itself lie outside the bars' range, so it is held first: a largest width of
    // 150 gives the MinWidth bar a maximum of 120.
    const auto held = [](int v) { return Clamp(v, kSizeMinimum, kSizeMaximum); };
    ScrollBarState bar{kSizeMinimum, kSizeMaximum, 0};
    switch (size) {
        case MinWidth: bar.maximum = held(values_[MaxWidth]); break;
        case MinHeight: bar.maximum = held(values_[MaxHeight]); break;
        case MaxWidth: bar.minimum = held(values_[MinWidth]); break;
        case MaxHeight: bar.minimum = held(values_[MinHeight]); break;
    }
    bar.maximum = std::max(bar.minimum, bar.maximum);
    bar.value = Clamp(values_[size], bar.minimum, bar.maximum);
    return bar;
}

void SettingsForm::SetSize(Size size, int value) {
    // The limits come from the partner's present value, so a move never pushes the partner along:
    // with MaxWidth at 38, setting MinWidth to 60 gives 38.
    const ScrollBarState bar = Bar(size);
    values_[size] = Clamp(value, bar.minimum, bar.maximum);
}

void SettingsForm::ResetSizes() {
    // loaded_ stays as it was, so Save still compares with the loaded sizes and rewrites only
    // those the reset really changed, or whose stored text is empty.
    for (int i = 0; i < 4; ++i) values_[i] = kDefaultSizes[i];
}

std::string SettingsForm::SizeText() const {
    return "(" + std::to_string(values_[MinWidth]) + "," + std::to_string(values_[MinHeight]) + ") - (" +
           std::to_string(values_[MaxWidth]) + "," + std::to_string(values_[MaxHeight]) + ")";
}

ScrollBarState SettingsForm::ThresholdBar() const {
    // Only the displayed value is held to the range; a loaded threshold of 150 shows as 100 and
    // remains 150 until SetThreshold is called.
    return {kThresholdMinimum, kThresholdMaximum, Clamp(threshold_, kThresholdMinimum, kThresholdMaximum)};
}

// The lower limit of 1 keeps out zero, which Load would take for a missing threshold.
void SettingsForm::SetThreshold(int value) { threshold_ = Clamp(value, kThresholdMinimum, kThresholdMaximum); }

void SettingsForm::Save(SettingsStore& store, AppSettings& settings, Prompter& prompter) const {
    const auto storeValue = [&store](const char* key, bool changed, const std::string& text) {
        // An unchanged value leaves existing text alone even if the form could not use it: with
        // "70000" stored, the form shows the size in use and the text stays until the operator
        // picks another size.
        if (changed || Read(store, key).value_or(std::string()).empty()) Write(store, key, text);
    };
    // Same order as kSizeKeys, so one index pairs the key, the form's value and the setting.
    int16_t* fields[4] = {&settings.BoxMinWidth, &settings.BoxMaxWidth, &settings.BoxMinHeight, &settings.BoxMaxHeight};
    for (int i = 0; i < 4; ++i) {
        storeValue(kSizeKeys[i], values_[i] != loaded_[i], std::to_string(values_[i]));
        *fields[i] = static_cast<int16_t>(values_[i]);
    }
    storeValue("FillThreshold", threshold_ != loadedThreshold_, std::to_string(threshold_));
    settings.FillThreshold = static_cast<int16_t>(threshold_);

    storeValue("ProcessSingle", processSingle_ != loadedProcessSingle_, processSingle_ ? "1" : "0");
    settings.ProcessSingle = processSingle_;
    storeValue("DisplayDuringProcess", displayDuringProcess_ != loadedDisplayDuringProcess_, displayDuringProcess_ ? "1" : "0");
    settings.DisplayDuringProcess = displayDuringProcess_;
    // The band has defaults of its own and is stored only once the operator changes it.
    if (unsureFrom_ != loadedUnsureFrom_) Write(store, "UnsureFrom", std::to_string(unsureFrom_));
    if (unsureTo_ != loadedUnsureTo_) Write(store, "UnsureTo", std::to_string(unsureTo_));
    // The band in use follows the form in any case, even when neither limit was written to the
    // store.
    settings.UnsureFrom = static_cast<int16_t>(unsureFrom_);
    settings.UnsureTo = static_cast<int16_t>(unsureTo_);

    // If the sub-folders cannot be made, the previous working folder stays in use and is the one
    // stored below. The other values have been saved by then, and folder_ keeps the operator's
    // choice.
    if (CreateWorkFolders(folder_, prompter)) settings.WorkDir = folder_;
    Write(store, "WorkDir", settings.WorkDir);
}

}  // namespace tallyfox
