// Decodes arbitrary bytes as a Mariel stream; the first three bytes give the
// declared output size (up to 1 MiB). Must never crash; on success exactly
// that many bytes were written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "codecs/mariel_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kSizeBytes = 3;
    constexpr int kMaxOutput = 1 << 20;
    if (size < kSizeBytes) return 0;
    const int outputSize = (data[0] | data[1] << 8 | data[2] << 16) % (kMaxOutput + 1);
    const uint8_t* const stream = data + kSizeBytes;
    const int streamSize = static_cast<int>(size - kSizeBytes);

    int readPosition = 0;
    int64_t written = 0;
    vorlane::TMarielDecode decoder;
    const bool ok = decoder.Decode(
        streamSize, outputSize,
        [&](uint8_t* buffer, int count) {
            if (count < 0 || count > streamSize - readPosition) std::abort();
            std::memcpy(buffer, stream + readPosition, static_cast<size_t>(count));
            readPosition += count;
            return true;
        },
        [&](const uint8_t*, int count) {
            if (count < 0) std::abort();
            written += count;
            return true;
        });
    if (ok && written != outputSize) std::abort();
    return 0;
}
