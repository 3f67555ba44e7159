#pragma once
// The two dated activity logs in the Log working folder and the status line. One call writes one
// line "HH:MM:SS AM message" + CRLF to today's file, opening, appending and closing it (or, during
// a batch run, keeping it open for the next line); the message can also go to the "Message" panel first. Write failures are thrown to the caller.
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
    ~ActivityLog() { CloseHeld(); }
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    // The Log working folder, ending with a separator.
    void SetFolder(std::filesystem::path logFolder) { folder_ = std::move(logFolder); }
    const std::filesystem::path& Folder() const { return folder_; }

    void WriteProfileLog(const std::string& message, bool showOnStatus) { Write(LogKind::Profile, message, showOnStatus); }
    void WriteProcessLog(const std::string& message, bool showOnStatus) { Write(LogKind::Process, message, showOnStatus); }
    void Write(LogKind kind, const std::string& message, bool showOnStatus);

    // While one is alive (a batch run), the file of the last line stays open for the next one
    // instead of being opened and closed for each; every line is still written through at once,
    // appended at the file's end. A line for another file (the other log, the next day) opens that
    // one, and a file removed meanwhile is opened anew, as it would be without holding. (Windows:
    // the file is opened for each line all the same.)
    class Held {
    public:
        explicit Held(ActivityLog& log) : log_(log) { ++log_.holders_; }
        ~Held() {
            if (--log_.holders_ == 0) log_.CloseHeld();
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        ActivityLog& log_;
    };

private:
    void CloseHeld();

    const Clock& clock_;
    StatusLine status_;
    std::filesystem::path folder_;
    int holders_ = 0;
    std::filesystem::path heldFile_;  // the file `heldFd_` has open, or empty
    int heldFd_ = -1;
};

}  // namespace tallyfox
