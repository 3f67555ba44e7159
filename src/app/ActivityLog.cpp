/*
 * Appends a time-stamped line to the log file chosen by the message's kind and the date. Write
 * reads the clock once, so the file name and the stamp agree even around midnight. Without a Held
 * object it opens and closes the file itself; with one it reuses the descriptor after checking
 * that it still fits. The descriptor and its path are set and cleared together.
 */
#include "app/ActivityLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {

std::string LogFileName(LogKind kind, const LocalTime& when) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", when.year, when.month, when.day);
    return std::string(kind == LogKind::Profile ? "TallyfoxBoxes-Profile-" : "TallyfoxBoxes-Process-") + date + ".Log";
}

std::string LogTimeStamp(const LocalTime& when) {
    // Hour 0 gives 12 AM and hour 13 gives 01 PM; AM or PM is taken from the 24-hour value.
    int hour12 = when.hour % 12;
    if (hour12 == 0) hour12 = 12;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d %s", hour12, when.minute, when.second,
                  when.hour < 12 ? "AM" : "PM");
    return stamp;
}

void ActivityLog::Write(LogKind kind, const std::string& message, bool showOnStatus) {
    // Shown before the file is touched, so the message reaches the status line even if logging
    // then throws.
    if (showOnStatus && status_) status_(message);
    const LocalTime now = clock_.Now();
    const std::filesystem::path file = folder_ / LogFileName(kind, now);
    const std::string line = LogTimeStamp(now) + " " + message + "\r\n";
#ifndef _WIN32
    if (holders_ > 0) {
        // A held file that was removed (or its folder) is let go, so the line goes where an
        // unheld write would put it, or fails as that would.
        struct stat info {};
        // fstat asks about the open file, not the path: a link count of 0 means its name was
        // removed while the descriptor still worked.
        if (heldFd_ >= 0 && (heldFile_ != file || ::fstat(heldFd_, &info) != 0 || info.st_nlink == 0)) CloseHeld();
        if (heldFd_ < 0) {
            heldFd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            if (heldFd_ < 0)
                throw Failure("Cannot open the log file '" + Utf8FromPath(file) + "': " + std::strerror(errno));
            heldFile_ = file;
        }
        const char* data = line.data();
        size_t left = line.size();
        // A single write may take only part of the line, so the rest is sent in further rounds; an
        // interrupted call is simply repeated.
        while (left > 0) {
            const ssize_t n = ::write(heldFd_, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                CloseHeld();
                throw Failure("Cannot write the log file '" + Utf8FromPath(file) + "'.");
            }
            data += n;
            left -= static_cast<size_t>(n);
        }
        return;
    }
#endif
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        throw Failure("Cannot open the log file '" + Utf8FromPath(file) + "': " + std::strerror(errno));
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Closing flushes the buffer, so a failed write may show only now; the stream is therefore
    // tested after it.
    out.close();
    if (!out) throw Failure("Cannot write the log file '" + Utf8FromPath(file) + "'.");
}

void ActivityLog::CloseHeld() {
#ifndef _WIN32
    if (heldFd_ >= 0) ::close(heldFd_);
#endif
    heldFd_ = -1;
    heldFile_.clear();
}

}  // namespace tallyfox
