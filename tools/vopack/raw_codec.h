// One codec run of a chosen method, the way vopack drives the codecs: the
// codec objects of the library, called through their callbacks (see
// codecs/codec.h), never a second implementation.
#pragma once

#include <cstdint>
#include <optional>

#include "codecs/codec.h"
#include "tools/vopack/options.h"

namespace vorlane::vopack {

// The most bytes the encoder of method writes for inputSize bytes (tiny and
// incompressible inputs give streams longer than the input, some more than
// twice as long), at most INT32_MAX.
int32_t RawEncodeLimit(TRawMethod method, int32_t inputSize);

// The longest stream of method that can decode to outputSize bytes (the
// decoder's own input bound), at most INT32_MAX.
int32_t RawDecodeInputLimit(TRawMethod method, int32_t outputSize);

// Encodes inputSize bytes pulled through read and pushed through write, with
// RawEncodeLimit as the output limit, and threads worker threads where the
// method can use them (see EncodeWith; 0: none). The stream does not depend
// on threads. The stream length, or nullopt when the encoder failed (a
// callback refused, memory was short, or the stream would pass INT32_MAX
// bytes).
[[nodiscard]] std::optional<int32_t> EncodeRaw(TRawMethod method, int threads, int32_t inputSize, const ReadCallback& read,
                                               const WriteCallback& write, const ProgressCallback& progress);

// Decodes a streamSize-byte stream into exactly outputSize bytes. False when
// a callback refused, memory was short or the stream is not a valid stream of
// that method for that size. CocotteLE streams decode as Cocotte. threads as
// for EncodeRaw.
[[nodiscard]] bool DecodeRaw(TRawMethod method, int threads, int32_t streamSize, int32_t outputSize, const ReadCallback& read,
                             const WriteCallback& write, const ProgressCallback& progress);

}  // namespace vorlane::vopack
