#pragma once
// The two dated activity logs in the Log working folder and the status line. One call writes one
// line "HH:MM:SS AM message" + CRLF to today's file, opening, appending and closing it; the
// message can also go to the "Message" panel first. Write failures are thrown to the caller.
#include <filesystem>
#include <functional>
#include <string>

#include "app/Clock.h"

namespace tallyfox {

enum class LogKind { Profile, Process };

// "TallyfoxBoxes-Profile-YYYYMMDD.Log" or "TallyfoxBoxes-Process-YYYYMMDD.Log".
std::string LogFileName(LogKind kind, const LocalTime& when);
// "HH:MM:SS AM" on the 12-hour clock (midnight and noon are 12).
std::string LogTimeStamp(const LocalTime& when);

class ActivityLog {
public:
    // showOnStatusLine puts a message on the status line (the "Message" panel); the log knows no
    // controls of its own.
    using StatusLine = std::function<void(const std::string&)>;
    ActivityLog(const Clock& clock, StatusLine showOnStatusLine) : clock_(clock), status_(std::move(showOnStatusLine)) {}

    // The Log working folder, ending with a separator.
    void SetFolder(std::filesystem::path logFolder) { folder_ = std::move(logFolder); }
    const std::filesystem::path& Folder() const { return folder_; }

    void WriteProfileLog(const std::string& message, bool showOnStatus) { Write(LogKind::Profile, message, showOnStatus); }
    void WriteProcessLog(const std::string& message, bool showOnStatus) { Write(LogKind::Process, message, showOnStatus); }
    void Write(LogKind kind, const std::string& message, bool showOnStatus);

private:
    const Clock& clock_;
    StatusLine status_;
    std::filesystem::path folder_;
};

}  // namespace tallyfox
