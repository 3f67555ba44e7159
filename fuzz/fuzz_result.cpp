// Fuzzes the result file: the input is a result file in ProcessOut beside the sample scans, with
// the profiles of the sample blank forms in Profiles. The review list is built, each listed form is
// opened, a mark toggled, the review saved and the form accepted, and the forms left and accepted
// are exported. Refusals and reported failures are expected; a crash, a sanitizer report, an escaped
// exception, a hang or a run out of memory is a finding.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "FuzzBench.h"
#include "app/Paths.h"
#include "cli/Cli.h"
#include "controls/ToolbarModel.h"
#include "profiles/ProfileStore.h"
#include "window/ButtonStates.h"
#include "window/MarkToggle.h"
#include "window/MoveReviewedForm.h"
#include "window/ProfileProcedures.h"
#include "window/ReviewForm.h"
#include "window/ReviewList.h"
#include "window/ReviewMode.h"
#include "window/SaveReview.h"

using namespace tallyfox;

namespace {

// The profiles of the sample blank forms, made once as tallyfox-cli makes them, and the sample
// scans kept beside them, to be linked into ProcessOut for every input.
void MakeProfiles(const fuzz::FuzzBench& fuzzBench) {
    std::ostringstream out, err;
    for (const char* blank : {"survey", "order", "inspection"})
        RunCli({"--settings", Utf8FromPath(fuzzBench.SettingsFile()), "new-profile", "--workdir", Utf8FromPath(fuzzBench.Root()),
                "--name", blank, Utf8FromPath(fuzz::Sample(std::string("blank/") + blank + ".tif"))},
               out, err);
    std::filesystem::create_directories(fuzzBench.Root() / "scans");
    for (const auto& scan : std::filesystem::directory_iterator(fuzz::Sample("filled")))
        std::filesystem::copy_file(scan.path(), fuzzBench.Root() / "scans" / scan.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

void Export(const fuzz::FuzzBench& fuzzBench, const char* from) {
    std::ostringstream out, err;
    RunCli({"--settings", Utf8FromPath(fuzzBench.SettingsFile()), "export", "--workdir", Utf8FromPath(fuzzBench.Root()),
            "--from", from},
           out, err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzBench fuzzBench("result");
    static const bool made = (MakeProfiles(fuzzBench), true);
    (void)made;
    Workbench& bench = fuzzBench.Fresh();
    for (const auto& scan : std::filesystem::directory_iterator(fuzzBench.Root() / "scans"))
        std::filesystem::create_hard_link(scan.path(), bench.folders.ProcessOut / scan.path().filename());
    fuzz::WriteBytes(bench.folders.ProcessOut / "survey-01.xml", data, size);

    LoadProfiles(bench);
    SetupToolbars(bench);
    SetupReviewPane(bench);
    bench.MainToolbar.SetPressed("Review", true);
    ReviewButtonClick(bench);
    for (int row = 0; row < bench.lvwReview.Count() && row < 3; ++row) {
        ReviewItemClick(bench, row);
        if (bench.lvwSettings.Count() > 0) {
            bench.lvwSettings.Select(0);
            ReviewDoubleClick(bench);
        }
        SaveReview(bench);
        ReviewItemCheck(bench, row, true);
        AcceptForm(bench);
    }
    Export(fuzzBench, "out");
    Export(fuzzBench, "final");
    return 0;
}
