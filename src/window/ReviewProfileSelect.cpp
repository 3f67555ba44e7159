// The profile selector's handler. The image read again is the open form's own image in ProcessOut
// (CurrentImagePath), not the working copy the view may be showing, so the rewritten result file
// is always the form's.
#include "window/ReviewProfileSelect.h"

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "window/ReviewForm.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

// Forces DisplayDuringProcess on for its lifetime.
class DisplayForced {
public:
    explicit DisplayForced(AppSettings& settings) : settings_(settings), previous_(settings.DisplayDuringProcess) {
        settings_.DisplayDuringProcess = true;
    }
    ~DisplayForced() { settings_.DisplayDuringProcess = previous_; }
    DisplayForced(const DisplayForced&) = delete;
    DisplayForced& operator=(const DisplayForced&) = delete;

private:
    AppSettings& settings_;
    bool previous_;
};

}  // namespace

void ProfileSelectClick(Workbench& bench) {
    if (bench.SuppressProfileSelect || (bench.ResultDocument.Empty() && !NotReadPageOpen(bench))) return;
    try {
        const std::string chosen = bench.cboProfiles.Text();
        int index = -1;
        for (size_t i = 0; i < bench.Profiles.size() && index < 0; ++i)
            if (bench.Profiles[i].Name == chosen) index = static_cast<int>(i);
        if (index < 0) throw Failure("There is no profile named " + chosen + ".");
        if (index == bench.CurrentProfileIndex) return;
        bench.CurrentProfileIndex = static_cast<int16_t>(index);
        {
            DisplayForced display(bench.settings);
            ReExtractForm(bench);
        }
        bench.statusBar.SetText(PanelKey::Message,
                                chosen + " [" + Utf8FromPath(bench.ImgEdit1.ImageFile().filename()) + "]");
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Profile Select", DescribeCurrentException());
    }
}

}  // namespace tallyfox
