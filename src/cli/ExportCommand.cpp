// The export command. Result files are taken in file-name order. A form's box fields follow its
// profile's box order when that profile is loaded, else the result file's own order; the CSV header
// holds every box name met, in order of first appearance (names compared without regard to letter
// case), and a form without a given box leaves its field empty. JSON objects carry only their own
// boxes, with the marks and the two numbers as JSON numbers. A form split from a scanner stack has
// the stack's file name and its page number in the columns "stack" and "page" (empty, or null in
// JSON, for other forms), so the pages of one questionnaire can be joined again.
#include "cli/ExportCommand.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <system_error>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "cli/BatchWorkbench.h"
#include "profiles/ProfileStore.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

namespace {

struct ExportArguments {
    std::string workDir;
    std::string from = "out";
    std::string format = "csv";
};

ExportArguments Parse(const std::vector<std::string>& args) {
    ExportArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--workdir") parsed.workDir = FlagValue(args, i);
        else if (a == "--from") parsed.from = FlagValue(args, i);
        else if (a == "--format") parsed.format = FlagValue(args, i);
        else throw CliUsageError("unknown argument '" + a + "'");
    }
    if (parsed.from != "out" && parsed.from != "final" && parsed.from != "reject")
        throw CliUsageError("--from takes out, final or reject, not '" + parsed.from + "'");
    if (parsed.format != "csv" && parsed.format != "json")
        throw CliUsageError("--format takes csv or json, not '" + parsed.format + "'");
    return parsed;
}

struct Record {
    std::string form, image, profile, confidence, reviewed, stack, page;
    std::vector<std::pair<std::string, std::string>> marks;  // box name -> "1" / "0", in order
};

Record RecordOf(const Workbench& bench, const std::filesystem::path& file) {
    const ResultDocument result = ReadResultFile(file);
    Record record;
    record.form = Utf8FromPath(file.stem());
    record.image = result.RootAttribute("Image");
    record.profile = result.RootAttribute("Profile");
    record.confidence = result.RootAttribute("Confidence");
    record.reviewed = result.RootAttribute("Reviewed");
    record.stack = result.RootAttribute("Stack");
    if (!record.stack.empty()) record.page = result.RootAttribute("Page");
    ReviewMarkTable marks;
    for (auto& [name, checked] : result.Marks()) marks.Add(name, checked);
    const auto profile = std::find_if(bench.Profiles.begin(), bench.Profiles.end(),
                                      [&](const Profile& p) { return p.Name == record.profile; });
    if (profile == bench.Profiles.end()) {
        record.marks = marks.Entries();
    } else {
        for (const OmrBox& box : profile->Boxes) {
            const std::string* checked = marks.Find(box.Name);
            if (checked) record.marks.emplace_back(box.Name, *checked);
        }
    }
    for (auto& mark : record.marks) mark.second = mark.second == "1" ? "1" : "0";
    return record;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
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
    ReviewMarkTable seen;
    for (const Record& r : records)
        for (const auto& mark : r.marks)
            if (seen.Add(mark.first, {})) columns.push_back(mark.first);
    out << "form,image,profile,confidence,reviewed,stack,page";
    for (const std::string& c : columns) out << ',' << CsvField(c);
    out << "\r\n";
    for (const Record& r : records) {
        out << CsvField(r.form) << ',' << CsvField(r.image) << ',' << CsvField(r.profile) << ','
            << CsvField(r.confidence) << ',' << CsvField(r.reviewed) << ',' << CsvField(r.stack) << ','
            << CsvField(r.page);
        ReviewMarkTable marks;
        for (const auto& mark : r.marks) marks.Add(mark.first, mark.second);
        for (const std::string& c : columns) {
            const std::string* value = marks.Find(c);
            out << ',' << (value ? *value : std::string());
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

int RunExportCommand(const std::vector<std::string>& args, const std::string& settingsFile, std::ostream& out,
                     std::ostream& err) {
    ExportArguments parsed;
    try {
        parsed = Parse(args);
    } catch (const CliUsageError& usage) {
        err << "tallyfox-cli export: " << usage.what() << "\nUsage: tallyfox-cli [--settings FILE]\n" << kExportUsage;
        return 2;
    }
    try {
        BatchWorkbench setup(settingsFile, parsed.workDir, err);
        Workbench& bench = setup.bench();
        LoadProfiles(bench);  // a profile that cannot be read only loses its box order
        const std::filesystem::path folder = parsed.from == "out"     ? bench.folders.ProcessOut
                                             : parsed.from == "final" ? bench.folders.ProcessFinal
                                                                      : bench.folders.ProcessReject;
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
                records.push_back(RecordOf(bench, file));
            } catch (...) {
                err << "tallyfox-cli export: " << DescribeCurrentException() << '\n';
                ++unreadable;
            }
        }
        if (parsed.format == "csv") WriteCsv(records, out);
        else WriteJson(records, out);
        out.flush();
        return unreadable ? 1 : 0;
    } catch (...) {
        err << "tallyfox-cli export: " << DescribeCurrentException() << '\n';
        return 1;
    }
}

}  // namespace tallyfox
