// The whole batch command against the plain FreeImage decode of the same pages. The pages are a
// mixed set as an office scans them: 240 answer sheets (Group 4 TIFF, 200 dpi, some rescanned at
// 300 dpi) drawn from 20 form layouts, each turned, scaled and shifted a little, speckled and with
// broken lines, a few upside down, with marks of several kinds; among them pages of text and forms
// of layouts no profile has. The layouts differ in their geometry (box size, pitch across and
// down, answers a row, columns, first row, edge boxes), so that none is another one moved, turned
// or scaled within what the classification allows. Two working folders hold the same pages: one
// with 3 active profiles (the pages of the other 17 layouts are foreign there) and one with all 20.
//
// Each run copies the pages into ProcessIn and gives back the memory the allocator kept (not
// timed), and then times `tallyfox-cli process`
// through its own entry (RunCli: settings file, workbench, profile list, blank forms, batch run,
// result files, moves, logs), with 1, 8 and 16 jobs. The time is wall time and the CPU time of
// the whole process, every thread counted. At the end each batch's median is printed over the
// median decode of the same pages, with the efficiency of N jobs (1-job time / (N x N-job time))
// and their CPU time over that of one job,
// and the counter peak_B_per_px_job is the resident memory the run added at its peak, per page
// pixel and job. Each run's printed lines are checked against the layout each page was drawn
// from: own pages classified right, as another profile or not at all, and foreign pages (text,
// layouts without a profile) classified, which is a fault. Everything is made in a private
// temporary folder, removed at the end.
//
//   bench_process [--pages=N] [benchmark flags]   the benchmarks (default 240 pages, 3 repetitions)
//   bench_process --prepare=DIR [--pages=N]       only writes the two working folders, the pages
//                                                 and a settings file into DIR, for timing the
//                                                 command itself
#include <benchmark/benchmark.h>

#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "cli/Cli.h"
#include "imaging/FreeImageLibrary.h"
#include "profiles/BoxListText.h"
#include "profiles/ProfileFile.h"
#include "support/FilledForms.h"
#include "support/ImageFiles.h"
#include "support/ScanConditions.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace tallyfox;

constexpr int kLayouts = 20;
constexpr int kDpi = 200;
int pageCount = 240;

struct Batch {
    fs::path root;
    fs::path pages;     // the filled pages, kept outside the working folders
    fs::path settings;  // an empty settings file: the defaults, nothing of the user's
    std::vector<fs::path> files;
    std::map<std::string, int> layoutOf;  // file name -> the layout it was drawn from, -1 for text
    long long pixels = 0;  // of all pages
    fs::path Work(int profiles) const { return root / ("work" + std::to_string(profiles)); }
};

void WriteSheet(const test::Sheet& sheet, const fs::path& file) {
    test::WriteImage(test::PictureOfPage(test::PageOfSheet(sheet)), file, test::ImageFormat::Tif, {.dpi = sheet.dpi});
}

void WriteProfile(const test::Sheet& blank, const std::string& name, const fs::path& image, const fs::path& folder) {
    const Profile profile = test::ProfileOfSheet(blank, name);
    std::vector<BoxListItem> items;
    for (size_t k = 0; k < profile.Boxes.size(); ++k) {
        const OmrBox& b = profile.Boxes[k];
        items.push_back({static_cast<int16_t>(k + 1), b.L, b.T, b.R, b.B, b.Name});
    }
    ProfileDocument document = ProfileDocument::Create({name, image.string(), kDpi, kDpi, true});
    document.AppendBoxList(BuildBoxListText(static_cast<int16_t>(items.size()), items));
    WriteProfileFile(document, folder / (name + ".Tfp"));
}

