#pragma once
// The profile thumbnail strip ImgThumbnail1 as state, for the window to render: the thumbnail file
// it shows, one thumbnail per page, each captioned with its profile's name.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tallyfox {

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

}  // namespace tallyfox
