#pragma once
// The sample forms of samples/ for the window tests: where they are, the marks samples/marks.csv
// gives every filled copy, and the marks a result file holds, both as "0"/"1" texts in box order.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tallyfox::test {

inline const std::filesystem::path kSamples = std::filesystem::path(TALLYFOX_SOURCE_DIR) / "samples";

// samples/marks.csv: form base name ("survey-01") -> its marks in box order, "1" checked.
inline std::map<std::string, std::string> SampleMarks() {
    std::map<std::string, std::string> marks;
    std::ifstream in(kSamples / "marks.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        marks[std::filesystem::path(cells.at(0)).stem().string()] += cells.at(11);
    }
    return marks;
}

// The marks of a result file in the order of its OMR elements, "1" checked.
inline std::string ResultMarks(const std::filesystem::path& xml) {
    const std::string text = ReadFileText(xml);
    std::string marks;
    for (size_t at = text.find("<OMR "); at != std::string::npos; at = text.find("<OMR ", at + 1)) {
        const size_t value = text.find("Checked=\"", at);
        if (value == std::string::npos) return marks + "?";
        marks += text.at(value + 9);
    }
    return marks;
}

}  // namespace tallyfox::test
