#pragma once
// The result document of a reviewed form as it is saved: "Reviewed" becomes "1", "Profile" names
// the profile the form is shown with, and every box gets its current mark. When the form is now
// shown with another profile, the box entries are rebuilt from that profile and the box table's
// marks, without offsets.
#include <functional>
#include <optional>
#include <string>

#include "profiles/Profile.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

struct ReviewedResult {
    ResultDocument Document;
    bool FirstReview = false;  // the form was not marked reviewed before
    std::string Image;         // the form's "Image"
};

// The mark the box table shows for box `index` (0-based) of the profile, as written to its
// "Checked"; nothing when the table has no row for it.
using BoxTableMark = std::function<std::optional<std::string>(int index)>;

// The document `open` (left as it is) saved with `profile`: for the profile it names, the marks of
// `marks` by box name; for another, entries rebuilt from `tableMark`. Throws Failure when a box has
// no mark, the box table has no row for a box, or the profile has fewer boxes than its count.
ReviewedResult ReviewedDocument(const ResultDocument& open, const Profile& profile, const ReviewMarkTable& marks,
                                const BoxTableMark& tableMark);

}  // namespace tallyfox
