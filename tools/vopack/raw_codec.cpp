#include "tools/vopack/raw_codec.h"

#include <algorithm>
#include <limits>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"

namespace vorlane::vopack {

namespace {

constexpr int64_t kMaxStream = std::numeric_limits<int32_t>::max();

template <class Encoder>
std::optional<int32_t> RunEncoder(int32_t inputSize, int32_t limit, const ReadCallback& read,
                                  const WriteCallback& write, const ProgressCallback& progress) {
    Encoder encoder;
    if (!encoder.Encode(inputSize, limit, read, write, progress)) return std::nullopt;
    return encoder.WrittenSize();
}

template <class Decoder>
bool RunDecoder(int32_t streamSize, int32_t outputSize, const ReadCallback& read, const WriteCallback& write,
                const ProgressCallback& progress) {
    Decoder decoder;
    return decoder.Decode(streamSize, outputSize, read, write, progress);
}

}  // namespace

int32_t RawEncodeLimit(TRawMethod method, int32_t inputSize) {
    int64_t bound = 0;
    switch (method) {
    case TRawMethod::Mariel: bound = MarielEncodeBound(inputSize); break;
    case TRawMethod::Cocotte: bound = CocotteEncodeBound(inputSize, cocotte::kBlockSize); break;
    case TRawMethod::CocotteLE: bound = CocotteEncodeBound(inputSize, cocotte::kLEBlockSize); break;
    }
    return static_cast<int32_t>(std::min(bound, kMaxStream));
}

int32_t RawDecodeInputLimit(TRawMethod method, int32_t outputSize) {
    const int64_t bound = method == TRawMethod::Mariel ? MarielDecodeInputBound(outputSize)
                                                       : CocotteDecodeInputBound(outputSize);
    return static_cast<int32_t>(std::min(bound, kMaxStream));
}

std::optional<int32_t> EncodeRaw(TRawMethod method, int32_t inputSize, const ReadCallback& read,
                                 const WriteCallback& write, const ProgressCallback& progress) {
    const int32_t limit = RawEncodeLimit(method, inputSize);
    switch (method) {
    case TRawMethod::Mariel: return RunEncoder<TMarielEncode>(inputSize, limit, read, write, progress);
    case TRawMethod::Cocotte: return RunEncoder<TCocotteEncode>(inputSize, limit, read, write, progress);
    case TRawMethod::CocotteLE: return RunEncoder<TCocotteLEEncode>(inputSize, limit, read, write, progress);
    }
    return std::nullopt;
}

bool DecodeRaw(TRawMethod method, int32_t streamSize, int32_t outputSize, const ReadCallback& read,
               const WriteCallback& write, const ProgressCallback& progress) {
    switch (method) {
    case TRawMethod::Mariel: return RunDecoder<TMarielDecode>(streamSize, outputSize, read, write, progress);
    case TRawMethod::Cocotte:
    case TRawMethod::CocotteLE: return RunDecoder<TCocotteDecode>(streamSize, outputSize, read, write, progress);
    }
    return false;
}

}  // namespace vorlane::vopack
