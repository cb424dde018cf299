/*
 * Converts between FILETIME units and POSIX seconds plus nanoseconds, clamping values out of
 * range.
 */
#include "platform/file_time.h"

namespace vorlane {

namespace {

constexpr uint64_t kUnitsPerSecond = 10000000;

}  // namespace

TPosixTime FileTimeToPosix(uint64_t fileTime) {
    // Split first so that no product overflows for any 64-bit FILETIME.
    const auto seconds = static_cast<int64_t>(fileTime / kUnitsPerSecond) -
                         static_cast<int64_t>(kFileTimeUnixEpoch / kUnitsPerSecond);
    // Unsigned division floors, so nanoseconds stay non-negative; kFileTimeUnixEpoch + 15 gives
    // seconds 0 and nanoseconds 1500.
    return {seconds, static_cast<uint32_t>(fileTime % kUnitsPerSecond) * 100};
}

uint64_t PosixToFileTime(const TPosixTime& time) {
    constexpr int64_t kEpochSeconds = kFileTimeUnixEpoch / kUnitsPerSecond;
    // The extra second leaves room for the added sub-second units, so the final sum cannot exceed
    // UINT64_MAX.
    constexpr int64_t kMaxSeconds = static_cast<int64_t>(UINT64_MAX / kUnitsPerSecond) - kEpochSeconds - 1;
    if (time.Seconds < -kEpochSeconds) return 0;
    // Times past the FILETIME range clamp to its maximum.
    if (time.Seconds > kMaxSeconds) return UINT64_MAX;
    return static_cast<uint64_t>(time.Seconds + kEpochSeconds) * kUnitsPerSecond + time.Nanoseconds / 100;
}

}  // namespace vorlane
