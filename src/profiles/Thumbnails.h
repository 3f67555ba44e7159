#pragma once
// The profile thumbnails: one multi-page TIFF, "Tallyfox_Profiles.tif" in the Profiles folder,
// whose page k is the first page of profile k's blank-form image (list entry k - 1), and the strip
// ImgThumbnail1 that shows it with a caption under each thumbnail (the window's procedures are in
// window/ThumbnailProcedures.h). A profile whose image cannot be read (or is not a .tif, .jpg or
// .png) gets a placeholder page, so thumbnail numbers always match profile numbers.
//
// Every page is prepared by the one-bit rule of the image layer (bit 1 dark, palette white and
// black) and stored with Group 4 compression. The file is built under a temporary name in the
// Profiles folder and renamed over the old one, so a failure never leaves half a strip.
#include <filesystem>
#include <vector>

#include "imaging/TiffInspection.h"
#include "profiles/Profile.h"

namespace tallyfox {

inline constexpr const char* kThumbnailFileName = "Tallyfox_Profiles.tif";

// Writes the thumbnail file of `profiles` (page k for list entry k - 1) as kThumbnailFileName in
// `profilesFolder`, preparing each page in `temp` and appending the pages through `admin`, which is
// left on the finished file. Returns its page count; an empty list writes nothing and returns 0.
// Throws Failure on an error; the file that was there stays as it was.
int WriteThumbnailFile(const std::vector<Profile>& profiles, const std::filesystem::path& profilesFolder,
                       const std::filesystem::path& temp, TiffInspector& admin);

}  // namespace tallyfox
