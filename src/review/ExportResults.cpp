// Exporting results. Result files are taken in file-name order. A form's box fields follow its
// profile's box order when that profile is loaded, else the result file's own order; the CSV header
// holds every box name met, in order of first appearance (names that differ only in letter case are
// different boxes), and a form without a given box leaves its field empty. A CSV text that a
// spreadsheet program would run as a formula is quoted so that it stays text. JSON objects carry
// only their own boxes, with the marks and the two numbers as JSON numbers. A form split from a
// scanner stack has the stack's file name and its page number in the columns "stack" and "page"
// (empty, or null in JSON, for other forms), so the pages of one questionnaire can be joined again.
#include "review/ExportResults.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/WorkFolders.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

namespace {

struct Record {
    std::string form, image, profile, confidence, reviewed, stack, page;
    std::vector<std::pair<std::string, std::string>> marks;  // box name -> "1" / "0", in order
};

Record RecordOf(const std::vector<Profile>& profiles, const std::filesystem::path& file) {
    const ResultDocument result = ReadResultFile(file);
    Record record;
    record.form = Utf8FromPath(file.stem());
    record.image = result.RootAttribute("Image");
    record.profile = result.RootAttribute("Profile");
    record.confidence = result.RootAttribute("Confidence");
    record.reviewed = result.RootAttribute("Reviewed");
    record.stack = result.RootAttribute("Stack");
    if (!record.stack.empty()) record.page = result.RootAttribute("Page");
    const std::vector<std::pair<std::string, std::string>> marks = result.Marks();
    const auto profile = std::find_if(profiles.begin(), profiles.end(),
                                      [&](const Profile& p) { return p.Name == record.profile; });
    if (profile == profiles.end()) {
        record.marks = marks;
    } else {
        // Each box takes the mark of its own name, or else of its name in other letter case; a
        // mark serves one box only, so boxes whose names differ only in case keep their own marks.
        std::vector<bool> used(marks.size(), false);
        const auto take = [&](const std::string& name, bool exact) -> const std::string* {
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (!used[i] && (exact ? marks[i].first == name : FoldName(marks[i].first) == FoldName(name))) {
                    used[i] = true;
                    return &marks[i].second;
                }
            return nullptr;
        };
        for (const OmrBox& box : profile->Boxes) {
            const std::string* checked = take(box.Name, true);
            if (!checked) checked = take(box.Name, false);
            if (checked) record.marks.emplace_back(box.Name, *checked);
        }
    }
    for (auto& mark : record.marks)
        if (mark.second != "1") mark.second.assign(1, '0');
    return record;
}

// A text a spreadsheet program would take for a formula: one beginning with "=", "+", "-", "@", a tab
// or a carriage return, unless it is a plain number.
bool ReadsAsFormula(const std::string& text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) return false;
    const std::size_t digits = text.find_first_not_of("0123456789.", 1);
    return !(digits == std::string::npos && text.size() > 1 && (text[0] == '+' || text[0] == '-'));
}

// RFC 4180 quoting; a text that would read as a formula is kept text by a leading apostrophe,
// inside quotes, as spreadsheet programs expect.
std::string CsvField(const std::string& text) {
    const bool formula = ReadsAsFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : text) quoted += (c == '"') ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\r': json += "\\r"; break;
            case '\t': json += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    json += escaped;
                } else {
                    json += static_cast<char>(c);
                }
        }
    }
    return json + "\"";
}

// A stored number as a JSON number (its leading numeric part, as the program reads numbers).
std::string JsonNumber(const std::string& text) {
    const double value = ReadLeadingNumber(text);
    return std::to_string(static_cast<long long>(value));
}

void WriteCsv(const std::vector<Record>& records, std::ostream& out) {
    std::vector<std::string> columns;
    std::set<std::string> seen;  // names exactly as written: letter case tells boxes apart
    for (const Record& r : records)
        for (const auto& mark : r.marks)
            if (seen.insert(mark.first).second) columns.push_back(mark.first);
    out << "form,image,profile,confidence,reviewed,stack,page";
    for (const std::string& c : columns) out << ',' << CsvField(c);
    out << "\r\n";
    for (const Record& r : records) {
        out << CsvField(r.form) << ',' << CsvField(r.image) << ',' << CsvField(r.profile) << ','
            << CsvField(r.confidence) << ',' << CsvField(r.reviewed) << ',' << CsvField(r.stack) << ','
            << CsvField(r.page);
        const std::map<std::string, std::string> marks(r.marks.begin(), r.marks.end());
        for (const std::string& c : columns) {
            const auto value = marks.find(c);
            out << ',' << (value != marks.end() ? value->second : std::string());
        }
        out << "\r\n";
    }
}

void WriteJson(const std::vector<Record>& records, std::ostream& out) {
    out << "[";
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        out << (i ? ",\n  {" : "\n  {") << "\"form\": " << JsonString(r.form) << ", \"image\": " << JsonString(r.image)
            << ", \"profile\": " << JsonString(r.profile) << ", \"confidence\": " << JsonNumber(r.confidence)
            << ", \"reviewed\": " << JsonNumber(r.reviewed)
            << ", \"stack\": " << (r.stack.empty() ? "null" : JsonString(r.stack))
            << ", \"page\": " << (r.stack.empty() ? "null" : JsonNumber(r.page));
        for (const auto& mark : r.marks) out << ", " << JsonString(mark.first) << ": " << mark.second;
        out << "}";
    }
    out << (records.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::filesystem::path ExportSourceFolder(const WorkFolders& folders, ExportSource source) {
    switch (source) {
        case ExportSource::Final: return folders.ProcessFinal;
        case ExportSource::Reject: return folders.ProcessReject;
        case ExportSource::Out: break;
    }
    return folders.ProcessOut;
}

std::string ExportSourceName(ExportSource source) {
    switch (source) {
        case ExportSource::Final: return "ProcessFinal";
        case ExportSource::Reject: return "ProcessReject";
        case ExportSource::Out: break;
    }
    return "ProcessOut";
}

ExportCount ExportResults(const std::vector<Profile>& profiles, const std::filesystem::path& folder, ExportFormat format,
                          std::ostream& out, const std::function<void(const std::string& description)>& onUnreadable) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string ext = Utf8FromPath(entry.path().extension());
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::error_code ignored;
        if (ext == ".xml" && entry.is_regular_file(ignored)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return FileNameLess(Utf8FromPath(a.filename()), Utf8FromPath(b.filename()));
    });
    std::vector<Record> records;
    int unreadable = 0;
    for (const auto& file : files) {
        try {
            records.push_back(RecordOf(profiles, file));
        } catch (...) {
            if (onUnreadable) onUnreadable(DescribeCurrentException());
            ++unreadable;
        }
    }
    if (format == ExportFormat::Csv) WriteCsv(records, out);
    else WriteJson(records, out);
    out.flush();
    return {static_cast<int>(records.size()), unreadable};
}

}  // namespace tallyfox
