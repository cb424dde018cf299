// File-system services the units share: existence tests, last-write times as
// FILETIME values, and the temporary directory.
//
// FILETIME: 100-nanosecond units since 1601-01-01 UTC, as stored in packs.
// Names are the locale's encoding on Linux and UTF-8 on Windows (converted
// to UTF-16 for the wide calls). None of these functions prints or shows
// anything.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/file_time.h"

namespace vorlane {

// True when name denotes an existing file that is not a directory (links are
// followed). Never prints, never throws.
bool FileIsExist(const std::string& name);
// True when name denotes an existing directory.
bool DirectoryIsExist(const std::string& name);
// True when name is an existing file marked read-only: the read-only
// attribute on Windows, no write permission for anyone on Linux (which is
// how Wine shows the attribute to Windows programs).
bool FileIsReadOnly(const std::string& name);

// The last-write time of a file as a FILETIME; nullopt when it cannot be read.
std::optional<uint64_t> GetFileLastWriteTime(const std::string& name);
// Sets a file's last-write time (its access time becomes the same); false on failure.
bool SetFileLastWriteTime(const std::string& name, uint64_t fileTime);
// The same on a file open as a C runtime descriptor.
bool SetFileLastWriteTime(int fd, uint64_t fileTime);

// seconds since 1970 as a calendar time in UTC or in the local time zone
// (thread-safe); false when the system cannot represent it.
bool BreakDownTime(int64_t seconds, bool utc, std::tm& parts);

// The temporary directory with a trailing separator: on Linux $TMPDIR when
// set and not empty, else /tmp/; on Windows what GetTempPathW gives.
std::string TempDirectory();

}  // namespace vorlane
