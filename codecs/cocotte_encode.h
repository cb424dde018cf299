// Cocotte encoders: the block-sorting compressor of the pack.
//
// Encode(input size, output limit, read, write, progress) (codecs/codec.h)
// cuts the input into blocks of 32768 bytes (TCocotteEncode) or 8192 bytes
// (TCocotteLEEncode), the last one shorter, and for each block:
//   1. reads it through the read callback (one call per block);
//   2. block-sorts it (TBWTEncode): n bytes become n + 2;
//   3. move-to-front codes those n + 2 bytes in place (TMTFEncode), the order
//      running on from the block before;
//   4. range codes them (TRangeEncode) into the record; when that is not
//      shorter than n + 2 bytes the record stores the n + 2 bytes instead and
//      the model starts again from its starting frequencies;
//   5. writes the record (format in cocotte_format.h) through the write
//      callback (one call per block) and reports progress on the bytes read.
// The stages and buffers live for one Encode call; blocks depend on the ones
// before, so TCocotteDecode must read the stream whole, from the start. Both
// block sizes decode with TCocotteDecode.
//
// Output: at most CocotteEncodeBound(input size, block size) bytes, so
// incompressible input grows by 6 bytes per block. WrittenSize() is the
// stream length after a successful call.
// Failure (false, no exception): the read or write callback refuses; the
// stream would pass the output limit (the record that would pass it is not
// written, and no further input is read); memory is short (nothing is read
// or written); a stage fails its consistency checks. Output passed to the
// write callback before a failure stays passed.
#pragma once

#include <cstdint>
#include <memory>

#include "codecs/bwt_encode.h"
#include "codecs/codec.h"
#include "codecs/cocotte_format.h"
#include "codecs/mtf_encode.h"
#include "codecs/range_encode.h"

namespace vorlane {

// The most bytes either encoder writes for inputSize bytes.
constexpr int64_t CocotteEncodeBound(int64_t inputSize, int blockSize = cocotte::kBlockSize) {
    const int64_t blocks = (inputSize + blockSize - 1) / blockSize;
    return inputSize + blocks * cocotte::kStoredOverhead;
}

// The pipeline shared by both encoders; only the block size differs.
class TCocotteBlockEncode : public TCodecEncoder<TCocotteBlockEncode> {
public:
    int BlockSize() const { return FBlockSize; }

protected:
    explicit TCocotteBlockEncode(int blockSize) : FBlockSize(blockSize) {}
    ~TCocotteBlockEncode() = default;

private:
    friend class TCodecBase;
    bool Initialize();
    void Finish() noexcept;
    void CodingLoop();

    bool CreateBuffer();
    void ReleaseBuffer() noexcept;
    int ReadInBuffer();
    void CodeBlock(int n);
    void WriteOutBuffer();

    const int FBlockSize;
    int64_t FInputRead = 0;
    int64_t FOutputTotal = 0;
    int FRecordLength = 0;                 // R of the record being built
    std::unique_ptr<uint8_t[]> FInput;     // one block
    std::unique_ptr<uint8_t[]> FBlock;     // the transformed block, n + 2 bytes
    std::unique_ptr<uint8_t[]> FRecord;    // header and payload
    std::unique_ptr<TBWTEncode> FBlockSort;
    std::unique_ptr<TMTFEncode> FMoveToFront;
    std::unique_ptr<TRangeEncode> FRangeCoder;
};

// Blocks of 32768 bytes.
class TCocotteEncode : public TCocotteBlockEncode {
public:
    TCocotteEncode() : TCocotteBlockEncode(cocotte::kBlockSize) {}
};

// Blocks of 8192 bytes: a smaller working set, slightly weaker compression.
class TCocotteLEEncode : public TCocotteBlockEncode {
public:
    TCocotteLEEncode() : TCocotteBlockEncode(cocotte::kLEBlockSize) {}
};

}  // namespace vorlane
