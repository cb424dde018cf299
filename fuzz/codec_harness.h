// What the codec fuzz targets share: callbacks over byte vectors that abort on
// any request a codec must never make, whole-stream encode and decode, and
// the decode property itself.
//
// Requests that abort: a negative count, a read past the end of the input,
// and, where the codec promises none, a transfer of 0 bytes (the Mariel codec
// may hand over an empty final write; the Cocotte codec never does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codecs/codec.h"

namespace vorlane::fuzz {

using Bytes = std::vector<uint8_t>;

// Reads from [data, data + size), advancing position.
inline ReadCallback ReaderOver(const uint8_t* data, size_t size, size_t& position, bool emptyTransfers) {
    return [data, size, &position, emptyTransfers](uint8_t* buffer, int count) {
        if (count < 0 || (count == 0 && !emptyTransfers) || static_cast<size_t>(count) > size - position)
            std::abort();
        if (count > 0) std::memcpy(buffer, data + position, static_cast<size_t>(count));
        position += static_cast<size_t>(count);
        return true;
    };
}

// Appends every write to out.
inline WriteCallback AppenderTo(Bytes& out, bool emptyTransfers) {
    return [&out, emptyTransfers](const uint8_t* buffer, int count) {
        if (count < 0 || (count == 0 && !emptyTransfers)) std::abort();
        out.insert(out.end(), buffer, buffer + count);
        return true;
    };
}

struct TEncodeResult {
    bool Ok = false;
    int WrittenSize = 0;
};

// Encodes all size bytes of data into stream with the given output limit.
template <class TEncoder>
TEncodeResult EncodeAll(const uint8_t* data, size_t size, int limit, Bytes& stream, bool emptyTransfers) {
    size_t position = 0;
    TEncoder encoder;
    const bool ok = encoder.Encode(static_cast<int>(size), limit, ReaderOver(data, size, position, emptyTransfers),
                                   AppenderTo(stream, emptyTransfers));
    return {ok, encoder.WrittenSize()};
}

// Decodes the whole stream, expecting size bytes; true when the decoder
// succeeded, consumed the stream exactly and gave back data.
template <class TDecoder>
bool DecodeMatches(const Bytes& stream, const uint8_t* data, size_t size, bool emptyTransfers) {
    Bytes output;
    size_t position = 0;
    TDecoder decoder;
    const bool ok = decoder.Decode(static_cast<int>(stream.size()), static_cast<int>(size),
                                   ReaderOver(stream.data(), stream.size(), position, emptyTransfers),
                                   AppenderTo(output, emptyTransfers));
    return ok && position == stream.size() && output.size() == size &&
           (size == 0 || std::memcmp(output.data(), data, size) == 0);
}

// The decode property: arbitrary bytes decode or fail, never crash, never
// ask for bytes past the stream, and on success write exactly the declared
// size. The first three input bytes give the declared size (up to 1 MiB).
template <class TDecoder>
int FuzzDecode(const uint8_t* data, size_t size, bool emptyTransfers) {
    constexpr size_t kSizeBytes = 3;
    constexpr int kMaxOutput = 1 << 20;
    if (size < kSizeBytes || size > kMaxOutput) return 0;
    const int outputSize = (data[0] | data[1] << 8 | data[2] << 16) % (kMaxOutput + 1);
    const uint8_t* const stream = data + kSizeBytes;
    const size_t streamSize = size - kSizeBytes;

    size_t position = 0;
    int64_t written = 0;
    TDecoder decoder;
    const bool ok = decoder.Decode(static_cast<int>(streamSize), outputSize,
                                   ReaderOver(stream, streamSize, position, true),
                                   [&](const uint8_t*, int count) {
                                       if (count < 0 || (count == 0 && !emptyTransfers)) std::abort();
                                       written += count;
                                       return true;
                                   });
    if (written > outputSize || (ok && written != outputSize)) std::abort();
    return 0;
}

}  // namespace vorlane::fuzz
