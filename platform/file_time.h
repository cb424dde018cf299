// FILETIME arithmetic: 100-nanosecond units since 1601-01-01 UTC, as packs
// store last-write times, against seconds and nanoseconds since 1970.
#pragma once

#include <cstdint>

namespace vorlane {

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;

struct TPosixTime {
    int64_t Seconds = 0;       // since 1970-01-01 UTC, may be negative
    uint32_t Nanoseconds = 0;  // 0..999999999
    bool operator==(const TPosixTime&) const = default;
};

TPosixTime FileTimeToPosix(uint64_t fileTime);
// Times before 1601 become 0.
uint64_t PosixToFileTime(const TPosixTime& time);

}  // namespace vorlane
