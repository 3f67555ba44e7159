/*
 * Prepares a workbench whose settings are already read, and returns true only when each step has
 * run. The log folder is set before the image library is checked, so that a missing library can be
 * logged. Exceptions do not leave LoadWorkbench: they end as a FormLoad message and false.
 */
#include "app/WindowLoad.h"

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Prompter.h"
#include "app/Workbench.h"
#include "imaging/FreeImageLibrary.h"

namespace tallyfox {

ImageLibrary FreeImageLibrary() { return ImageLibrary{&FreeImageAvailable, &InitialiseFreeImage}; }

void DeriveSpanLimits(Workbench& bench) {
    // Adding in long long keeps the sum from overflowing before CheckedInt16 gets it; a
    // BoxMaxWidth of 40 passes on 46.
    bench.BoxSpanLimitX = CheckedInt16(static_cast<long long>(bench.settings.BoxMaxWidth) + 6);
    bench.BoxSpanLimitY = CheckedInt16(static_cast<long long>(bench.settings.BoxMaxHeight) + 6);
}

bool LoadWorkbench(Workbench& bench, const ImageLibrary& library, const std::function<void()>& windowSteps) {
    try {
        bench.folders = FormWorkFolders(bench.settings.WorkDir);
        bench.log.SetFolder(bench.folders.Log);

        bool available = false;
        try {
            available = library.available && library.available();
        } catch (...) {
            // A check that throws counts as a missing library.
            available = false;
        }
        bench.ImagingAvailable = available;
        if (!available) {
            const std::string text = "FreeImage is not available";
            try {
                bench.log.WriteProfileLog(text, true);
            } catch (...) {
                // The operator learns of the missing library even if logging fails; the rethrow
                // then makes the outer handler report the log's failure too.
                bench.prompter.Show(text, {}, PromptButtons::Ok, PromptIcon::Critical);
                throw;
            }
            bench.prompter.Show(text, {}, PromptButtons::Ok, PromptIcon::Critical);
            return false;
        }
        if (library.initialise) library.initialise();
        if (windowSteps) windowSteps();
        DeriveSpanLimits(bench);
        return true;
    } catch (...) {
        bench.prompter.Show("FormLoad: " + DescribeCurrentException(), {}, PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
}

}  // namespace tallyfox
