#pragma once
// The profile thumbnails in the window: RefreshThumbnails rebuilds the profile list and the
// thumbnail file (profiles/Thumbnails.h) together and lets the strip ImgThumbnail1 show it; a click
// on a thumbnail opens its profile, hovering shows its name.
namespace tallyfox {

struct Workbench;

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
