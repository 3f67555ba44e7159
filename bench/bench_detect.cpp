// Box detection against the plain FreeImage decode of the same page: generated A4 blank forms at
// 300 dpi (250 boxes) and 200 dpi (120 boxes) written as Group 4 TIFFs, then timed as a bare
// FreeImage_Load/Unload, as the detection steps on a filled page, and as the whole GetBoxes. The
// GetBoxes runs also report their time as a ratio to the decode time measured in the same run, and
// the peak of the memory allocated during one GetBoxes, per page pixel: every C++ allocation is
// counted through the replaced operator new, and FreeImage's bitmap (one bit per pixel plus its
// header) is added from its pitch.
#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "app/Workbench.h"
#include "detect/GetBoxes.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "support/FixedClock.h"
#include "support/FormGenerator.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

}  // namespace

// Allocation accounting: each block carries its size in a 16-byte header.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + 16);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const long long live = liveBytes += static_cast<long long>(size);
    long long peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - 16;
    liveBytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace tallyfox;

struct Sample {
    test::GeneratedForm form;
    std::filesystem::path file;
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
    test::WriteGroup4Tiff(s.form, s.file, dpi);
    return samples.emplace(dpi, std::move(s)).first->second;
}

double DecodeSeconds(const std::filesystem::path& file) {
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        FIBITMAP* dib = FreeImage_Load(FIF_TIFF, file.string().c_str(), 0);
        FreeImage_Unload(dib);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

struct BenchState {
    test::ScriptedPrompter prompter;
    test::FixedClock clock;
    test::MemoryStore store;
    Workbench bench{prompter, clock, store};
    explicit BenchState(const Sample& s) {
        std::filesystem::create_directories(Folder() / "Log");
        bench.folders.Temp = Folder() / "";
        bench.folders.Log = Folder() / "Log" / "";
        bench.log.SetFolder(bench.folders.Log);
        bench.BoxSpanLimitX = 44;
        bench.BoxSpanLimitY = 40;
        bench.CurrentImagePath = s.file.string();
        bench.ImgAdmin2.SetImage(s.file);
    }
};

void BM_Decode(benchmark::State& st) {
    const Sample& s = SampleFor(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        FIBITMAP* dib = FreeImage_Load(FIF_TIFF, s.file.string().c_str(), 0);
        benchmark::DoNotOptimize(dib);
        FreeImage_Unload(dib);
    }
}

void BM_DetectionSteps(benchmark::State& st) {
    const Sample& s = SampleFor(static_cast<int>(st.range(0)));
    PageBitmap page = test::PageFromForm(s.form);
    const std::vector<uint8_t> ink = page.InkMatrix;
    size_t found = 0;
    for (auto _ : st) {
        page.InkMatrix = ink;
        DetectionState state;
        state.limits = LimitsForResolution(DetectionLimits{}, static_cast<int>(st.range(0)), static_cast<int>(st.range(0)));
        RunDetectionSteps(page, state, {});
        found = state.BoxList.size();
    }
    st.counters["boxes"] = static_cast<double>(found);
    st.counters["expected"] = static_cast<double>(s.form.expected.size());
}

void BM_GetBoxes(benchmark::State& st) {
    const Sample& s = SampleFor(static_cast<int>(st.range(0)));
    BenchState b(s);
    const double decode = DecodeSeconds(s.file);
    // Peak memory of one run over what was allocated before it; the page's matrices are emptied
    // first so that the run allocates them as a first detection does.
    b.bench.page.InkMatrix = {};
    b.bench.page.WorkMatrix = {};
    b.bench.detection = DetectionState{};
    const long long before = liveBytes.load();
    peakBytes = before;
    GetBoxes(b.bench, "Bench.Tfp");
    const double bitmapBytes = static_cast<double>((s.form.width + 31) / 32 * 4) * s.form.height;
    const double peak = static_cast<double>(peakBytes.load() - before) + bitmapBytes;
    double total = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(GetBoxes(b.bench, "Bench.Tfp"));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double pixels = static_cast<double>(s.form.width) * s.form.height;
    st.counters["decode_ms"] = decode * 1e3;
    st.counters["ratio_to_decode"] = total / static_cast<double>(st.iterations()) / decode;
    st.counters["peak_bytes_per_pixel"] = peak / pixels;
    st.counters["boxes"] = b.bench.detection.LabelCount;
    st.counters["expected"] = static_cast<double>(s.form.expected.size());
}

BENCHMARK(BM_Decode)->Arg(300)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectionSteps)->Arg(300)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetBoxes)->Arg(300)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    tallyfox::InstallFreeImageHandlers();
    tallyfox::InstallTiffHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
