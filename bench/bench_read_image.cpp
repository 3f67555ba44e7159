// Reading an A4 page at 300 dpi (2480 x 3508), generated as a form with boxes, rules and text-like
// speckle, stored as Group 4 TIFF and as 8-bit greyscale PNG. For each file, in one run: the plain
// FreeImage_Load of the file, and the whole ReadImageFile (decode, preparation, the view's copy for
// the PNG, checks and the ink matrix). At the end the ratio of each ReadImageFile to the plain
// decode of the same file is printed (medians with --benchmark_repetitions); the counter
// peak_B_per_px is the peak memory one fresh read adds, in bytes per page pixel
// (Linux: the high-water mark is reset through /proc/self/clear_refs before the read).
#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "BenchReport.h"
#include "app/WorkFolders.h"
#include "imaging/FreeImageLibrary.h"
#include "support/FixedClock.h"
#include "support/ImageFiles.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/ReadImageFile.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

constexpr int kWidth = 2480, kHeight = 3508;

test::InkPicture FormPage() {
    test::InkPicture page(kWidth, kHeight);
    std::mt19937 random(7);
    page.Fill(0, 0, 40, kHeight - 1);  // the scanner's dark edge
    for (int row = 0; row < 40; ++row) {
        const int y = 300 + row * 75;
        page.Line(150, y + 45, 2330, y + 45);
        for (int col = 0; col < 10; ++col) {
            const int x = 200 + col * 210;
            page.Rect(x, y, x + 33, y + 33).Rect(x + 1, y + 1, x + 32, y + 32);
            if (random() % 4 == 0) page.Line(x + 4, y + 4, x + 29, y + 29).Line(x + 29, y + 4, x + 4, y + 29);
            for (int i = 0; i < 300; ++i) page.Set(x + 45 + static_cast<int>(random() % 140), y + 8 + static_cast<int>(random() % 20));
        }
    }
    return page;
}

struct Files {
    test::TempDir dir;
    std::filesystem::path tif, png;
    Files() : tif(dir / "page.tif"), png(dir / "page.png") {
        const test::InkPicture page = FormPage();
        test::WriteImage(page, tif, test::ImageFormat::Tif);
        test::WriteImage(page, png, test::ImageFormat::Png8);
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

struct Reader {
    test::TempDir dir;
    test::MemoryStore store;
    test::FixedClock clock;
    test::ScriptedPrompter prompter;
    Workbench bench{prompter, clock, store};
    Reader() {
        bench.folders = FormWorkFolders(dir.str());
        for (auto name : kWorkFolderNames) std::filesystem::create_directory(dir.path() / std::string(name));
        bench.log.SetFolder(bench.folders.Log);
    }
};

// Bytes per page pixel that one fresh read adds at its peak, or -1 where it cannot be measured.
double PeakBytesPerPixel(const std::filesystem::path& file) {
    Reader reader;
    bench::PeakMemory memory;
    memory.Start();
    if (!ReadImageFile(reader.bench, file)) return -1;
    const double added = memory.Added();
    return added < 0 ? -1 : added / (double(kWidth) * kHeight);
}

void PlainDecode(benchmark::State& state, const std::filesystem::path& file, FREE_IMAGE_FORMAT format) {
    for (auto _ : state) {
        FIBITMAP* dib = FreeImage_Load(format, file.c_str(), 0);
        if (!dib) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(dib);
        FreeImage_Unload(dib);
    }
}

void WholeRead(benchmark::State& state, const std::filesystem::path& file) {
    Reader reader;
    for (auto _ : state)
        if (!ReadImageFile(reader.bench, file)) state.SkipWithError("ReadImageFile failed");
    state.counters["peak_B_per_px"] = PeakBytesPerPixel(file);
}

// Each ReadImageFile time over the plain decode of the same file.
void PrintRatios(const std::map<std::string, bench::MedianTimes>& times) {
    for (const char* kind : {"G4Tiff", "Png8"}) {
        const auto decode = times.find(std::string("FreeImageLoad/") + kind);
        const auto read = times.find(std::string("ReadImageFile/") + kind);
        if (decode != times.end() && read != times.end())
            std::printf("ratio ReadImageFile/FreeImageLoad %-6s %.2f\n", kind, read->second.real / decode->second.real);
    }
}

}  // namespace
}  // namespace tallyfox

int main(int argc, char** argv) {
    using namespace tallyfox;
    InitialiseFreeImage();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("FreeImageLoad/G4Tiff", [](benchmark::State& s) { PlainDecode(s, TheFiles().tif, FIF_TIFF); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadImageFile/G4Tiff", [](benchmark::State& s) { WholeRead(s, TheFiles().tif); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FreeImageLoad/Png8", [](benchmark::State& s) { PlainDecode(s, TheFiles().png, FIF_PNG); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadImageFile/Png8", [](benchmark::State& s) { WholeRead(s, TheFiles().png); })
        ->Unit(benchmark::kMillisecond);
    bench::MedianReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
