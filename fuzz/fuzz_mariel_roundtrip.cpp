// Encodes arbitrary bytes with Mariel, decodes the stream and compares: the
// stream must stay within MarielEncodeBound, decode to the input, be the very
// stream the encoder writes with worker threads (on the smallest chunks, so
// that inputs of a few tens of KiB already cross several joins) and, for
// inputs small enough for the plain reference encoder of the tests, the
// stream that encoder writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"
#include "fuzz/codec_harness.h"
#include "tests/codecs/mariel_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    const int bound = static_cast<int>(vorlane::MarielEncodeBound(static_cast<int64_t>(size)));

    vorlane::fuzz::Bytes stream;
    const auto encoded = vorlane::fuzz::EncodeAll<vorlane::TMarielEncode>(data, size, bound, stream, true);
    if (!encoded.Ok || encoded.WrittenSize != static_cast<int>(stream.size())) std::abort();
    if (!vorlane::fuzz::DecodeMatches<vorlane::TMarielDecode>(stream, data, size, true)) std::abort();

    vorlane::fuzz::Bytes threaded;
    size_t position = 0;
    vorlane::TMarielEncode encoder;
    encoder.SetThreads(1 + static_cast<int>(size % 3), vorlane::TMarielChunkParse::kMinChunkSize);
    if (!encoder.Encode(static_cast<int>(size), bound, vorlane::fuzz::ReaderOver(data, size, position, true),
                        vorlane::fuzz::AppenderTo(threaded, true)) ||
        threaded != stream) {
        std::abort();
    }

    constexpr size_t kReferenceLimit = 16384;
    if (size <= kReferenceLimit &&
        stream != vorlane::test::ReferenceMarielEncode(std::vector<uint8_t>(data, data + size))) {
        std::abort();
    }
    return 0;
}
