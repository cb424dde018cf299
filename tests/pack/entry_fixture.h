// What the entry tests share: test data, a pack stream that refuses writes
// on purpose, the peer that puts it under a pack, and codec output made
// without the pack.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pack/codec_choice.h"
#include "pack/vopack.h"
#include "platform/stream.h"

namespace vorlane {

class TVoPackEntryTestPeer {
public:
    // Puts stream in the place of the pack stream; returns the one it had.
    static TStream* SwapStream(TVoPack& pack, TStream* stream) { return std::exchange(pack.FStream, stream); }
    static const TVoFileTable3& Record(const TVoPack& pack, int32_t index) {
        return pack.FTable.at(static_cast<size_t>(index));
    }
    static const TVoPackHeader& Header(const TVoPack& pack) { return pack.FHeader; }
};

namespace testing {

// Passes everything to another stream but accepts only WritableBytes bytes
// of writes in all; the write that passes them is cut short.
class TWriteLimitStream : public TStream {
public:
    TWriteLimitStream(TStream& inner, int64_t writableBytes) : FInner(inner), FWritable(writableBytes) {}

    int64_t Read(void* buffer, int64_t count) override { return FInner.Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override {
        const int64_t n = FInner.Write(buffer, std::min(count, FWritable));
        FWritable -= n;
        return n;
    }
    int64_t Seek(int64_t offset, int origin) override { return FInner.Seek(offset, origin); }
    void SetSize(int64_t newSize) override { FInner.SetSize(newSize); }

private:
    TStream& FInner;
    int64_t FWritable;
};

// Text that compresses well under every codec.
inline std::vector<uint8_t> TextBytes(size_t size) {
    static const std::string kLine = "The quick brown fox jumps over the lazy dog; packs keep entries. ";
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(kLine[(i * 7 / 5) % kLine.size()] + (i / 4096) % 3);
    return out;
}

// Bytes that no codec shrinks, the same for a seed on every run.
inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> out(size);
    for (auto& b : out) b = static_cast<uint8_t>(generator() >> 24);
    return out;
}

// The stream a codec of the pack's selector makes of bytes; nullopt when the
// encoder fails.
inline std::optional<std::vector<uint8_t>> Encoded(int selector, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    size_t at = 0;
    const auto size = static_cast<int>(bytes.size());
    const std::optional<int> written = EncodeWith(
        selector, size, 4 * size + 64,
        [&](uint8_t* buffer, int count) {
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), count, buffer);
            at += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            out.insert(out.end(), buffer, buffer + count);
            return true;
        },
        {});
    if (!written) return std::nullopt;
    return out;
}

inline std::vector<uint8_t> Inverted(std::vector<uint8_t> bytes) {
    for (auto& b : bytes) b = static_cast<uint8_t>(~b);
    return bytes;
}

}  // namespace testing
}  // namespace vorlane
