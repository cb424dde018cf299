// The percentage a pack reports through OnProgress while it moves bytes.
#pragma once

#include <cstdint>

namespace vorlane {

// done x 100 / total in integer division. Above 64 MiB both operands are first
// divided by 32768, the form 32-bit arithmetic needed to stay clear of
// overflow; the results are kept the same on every platform. Requires
// 0 <= done <= total and total > 0 (the callers' loop bounds).
constexpr int32_t ProgressPercent(int64_t done, int64_t total) {
    constexpr int64_t kScaleAbove = 0x4000000;
    constexpr int64_t kScale = 32768;
    if (total <= kScaleAbove) return static_cast<int32_t>(done * 100 / total);
    return static_cast<int32_t>(done / kScale * 100 / (total / kScale));
}

}  // namespace vorlane
