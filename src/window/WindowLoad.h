#pragma once
// The load steps of the main window that the core carries out: the working-folder paths, the
// image-library check ("FreeImage is not available"), its initialisation and the derived span
// limits. Steps that belong to the window itself run in `windowSteps`, between the library's
// initialisation and the limits. A failure is reported as "FormLoad: " + description and skips
// the steps after it.
#include <functional>

namespace tallyfox {

struct Workbench;

struct ImageLibrary {
    std::function<bool()> available;
    std::function<void()> initialise;
};

// FreeImage itself.
ImageLibrary FreeImageLibrary();

// BoxSpanLimitX and BoxSpanLimitY from the box sizes in use: BoxMaxWidth + 6 and BoxMaxHeight + 6
// (Failure "Overflow" past 16 bits). Derived when the window loads and again before every
// detection, so changed settings take effect at the next New.
void DeriveSpanLimits(Workbench& bench);

// Returns false when the image library is unavailable or a step failed.
bool LoadWorkbench(Workbench& bench, const ImageLibrary& library, const std::function<void()>& windowSteps = {});

}  // namespace tallyfox
