// The thumbnail file and the strip. Each profile's page is prepared in Temp: a TIFF image is copied,
// cut to its first page and decoded; a JPG or PNG is decoded and reduced at level 128; either way
// the bitmap is brought to the one-bit rule and saved with Group 4 compression. An image that is
// missing, cannot be decoded, or is of another kind gets the placeholder page instead. Page 1 is a
// byte copy of the first prepared page, every further page is appended through ImgAdmin1; the file
// is assembled under a temporary name of its own in Profiles, synced, and renamed over the old one.
#include "profiles/Thumbnails.h"

#include <algorithm>
#include <system_error>

#include "app/Failure.h"
#include "app/FileReplace.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "profiles/OneBitPage.h"
#include "profiles/PlaceholderPage.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileStore.h"
#include "window/ButtonStates.h"
#include "window/Workbench.h"

namespace tallyfox {

void ThumbnailStripModel::SetImage(std::filesystem::path file, int count) {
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
    if (n >= 1 && n <= static_cast<int>(names_.size()) && !names_[n - 1].empty()) return names_[n - 1];
    std::string caption;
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
    selected_ = n >= 1 && n <= count_ ? n : 0;
    Changed();
}

void ThumbnailStripModel::SetToolTip(std::string toolTip) {
    toolTip_ = std::move(toolTip);
    Changed();
}

namespace {

// The decoded first page of the profile's image, or an empty handle when there is none to show.
ImageHandle DecodeFirstPage(const std::filesystem::path& image, const std::filesystem::path& temp) {
    const ImageKind kind = ImageKindOf(image);
    std::error_code error;
    if (!std::filesystem::is_regular_file(image, error)) return {};
    ImageHandle bitmap;
    if (kind == ImageKind::Tif) {
        const std::filesystem::path copy = temp / "thumbnail2.tif";
        std::filesystem::copy_file(image, copy, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return {};
        TiffInspector inspector;
        inspector.SetImage(copy);
        try {
            if (inspector.PageCount() > 1) inspector.DeletePages(2, inspector.PageCount() - 1);
        } catch (const Failure&) {
            // FreeImage decodes the first page all the same.
        }
        TakeLastTiffError();
        bitmap = DecodeImage(copy, ImageKind::Tif);
    } else if (kind == ImageKind::Jpg || kind == ImageKind::Png) {
        bitmap = DecodeImage(image, kind);
    }
    TakeLastImageError();
    if (!MakeOneBit(bitmap)) return {};
    return bitmap;
}

// Writes the page of one profile as Temp's "thumbnail.tif" and returns that path.
std::filesystem::path PreparePage(Workbench& bench, const Profile& entry) {
    const ProfileDocument document = ReadProfileFile(ProfileFilePath(bench, entry.Name));
    const std::filesystem::path image = PathFromUtf8(document.RootAttribute("Image"));
    const std::filesystem::path page = bench.folders.Temp / "thumbnail.tif";
    ImageHandle bitmap = DecodeFirstPage(image, bench.folders.Temp);
    if (!bitmap) bitmap = PlaceholderPage(entry.Name);
    SaveGroup4Tiff(bitmap, page);
    return page;
}

}  // namespace

void RefreshThumbnails(Workbench& bench) {
    LoadProfiles(bench);
    ThumbnailStripModel& strip = bench.ImgThumbnail1;
    if (bench.Profiles.empty()) return;

    const std::filesystem::path file = bench.folders.Profiles / kThumbnailFileName;
    const std::filesystem::path building = UniqueTemporaryBeside(file);
    try {
        const std::filesystem::path first = PreparePage(bench, bench.Profiles[0]);
        std::filesystem::copy_file(first, building, std::filesystem::copy_options::overwrite_existing);
        bench.ImgAdmin1.SetImage(building);
        for (std::size_t i = 1; i < bench.Profiles.size(); ++i)
            bench.ImgAdmin1.AppendPages(PreparePage(bench, bench.Profiles[i]), 1, 1);
        SyncFile(building);
        std::filesystem::rename(building, file);
        SyncFolderOf(file);
    } catch (const std::filesystem::filesystem_error& error) {
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
        throw Failure("Cannot write the thumbnail file " + Utf8FromPath(file) + ": " + error.code().message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
        throw;
    }
    bench.ImgAdmin1.SetImage(file);
    strip.SetImage(file, bench.ImgAdmin1.PageCount());
    strip.SetCaptionPattern("Profile # of *");
    std::vector<std::string> names;
    for (const Profile& profile : bench.Profiles) names.push_back(profile.Name);
    strip.SetNames(std::move(names));
}

void ThumbnailClick(Workbench& bench, int n) {
    if (n < 1 || n > static_cast<int>(bench.Profiles.size())) return;
    // Saving the open profile rebuilds the list, which may then hold it in front of the clicked one
    // (a profile made since the list was built): the clicked profile is found again by its name.
    const std::string name = bench.Profiles[n - 1].Name;
    if (!ConfirmLeavingProfile(bench)) return;
    const auto listed = std::find_if(bench.Profiles.begin(), bench.Profiles.end(),
                                     [&](const Profile& p) { return p.Name == name; });
    if (listed == bench.Profiles.end()) return;
    const Profile entry = *listed;
    n = static_cast<int>(listed - bench.Profiles.begin()) + 1;
    bench.OpenProfile.CurrentNumber = static_cast<int16_t>(n);
    bench.ImgThumbnail1.ClearSelection();
    bench.ImgThumbnail1.Select(n);
    bench.OpenProfile.FilePath = ProfileFilePath(bench, entry.Name);
    if (!LoadProfile(bench)) {
        bench.ImgThumbnail1.ClearSelection();  // nothing is open
        return;
    }
    bench.chkActive.SetEnabled(true);
    bench.chkActive.SetChecked(entry.Active);
    bench.CfgToolbar.SetToolbarEnabled(true);
    EnableEditTools(bench);
}

void ThumbnailHover(Workbench& bench, int n) {
    const bool listed = n >= 1 && n <= static_cast<int>(bench.Profiles.size());
    bench.ImgThumbnail1.SetToolTip(listed ? bench.Profiles[n - 1].Name : std::string());
}

}  // namespace tallyfox
