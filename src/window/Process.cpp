// The batch run: preconditions, start steps, the per-file loop and the end-of-run lines.
//
// The listing of ProcessIn is taken once at the start (ordinary files, not hidden ones, in the
// order the file system gives them), so every file present then is offered once and files moved
// out are never offered again; a file taken away by someone else before its turn is passed over.
// With several jobs, a pool of that many worker threads reads and analyses the files ahead of the
// current one and stores their result files under temporary names; this thread consumes them
// strictly in listing order, renaming each page's result into place, then moving, logging and
// reporting the page at its turn.
#include "window/Process.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Failure.h"
#include "app/Paths.h"
#include "app/Prompter.h"
#include "app/ReportFailure.h"
#include "app/RunLock.h"
#include "controls/ControlKeys.h"
#include "recognition/MoveFile.h"
#include "recognition/PageAnalysis.h"
#include "recognition/PageJobs.h"
#include "recognition/ProcessOutIndex.h"
#include "recognition/ResultFile.h"
#include "recognition/StackSplit.h"
#include "window/ButtonStates.h"
#include "window/ProfileProcedures.h"
#include "window/ReadImageFile.h"
#include "window/RecognitionProcedures.h"
#include "window/SaveReview.h"
#include "window/SplitStacks.h"
#include "window/Workbench.h"

