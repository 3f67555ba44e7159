// The batch run against the plain FreeImage decode of the same pages: 50 generated filled A4 forms
// at 200 dpi (Group 4) from three blank forms with about 40, 120 and 250 boxes, all three profiles
// active, their blank images read by the run. Both figures are per page, so the ratio is read
// straight off the two lines.
//
//   bench_process                         the two benchmarks
//   bench_process --prepare=DIR           only writes DIR/blanks/*.tif and DIR/filled/*.tif, for
//                                         timing tallyfox-cli new-profile / process --jobs N
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/Prompter.h"
#include "app/SettingsStore.h"
#include "app/Workbench.h"
#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"
#include "recognition/Process.h"
#include "support/FilledForms.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"

namespace {

namespace fs = std::filesystem;
using namespace tallyfox;

constexpr int kPages = 50;

struct Batch {
    fs::path root;
    std::vector<test::GeneratedForm> blanks;
    std::vector<Profile> profiles;
    std::vector<fs::path> pages;  // the filled forms, kept outside the working folder
};

Batch MakeBatch(const fs::path& root) {
    Batch batch;
    batch.root = root;
    fs::create_directories(root / "blanks");
    fs::create_directories(root / "filled");
    const int boxes[] = {40, 120, 250};
    for (int f = 0; f < 3; ++f) {
        test::FormOptions options;
        options.width = 1654;  // A4 at 200 dpi
        options.height = 2339;
        options.dpi = 200;
        options.boxes = boxes[f];
        options.seed = 7 + f;
        options.innerSize = 18 + 2 * f;
        options.table = f != 0;
        batch.blanks.push_back(test::GenerateBlankForm(options));
        batch.profiles.push_back(test::ProfileFromForm(batch.blanks.back(), "Form" + std::to_string(f + 1), 200));
        const fs::path blank = root / "blanks" / ("Form" + std::to_string(f + 1) + ".tif");
        test::WriteGroup4Tiff(batch.blanks.back(), blank, 200);
        batch.profiles.back().Image = blank.string();  // the run reads it to subtract its print
    }
    for (int i = 0; i < kPages; ++i) {
        const test::GeneratedForm& blank = batch.blanks[i % 3];
        const auto marks = test::MarkPattern(blank.expected.size(), 100 + i);
        const fs::path page = root / "filled" / ("page" + std::to_string(1000 + i) + ".tif");
        test::WriteGroup4Tiff(test::FillForm(blank, marks, test::MarkStyle::Cross, i % 7 - 3, i % 5 - 2), page, 200);
        batch.pages.push_back(page);
    }
    return batch;
}

fs::path madeRoot;  // the batch's folder once made, removed when the benchmarks are done

Batch& SharedBatch() {
    static Batch batch = [] {
        InitialiseFreeImage();
        // A folder of this run's own: two benchmark runs at once must not share their work folders.
        const fs::path root = fs::temp_directory_path() / ("tallyfox-bench-process-" + std::to_string(std::random_device{}()));
        fs::remove_all(root);
        madeRoot = root;
        return MakeBatch(root);
    }();
    return batch;
}

void BM_FreeImageDecodePerPage(benchmark::State& state) {
    Batch& batch = SharedBatch();
    for (auto _ : state) {
        for (const fs::path& page : batch.pages) {
            FIBITMAP* dib = FreeImage_Load(FIF_TIFF, page.string().c_str(), 0);
            benchmark::DoNotOptimize(dib);
            FreeImage_Unload(dib);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    state.counters["s_per_page"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kPages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BatchRunPerPage(benchmark::State& state) {
    Batch& batch = SharedBatch();
    const fs::path work = batch.root / "work";
    test::ScriptedPrompter prompter;
    test::FixedClock clock;
    test::MemoryStore store;
    Workbench bench(prompter, clock, store);
    fs::create_directories(work);
    CreateWorkFolders(work.string(), prompter);
    bench.folders = FormWorkFolders(work.string());
    bench.log.SetFolder(bench.folders.Log);
    bench.settings.FillThreshold = 8;
    bench.Profiles = batch.profiles;
    bench.ActiveCount = 3;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(bench.folders.ProcessOut);
        fs::create_directories(bench.folders.ProcessOut);
        for (const fs::path& page : batch.pages) fs::copy_file(page, bench.folders.ProcessIn / page.filename());
        state.ResumeTiming();
        Process(bench, {.Jobs = static_cast<int>(state.range(0))});
    }
    state.SetItemsProcessed(state.iterations() * kPages);
    state.counters["s_per_page"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FreeImageDecodePerPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchRunPerPage)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--prepare=", 10) == 0) {
            InitialiseFreeImage();
            const fs::path root = argv[i] + 10;
            const Batch batch = MakeBatch(root);
            std::cout << "blank forms in " << (root / "blanks").string() << " (boxes";
            for (const auto& p : batch.profiles) std::cout << ' ' << p.Boxes.size();
            std::cout << "), " << batch.pages.size() << " filled forms in " << (root / "filled").string() << '\n';
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    if (!madeRoot.empty()) fs::remove_all(madeRoot, error);
    return 0;
}
