#include "app/ActivityLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

std::string LogFileName(LogKind kind, const LocalTime& when) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", when.year, when.month, when.day);
    return std::string(kind == LogKind::Profile ? "TallyfoxBoxes-Profile-" : "TallyfoxBoxes-Process-") + date + ".Log";
}

std::string LogTimeStamp(const LocalTime& when) {
    int hour12 = when.hour % 12;
    if (hour12 == 0) hour12 = 12;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d %s", hour12, when.minute, when.second,
                  when.hour < 12 ? "AM" : "PM");
    return stamp;
}

void ActivityLog::Write(LogKind kind, const std::string& message, bool showOnStatus) {
    if (showOnStatus && status_) status_(message);
    const LocalTime now = clock_.Now();
    const std::filesystem::path file = folder_ / LogFileName(kind, now);
    const std::string line = LogTimeStamp(now) + " " + message + "\r\n";
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        throw Failure("Cannot open the log file '" + Utf8FromPath(file) + "': " + std::strerror(errno));
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.close();
    if (!out) throw Failure("Cannot write the log file '" + Utf8FromPath(file) + "'.");
}

}  // namespace tallyfox