// The 22 form layouts (the last two have no profile), at 200 dpi: box side, pitch across and
// down, answers a row (0: 5 in the first column, 4 in the second), columns and their pitch, the
// label before the answers, the first row, the columns' shift, and whether the three boxes close
// to the page edges are printed. The first is the form all layouts were shifted copies of before.
// No two of the same box side share a pitch across or down within the few percent of scale the
// classification allows.
test::SheetOptions LayoutOptions(int f) {
    struct Geometry {
        int side, across, down, answers, columns, columnPitch, label, firstRow, shift;
        bool edges;
    };
    static const Geometry layouts[kLayouts + 2] = {
        {22, 85, 42, 0, 2, 780, 280, 300, 37, true}, {18, 60, 38, 5, 2, 800, 250, 320, 23, true},
        {30, 110, 56, 3, 2, 760, 300, 280, 6, false}, {24, 70, 48, 5, 3, 520, 160, 300, 29, true},
        {18, 48, 34, 6, 3, 520, 180, 340, 12, false}, {22, 100, 60, 4, 2, 760, 320, 360, 35, true},
        {30, 80, 64, 5, 2, 760, 260, 300, 18, true}, {24, 95, 52, 6, 1, 0, 360, 320, 1, false},
        {18, 72, 44, 4, 3, 500, 200, 300, 24, true}, {22, 64, 50, 7, 2, 800, 240, 420, 7, false},
        {30, 125, 72, 4, 2, 760, 280, 320, 30, false}, {24, 58, 40, 8, 2, 800, 220, 300, 13, true},
        {18, 90, 54, 3, 3, 500, 220, 380, 36, true}, {22, 74, 66, 5, 2, 780, 300, 300, 19, true},
        {30, 95, 48, 4, 1, 0, 420, 300, 2, true},    {24, 115, 62, 3, 3, 520, 200, 340, 25, false},
        {18, 54, 58, 9, 2, 800, 200, 300, 8, false}, {22, 130, 46, 5, 1, 0, 400, 360, 31, true},
        {30, 70, 80, 6, 2, 780, 240, 300, 14, true}, {24, 82, 70, 4, 2, 760, 260, 440, 37, true},
        {18, 105, 64, 4, 2, 760, 260, 300, 20, true}, {22, 56, 52, 6, 3, 520, 150, 320, 3, false},
    };
    const Geometry& g = layouts[f];
    return {.dpi = kDpi,
            .lettersInside = f % 3 == 2,
            .layoutSeed = 1u + static_cast<unsigned>(f),
            .boxSide = g.side,
            .answerPitch = g.across,
            .rowPitch = g.down,
            .answers = g.answers,
            .firstRow = g.firstRow,
            .columns = g.columns,
            .columnPitch = g.columnPitch,
            .labelWidth = g.label,
            .columnShift = g.shift,
            .edgeBoxes = g.edges};
}

// The layout page i of the mixed set is drawn from, -1 for a page of text.
int LayoutOfPage(int i) {
    const int kind = i % 12;
    if (kind == 10) return -1;
    if (kind == 11) return kLayouts + i % 2;          // a form no profile has
    if (kind >= 8) return 3 + i % (kLayouts - 3);  // foreign to the 3 profiles
    return i % 3;
}

// Page i of the mixed set: which sheet and how it is scanned.
test::Sheet SheetOfPage(int i, const std::vector<test::Sheet>& blanks) {
    const unsigned seed = 1000u + static_cast<unsigned>(i);
    const test::ScanMark kinds[] = {test::ScanMark::Cross, test::ScanMark::ThinTick, test::ScanMark::SmallCross,
                                    test::ScanMark::FaintFill, test::ScanMark::Solid};
    const int layout = LayoutOfPage(i);
    if (layout < 0) return test::TextSheet({.dpi = kDpi, .layoutSeed = seed});
    const test::Sheet& blank = blanks[layout];
    return test::MarkSheet(blank, test::MarkPattern(blank.boxes.size(), seed, 0.35), kinds[i % 5], seed);
}

test::ScanOptions ScanOfPage(int i) {
    test::ScanOptions scan;
    scan.rotateDegrees = ((i * 7) % 21 - 10) / 10.0;  // -1 .. 1 degree
    scan.scale = 1 + ((i * 5) % 9 - 4) / 400.0;       // 99 % .. 101 %
    scan.right = (i * 13) % 41 - 20;
    scan.down = (i * 17) % 31 - 15;
    scan.speckle = 0.0008;
    scan.breaks = 0.04;
    scan.dpi = i % 8 == 5 ? 300 : 0;
    scan.upsideDown = i % 24 == 7;
    scan.seed = 7u + static_cast<unsigned>(i);
    return scan;
}

