// The thumbnail file. Each profile's page is prepared in Temp: a TIFF image is copied,
// cut to its first page and decoded; a JPG or PNG is decoded and reduced at level 128; either way
// the bitmap is brought to the one-bit rule and saved with Group 4 compression. An image that is
// missing, cannot be decoded, or is of another kind gets the placeholder page instead. Page 1 is a
// byte copy of the first prepared page, every further page is appended through the inspector; the file
// is assembled under a temporary name of its own in Profiles, synced, and renamed over the old one.
#include "profiles/Thumbnails.h"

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

namespace tallyfox {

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
std::filesystem::path PreparePage(const std::filesystem::path& profilesFolder, const std::filesystem::path& temp,
                                  const Profile& entry) {
    const ProfileDocument document = ReadProfileFile(ProfileFileIn(profilesFolder, entry.Name));
    const std::filesystem::path image = PathFromUtf8(document.RootAttribute("Image"));
    const std::filesystem::path page = temp / "thumbnail.tif";
    ImageHandle bitmap = DecodeFirstPage(image, temp);
    if (!bitmap) bitmap = PlaceholderPage(entry.Name);
    SaveGroup4Tiff(bitmap, page);
    return page;
}

}  // namespace

int WriteThumbnailFile(const std::vector<Profile>& profiles, const std::filesystem::path& profilesFolder,
                       const std::filesystem::path& temp, TiffInspector& admin) {
    if (profiles.empty()) return 0;
    const std::filesystem::path file = profilesFolder / kThumbnailFileName;
    const std::filesystem::path building = UniqueTemporaryBeside(file);
    try {
        const std::filesystem::path first = PreparePage(profilesFolder, temp, profiles[0]);
        std::filesystem::copy_file(first, building, std::filesystem::copy_options::overwrite_existing);
        admin.SetImage(building);
        for (std::size_t i = 1; i < profiles.size(); ++i) admin.AppendPages(PreparePage(profilesFolder, temp, profiles[i]), 1, 1);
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
    admin.SetImage(file);
    return admin.PageCount();
}

}  // namespace tallyfox
