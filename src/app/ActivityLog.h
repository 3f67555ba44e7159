#pragma once
// The two dated activity logs in the Log working folder and the status line. One call writes one
// line "HH:MM:SS AM message" + CRLF to today's file, opening, appending and closing it; the
// message can also go to the "Message" panel first. Write failures are thrown to the caller.
#include <filesystem>
#include <string>

#include "app/Clock.h"

namespace tallyfox {

class StatusBarModel;

enum class LogKind { Profile, Process };

// "TallyfoxBoxes-Profile-YYYYMMDD.Log" or "TallyfoxBoxes-Process-YYYYMMDD.Log".
std::string LogFileName(LogKind kind, const LocalTime& when);
// "HH:MM:SS AM" on the 12-hour clock (midnight and noon are 12).
std::string LogTimeStamp(const LocalTime& when);

class ActivityLog {
public:
    ActivityLog(const Clock& clock, StatusBarModel& status) : clock_(clock), status_(status) {}

    // The Log working folder, ending with a separator.
    void SetFolder(std::filesystem::path logFolder) { folder_ = std::move(logFolder); }
    const std::filesystem::path& Folder() const { return folder_; }

    void WriteProfileLog(const std::string& message, bool showOnStatus) { Write(LogKind::Profile, message, showOnStatus); }
    void WriteProcessLog(const std::string& message, bool showOnStatus) { Write(LogKind::Process, message, showOnStatus); }
    void Write(LogKind kind, const std::string& message, bool showOnStatus);

private:
    const Clock& clock_;
    StatusBarModel& status_;
    std::filesystem::path folder_;
};

}  // namespace tallyfox
