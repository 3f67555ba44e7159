#pragma once
// The batch run: every image waiting in ProcessIn is read, classified against the active profiles,
// its marks written to a result file in ProcessOut when it was classified, and then moved to
// ProcessOut whatever the outcome, each step logged. Two exceptions keep a file in ProcessIn: a
// file that would replace another form's image or result file in ProcessOut (reported, and the run
// goes on), and a page whose working copy or result file cannot be stored (the run ends on it).
// Only one run works on a working folder at a time (RunLock). Between two files the run lets the window
// process its events once (bench.ProcessEvents), which is where a Stop click (StopRequested) takes
// effect. With more than one job, pages are read, classified and measured ahead on worker threads,
// which also build each result file's text, while everything the operator sees (messages, log
// lines, storing the result files, moves) still happens on the calling thread one file at a time
// in listing order, with the same bytes as with one job.
#include <cstdint>
#include <functional>
#include <string>

#include "app/Clock.h"

namespace tallyfox {

struct Workbench;

// What became of one file, for front ends that list the run.
struct ProcessedFile {
    std::string Name;     // file name in ProcessIn
    std::string Profile;  // the profile it was classified as; empty when unclassified
    int16_t Confidence = 0;  // of the best profile (also when too low); 0 when nothing matched
    // What went wrong with it ("ExtractData: ...", or why it was not processed); empty when
    // nothing did.
    std::string Failure;
    bool LeftInProcessIn = false;  // not processed: the file is still in ProcessIn
};

struct ProcessOptions {
    int Jobs = 1;  // pages analysed at once; 1 keeps everything on the calling thread
    // After each file's move, and for a file left in ProcessIn.
    std::function<void(const ProcessedFile&)> OnFileDone;
};

enum class ProcessOutcome {
    NotStarted,   // a question was cancelled or no profile can be used; nothing happened
    Completed,    // the folder was exhausted, or the one file of ProcessSingle was done
    Interrupted,  // Stop was requested
    Failed,       // "Process: " was reported and the run ended at once
};

// Runs the batch. RunInProgress is set for the whole run and cleared on every way out.
ProcessOutcome Process(Workbench& bench, const ProcessOptions& options = {});

// Whole seconds from `start` to `end` (local date-times of one-second resolution).
long long SecondsBetween(const LocalTime& start, const LocalTime& end);

}  // namespace tallyfox
