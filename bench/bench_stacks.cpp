// Scanner stacks against single pages: the batch run over 20 generated filled A4 forms at 200 dpi
// given as 20 Group 4 TIFF files, as one 20-page Group 4 TIFF stack, as one 20-page PDF stack made
// with tiff2pdf (one embedded Group 4 scan per page, as fax-style scanner PDFs hold them), and as a
// PDF of the same pages scanned in grey (8-bit, Flate), each split at the start of the run; with
// the plain FreeImage decode of the same pages and the split alone. Every figure is per page, so
// the ratios are read straight off the lines: PDF stack / TIFF pages is the price of a PDF.
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <filesystem>
#include <vector>

#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"
#include "imaging/StackPages.h"
#include "support/FilledForms.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/StackFiles.h"
#include "window/Process.h"
#include "window/Workbench.h"

namespace {

namespace fs = std::filesystem;
using namespace tallyfox;

constexpr int kPages = 20;

struct Stacks {
    fs::path root;
    std::vector<Profile> profiles;
    std::vector<fs::path> pages;
    fs::path tiffStack, pdfStack, greyPdfStack;
    fs::path Stack(int64_t kind) const { return kind == 1 ? tiffStack : kind == 2 ? pdfStack : greyPdfStack; }
};

Stacks& Shared() {
    static Stacks s = [] {
        InitialiseFreeImage();
        Stacks s;
        s.root = fs::temp_directory_path() / "tallyfox-bench-stacks";
        fs::remove_all(s.root);
        fs::create_directories(s.root / "pages");
        std::vector<test::GeneratedForm> blanks;
        for (int f = 0; f < 2; ++f) {
            test::FormOptions options;
            options.width = 1654;  // A4 at 200 dpi
            options.height = 2339;
            options.dpi = 200;
            options.boxes = f ? 120 : 60;
            options.seed = 21 + f;
            blanks.push_back(test::GenerateBlankForm(options));
            s.profiles.push_back(test::ProfileFromForm(blanks.back(), "Form" + std::to_string(f + 1), 200));
        }
        for (int i = 0; i < kPages; ++i) {
            const test::GeneratedForm& blank = blanks[i % 2];
            const fs::path page = s.root / "pages" / ("page" + std::to_string(100 + i) + ".tif");
            test::WriteGroup4Tiff(test::FillForm(blank, test::MarkPattern(blank.expected.size(), 50 + i),
                                                 test::MarkStyle::Cross, i % 5 - 2, i % 3 - 1),
                                  page, 200);
            s.pages.push_back(page);
        }
        s.tiffStack = s.root / "stack.tif";
        s.pdfStack = s.root / "stack.pdf";
        s.greyPdfStack = s.root / "grey.pdf";
        test::JoinTiffPages(s.pages, s.tiffStack);
        test::TiffToPdf(s.tiffStack, s.pdfStack);
        std::vector<fs::path> greyPages;
        for (const fs::path& page : s.pages) {
            FIBITMAP* oneBit = FreeImage_Load(FIF_TIFF, page.string().c_str(), 0);
            FIBITMAP* grey = FreeImage_ConvertToGreyscale(oneBit);
            greyPages.push_back(s.root / "pages" / ("grey-" + page.filename().string()));
            FreeImage_Save(FIF_TIFF, grey, greyPages.back().string().c_str(), TIFF_LZW);
            FreeImage_Unload(grey);
            FreeImage_Unload(oneBit);
        }
        test::JoinTiffPages(greyPages, s.root / "grey.tif");
        test::TiffToPdf(s.root / "grey.tif", s.greyPdfStack);
        return s;
    }();
    return s;
}

void PerPage(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPages);
    state.counters["s_per_page"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FreeImageDecodePerPage(benchmark::State& state) {
    Stacks& s = Shared();
    for (auto _ : state) {
        for (const fs::path& page : s.pages) {
            FIBITMAP* dib = FreeImage_Load(FIF_TIFF, page.string().c_str(), 0);
            benchmark::DoNotOptimize(dib);
            FreeImage_Unload(dib);
        }
    }
    PerPage(state);
}

// 0: the single pages, 1: the TIFF stack, 2: the Group 4 PDF stack, 3: the grey PDF stack.
void BM_BatchRunPerPage(benchmark::State& state) {
    Stacks& s = Shared();
    const fs::path work = s.root / "work";
    test::ScriptedPrompter prompter;
    test::FixedClock clock;
    test::MemoryStore store;
    Workbench bench(prompter, clock, store);
    fs::create_directories(work);
    CreateWorkFolders(work.string(), prompter);
    bench.folders = FormWorkFolders(work.string());
    bench.log.SetFolder(bench.folders.Log);
    bench.settings.FillThreshold = 8;
    bench.settings.DisplayDuringProcess = false;
    bench.Profiles = s.profiles;
    bench.ActiveCount = 2;
    for (auto _ : state) {
        state.PauseTiming();
        for (const fs::path& folder : {bench.folders.ProcessOut, bench.folders.Stacks}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        if (state.range(0) == 0)
            for (const fs::path& page : s.pages) fs::copy_file(page, bench.folders.ProcessIn / page.filename());
        else
            fs::copy_file(s.Stack(state.range(0)), bench.folders.ProcessIn / s.Stack(state.range(0)).filename());
        state.ResumeTiming();
        Process(bench, {.Jobs = static_cast<int>(state.range(1))});
    }
    PerPage(state);
}

// The split alone, of the stacks numbered as above.
void BM_SplitPerPage(benchmark::State& state) {
    Stacks& s = Shared();
    const fs::path out = s.root / "split";
    const fs::path stack = s.Stack(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        SplitStackInto(stack, StackKindOf(stack), out, s.root / "scratch", [](const std::string&) { return std::string(); });
    }
    PerPage(state);
}

BENCHMARK(BM_FreeImageDecodePerPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SplitPerPage)->ArgName("stack")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchRunPerPage)
    ->ArgNames({"input", "jobs"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({0, 4})
    ->Args({2, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
