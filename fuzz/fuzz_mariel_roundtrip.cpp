// Encodes arbitrary bytes with Mariel, decodes the stream and compares: the
// stream must stay within MarielEncodeBound, decode to the input and, for
// inputs small enough for the plain reference encoder of the tests, be the
// very stream that encoder writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"
#include "tests/codecs/mariel_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    const int inputSize = static_cast<int>(size);

    std::vector<uint8_t> stream;
    size_t readPosition = 0;
    vorlane::TMarielEncode encoder;
    const bool encoded = encoder.Encode(
        inputSize, static_cast<int>(vorlane::MarielEncodeBound(inputSize)),
        [&](uint8_t* buffer, int count) {
            if (count < 0 || static_cast<size_t>(count) > size - readPosition) std::abort();
            std::memcpy(buffer, data + readPosition, static_cast<size_t>(count));
            readPosition += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            stream.insert(stream.end(), buffer, buffer + count);
            return true;
        });
    if (!encoded || encoder.WrittenSize() != static_cast<int>(stream.size())) std::abort();

    std::vector<uint8_t> output;
    size_t streamPosition = 0;
    vorlane::TMarielDecode decoder;
    const bool decoded = decoder.Decode(
        static_cast<int>(stream.size()), inputSize,
        [&](uint8_t* buffer, int count) {
            if (count < 0 || static_cast<size_t>(count) > stream.size() - streamPosition) std::abort();
            std::memcpy(buffer, stream.data() + streamPosition, static_cast<size_t>(count));
            streamPosition += static_cast<size_t>(count);
            return true;
        },
        [&](const uint8_t* buffer, int count) {
            output.insert(output.end(), buffer, buffer + count);
            return true;
        });
    if (!decoded || output.size() != size || std::memcmp(output.data(), data, size) != 0) std::abort();

    constexpr size_t kReferenceLimit = 16384;
    if (size <= kReferenceLimit &&
        stream != vorlane::test::ReferenceMarielEncode(std::vector<uint8_t>(data, data + size))) {
        std::abort();
    }
    return 0;
}
