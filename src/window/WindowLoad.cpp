/*
 * Prepares the workbench in a fixed order: folders, log, image library, the window's own steps,
 * span limits. The library comes in as two functions, so a caller can supply others than
 * FreeImage's. Every failure ends in a message and a false result.
 */
#include "window/WindowLoad.h"

#include "app/AppSettings.h"
#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Prompter.h"
#include "imaging/FreeImageLibrary.h"
#include "window/Workbench.h"

namespace tallyfox {

ImageLibrary FreeImageLibrary() { return ImageLibrary{&FreeImageAvailable, &InitialiseFreeImage}; }

// The width limit is stored before the height is worked out, so a failure on BoxMaxHeight leaves
// the new width limit in place.
void DeriveSpanLimits(Workbench& bench) {
    const auto limit = [](int16_t size, const char* key) {
        try {
            return BoxSpanLimit(size);
        } catch (const Failure&) {
            throw Failure("Overflow: the setting " + std::string(key) + " = " + std::to_string(size) +
                          " is too large for a box size");
        }
    };
    bench.BoxSpanLimitX = limit(bench.settings.BoxMaxWidth, "BoxMaxWidth");
    bench.BoxSpanLimitY = limit(bench.settings.BoxMaxHeight, "BoxMaxHeight");
}

bool LoadWorkbench(Workbench& bench, const ImageLibrary& library, const std::function<void()>& windowSteps) {
    try {
        bench.folders = FormWorkFolders(bench.settings.WorkDir);
        // Set before the library check, which writes to this log when the library is unavailable.
        bench.log.SetFolder(bench.folders.Log);

        bool available = false;
        try {
            // An empty function counts as unavailable, and so does a check that throws.
            available = library.available && library.available();
        } catch (...) {
            available = false;
        }
        bench.ImagingAvailable = available;
        if (!available) {
            const std::string text = "FreeImage is not available";
            try {
                bench.log.WriteProfileLog(text, true);
            } catch (...) {
                // The log write failed, so the library message is shown here; the rethrow then
                // makes the outer handler report the log's failure as a second message.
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
