// A worker's page: the page reader, then the page analysis and its result text; and the pool of
// workers that go through the listing.
#include "recognition/PageJobs.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ReadPage.h"

namespace tallyfox {

FileStamp StampOf(const std::filesystem::path& file) {
    FileStamp stamp;
#ifdef _WIN32
    std::error_code error;
    stamp.Size = std::filesystem::file_size(file, error);
    if (error) return FileStamp{};
    const auto time = std::filesystem::last_write_time(file, error);
    if (!error) stamp.ModifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
#else
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return stamp;
    stamp.Device = static_cast<unsigned long long>(info.st_dev);
    stamp.Inode = static_cast<unsigned long long>(info.st_ino);
    stamp.Size = static_cast<unsigned long long>(info.st_size);
    stamp.ModifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
#endif
    return stamp;
}

PageJob ReadAndAnalyse(const PageJobSetup& setup, const std::string& name, std::vector<uint8_t> inkBuffer) {
    PageJob job;
    const std::filesystem::path file = setup.folders.ProcessIn / PathFromUtf8(name);
    job.Stamp = StampOf(file);
    try {
        const ImageKind kind = ImageKindOf(PathFromUtf8(name));
        if (kind == ImageKind::Unknown) return job;
        // Nobody sees the page here, so no view copy is made. A read that fails leaves the
        // buffer's old cells, but then the page is not used.
        PageBitmap done;
        done.InkMatrix = std::move(inkBuffer);
        PageRead read = ReadPage(file, kind, {}, std::move(done));
        if (read.Outcome != PageReadOutcome::Read) return job;
        job.Page = std::move(read.Page);
        job.Analysis = AnalysePage(job.Page, *setup.profiles, name, setup.settings.FillThreshold, setup.blanks.get(),
                                   UnsureBandOf(setup.settings));
        PrepareResultText(job.Analysis, *setup.profiles, name);
        if (!job.Analysis.ResultText.empty())
            job.Result = StageResultFile(job.Analysis.ResultText, ResultFilePath(setup.folders, name));
        job.Read = true;
    } catch (...) {
        job.Read = false;
        job.Page = PageBitmap{};
        job.Analysis = PageAnalysis{};
        job.Result = StagedResult{};
    }
    return job;
}

PageJobPool::PageJobPool(const PageJobSetup& setup, const std::vector<std::string>& names, std::size_t workers,
                         std::size_t ahead)
    : setup_(setup),
      names_(names),
      ahead_(std::max<std::size_t>(ahead, 1)),
      slots_(ahead_),
      slotFile_(ahead_, kNone) {
    const std::size_t count = std::max<std::size_t>(1, std::min(workers, names.size()));
    try {
        returned_.reserve(count);
        threads_.reserve(count);
        for (std::size_t k = 0; k < count; ++k) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        if (threads_.empty()) {
            Stop();
            throw;
        }
        // Fewer workers than asked for still get through the listing.
    } catch (...) {
        Stop();
        throw;
    }
}

PageJobPool::~PageJobPool() { Stop(); }

void PageJobPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    roomAhead_.notify_all();
    jobDone_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void PageJobPool::Work() {
    // The storage this worker builds its pages' ink matrices in, reused from page to page (it is
    // overwritten, not cleared, by the next read).
    std::vector<uint8_t> buffer;
    for (;;) {
        std::size_t file = 0;
        PageBitmap recycled;
        {
            std::unique_lock lock(mutex_);
            roomAhead_.wait(lock, [this] { return stopping_ || next_ >= names_.size() || next_ < taken_ + ahead_; });
            if (stopping_ || next_ >= names_.size()) return;
            file = next_++;
            if (!returned_.empty()) {
                recycled = std::move(returned_.back());
                returned_.pop_back();
            }
        }
        if (buffer.empty()) buffer = std::move(recycled.InkMatrix);
        recycled = PageBitmap{};
        PageJob job = ReadAndAnalyse(setup_, names_[file], std::move(buffer));
        buffer = {};
        if (!setup_.keepPages) {
            // Nobody shows the page: the job goes on with its sizes and analysis only, and the
            // bitmap is freed here, on the worker.
            buffer = std::exchange(job.Page.InkMatrix, {});
            job.Page.WorkMatrix = {};
            job.Page.ImageHandle.reset();
            job.Analysis.Turned = PageBitmap{};
        }
        {
            std::lock_guard lock(mutex_);
            slots_[file % ahead_] = std::move(job);
            slotFile_[file % ahead_] = file;
        }
        jobDone_.notify_one();  // only the caller waits for finished files
    }
}

void PageJobPool::GiveBack(PageBitmap page) {
    std::lock_guard lock(mutex_);
    // Beyond one page per worker the page is simply freed here.
    if (returned_.size() < returned_.capacity()) returned_.push_back(std::move(page));
}

PageJob PageJobPool::Take(std::size_t file) {
    std::unique_lock lock(mutex_);
    if (file != taken_ || file >= names_.size()) throw Failure("Page job " + std::to_string(file) + " taken out of order");
    const std::size_t slot = file % ahead_;
    jobDone_.wait(lock, [&] { return slotFile_[slot] == file; });
    PageJob job = std::move(slots_[slot]);
    slots_[slot] = PageJob{};
    slotFile_[slot] = kNone;
    taken_ = file + 1;
    lock.unlock();
    roomAhead_.notify_one();  // one more file may be started
    return job;
}

}  // namespace tallyfox
