// The property both codec decode targets check: arbitrary bytes decode or
// fail, never crash; the decoder reads nothing past the stream, never asks
// for a negative count, and on success writes exactly the declared size.
// The first three input bytes give the declared output size (up to 1 MiB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vorlane::fuzz {

// emptyWrites: whether the decoder may hand over a write of 0 bytes (the
// Mariel decoder does at the end of a run).
template <class TDecoder>
int FuzzDecode(const uint8_t* data, size_t size, bool emptyWrites) {
    constexpr size_t kSizeBytes = 3;
    constexpr int kMaxOutput = 1 << 20;
    if (size < kSizeBytes || size > kMaxOutput) return 0;
    const int outputSize = (data[0] | data[1] << 8 | data[2] << 16) % (kMaxOutput + 1);
    const uint8_t* const stream = data + kSizeBytes;
    const int streamSize = static_cast<int>(size - kSizeBytes);

    int readPosition = 0;
    int64_t written = 0;
    TDecoder decoder;
    const bool ok = decoder.Decode(
        streamSize, outputSize,
        [&](uint8_t* buffer, int count) {
            if (count < 0 || count > streamSize - readPosition) std::abort();
            std::memcpy(buffer, stream + readPosition, static_cast<size_t>(count));
            readPosition += count;
            return true;
        },
        [&](const uint8_t*, int count) {
            if (count < 0 || (count == 0 && !emptyWrites)) std::abort();
            written += count;
            return true;
        });
    if (written > outputSize || (ok && written != outputSize)) std::abort();
    return 0;
}

}  // namespace vorlane::fuzz
