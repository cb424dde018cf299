/*
 * Answers questions about files by path (exists, directory, read-only, last write time) and sets
 * modification times by path or descriptor. Every path query first goes through IsPathText, so a
 * name that is not path text simply reads as absent. Times cross in file-time form and are
 * converted by FileTimeToPosix and PosixToFileTime. Also breaks seconds into calendar parts and
 * names the temporary directory.
 */
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/path_text.h"

namespace vorlane {

namespace {

// stat of a name that is path text; false for any other.
bool StatPath(const std::string& name, struct stat& st) { return IsPathText(name) && ::stat(name.c_str(), &st) == 0; }

// The same instant goes into both the access and the modification slot of the callers' times
// arrays.
timespec ToTimespec(uint64_t fileTime) {
    const TPosixTime posix = FileTimeToPosix(fileTime);
    timespec t{};
    t.tv_sec = static_cast<time_t>(posix.Seconds);
    t.tv_nsec = static_cast<long>(posix.Nanoseconds);
    return t;
}

}  // namespace

bool FileIsExist(const std::string& name) {
    struct stat st {};
    // Anything that is not a directory counts, including FIFOs and devices. stat follows symbolic
    // links.
    return !name.empty() && StatPath(name, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryIsExist(const std::string& name) {
    struct stat st {};
    return !name.empty() && StatPath(name, st) && S_ISDIR(st.st_mode);
}

bool FileIsReadOnly(const std::string& name) {
    struct stat st {};
    // True only when no write bit is set for owner, group or others. Example: mode 0444 gives
    // true, 0644 gives false. Whether the caller itself may write is not checked.
    return !name.empty() && StatPath(name, st) && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

std::optional<uint64_t> GetFileLastWriteTime(const std::string& name) {
    struct stat st {};
    if (!StatPath(name, st)) return std::nullopt;
    // Uses the nanosecond part of the modification time, not only whole seconds.
    return PosixToFileTime({st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec)});
}

bool SetFileLastWriteTime(const std::string& name, uint64_t fileTime) {
    const timespec t = ToTimespec(fileTime);
    const timespec times[2] = {t, t};
    // Flags 0 makes utimensat follow a symbolic link and set the times of its target.
    return IsPathText(name) && ::utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

bool SetFileLastWriteTime(int fd, uint64_t fileTime) {
    const timespec t = ToTimespec(fileTime);
    const timespec times[2] = {t, t};
    return ::futimens(fd, times) == 0;
}

bool BreakDownTime(int64_t seconds, bool utc, std::tm& parts) {
    const auto time = static_cast<time_t>(seconds);
    // The _r forms fill the caller's parts and share no static buffer. A null result, for a time
    // out of range, gives false.
    return (utc ? ::gmtime_r(&time, &parts) : ::localtime_r(&time, &parts)) != nullptr;
}

std::string TempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. result is therefore never empty, so back() is
    // valid.
    std::string result = dir && *dir ? dir : "/tmp";
    // Always ends in "/": "/var/tmp" becomes "/var/tmp/".
    if (result.back() != '/') result += '/';
    return result;
}

}  // namespace vorlane
