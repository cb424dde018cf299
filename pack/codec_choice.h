// Which codec a pack method selector stands for, and one call of it.
//
// The pack (FileEncode, FileDecode) and the compressed buffer stream
// (TVoCompStream) choose codecs by the same selector:
//
//   | Selector    | Encoder          | Decoder        |
//   |-------------|------------------|----------------|
//   | 0           | TMarielEncode    | TMarielDecode  |
//   | 1           | TCocotteEncode   | TCocotteDecode |
//   | other       | TCocotteLEEncode | TCocotteDecode |
//
// Each call creates its own codec object and destroys it before returning,
// so no codec state survives from one call to the next. Arguments and
// callbacks are those of the codec entry points (codecs/codec.h); threads are
// the worker threads a codec that can spread its work may start (Cocotte's
// block sorts and the Mariel encoder's chunk parses; 0: none, the calling
// thread does it all). The stream never depends on threads.
#pragma once

#include <optional>

#include "codecs/codec.h"

namespace vorlane {

// Encodes inputSize bytes; the encoder's WrittenSize when it succeeded,
// nullopt when it failed (callback refusal, output past outputLimit, memory).
std::optional<int> EncodeWith(int selector, int inputSize, int outputLimit, ReadCallback read, WriteCallback write,
                              ProgressCallback progress, int threads = 0);
// Decodes a stream of inputSize bytes into exactly outputSize bytes; false
// when the decoder failed.
bool DecodeWith(int selector, int inputSize, int outputSize, ReadCallback read, WriteCallback write,
                ProgressCallback progress, int threads = 0);

// The most output an encoder is allowed for inputSize bytes: twice the input,
// held within int.
int EncodeOutputLimit(int inputSize);

}  // namespace vorlane
