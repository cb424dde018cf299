#include "installer/update_log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files.h"

namespace vorlane {

TUpdateLog::TUpdateLog(const std::string& path) : FFile(std::fopen(path.c_str(), "a")), FPath(path) {
    if (!FFile) FError = path + ": cannot open the log: " + std::strerror(errno);
}

TUpdateLog::~TUpdateLog() {
    if (FFile) std::fclose(FFile);
}

void TUpdateLog::Line(std::string_view line) {
    if (!FFile) return;
    const bool written = std::fwrite(line.data(), 1, line.size(), FFile) == line.size() &&
                         std::fputc('\n', FFile) != EOF && std::fflush(FFile) == 0;
    if (!written && FError.empty()) FError = FPath + ": cannot write the log: " + std::strerror(errno);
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
