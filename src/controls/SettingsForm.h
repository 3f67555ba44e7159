#pragma once
// The Configuration Settings form as state, without widgets: the working folder, the four box sizes
// with the ranges of their coupled scroll bars, the fill threshold and the two switches, loaded from
// the store and the settings in use, changed by the operator, and saved.
//
// The form holds the values themselves; a bar shows its value held to the bar's range. So a stored
// size outside the bars' range is shown at the bar's end but kept as it is, and a Save that did not
// change it leaves the stored text alone. A value the store does not give (empty, unreadable, out of
// range, or a store that refuses writes and so holds nothing) shows the value in use, so Save never
// stores a value the operator did not see. Loading changes no setting in use, except that a first
// start takes the proposed folder as the working folder.
#include <cstdint>
#include <functional>
#include <string>

namespace tallyfox {

class Prompter;
class SettingsStore;
struct AppSettings;

// One scroll bar: its range and the value it shows.
struct ScrollBarState {
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

class SettingsForm {
public:
    // The range of every box size, in pixels at 200 dpi, and of the threshold, in percent.
    static constexpr int kSizeMinimum = 6;
    static constexpr int kSizeMaximum = 120;
    static constexpr int kThresholdMinimum = 1;
    static constexpr int kThresholdMaximum = 100;

    enum Size { MinWidth, MaxWidth, MinHeight, MaxHeight };

    // The explanations of the two frames.
    static std::string DirInfoText();
    static std::string BoxInfoText();

    // Reads the form from the store. A size that reads as 0 (absent, empty, not a number) shows the
    // size in use and that is stored at once; an unreadable threshold or size (beyond 16 bits) shows
    // the one in use. With no working folder in use, `proposeFolder` gives one, which becomes the
    // working folder in use and is stored at once.
    void Load(SettingsStore& store, AppSettings& settings, const std::function<std::string()>& proposeFolder);

    const std::string& Folder() const { return folder_; }
    void SetFolder(std::string folder) { folder_ = std::move(folder); }

    // The size as the form holds it (as stored while the operator has not moved its bar).
    int Value(Size size) const { return values_[size]; }
    // The bar of a size: the smallest sizes reach up to the largest and the largest down to the
    // smallest, within kSizeMinimum..kSizeMaximum; the value is held to that range.
    ScrollBarState Bar(Size size) const;
    // The operator moved a size's bar: the value is held to the bar's range.
    void SetSize(Size size, int value);
    // "Reset to Default": 16, 38, 16 and 34; threshold, switches and folder stay.
    void ResetSizes();
    // "(minW,minH) - (maxW,maxH)", e.g. "(16,16) - (38,34)".
    std::string SizeText() const;

    int Threshold() const { return threshold_; }
    ScrollBarState ThresholdBar() const;
    void SetThreshold(int value);

    bool ProcessSingle() const { return processSingle_; }
    bool DisplayDuringProcess() const { return displayDuringProcess_; }
    void SetProcessSingle(bool on) { processSingle_ = on; }
    void SetDisplayDuringProcess(bool on) { displayDuringProcess_ = on; }

    // The band of doubt around the threshold, in percent of it (review's unsure boxes), as in use.
    int UnsureFrom() const { return unsureFrom_; }
    int UnsureTo() const { return unsureTo_; }
    void SetUnsureBand(int from, int to) {
        unsureFrom_ = from;
        unsureTo_ = to;
    }

    // Save: every value goes into the settings in use. A value is stored when the operator changed
    // it or the store holds no text for it; a text the store holds for an unchanged value is left
    // as it is. The chosen folder becomes the working folder when its sub-folders can be made
    // (CreateWorkFolders reports why not), and the working folder in use is stored.
    void Save(SettingsStore& store, AppSettings& settings, Prompter& prompter) const;

private:
    int values_[4] = {16, 38, 16, 34};
    int loaded_[4] = {16, 38, 16, 34};
    int threshold_ = 8;
    int loadedThreshold_ = 8;
    bool processSingle_ = false;
    bool loadedProcessSingle_ = false;
    bool displayDuringProcess_ = false;
    bool loadedDisplayDuringProcess_ = false;
    int unsureFrom_ = 50, loadedUnsureFrom_ = 50;
    int unsureTo_ = 200, loadedUnsureTo_ = 200;
    std::string folder_;
};

}  // namespace tallyfox
