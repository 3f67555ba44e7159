// The thumbnail strip's procedures over the window state; the file itself is written by the
// profile layer's WriteThumbnailFile.
#include "window/ThumbnailProcedures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "profiles/Thumbnails.h"
#include "window/ButtonStates.h"
#include "window/ProfileProcedures.h"
#include "window/Workbench.h"

namespace tallyfox {

void RefreshThumbnails(Workbench& bench) {
    LoadProfiles(bench);
    if (bench.Profiles.empty()) return;
    const int pages = WriteThumbnailFile(bench.Profiles, bench.folders.Profiles, bench.folders.Temp, bench.ImgAdmin1);
    ThumbnailStripModel& strip = bench.ImgThumbnail1;
    strip.SetImage(bench.folders.Profiles / kThumbnailFileName, pages);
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
