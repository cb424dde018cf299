// File-system services the units share: existence tests, last-write times as
// FILETIME values, and the temporary directory.
//
// FILETIME: 100-nanosecond units since 1601-01-01 UTC, as stored in packs.
// None of these functions prints or shows anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane {

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;

// True when name denotes an existing file that is not a directory (links are
// followed). Never prints, never throws.
bool FileIsExist(const std::string& name);
// True when name denotes an existing directory.
bool DirectoryIsExist(const std::string& name);

struct TPosixTime {
    int64_t Seconds = 0;       // since 1970-01-01 UTC, may be negative
    uint32_t Nanoseconds = 0;  // 0..999999999
    bool operator==(const TPosixTime&) const = default;
};

TPosixTime FileTimeToPosix(uint64_t fileTime);
// Times before 1601 become 0.
uint64_t PosixToFileTime(const TPosixTime& time);

// The last-write time of a file as a FILETIME; nullopt when it cannot be read.
std::optional<uint64_t> GetFileLastWriteTime(const std::string& name);
// Sets a file's last-write time (its access time becomes the same); false on failure.
bool SetFileLastWriteTime(const std::string& name, uint64_t fileTime);
// The same on an open file descriptor.
bool SetFileLastWriteTime(int fd, uint64_t fileTime);

// The temporary directory with a trailing "/": $TMPDIR when set and not
// empty, else /tmp/.
std::string TempDirectory();

}  // namespace vorlane
