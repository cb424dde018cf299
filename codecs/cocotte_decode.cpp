// Cocotte stream: block records one after another, nothing before, between
// or after them. Integers are little-endian.
//
//   offset | size  | field
//   -------|-------|---------------------------------------------------------
//   0      | 2     | R: record length, this 4-byte header included
//   2      | 2     | n: block length, bytes of output (1 to 32768)
//   4      | R - 4 | payload
//
// The payload is the block after the block sort and move-to-front coding:
// n + 2 bytes (primary index, last column). When R = n + 6 they are stored
// as they are, and the range coder's model starts again from its starting
// frequencies (the encoder reset its own when it stored the block). When
// R < n + 6 the payload is one range-coded block stream (range_model.h) of
// those n + 2 bytes, its length tail included. The move-to-front order and
// the model run on from record to record, so records decode only in order.
//
// A reader must check, before using a record's bytes:
// - R >= 6 and R no more than the stream bytes left (the record buffer holds
//   any 16-bit R);
// - 1 <= n <= 32768, and R <= n + 6 (a range-coded record is always shorter
//   than the stored one, so no record carries bytes it does not need);
// - a range-coded payload decodes without running out, to exactly n + 2
//   bytes;
// - the primary index is below n (TBWTDecode checks it).
// The stream may end only at a record boundary; output past the declared
// size is dropped.
#include "codecs/cocotte_decode.h"

#include <algorithm>
#include <new>

#include "codecs/cocotte_format.h"

namespace vorlane {

namespace {

template <typename Stage>
std::unique_ptr<Stage> CreateStage() noexcept {
    return std::unique_ptr<Stage>(new (std::nothrow) Stage());
}

int GetU16(const uint8_t* at) { return at[0] | (at[1] << 8); }

constexpr int kRecordBufferSize = cocotte::RecordBufferSize(cocotte::kMaxBlockSize);
static_assert(kRecordBufferSize >= 0xFFFF, "every 16-bit record length fits the buffer");

}  // namespace

bool TCocotteDecode::CreateBuffer() {
    FRecord = AllocateCodecBuffer(kRecordBufferSize);
    FBlock = AllocateCodecBuffer(bwt::TransformedSize(cocotte::kMaxBlockSize));
    FOutput = AllocateCodecBuffer(cocotte::kMaxBlockSize);
    FBlockSort = CreateStage<TBWTDecode>();
    FMoveToFront = CreateStage<TMTFDecode>();
    FRangeCoder = CreateStage<TRangeDecode>();
    if (FRecord && FBlock && FOutput && FBlockSort && FMoveToFront && FRangeCoder &&
        FBlockSort->AllocWork(cocotte::kMaxBlockSize) && FRangeCoder->OpenModel()) {
        return true;
    }
    ReleaseBuffer();
    return false;
}

void TCocotteDecode::ReleaseBuffer() noexcept {
    FRangeCoder.reset();
    FMoveToFront.reset();
    FBlockSort.reset();
    FOutput.reset();
    FBlock.reset();
    FRecord.reset();
}

bool TCocotteDecode::Initialize() {
    if (!CreateBuffer()) return false;
    FInputRead = 0;
    FOutputTotal = 0;
    FRecordLength = 0;
    FBlockLength = 0;
    FOutputLength = 0;
    return true;
}

void TCocotteDecode::Finish() noexcept { ReleaseBuffer(); }

// A corrupt record ends the run with the done mark still clear.
void TCocotteDecode::CodingLoop() {
    for (;;) {
        if (!ReadInBuffer() || !DecodeRecord()) return;
        FOutputLength = static_cast<int>(std::min<int64_t>(FBlockLength, FOutputSize - FOutputTotal));
        FOutputTotal += FOutputLength;
        WriteOutBuffer();
        ReportProgress(FInputRead);
        if (FOutputTotal >= FOutputSize) {
            FDone = true;
            return;
        }
        if (FInputRead >= FInputSize) return;  // the stream ended early
    }
}

// Reads the next record into FRecord; false when its lengths are corrupt or
// it would reach past the stream.
bool TCocotteDecode::ReadInBuffer() {
    const int64_t left = FInputSize - FInputRead;
    if (left < cocotte::kRecordLengthSize) return false;
    ReadInput(FRecord.get(), cocotte::kRecordLengthSize);
    FRecordLength = GetU16(FRecord.get() + cocotte::kRecordLengthOffset);
    if (FRecordLength < cocotte::kMinRecordLength || FRecordLength > left) return false;
    ReadInput(FRecord.get() + cocotte::kRecordLengthSize, FRecordLength - cocotte::kRecordLengthSize);
    FInputRead += FRecordLength;
    FBlockLength = GetU16(FRecord.get() + cocotte::kBlockLengthOffset);
    return FBlockLength >= 1 && FBlockLength <= cocotte::kMaxBlockSize &&
           FRecordLength <= cocotte::StoredRecordLength(FBlockLength);
}

// Turns the record's payload into FBlockLength bytes of FOutput.
bool TCocotteDecode::DecodeRecord() {
    uint8_t* const payload = FRecord.get() + cocotte::kPayloadOffset;
    const int payloadLength = FRecordLength - cocotte::kHeaderSize;
    const int transformedSize = bwt::TransformedSize(FBlockLength);
    // A stored payload is the transformed block itself: it is decoded where
    // it lies, in the record buffer, rather than copied first.
    uint8_t* block = payload;
    if (FRecordLength == cocotte::StoredRecordLength(FBlockLength)) {
        if (!FRangeCoder->ResetModel()) RaiseCodecError(kMemoryError);
    } else {
        block = FBlock.get();
        if (!FRangeCoder->DecodeBlock(payload, block, payloadLength, transformedSize) ||
            FRangeCoder->OutputCount() != transformedSize) {
            return false;
        }
    }
    return FMoveToFront->DecodeBlock(block, transformedSize) &&
           FBlockSort->DecodeBlock(block, FOutput.get(), transformedSize);
}

void TCocotteDecode::WriteOutBuffer() {
    if (FOutputLength > 0) WriteOutput(FOutput.get(), FOutputLength);
}

}  // namespace vorlane
