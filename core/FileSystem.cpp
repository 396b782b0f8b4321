/*
 * Small file queries and operations that report failure only through their results. The queries
 * share one stat wrapper and give false or 0 when it fails. MakeDirectories recurses toward the
 * root. FormatFileAge compares local calendar days through a day number. ReadWholeFile checks the
 * file's type both before and after opening it.
 */
#include "core/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Status(std::string_view path, struct stat& status) {
    return stat(std::string(path).c_str(), &status) == 0;
}

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
int64_t DayNumber(int year, int month, int day) {
    // Years run March to February so a leap day falls last, and the era is floored for negative
    // years; 1970-01-01 gives year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
    // 4×146097+135080−719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int64_t DayNumber(const std::tm& date) {
    return DayNumber(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
}

} // namespace

bool FileExists(std::string_view path) {
    struct stat status {};
    return Status(path, status);
}

bool IsFolder(std::string_view path) {
    struct stat status {};
    return Status(path, status) && S_ISDIR(status.st_mode);
}

bool IsFileReadOnly(std::string_view path) {
    struct stat status {};
    return Status(path, status) && (status.st_mode & S_IWUSR) == 0;
}

int64_t GetFileSize(std::string_view path) {
    struct stat status {};
    return Status(path, status) ? static_cast<int64_t>(status.st_size) : 0;
}

FileTime GetFileModTime(std::string_view path) {
    struct stat status {};
    if (!Status(path, status))
        return 0;
    return static_cast<FileTime>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

bool MakeDirectories(std::string_view path) {
    const std::string folder(path);
    if (mkdir(folder.c_str(), 0777) == 0)
        return true;
    // Only ENOENT means a parent is missing; any other error, EEXIST among them, is final.
    if (errno != ENOENT)
        return false;
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    // The parent's result is ignored, because it may already exist; the retried mkdir decides. A
    // path with no "/" or only a leading one has no parent to make.
    MakeDirectories(folder.substr(0, slash));
    return mkdir(folder.c_str(), 0777) == 0;
}

bool MoveFileReplacing(std::string_view from, std::string_view to) {
    return std::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

std::string FormatFileAge(std::time_t time, std::time_t now) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm then{};
    std::tm today{};
    localtime_r(&time, &then);
    localtime_r(&now, &today);
    // Days are counted between calendar dates, not 24-hour spans: 23:59 yesterday and 00:01 today
    // are one day apart, giving "Yesterday 23:59".
    const int64_t days = DayNumber(today) - DayNumber(then);
    char text[64];
    if (days == 0)
        std::snprintf(text, sizeof text, "Today %02d:%02d", then.tm_hour, then.tm_min);
    else if (days == 1)
        std::snprintf(text, sizeof text, "Yesterday %02d:%02d", then.tm_hour, then.tm_min);
    else if (days < 10)
        std::snprintf(text, sizeof text, "%lld days ago", static_cast<long long>(days));
    else if (then.tm_year != today.tm_year)
        std::snprintf(text, sizeof text, "%d/%d/%d", then.tm_year + 1900, then.tm_mon + 1,
                      then.tm_mday);
    else
        std::snprintf(text, sizeof text, "%d %s", then.tm_mday, kMonths[then.tm_mon]);
    return text;
}

std::string FormatFileAge(std::time_t time) {
    return FormatFileAge(time, std::time(nullptr));
}

std::optional<std::string> ReadWholeFile(std::string_view path, int* error) {
    int ignored = 0;
    // reason refers either to the caller's error or to a local, so every path below sets it the
    // same way.
    int& reason = error != nullptr ? *error : ignored;
    reason = 0;
    const std::string name(path);
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) {
        reason = errno;
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    // Not waiting, in case the path became a pipe since the check.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = errno;
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    try {
        std::string text;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            reason = EINVAL;
        } else {
            text.resize(static_cast<size_t>(info.st_size));
            size_t done = 0;
            for (;;) {
                // Only end of file or an error ends the loop: when the buffer is full it grows and
                // reading goes on, while EINTR just retries.
                if (done == text.size())
                    text.resize(text.size() + 4096); // the file grew since fstat
                const ssize_t got = read(fd, text.data() + done, text.size() - done);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    reason = errno;
                if (got <= 0)
                    break;
                done += static_cast<size_t>(got);
            }
            // A file cut short since fstat leaves done below the size, and the string shrinks to
            // what was read; after an error nothing is returned.
            text.resize(done);
            if (reason == 0)
                bytes = std::move(text);
        }
    } catch (const std::bad_alloc&) {
        reason = ENOMEM;
    }
    close(fd);
    return bytes;
}
