// Encodes arbitrary bytes with TCocotteEncode or TCocotteLEEncode (chosen by
// the first byte), decodes the stream and compares: the stream must stay
// within CocotteEncodeBound and decode to the input; with a limit one byte
// short the encoder must refuse and write no more than the limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <typename Encoder>
bool Encode(const uint8_t* data, int size, int limit, Bytes& stream, int& writtenSize) {
    size_t readPosition = 0;
    Encoder encoder;
    const bool ok = encoder.Encode(
        size, limit,
        [&](uint8_t* buffer, int count) {
            if (count <= 0 || static_cast<size_t>(count) > static_cast<size_t>(size) - readPosition) std::abort();
            std::memcpy(buffer, data + readPosition, static_cast<size_t>(count));
            readPosition += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            stream.insert(stream.end(), buffer, buffer + count);
            return true;
        });
    writtenSize = encoder.WrittenSize();
    return ok;
}

template <typename Encoder>
void RoundTrip(const uint8_t* data, int size, bool tryTightLimit) {
    const int bound = static_cast<int>(vorlane::CocotteEncodeBound(size, Encoder().BlockSize()));
    Bytes stream;
    int writtenSize = 0;
    if (!Encode<Encoder>(data, size, bound, stream, writtenSize)) std::abort();
    if (writtenSize != static_cast<int>(stream.size()) || writtenSize > bound) std::abort();

    Bytes output;
    size_t streamPosition = 0;
    vorlane::TCocotteDecode decoder;
    const bool decoded = decoder.Decode(
        static_cast<int>(stream.size()), size,
        [&](uint8_t* buffer, int count) {
            if (count <= 0 || static_cast<size_t>(count) > stream.size() - streamPosition) std::abort();
            std::memcpy(buffer, stream.data() + streamPosition, static_cast<size_t>(count));
            streamPosition += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            output.insert(output.end(), buffer, buffer + count);
            return true;
        });
    if (!decoded || streamPosition != stream.size() || output.size() != static_cast<size_t>(size) ||
        std::memcmp(output.data(), data, static_cast<size_t>(size)) != 0) {
        std::abort();
    }

    if (tryTightLimit) {
        const int limit = static_cast<int>(stream.size()) - 1;
        Bytes cut;
        if (Encode<Encoder>(data, size, limit, cut, writtenSize) || static_cast<int>(cut.size()) > limit ||
            !std::equal(cut.begin(), cut.end(), stream.begin())) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 18)) return 0;
    const uint8_t mode = data[0];
    const int inputSize = static_cast<int>(size - 1);
    if (mode & 1) {
        RoundTrip<vorlane::TCocotteLEEncode>(data + 1, inputSize, mode & 2);
    } else {
        RoundTrip<vorlane::TCocotteEncode>(data + 1, inputSize, mode & 2);
    }
    return 0;
}
