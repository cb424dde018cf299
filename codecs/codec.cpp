/*
 * Implements the shared codec helpers: the progress percentage, the exception raisers, a nothrow
 * zero-filled allocator, and read and write wrappers that turn a refused callback into a thrown
 * error, which RunEntry catches as false.
 */
#include "codecs/codec.h"

#include <new>
#include <string>

#include "platform/exception.h"

namespace vorlane {

namespace {

// Above this total the operands are scaled down before multiplying by 100.
constexpr int64_t kProgressScaleThreshold = 0x4000000;  // 64 MiB
constexpr int64_t kProgressScale = 32768;

}  // namespace

int CodecProgress(int64_t pos, int64_t total) {
    if (total > kProgressScaleThreshold) {
        // Example: total 0x8000000 and pos 0x4000000 become 4096 and 2048, so 2048 * 100 / 4096 =
        // 50.
        return static_cast<int>((pos / kProgressScale) * 100 / (total / kProgressScale));
    }
    if (total > 0) return static_cast<int>(pos * 100 / total);
    // A total of zero or less counts as complete.
    return 100;
}

void RaiseCodecError(const char* message) { throw Exception(message); }

void RaiseRescalingLeft(int running) {
    throw Exception("rescaling left " + std::to_string(running) + " total frequency");
}

std::unique_ptr<uint8_t[]> AllocateCodecBuffer(size_t size) noexcept {
    // The trailing () value-initializes the array, so the block starts zeroed.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

void TCodecBase::ReadInput(uint8_t* buffer, int count) {
    if (!FRead(buffer, count)) RaiseCodecError(kReadBufferError);
}

void TCodecBase::WriteOutput(const uint8_t* buffer, int count) {
    if (!FWrite(buffer, count)) RaiseCodecError(kWriteBufferError);
}

void TCodecBase::ReportProgress(int64_t pos) const {
    if (FProgress) FProgress(CodecProgress(pos, FInputSize));
}

}  // namespace vorlane
