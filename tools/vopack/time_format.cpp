#include "tools/vopack/time_format.h"

#include <ctime>

#include "platform/files.h"

namespace vorlane::vopack {

namespace {

// Every FILETIME (up to the year 58000 or so) fits a 64-bit time_t and the
// tm year; a broken-down time that cannot be had shows as "?".
std::string Format(uint64_t fileTime, bool utc) {
    std::tm parts{};
    if (!BreakDownTime(FileTimeToPosix(fileTime).Seconds, utc, parts)) return "?";
    char text[64];
    if (std::strftime(text, sizeof text, utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S", &parts) == 0) return "?";
    return text;
}

}  // namespace

std::string FormatLocalTime(uint64_t fileTime) { return Format(fileTime, false); }

std::string FormatUtcTime(uint64_t fileTime) { return Format(fileTime, true); }

}  // namespace vorlane::vopack
