// The Cocotte stream as both halves see it: record layout, block sizes and
// buffer sizes. The byte table and the reader's checks are at the top of
// cocotte_decode.cpp.
#pragma once

#include "codecs/bwt_format.h"

namespace vorlane::cocotte {

// Record header: two u16 little-endian fields, then the payload.
constexpr int kRecordLengthOffset = 0;  // R: header and payload
constexpr int kRecordLengthSize = 2;
constexpr int kBlockLengthOffset = 2;   // n: bytes of the block
constexpr int kBlockLengthSize = 2;
constexpr int kHeaderSize = 4;
constexpr int kPayloadOffset = kHeaderSize;
static_assert(kRecordLengthSize + kBlockLengthSize == kHeaderSize);
static_assert(kBlockLengthOffset == kRecordLengthOffset + kRecordLengthSize);

constexpr int kBlockSize = 32768;    // TCocotteEncode
constexpr int kLEBlockSize = 8192;   // TCocotteLEEncode
constexpr int kMaxBlockSize = kBlockSize;

// A stored record carries the transformed, move-to-front coded block as it
// is: R = n + 6. A range-coded record is always shorter.
constexpr int StoredRecordLength(int n) { return kHeaderSize + bwt::TransformedSize(n); }
constexpr int kMinRecordLength = StoredRecordLength(1);
constexpr int kStoredOverhead = StoredRecordLength(0);  // 6 bytes per block at most

// The record buffer of a pipeline: room for the header and twice the block.
constexpr int RecordBufferSize(int blockSize) { return kHeaderSize + 2 * blockSize; }
static_assert(RecordBufferSize(kBlockSize) == 65540 && RecordBufferSize(kLEBlockSize) == 16388);

}  // namespace vorlane::cocotte
