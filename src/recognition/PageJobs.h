#pragma once
// Reading and analysing pages on worker threads for a batch run with several jobs. A worker reads
// its page with the page reader (no view copy, nothing reported or logged), analyses it and builds
// the text of its result file. Nothing it does is seen by the operator: a page the worker cannot
// read is read again on the main thread, in file order, so that its messages and log lines come out
// as in a run with one job. The worker may store the result file under a temporary name; renaming
// it into place, the move and the log lines stay on the main thread.
// A file that was replaced in ProcessIn after its worker read it is read again there as well.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "app/WorkFolders.h"
#include "imaging/PageBitmap.h"
#include "profiles/Profile.h"
#include "recognition/PageAnalysis.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

struct PageJobSetup {
    WorkFolders folders;  // ProcessIn is read
    AppSettings settings;
    std::shared_ptr<const std::vector<Profile>> profiles;
    std::shared_ptr<const BlankForms> blanks;  // one per profile (null entries: none), or null
    // The caller shows each page (the window's display during the run): a job carries its page's
    // bitmap and ink. Otherwise a job carries the page's sizes, resolution and origin only, and the
    // worker keeps the ink matrix's storage for its next page.
    bool keepPages = true;
};

// What tells a file from one put in its place: device, file number, size and modification time
// (all 0 when the file cannot be looked at).
struct FileStamp {
    unsigned long long Device = 0, Inode = 0, Size = 0;
    long long ModifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::filesystem::path& file);

struct PageJob {
    bool Read = false;  // false: the page could not be read here; the main thread reads it again
    FileStamp Stamp;    // of the file as it was before the worker read it
    PageBitmap Page;    // without bitmap and ink matrix unless the setup keeps pages
    PageAnalysis Analysis;
    StagedResult Result;  // its result file stored ahead (synced, under a temporary name), when it has a result text
};

// Reads ProcessIn/name, analyses it and prepares its result text. `inkBuffer` is storage to build the ink
// matrix in (its contents do not matter), which saves allocating and clearing a new one per page.
// Never throws.
PageJob ReadAndAnalyse(const PageJobSetup& setup, const std::string& name, std::vector<uint8_t> inkBuffer = {});

// A fixed set of worker threads that work through a listing in its order. A worker takes the next
// file only while it lies fewer than `ahead` files beyond the last one taken by Take, which bounds the jobs held in memory to
// `ahead`, the one in the caller's hands and those given back but not yet reused (at most one per
// worker); a worker that finishes early goes on with the next file instead of waiting for a slow
// one before it. Each worker reuses one ink matrix's storage from page to page: its own when the
// setup does not keep pages, else one given back.
class PageJobPool {
public:
    // Starts min(workers, number of names) threads (at least one). `setup` and `names` must
    // outlive the pool. Throws std::system_error when no thread can be
    // started.
    PageJobPool(const PageJobSetup& setup, const std::vector<std::string>& names, std::size_t workers, std::size_t ahead);
    // Lets every worker finish the page in its hands, and joins them.
    ~PageJobPool();
    PageJobPool(const PageJobPool&) = delete;
    PageJobPool& operator=(const PageJobPool&) = delete;

    // The job of names[file], waiting for it. Files are taken one after the other from 0 without
    // gaps (Failure otherwise).
    PageJob Take(std::size_t file);
    // A page the caller is done with: a worker frees it and builds a later page's ink matrix in its
    // storage, so that neither happens on the caller's thread.
    void GiveBack(PageBitmap page);

private:
    void Work();
    void Stop();

    const PageJobSetup& setup_;
    const std::vector<std::string>& names_;
    const std::size_t ahead_;
    std::mutex mutex_;
    // Workers wait for room ahead, the caller for its file: each is woken only for its own event,
    // so that taking a file wakes one waiting worker, not all of them.
    std::condition_variable roomAhead_;
    std::condition_variable jobDone_;
    std::size_t next_ = 0;   // the next file a worker takes
    std::size_t taken_ = 0;  // files handed to the caller
    bool stopping_ = false;
    // Finished files not yet taken: file f in slot f % ahead_ (free again once f - ahead_ is taken).
    std::vector<PageJob> slots_;
    std::vector<std::size_t> slotFile_;  // the file whose job a slot holds; kNone when free
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<PageBitmap> returned_;  // pages given back, for the workers to reuse
    std::vector<std::thread> threads_;
};

}  // namespace tallyfox
