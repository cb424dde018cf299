// 32-bit two's-complement addition and subtraction without undefined
// behaviour.
//
// The counter and the rectangle edges do no overflow checking: callers keep
// their values in range. Should they not, the result wraps around exactly as
// on a 32-bit machine instead of being undefined, so a sanitizer build does
// not trip and the behaviour is the same on every compiler.
#pragma once

#include <cstdint>

namespace vorlane {

// a + b modulo 2^32, read back as a signed value.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// a - b modulo 2^32, read back as a signed value.
constexpr int32_t WrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace vorlane
