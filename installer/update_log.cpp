#include "installer/update_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/files.h"
#include "platform/utf8_path.h"

namespace vorlane {

// A narrow path given to a C runtime open is read in the ANSI code page on
// Windows: the path goes through Utf8Path, and the file is binary so that a
// line ends in "\n" on every platform.
TUpdateLog::TUpdateLog(const std::string& path)
    : FFile(Utf8Path(path), std::ios::binary | std::ios::app), FPath(path) {
    if (!FFile.is_open()) FError = path + ": cannot open the log: " + std::strerror(errno);
}

void TUpdateLog::Line(std::string_view line) {
    if (!FFile.is_open()) return;
    FFile.write(line.data(), static_cast<std::streamsize>(line.size())) << '\n' << std::flush;
    if (!FFile && FError.empty()) FError = FPath + ": cannot write the log: " + std::strerror(errno);
}

std::string LogTime(uint64_t fileTime) {
    const TPosixTime posix = FileTimeToPosix(fileTime);
    const std::time_t seconds = static_cast<std::time_t>(posix.Seconds);
    const std::tm* utc = std::gmtime(&seconds);  // one thread: the shared result is safe
    char text[64] = "";
    if (!utc || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc) == 0) return "?";
    return text;
}

std::string LogTimeNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    return LogTime(PosixToFileTime({seconds, 0}));
}

}  // namespace vorlane
