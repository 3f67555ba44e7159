// Box detection against the plain FreeImage decode of the same page: generated A4 blank forms at
// 300 dpi (250 boxes) and 200 dpi (120 boxes) written as Group 4 TIFFs, and the 300 dpi form also
// as an 8-bit greyscale PNG. Each file is timed as a bare FreeImage_Load/Unload, and as the whole
// New path: `tallyfox-cli new-profile --force` through its own entry (RunCli: settings file,
// workbench, the blank form read and prepared, detection, the profile file and its log line), on
// cold memory (what the allocator kept from the previous run is given back to the system first).
// BM_DetectionSteps times the eleven steps alone on the page's packed ink. At the end each New is printed
// over the decode of the same file, median over median; the counter peak_B_per_px is the resident
// memory one New adds at its peak, per page pixel.
#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "BenchReport.h"
#include "cli/Cli.h"
#include "detect/GetBoxes.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "support/FormGenerator.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace {

using namespace tallyfox;

struct Sample {
    test::GeneratedForm form;
    std::filesystem::path file;  // Group 4 TIFF
    std::filesystem::path png;   // 8-bit greyscale PNG of the same page
};

test::TempDir& Folder() {
    static test::TempDir dir;
    return dir;
}

const Sample& SampleFor(int dpi) {
    static std::map<int, Sample> samples;
    auto it = samples.find(dpi);
    if (it != samples.end()) return it->second;
    test::FormOptions o;
    o.dpi = dpi;
    o.width = dpi == 300 ? 2480 : 1654;
    o.height = dpi == 300 ? 3508 : 2339;
    o.boxes = dpi == 300 ? 250 : 120;
    // The box size limits are sizes at 200 dpi and scale with the page's resolution: the 300 dpi
    // page has its boxes 1.5 times the size of the 200 dpi page's.
    o.innerSize = dpi == 300 ? 27 : 18;
    Sample s;
    s.form = test::GenerateBlankForm(o);
    s.file = Folder() / ("form" + std::to_string(dpi) + ".tif");
    s.png = Folder() / ("form" + std::to_string(dpi) + ".png");
    test::WriteGroup4Tiff(s.form, s.file, dpi);
    test::WriteImage(test::PictureOfPage(test::PageFromForm(s.form)), s.png, test::ImageFormat::Png8, {.dpi = dpi});
    return samples.emplace(dpi, std::move(s)).first->second;
}

const std::filesystem::path& FileOf(const Sample& s, bool png) { return png ? s.png : s.file; }

// Decode/<dpi>/<png>: the plain decode of the file New reads.
void BM_Decode(benchmark::State& st) {
    const bool png = st.range(1) != 0;
    const std::filesystem::path& file = FileOf(SampleFor(static_cast<int>(st.range(0))), png);
    for (auto _ : st) {
        FIBITMAP* dib = FreeImage_Load(png ? FIF_PNG : FIF_TIFF, file.c_str(), 0);
        if (!dib) st.SkipWithError("decode failed");
        benchmark::DoNotOptimize(dib);
        FreeImage_Unload(dib);
    }
}

// The eleven steps on the page's ink packed, as the New path hands it to them (a copy of it is
// made in each run, as the New path makes it from the bitmap).
void BM_DetectionSteps(benchmark::State& st) {
    const Sample& s = SampleFor(static_cast<int>(st.range(0)));
    PageBitmap page = test::PageFromForm(s.form);
    PackedInk ink;
    PackMatrix(page.InkMatrix.data(), page.PaddedWidth, page.PageWidth, page.PageHeight, ink);
    page.InkMatrix = {};
    size_t found = 0;
    for (auto _ : st) {
        DetectionState state;
        state.limits = LimitsForResolution(DetectionLimits{}, static_cast<int>(st.range(0)), static_cast<int>(st.range(0)));
        RunDetectionSteps(page, ink, state, {});
        found = state.BoxList.size();
    }
    st.counters["boxes"] = static_cast<double>(found);
    st.counters["expected"] = static_cast<double>(s.form.expected.size());
}

// New/<dpi>/<png>: the whole New path of tallyfox-cli new-profile on that file, with a settings
// file that holds the box sizes.
void BM_New(benchmark::State& st) {
    const int dpi = static_cast<int>(st.range(0));
    const Sample& s = SampleFor(dpi);
    const std::filesystem::path& file = FileOf(s, st.range(1) != 0);
    const std::filesystem::path work = Folder() / "work";
    // The settings as the first start leaves them (the defaults written out), so that no New
    // writes them: an empty file made every repetition's first New write six settings.
    const std::filesystem::path settings = Folder() / "settings.ini";
    std::ofstream(settings) << "[Common]\nBoxMaxHeight=34\nBoxMaxWidth=38\nBoxMinHeight=16\nBoxMinWidth=16\n"
                               "DisplayDuringProcess=1\nFillThreshold=8\n";
    std::filesystem::create_directories(work);
    const std::vector<std::string> args{"--settings", settings.string(), "new-profile", "--workdir", work.string(),
                                        "--name", "Bench", "--force", file.string()};
    double peak = 0;
    std::string boxes;
    for (auto _ : st) {
        st.PauseTiming();
        bench::PeakMemory memory;
        memory.Start();
        std::ostringstream out, err;
        st.ResumeTiming();
        const int status = RunCli(args, out, err);
        st.PauseTiming();
        peak = std::max(peak, memory.Added());
        if (status != 0) {
            st.SkipWithError(("new-profile failed: " + err.str()).c_str());
            break;
        }
        boxes = out.str();
        st.ResumeTiming();
    }
    st.counters["boxes"] = std::atof(boxes.c_str());
    st.counters["expected"] = static_cast<double>(s.form.expected.size());
    st.counters["peak_B_per_px"] = peak / (static_cast<double>(s.form.width) * s.form.height);
}

BENCHMARK(BM_Decode)->ArgNames({"dpi", "png"})->Args({300, 0})->Args({200, 0})->Args({300, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectionSteps)->ArgName("dpi")->Arg(300)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_New)
    ->ArgNames({"dpi", "png"})
    ->Args({300, 0})
    ->Args({200, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The ratio of the real times is the figure; on a loaded machine the waits for the processor
// inflate it, and the ratio of the CPU times (the calling thread's, which does all the work) shows
// the work itself.
void PrintRatios(const std::map<std::string, bench::MedianTimes>& times) {
    std::printf("\nthe whole New path over the decode of the same file, median over median:\n");
    for (const char* file : {"dpi:300/png:0", "dpi:200/png:0", "dpi:300/png:1"}) {
        const auto decode = times.find(std::string("BM_Decode/") + file);
        const auto make = times.find(std::string("BM_New/") + file + "/iterations:5/real_time");
        if (decode == times.end() || make == times.end() || decode->second.real <= 0) continue;
        std::printf("New %-14s %6.2f x decode (%.1f ms over %.1f ms); CPU time %5.2f x (%.1f ms over %.1f ms)\n", file,
                    make->second.real / decode->second.real, make->second.real, decode->second.real,
                    decode->second.cpu > 0 ? make->second.cpu / decode->second.cpu : 0.0, make->second.cpu,
                    decode->second.cpu);
    }
}

}  // namespace

int main(int argc, char** argv) {
    tallyfox::InstallFreeImageHandlers();
    tallyfox::InstallTiffHandlers();
    std::vector<std::string> storage;
    std::vector<char*> args = tallyfox::bench::WithRepetitions(argc, argv, 5, storage);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    tallyfox::bench::MedianReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
