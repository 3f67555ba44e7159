#pragma once
// The blank forms of the profiles, read once per batch run, so that the ink printed inside a box
// (a letter, a number, shading) is not taken for a mark. A profile whose blank image cannot be read
// has none; its boxes are then measured without subtraction.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "recognition/ExtractData.h"

namespace tallyfox {

// One entry per profile, in list order: what its blank form has printed inside its boxes, or null.
using BlankForms = std::vector<std::shared_ptr<const BlankPrint>>;

// The ink of the image file `image` (any of the six kinds; greyscale thresholded at 128), or null
// when it cannot be read as a page.
std::shared_ptr<const PageBitmap> ReadBlankForm(const std::string& image);

// The print of the blank forms of the active profiles (inactive ones get null). `missing` receives one line per
// active profile that names a blank image that could not be read, for the process log, in list
// order. The forms are read on up to `threads` threads.
BlankForms ReadBlankForms(const std::vector<Profile>& profiles, std::vector<std::string>& missing,
                          std::size_t threads = 1);

// The log line for a profile without its blank form.
std::string MissingBlankLine(const Profile& profile);

}  // namespace tallyfox
