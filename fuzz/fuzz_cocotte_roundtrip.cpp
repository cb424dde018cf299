// Encodes arbitrary bytes with TCocotteEncode or TCocotteLEEncode (chosen by
// the first byte), decodes the stream and compares: the stream must stay
// within CocotteEncodeBound and decode to the input; with a limit one byte
// short the encoder must refuse and write no more than the limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "fuzz/codec_harness.h"

namespace {

using vorlane::fuzz::Bytes;
using vorlane::fuzz::EncodeAll;

template <typename TEncoder>
void RoundTrip(const uint8_t* data, size_t size, bool tryTightLimit) {
    const int bound = static_cast<int>(vorlane::CocotteEncodeBound(static_cast<int64_t>(size), TEncoder().BlockSize()));
    Bytes stream;
    const auto encoded = EncodeAll<TEncoder>(data, size, bound, stream, false);
    if (!encoded.Ok || encoded.WrittenSize != static_cast<int>(stream.size()) || encoded.WrittenSize > bound)
        std::abort();
    if (!vorlane::fuzz::DecodeMatches<vorlane::TCocotteDecode>(stream, data, size, false)) std::abort();

    if (tryTightLimit) {
        const int limit = static_cast<int>(stream.size()) - 1;
        Bytes cut;
        if (EncodeAll<TEncoder>(data, size, limit, cut, false).Ok || static_cast<int>(cut.size()) > limit ||
            !std::equal(cut.begin(), cut.end(), stream.begin())) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 18)) return 0;
    const uint8_t mode = data[0];
    if (mode & 1) {
        RoundTrip<vorlane::TCocotteLEEncode>(data + 1, size - 1, mode & 2);
    } else {
        RoundTrip<vorlane::TCocotteEncode>(data + 1, size - 1, mode & 2);
    }
    return 0;
}
