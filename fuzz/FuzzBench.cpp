/*
 * Gives a fuzz target a working folder of its own process and, for each input, a newly built
 * workbench on it. The constructor does what is needed once: it makes the folders, reads the
 * settings and starts FreeImage. Fresh then copies those settings and empties the folders that
 * inputs fill. The workbench it returns lives until the next Fresh or the destructor, so no
 * reference to it may be kept across inputs.
 */
#include "FuzzBench.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/AppSettings.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"

namespace tallyfox::fuzz {

FuzzBench::FuzzBench(const std::string& name) {
    // The process id keeps fuzzers running side by side out of each other's folders; a folder left
    // under a reused id is cleared first.
    root_ = std::filesystem::temp_directory_path() / ("tallyfox-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    settingsFile_ = root_ / "settings.ini";
    store_ = QtSettingsStore::File(Utf8FromPath(settingsFile_));
    CreateWorkFolders(Utf8FromPath(root_), prompter_);
    settings_ = ReadAppSettings(*store_);
    // Set on this copy only and not written to settings.ini, so command line runs on the same file
    // are given --workdir.
    settings_.WorkDir = Utf8FromPath(root_);
    InitialiseFreeImage();
}

FuzzBench::~FuzzBench() {
    bench_.reset();
    // TALLYFOX_FUZZ_KEEP=1 keeps the working folder of the last input, to see what it did.
    if (const char* keep = std::getenv("TALLYFOX_FUZZ_KEEP"); keep && *keep == '1') {
        std::cerr << "working folder kept: " << Utf8FromPath(root_) << '\n';
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

Workbench& FuzzBench::Fresh() {
    // Destroys the old workbench before the new one is built; the assignment alone would have both
    // alive at once.
    bench_.reset();
    bench_ = std::make_unique<Workbench>(prompter_, clock_, *store_);
    Workbench& bench = *bench_;
    bench.settings = settings_;
    bench.folders = FormWorkFolders(bench.settings.WorkDir);
    // Profiles is left out because fuzz_result makes its profiles once and needs them for every
    // later input.
    for (const std::filesystem::path* folder : {&bench.folders.ProcessIn, &bench.folders.ProcessOut, &bench.folders.ProcessFinal,
                                                &bench.folders.ProcessReject, &bench.folders.Temp})
        EmptyFolder(*folder);
    // The logs grow by a few lines a run; they are started afresh now and then.
    if (++runs_ % 500 == 0) EmptyFolder(bench.folders.Log);
    bench.log.SetFolder(bench.folders.Log);
    bench.BoxSpanLimitX = CheckedInt16(static_cast<long long>(bench.settings.BoxMaxWidth) + 6);
    bench.BoxSpanLimitY = CheckedInt16(static_cast<long long>(bench.settings.BoxMaxHeight) + 6);
    bench.ImagingAvailable = FreeImageAvailable();
    return bench;
}

std::filesystem::path Sample(const std::string& relative) {
    return std::filesystem::path(TALLYFOX_SOURCE_DIR) / "samples" / relative;
}

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
}

}  // namespace tallyfox::fuzz
