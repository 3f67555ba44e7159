#pragma once
// The profile thumbnails: one multi-page TIFF, "Tallyfox_Profiles.tif" in the Profiles folder,
// whose page k is the first page of profile k's blank-form image (list entry k - 1), and the strip
// ImgThumbnail1 that shows it with a caption under each thumbnail. RefreshThumbnails rebuilds the
// profile list and the file together; a click on a thumbnail opens its profile, hovering shows its
// name; each thumbnail is captioned with its profile's name. A profile whose image cannot be read (or is not a .tif, .jpg or .png) gets a placeholder
// page, so thumbnail numbers always match profile numbers.
//
// Every page is prepared by the one-bit rule of the image layer (bit 1 dark, palette white and
// black) and stored with Group 4 compression. The file is built under a temporary name in the
// Profiles folder and renamed over the old one, so a failure never leaves half a strip.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tallyfox {

struct Workbench;

inline constexpr const char* kThumbnailFileName = "Tallyfox_Profiles.tif";

// The thumbnail strip as state: the file shown and its page count, the caption pattern ("#" the
// thumbnail's number, "*" the number of thumbnails), the names the thumbnails are captioned with,
// the selected thumbnail and the tool tip.
class ThumbnailStripModel {
public:
    // Shows `file` with `count` thumbnails (one per page); the selection is cleared.
    void SetImage(std::filesystem::path file, int count);
    // Removes every thumbnail.
    void Clear();
    const std::filesystem::path& Image() const { return image_; }
    int Count() const { return count_; }

    void SetCaptionPattern(std::string pattern);
    const std::string& CaptionPattern() const { return captionPattern_; }
    // The names of the thumbnails' profiles, in thumbnail order.
    void SetNames(std::vector<std::string> names);
    // The caption under thumbnail n (1-based): its profile's name, or the pattern filled in
    // ("Profile 2 of 3") where no name is known.
    std::string Caption(int n) const;

    // Thumbnail numbers count from 1; 0 means none.
    void ClearSelection();
    void Select(int n);  // out of range selects nothing
    int Selected() const { return selected_; }

    void SetToolTip(std::string toolTip);
    const std::string& ToolTip() const { return toolTip_; }

    // Called after every change, for the renderer.
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

private:
    void Changed() { if (onChanged_) onChanged_(); }
    std::filesystem::path image_;
    int count_ = 0;
    std::string captionPattern_;
    std::vector<std::string> names_;
    int selected_ = 0;
    std::string toolTip_;
    std::function<void()> onChanged_;
};

// Rebuilds the profile list (LoadProfiles) and the thumbnail file, then lets the strip show it.
// The open profile and CurrentImagePath are not touched; the working copies have names of their own
// in Temp ("thumbnail.tif", "thumbnail2.tif") so that the open profile's "temp.tif" stays as shown.
// Throws Failure on an error; the caller reports it.
void RefreshThumbnails(Workbench& bench);

// A click on thumbnail n: asks about unsaved changes (Cancel leaves everything as it was), selects
// the thumbnail, opens list entry n - 1, sets chkActive from the entry and enables the editor tools.
// When answering Yes saved the open profile and so rebuilt the list, the clicked profile is opened by
// its name, wherever the rebuilt list holds it.
void ThumbnailClick(Workbench& bench, int n);

// The mouse is over thumbnail n (0: over none): the tool tip becomes that profile's name.
void ThumbnailHover(Workbench& bench, int n);

}  // namespace tallyfox