Batch MakeBatch(const fs::path& root) {
    Batch batch;
    batch.root = root;
    batch.pages = root / "pages";
    batch.settings = root / "settings.ini";
    fs::create_directories(batch.pages);
    std::ofstream(batch.settings).flush();
    std::vector<test::Sheet> blanks;
    for (int f = 0; f < kLayouts + 2; ++f) blanks.push_back(test::BlankSheet(LayoutOptions(f)));
    for (const int profiles : {3, kLayouts}) {
        const fs::path work = batch.Work(profiles);
        for (const char* sub : {"ProfileImages", "Profiles", "ProcessIn", "ProcessOut"}) fs::create_directories(work / sub);
        for (int f = 0; f < profiles; ++f) {
            const std::string name = "Form" + std::to_string(f + 1);
            const fs::path image = work / "ProfileImages" / (name + ".tif");
            WriteSheet(blanks[f], image);
            WriteProfile(blanks[f], name, image, work / "Profiles");
        }
    }
    for (int i = 0; i < pageCount; ++i) {
        const PageBitmap page = test::ScanSheet(SheetOfPage(i, blanks), ScanOfPage(i));
        const fs::path file = batch.pages / ("page" + std::to_string(1000 + i) + ".tif");
        test::WriteImage(test::PictureOfPage(page), file, test::ImageFormat::Tif, {.dpi = page.ImageDpiX});
        batch.files.push_back(file);
        batch.layoutOf[file.filename().string()] = LayoutOfPage(i);
        batch.pixels += static_cast<long long>(page.PageWidth) * page.PageHeight;
    }
    return batch;
}

// How the pages of one run came out against the layouts they were drawn from.
struct Tally {
    int own = 0, ownRight = 0, ownAsOther = 0, ownUnclassified = 0, foreign = 0, foreignClassified = 0, other = 0;
    std::vector<std::string> faults;  // "page1009.tif (layout 10) as Form2", own pages also "as unclassified"
    friend bool operator==(const Tally&, const Tally&) = default;
};

// Counts the command's printed lines (name, profile or "unclassified", confidence) with `profiles`
// profiles "Form1" .. active; the lines of pages that failed or were not processed count as other.
// The own and foreign totals are those of the set, so that a page missing from the lines shows.
Tally TallyOf(const Batch& batch, int profiles, const std::string& printed) {
    Tally tally;
    for (const auto& [name, layout] : batch.layoutOf) (layout >= 0 && layout < profiles ? tally.own : tally.foreign) += 1;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        const size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        const auto layout = batch.layoutOf.find(line.substr(0, tab));
        if (tab2 == std::string::npos || layout == batch.layoutOf.end()) continue;
        const std::string profile = line.substr(tab + 1, tab2 - tab - 1);
        const bool own = layout->second >= 0 && layout->second < profiles;
        const bool unclassified = profile == "unclassified";
        if (line.find("\tfailed: ") != std::string::npos || profile == "not processed") ++tally.other;
        else if (own && profile == "Form" + std::to_string(layout->second + 1)) ++tally.ownRight;
        else if (own && !unclassified) ++tally.ownAsOther;
        else if (own) ++tally.ownUnclassified;
        else if (!unclassified) ++tally.foreignClassified;
        if ((own || !unclassified) && profile != "Form" + std::to_string(layout->second + 1))
            tally.faults.push_back(layout->first + " (" +
                                   (layout->second < 0 ? std::string("text") : "layout " + std::to_string(layout->second + 1)) +
                                   ") as " + profile + ", confidence " + line.substr(tab2 + 1));
    }
    return tally;
}

std::map<int, Tally> tallies;  // by the number of profiles, the first run's
std::map<int, bool> talliesDiffer;

struct SharedBatch {
    test::TempDir dir;
    Batch batch = MakeBatch(dir.path());
};

Batch& TheBatch() {
    static SharedBatch shared;
    return shared.batch;
}

void BM_Decode(benchmark::State& state) {
    const Batch& batch = TheBatch();
    for (auto _ : state) {
        for (const fs::path& page : batch.files) {
            FIBITMAP* dib = FreeImage_Load(FIF_TIFF, page.c_str(), 0);
            if (!dib) state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(dib);
            FreeImage_Unload(dib);
        }
    }
    state.counters["pages"] = static_cast<double>(batch.files.size());
}

