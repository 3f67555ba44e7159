// Reading the reasons out of the process logs. Logs are named by date, so their names sort in
// time order; they are read newest first, and reading stops once every file is accounted for.
#include "review/NotReadPages.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/Paths.h"

namespace tallyfox {

namespace {

constexpr std::string_view kCompleteSuffix = ": Processing complete";

// The message of a log line: what follows "HH:MM:SS AM ".
std::string_view MessageOf(std::string_view line) {
    const auto first = line.find(' ');
    if (first == std::string_view::npos) return line;
    const auto second = line.find(' ', first + 1);
    return second == std::string_view::npos ? std::string_view() : line.substr(second + 1);
}

std::vector<std::filesystem::path> ProcessLogsNewestFirst(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> logs;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = Utf8FromPath(it->path().filename());
        if (name.rfind("TallyfoxBoxes-Process-", 0) == 0) logs.push_back(it->path());
    }
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a.filename() > b.filename(); });
    return logs;
}

// The blocks of one log: file name -> the reason lines of its last block in this log.
void ReadBlocks(const std::filesystem::path& log, const std::set<std::string>& wanted,
                std::map<std::string, std::string>& found) {
    std::ifstream in(log, std::ios::binary);
    if (!in) return;
    std::map<std::string, std::string> here;
    std::vector<std::string> block;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string_view message = MessageOf(line);
        if (message == "Processing started") {
            block.clear();
            continue;
        }
        if (message.size() > kCompleteSuffix.size() && message.ends_with(kCompleteSuffix)) {
            const std::string file(message.substr(0, message.size() - kCompleteSuffix.size()));
            if (wanted.count(file)) {
                std::string reason;
                for (const std::string& l : block) reason += (reason.empty() ? "" : "; ") + l;
                here[file] = reason;
            }
            block.clear();
            continue;
        }
        if (!message.empty() && message != kCompleteSuffix) block.emplace_back(message);  // not the run's closing line
    }
    for (auto& [file, reason] : here) found.emplace(file, std::move(reason));  // a newer log already won
}

}  // namespace

std::map<std::string, std::string> NotReadReasons(const std::filesystem::path& logFolder,
                                                  const std::set<std::string>& files) {
    std::map<std::string, std::string> found;
    if (files.empty()) return found;
    for (const std::filesystem::path& log : ProcessLogsNewestFirst(logFolder)) {
        ReadBlocks(log, files, found);
        if (found.size() == files.size()) break;
    }
    return found;
}

}  // namespace tallyfox