namespace tallyfox {

namespace {

namespace fs = std::filesystem;

bool IsHidden(const fs::path& name) {
    const std::string text = Utf8FromPath(name.filename());
    return !text.empty() && text.front() == '.';
}

struct Listing {
    int Count = 0;  // every file, hidden ones included
    std::vector<std::string> Names;  // the files the run offers
};

Listing ListProcessIn(const fs::path& folder) {
    Listing listing;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) throw Failure("Cannot list " + Utf8FromPath(folder) + ": " + error.message());
    for (; it != fs::directory_iterator(); it.increment(error)) {
        std::error_code statusError;
        if (!it->is_regular_file(statusError)) continue;
        ++listing.Count;
        if (!IsHidden(it->path())) listing.Names.push_back(Utf8FromPath(it->path().filename()));
    }
    if (error) throw Failure("Cannot list " + Utf8FromPath(folder) + ": " + error.message());
    // The file system lists in no particular order; the run goes by name so that the log, the
    // single-file mode and a restarted run follow the order the operator sees.
    std::sort(listing.Names.begin(), listing.Names.end(),
              [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    return listing;
}

long long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long SecondsOf(const LocalTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// The run's preconditions; false when the run must not start.
bool MayStart(Workbench& bench) {
    if (!ConfirmLeavingProfile(bench)) return false;
    if (!ConfirmLeavingForm(bench)) return false;
    const bool anyActive = std::any_of(bench.Profiles.begin(), bench.Profiles.end(), [](const Profile& p) { return p.Active; });
    if (!bench.Profiles.empty() && !anyActive) {
        bench.prompter.Message(
            "None of your Profiles are active! Activate a Profile by checking the PROFILE ACTIVE checkbox and clicking "
            "the SAVE button.");
        return false;
    }
    if (bench.Profiles.empty()) {
        bench.prompter.Message("No Profiles to match images against!");
        return false;
    }
    return true;
}

void StartRun(Workbench& bench) {
    bench.chkActive.SetEnabled(false);
    bench.lvwSettings.SetLabelEdit(LabelEditMode::Manual);
    bench.statusBar.SetText(PanelKey::ElapsedTime, "");
    bench.log.WriteProcessLog("Processing started", true);
    bench.ImgEdit1.ClearDisplay();
    bench.lvwSettings.Clear();
    DisableProfileCommands(bench);
    DisableEditTools(bench);
    bench.OpenProfile.AddMode = false;
    bench.OpenProfile.Editable = bench.settings.DisplayDuringProcess;
    if (bench.ImgThumbnail1.Count() > 0) bench.ImgThumbnail1.ClearSelection();
    if (bench.lvwSettings.Columns().empty()) bench.lvwSettings.AddColumn("OMR Name", 1200);
    bench.lvwSettings.SetColumnWidth(0, 1200);
    if (bench.lvwSettings.Columns().size() < 2) bench.lvwSettings.AddColumn("Val", 400);
}

ProcessedFile Summary(const Workbench& bench, const std::string& name, int16_t index, bool read, int16_t best) {
    ProcessedFile done;
    done.Name = name;
    if (!read) return done;
    if (index >= 0 && static_cast<size_t>(index) < bench.Profiles.size()) done.Profile = bench.Profiles[index].Name;
    const int16_t shown = index >= 0 ? index : best;
    if (shown >= 0 && static_cast<size_t>(shown) < bench.ProfileMatch.size()) done.Confidence = bench.ProfileMatch[shown].Confidence;
    return done;
}

// The per-file loop; returns the number of files processed. Throws Failure to end the run.
int32_t RunFiles(Workbench& bench, const ProcessOptions& options) {
    const bool single = bench.settings.ProcessSingle;
    const size_t jobs = single ? 1 : static_cast<size_t>(std::clamp(options.Jobs, 1, 256));
    const std::vector<std::string> unsplitStacks = SplitStacks(bench);
    Listing listing = ListProcessIn(bench.folders.ProcessIn);
    LeaveOut(listing.Names, unsplitStacks);
    bench.progress.SetValue(0);
    if (listing.Count > 0) bench.progress.SetMaximum(listing.Count);
    const std::vector<std::string>& names = listing.Names;

    PageJobSetup setup;
    setup.folders = bench.folders;
    setup.settings = bench.settings;
    setup.profiles = std::make_shared<const std::vector<Profile>>(bench.Profiles);
    std::vector<std::string> missingBlanks;
    // The blank forms are read on as many threads as the run has jobs.
    setup.blanks = std::make_shared<const BlankForms>(ReadBlankForms(*setup.profiles, missingBlanks, jobs));
    for (const std::string& line : missingBlanks) bench.log.WriteProcessLog(line, false);
    setup.keepPages = bench.settings.DisplayDuringProcess;
    // ProcessOut is listed before any worker stages a result file there.
    ProcessOutIndex out(bench.folders.ProcessOut);
    std::unique_ptr<PageJobPool> pool;
    // Jobs without their pages are small, so four per worker may wait ahead: a worker goes on past a
    // slow page (one read upside down, against many profiles) instead of waiting for it to be taken.
    // Jobs with their pages stay about one per worker.
    if (jobs > 1) pool = std::make_unique<PageJobPool>(setup, names, jobs, setup.keepPages ? jobs : 4 * jobs);

    int32_t processed = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (bench.StopRequested) break;
        const std::string& name = names[i];
        bench.CurrentImagePath = name;
        PageJob job;
        if (pool) job = pool->Take(i);
        const fs::path source = bench.folders.ProcessIn / PathFromUtf8(name);
        // A worker's page is looked at once, for both whether it is still there and whether it is
        // the file the worker read (no file has a stamp of zeros).
        const FileStamp stamp = job.Read ? StampOf(source) : FileStamp{};
        std::error_code error;
        if (job.Read ? stamp == FileStamp{} : !fs::exists(source, error)) continue;
        if (const std::string conflict = out.Conflict(name); !conflict.empty()) {
            ReportFailure(bench.prompter, bench.log, LogKind::Process, "Process", conflict);
            if (options.OnFileDone) options.OnFileDone({.Name = name, .Failure = conflict, .LeftInProcessIn = true});
            continue;
        }
        // A file replaced since its worker read it is read again here.
        if (job.Read && stamp != job.Stamp) {
            pool->GiveBack(std::move(job.Page));
            job = PageJob{};
        }

        const bool display = bench.settings.DisplayDuringProcess;
        if (display) {
            DisableViewCommands(bench);
            bench.ImgEdit1.SetZoom(100);
        }
        PageAnalysis analysis;
        bool read = false;
        int16_t index = -1;
        std::string failure;
        try {
            if (job.Read) {
                bench.statusBar.SetText(PanelKey::Message, Utf8FromPath(PathFromUtf8(name).filename()));
                if (setup.keepPages) pool->GiveBack(std::exchange(bench.page, std::move(job.Page)));
                else bench.page = std::move(job.Page);  // the last page's sizes; its pixels stayed with the worker
                analysis = std::move(job.Analysis);
                read = true;
            } else if (ReadImageFile(bench, {})) {
                analysis = AnalysePage(bench.page, *setup.profiles, name, setup.settings.FillThreshold, setup.blanks.get(),
                                           UnsureBandOf(setup.settings));
                read = true;
            }
            if (read) index = ApplyPageAnalysis(bench, analysis, &failure, &job.Result);
        } catch (const StorageFailure& storage) {
            // The working copy or the result file could not be stored: the image stays in ProcessIn
            // for the next run, and this run ends here.
            std::string text = storage.Description();
            if (!text.empty() && text.back() != '.') text += '.';
            text += " " + name + " stays in ProcessIn.";
            if (options.OnFileDone) {
                ProcessedFile done = Summary(bench, name, analysis.Outcome.Index, read, analysis.Outcome.Best);
                done.Failure = text;
                done.LeftInProcessIn = true;
                options.OnFileDone(done);
            }
            throw Failure(text);
        }
        const int16_t best = analysis.Outcome.Best;
        if (display) {
            bench.ImgEdit1.FitToWidth();
            EnableViewCommands(bench);
        }
        MoveFileReplacing(source, bench.folders.ProcessOut / PathFromUtf8(name));
        out.Add(name);
        if (index >= 0) out.Add(Utf8FromPath(ResultFilePath(bench.folders, name).filename()));
        if (options.OnFileDone) {
            ProcessedFile done = Summary(bench, name, index, read, best);
            done.Failure = failure;
            options.OnFileDone(done);
        }

        bench.CurrentImagePath = i + 1 < names.size() ? names[i + 1] : std::string();
        ++processed;
        bench.progress.SetValue(processed);
        if (bench.ProcessEvents) bench.ProcessEvents();
        bench.log.WriteProcessLog(name + ": Processing complete", true);
        if (single) break;
    }
    return processed;
}

}  // namespace

long long SecondsBetween(const LocalTime& start, const LocalTime& end) { return SecondsOf(end) - SecondsOf(start); }

ProcessOutcome Process(Workbench& bench, const ProcessOptions& options) {
    if (bench.RunInProgress) return ProcessOutcome::NotStarted;
    if (!MayStart(bench)) return ProcessOutcome::NotStarted;
    const RunLock lock(bench.folders);
    if (!lock.Held()) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Process", lock.Refusal());
        return ProcessOutcome::NotStarted;
    }

