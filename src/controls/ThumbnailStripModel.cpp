// The thumbnail strip's state; every change is told to the renderer.
#include "controls/ThumbnailStripModel.h"

namespace tallyfox {

void ThumbnailStripModel::SetImage(std::filesystem::path file, int count) {
    // The names are left alone here, unlike in Clear, so they have to be replaced through SetNames
    // when the new file's thumbnails have others.
    image_ = std::move(file);
    count_ = count;
    selected_ = 0;
    Changed();
}

void ThumbnailStripModel::Clear() {
    image_.clear();
    count_ = 0;
    names_.clear();
    selected_ = 0;
    Changed();
}

void ThumbnailStripModel::SetCaptionPattern(std::string pattern) {
    captionPattern_ = std::move(pattern);
    Changed();
}

void ThumbnailStripModel::SetNames(std::vector<std::string> names) {
    names_ = std::move(names);
    Changed();
}

std::string ThumbnailStripModel::Caption(int n) const {
    // Thumbnail n takes names_[n - 1]; an empty name counts as unknown and falls through to the
    // pattern.
    if (n >= 1 && n <= static_cast<int>(names_.size()) && !names_[n - 1].empty()) return names_[n - 1];
    std::string caption;
    // One pass over the pattern: with 3 thumbnails, "# of *" gives "2 of 3" for n = 2. Every "#"
    // and "*" is replaced, so neither can appear literally.
    for (char c : captionPattern_) {
        if (c == '#')
            caption += std::to_string(n);
        else if (c == '*')
            caption += std::to_string(count_);
        else
            caption += c;
    }
    return caption;
}

void ThumbnailStripModel::ClearSelection() {
    selected_ = 0;
    Changed();
}

void ThumbnailStripModel::Select(int n) {
    // With 3 thumbnails, 4 gives 0, and after Clear every number does.
    selected_ = n >= 1 && n <= count_ ? n : 0;
    Changed();
}

void ThumbnailStripModel::SetToolTip(std::string toolTip) {
    toolTip_ = std::move(toolTip);
    Changed();
}

}  // namespace tallyfox
