#pragma once
// What the benchmark programs share: the peak of resident memory over a stretch of work; the console table of Google Benchmark, remembering for every
// benchmark its median real and CPU time (the one run's times without --benchmark_repetitions), so
// that a program can print, once every run is done, each stage's time over the plain decode of the
// same pages as a median over a median; and the command-line defaults that make those medians
// honest (repetitions, interleaved in random order so that a machine whose speed drifts moves both
// sides of a ratio alike).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tallyfox::bench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1 where there is none.
inline long ProcStatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// The resident memory a stretch of work adds at its peak. Start gives back to the system what the
// allocator kept (so the work starts on cold memory, as in a new process) and starts a new
// high-water mark (Linux: /proc/self/clear_refs).
class PeakMemory {
public:
    void Start() {
        malloc_trim(0);
        before_ = ProcStatusKb("VmRSS");
        std::ofstream clear("/proc/self/clear_refs");
        measured_ = before_ >= 0 && static_cast<bool>(clear << "5" << std::flush);
    }
    // Bytes added at the peak since Start, or -1 where it cannot be measured.
    double Added() const { return measured_ ? (ProcStatusKb("VmHWM") - before_) * 1024.0 : -1; }

private:
    long before_ = -1;
    bool measured_ = false;
};

struct MedianTimes {
    double real = 0;  // in the benchmark's time unit
    double cpu = 0;   // of the whole process when the benchmark measures process CPU time
};

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // `ratios` is called once at the end with the medians by benchmark name ("Decode/300", ...).
    explicit MedianReporter(std::function<void(const std::map<std::string, MedianTimes>&)> ratios)
        : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
                times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (median) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (ratios_) ratios_(times_);
    }

private:
    std::function<void(const std::map<std::string, MedianTimes>&)> ratios_;
    std::map<std::string, MedianTimes> times_;
    std::set<std::string> medians_;
};

// The arguments with `--benchmark_repetitions=<repetitions>` and random interleaving added unless
// the caller gave either; the strings live in `storage`.
inline std::vector<char*> WithRepetitions(int argc, char** argv, int repetitions, std::vector<std::string>& storage) {
    bool repeated = false, interleaved = false;
    for (int i = 1; i < argc; ++i) {
        repeated = repeated || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        interleaved = interleaved || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    }
    storage.clear();
    if (!repeated) storage.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!interleaved) storage.push_back("--benchmark_enable_random_interleaving=true");
    std::vector<char*> args(argv, argv + argc);
    for (std::string& s : storage) args.push_back(s.data());
    args.push_back(nullptr);
    return args;
}

}  // namespace tallyfox::bench
