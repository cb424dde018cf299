/*
 * Maps a pack method selector to a codec class and runs that codec once. Each call builds the
 * codec on the stack, passes it the worker thread count when its type accepts one, and moves the
 * caller's callbacks into its Encode or Decode.
 */
#include "pack/codec_choice.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "codecs/mariel_decode.h"
#include "codecs/mariel_encode.h"

namespace vorlane {

namespace {

template <class Codec>
void SetCodecThreads(Codec& codec, int threads) {
    // The requires-expression is checked at compile time, so a codec type without SetThreads still
    // compiles and simply ignores threads.
    if constexpr (requires { codec.SetThreads(threads); }) codec.SetThreads(threads);
}

template <class Encoder>
std::optional<int> RunEncoder(int threads, int inputSize, int outputLimit, ReadCallback read, WriteCallback write,
                              ProgressCallback progress) {
    Encoder encoder;
    SetCodecThreads(encoder, threads);
    if (!encoder.Encode(inputSize, outputLimit, std::move(read), std::move(write), std::move(progress)))
        return std::nullopt;
    // WrittenSize is read only after Encode succeeded.
    return encoder.WrittenSize();
}

template <class Decoder>
bool RunDecoder(int threads, int inputSize, int outputSize, ReadCallback read, WriteCallback write,
                ProgressCallback progress) {
    Decoder decoder;
    SetCodecThreads(decoder, threads);
    return decoder.Decode(inputSize, outputSize, std::move(read), std::move(write), std::move(progress));
}

}  // namespace

std::optional<int> EncodeWith(int selector, int inputSize, int outputLimit, ReadCallback read, WriteCallback write,
                              ProgressCallback progress, int threads) {
    if (selector == 0)
        return RunEncoder<TMarielEncode>(threads, inputSize, outputLimit, std::move(read), std::move(write),
                                         std::move(progress));
    if (selector == 1)
        return RunEncoder<TCocotteEncode>(threads, inputSize, outputLimit, std::move(read), std::move(write),
                                          std::move(progress));
    // Any selector other than 0 or 1, such as 2 or -1, picks the LE encoder. Decoding those
    // streams uses Cocotte.
    return RunEncoder<TCocotteLEEncode>(threads, inputSize, outputLimit, std::move(read), std::move(write),
                                        std::move(progress));
}

bool DecodeWith(int selector, int inputSize, int outputSize, ReadCallback read, WriteCallback write,
                ProgressCallback progress, int threads) {
    if (selector == 0)
        return RunDecoder<TMarielDecode>(threads, inputSize, outputSize, std::move(read), std::move(write),
                                         std::move(progress));
    return RunDecoder<TCocotteDecode>(threads, inputSize, outputSize, std::move(read), std::move(write),
                                      std::move(progress));
}

int EncodeOutputLimit(int inputSize) {
    // Computed in 64 bits so the doubling cannot overflow: 1,500,000,000 gives 3,000,000,000,
    // which is clamped to INT_MAX (2,147,483,647).
    return static_cast<int>(std::min<int64_t>(int64_t{2} * inputSize, INT_MAX));
}

}  // namespace vorlane