    // The run writes two lines or more a file: the process log stays open until it ends.
    const ActivityLog::Held heldLog(bench.log);
    bench.RunInProgress = true;
    bench.StopRequested = false;
    try {
        const LocalTime start = bench.clock.Now();
        StartRun(bench);
        const int32_t processed = RunFiles(bench, options);

        bench.progress.SetValue(0);
        const LocalTime end = bench.clock.Now();
        const bool stopped = bench.StopRequested;
        if (stopped) {
            bench.log.WriteProcessLog("Processing interrupted by user", true);
            bench.prompter.Message("Process interrupted by user", "Stop Tallyfox Process");
        } else {
            bench.log.WriteProcessLog(": Processing complete", true);
        }
        bench.lvwSettings.SetLabelEdit(LabelEditMode::Automatic);
        const std::string summary =
            std::to_string(processed) + " Files, " + std::to_string(SecondsBetween(start, end)) + " Sec.";
        bench.statusBar.SetText(PanelKey::ElapsedTime, summary);
        bench.log.WriteProcessLog("Processed " + summary, false);
        bench.RunInProgress = false;
        return stopped ? ProcessOutcome::Interrupted : ProcessOutcome::Completed;
    } catch (...) {
        bench.RunInProgress = false;
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "Process", DescribeCurrentException());
        return ProcessOutcome::Failed;
    }
}

}  // namespace tallyfox
