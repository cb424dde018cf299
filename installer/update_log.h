// The installer's log (--log FILE): lines appended to a file as the update
// goes, each written out at once, so that a crash leaves the lines so far.
//
//   start 2026-12-13 06:50:00 UTC
//   payload crc 0x1A2B, 4 entries
//   install folder /home/me/Games/Tarvolen/
//   file Readme.txt size 1234 crc 0x3C4D time 2019-03-01 12:00:00 UTC ok
//   result done, exit 0
//
// A log that cannot be opened or written is not a reason to fail an update:
// Error() says why it is missing, for the front end to mention.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace vorlane {

class TUpdateLog {
public:
    // No log.
    TUpdateLog() = default;
    // Appends to the file at path (created when missing).
    explicit TUpdateLog(const std::string& path);
    TUpdateLog(const TUpdateLog&) = delete;
    TUpdateLog& operator=(const TUpdateLog&) = delete;

    // Writes line and a newline; nothing without a log.
    void Line(std::string_view line);
    const std::string& Error() const { return FError; }

private:
    std::ofstream FFile;  // named in UTF-8 on every platform (Utf8Path)
    std::string FPath;
    std::string FError;
};

// A FILETIME as "YYYY-MM-DD hh:mm:ss UTC".
std::string LogTime(uint64_t fileTime);
// The current time, likewise.
std::string LogTimeNow();

}  // namespace vorlane