void BM_Batch(benchmark::State& state) {
    const Batch& batch = TheBatch();
    const int profiles = static_cast<int>(state.range(0));
    const int jobs = static_cast<int>(state.range(1));
    const fs::path work = batch.Work(profiles);
    const std::vector<std::string> args{"--settings", batch.settings.string(), "process", "--workdir", work.string(),
                                        "--jobs", std::to_string(jobs)};
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(work / "ProcessOut");
        fs::create_directories(work / "ProcessOut");
        for (const fs::path& page : batch.files) fs::copy_file(page, work / "ProcessIn" / page.filename());
        bench::PeakMemory memory;
        memory.Start();
        std::ostringstream out, err;
        state.ResumeTiming();
        const int status = RunCli(args, out, err);
        state.PauseTiming();
        peak = std::max(peak, memory.Added());
        if (status != 0) {
            state.SkipWithError(("process failed: " + err.str()).c_str());
            break;
        }
        const Tally tally = TallyOf(batch, profiles, out.str());
        const auto [first, isNew] = tallies.emplace(profiles, tally);
        if (!isNew && !(first->second == tally)) talliesDiffer[profiles] = true;
        state.counters["own_right"] = tally.ownRight;
        state.counters["foreign_classified"] = tally.foreignClassified;
        state.ResumeTiming();
    }
    state.counters["peak_B_per_px_job"] = peak / (static_cast<double>(batch.pixels) / batch.files.size()) / jobs;
}

BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_Batch)
    ->ArgNames({"profiles", "jobs"})
    ->ArgsProduct({{3, kLayouts}, {1, 8, 16}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// The check of the classification, from the runs' printed lines; a foreign page classified or an
// own page read as another profile is a fault and is listed.
void PrintTallies() {
    if (!tallies.empty()) std::printf("\nclassification of the pages against the layouts they were drawn from:\n");
    for (const auto& [profiles, t] : tallies) {
        std::printf("%2d profiles: %d of %d own pages classified right (%d as another profile, %d unclassified), "
                    "%d of %d foreign pages classified%s%s\n",
                    profiles, t.ownRight, t.own, t.ownAsOther, t.ownUnclassified, t.foreignClassified,
                    t.foreign, t.other ? (", " + std::to_string(t.other) + " failed or not processed").c_str() : "",
                    talliesDiffer.count(profiles) ? " (the runs differed; the first one's)" : "");
        for (const std::string& fault : t.faults) std::printf("    wrong: %s\n", fault.c_str());
    }
}

void PrintTimes(const std::map<std::string, bench::MedianTimes>& times) {
    const auto decode = times.find("BM_Decode/iterations:1/process_time/real_time");
    if (decode == times.end() || decode->second.real <= 0) return;
    std::printf("\nmedians over the median decode of the same %d pages (%.1f ms a page):\n", pageCount,
                decode->second.real / pageCount);
    for (const int profiles : {3, kLayouts}) {
        double one = 0, oneCpu = 0;
        for (const int jobs : {1, 8, 16}) {
            const std::string name = "BM_Batch/profiles:" + std::to_string(profiles) + "/jobs:" + std::to_string(jobs) +
                                     "/iterations:1/process_time/real_time";
            const auto run = times.find(name);
            if (run == times.end()) continue;
            std::printf("batch, %2d profiles, %d job%s: wall %5.2f x decode, CPU %5.2f x decode", profiles, jobs,
                        jobs == 1 ? " " : "s", run->second.real / decode->second.real, run->second.cpu / decode->second.real);
            if (jobs == 1) one = run->second.real, oneCpu = run->second.cpu;
            // The efficiency on a machine that others share is bounded by the cores they leave
            // free; the CPU over that of one job is the work the jobs add, whatever the load.
            if (jobs > 1 && one > 0)
                std::printf(", efficiency %.2f, CPU %.2f x one job", one / (jobs * run->second.real), run->second.cpu / oneCpu);
            std::printf("\n");
        }
    }
}

void PrintRatios(const std::map<std::string, bench::MedianTimes>& times) {
    PrintTimes(times);
    PrintTallies();
}

}  // namespace

int main(int argc, char** argv) {
    std::string prepare;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--prepare=", 10) == 0) prepare = argv[i] + 10;
        else if (std::strncmp(argv[i], "--pages=", 8) == 0) pageCount = std::max(1, std::atoi(argv[i] + 8));
        else rest.push_back(argv[i]);
    }
    InitialiseFreeImage();
    if (!prepare.empty()) {
        const Batch batch = MakeBatch(prepare);
        std::cout << batch.files.size() << " pages in " << batch.pages.string() << "; working folders "
                  << batch.Work(3).string() << " (3 profiles) and " << batch.Work(kLayouts).string() << " ("
                  << kLayouts << " profiles); settings file " << batch.settings.string() << '\n';
        return 0;
    }
    std::vector<std::string> storage;
    std::vector<char*> args = bench::WithRepetitions(static_cast<int>(rest.size()), rest.data(), 3, storage);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    bench::MedianReporter reporter(PrintRatios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
