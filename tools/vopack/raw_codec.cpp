/*
 * Maps each raw method to the pack's codec selector and to the size bounds of its encoder or
 * decoder, then runs the library's EncodeWith or DecodeWith with them. Bounds are computed in 64
 * bits by the codecs' own bound functions and capped at INT32_MAX, since stream and data sizes are
 * int32_t.
 */
#include "tools/vopack/raw_codec.h"

#include <algorithm>
#include <limits>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"
#include "pack/codec_choice.h"

namespace vorlane::vopack {

namespace {

// Held as int64_t so std::min compares it with a 64-bit bound before anything is narrowed.
constexpr int64_t kMaxStream = std::numeric_limits<int32_t>::max();

// The pack's codec selector of each method (pack/codec_choice.h).
int Selector(TRawMethod method) {
    switch (method) {
    case TRawMethod::Mariel: return 0;
    case TRawMethod::Cocotte: return 1;
    case TRawMethod::CocotteLE: return 2;
    }
    return 0;
}

}  // namespace

int32_t RawEncodeLimit(TRawMethod method, int32_t inputSize) {
    int64_t bound = 0;
    switch (method) {
    case TRawMethod::Mariel: bound = MarielEncodeBound(inputSize); break;
    // The two Cocotte variants differ only in the block size given to the bound, so each gets its
    // own limit.
    case TRawMethod::Cocotte: bound = CocotteEncodeBound(inputSize, cocotte::kBlockSize); break;
    case TRawMethod::CocotteLE: bound = CocotteEncodeBound(inputSize, cocotte::kLEBlockSize); break;
    }
    // Example: a bound of 3,000,000,000 becomes 2,147,483,647; smaller bounds pass unchanged.
    return static_cast<int32_t>(std::min(bound, kMaxStream));
}

int32_t RawDecodeInputLimit(TRawMethod method, int32_t outputSize) {
    // Every method other than Mariel uses the Cocotte input bound, since CocotteLE streams decode
    // as Cocotte.
    const int64_t bound = method == TRawMethod::Mariel ? MarielDecodeInputBound(outputSize)
                                                       : CocotteDecodeInputBound(outputSize);
    return static_cast<int32_t>(std::min(bound, kMaxStream));
}

std::optional<int32_t> EncodeRaw(TRawMethod method, int threads, int32_t inputSize, const ReadCallback& read,
                                 const WriteCallback& write, const ProgressCallback& progress) {
    // The output limit is computed here from inputSize, so callers never pass one themselves.
    return EncodeWith(Selector(method), inputSize, RawEncodeLimit(method, inputSize), read, write, progress, threads);
}

bool DecodeRaw(TRawMethod method, int threads, int32_t streamSize, int32_t outputSize, const ReadCallback& read,
               const WriteCallback& write, const ProgressCallback& progress) {
    // CocotteLE streams decode as Cocotte: the selector of both decodes with TCocotteDecode.
    return DecodeWith(Selector(method), streamSize, outputSize, read, write, progress, threads);
}

}  // namespace vorlane::vopack
