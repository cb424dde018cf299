#include "codecs/cocotte_encode.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorlane {

namespace {

template <typename Stage>
std::unique_ptr<Stage> CreateStage() noexcept {
    return std::unique_ptr<Stage>(new (std::nothrow) Stage());
}

void PutU16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The range coder never needs more than the record's payload room, so a
// block is stored only when coding does not make it smaller.
static_assert(RangeEncodeBound(bwt::TransformedSize(cocotte::kBlockSize)) <=
              cocotte::RecordBufferSize(cocotte::kBlockSize) - cocotte::kHeaderSize);
static_assert(RangeEncodeBound(bwt::TransformedSize(cocotte::kLEBlockSize)) <=
              cocotte::RecordBufferSize(cocotte::kLEBlockSize) - cocotte::kHeaderSize);

}  // namespace

bool TCocotteBlockEncode::CreateBuffer() {
    FInput = AllocateCodecBuffer(FBlockSize);
    FBlock = AllocateCodecBuffer(bwt::TransformedSize(FBlockSize));
    FRecord = AllocateCodecBuffer(cocotte::RecordBufferSize(FBlockSize));
    FBlockSort = CreateStage<TBWTEncode>();
    FMoveToFront = CreateStage<TMTFEncode>();
    FRangeCoder = CreateStage<TRangeEncode>();
    if (FInput && FBlock && FRecord && FBlockSort && FMoveToFront && FRangeCoder &&
        FBlockSort->AllocWork(FBlockSize) && FRangeCoder->OpenModel()) {
        return true;
    }
    ReleaseBuffer();
    return false;
}

void TCocotteBlockEncode::ReleaseBuffer() noexcept {
    FRangeCoder.reset();
    FMoveToFront.reset();
    FBlockSort.reset();
    FRecord.reset();
    FBlock.reset();
    FInput.reset();
}

bool TCocotteBlockEncode::Initialize() {
    if (!CreateBuffer()) return false;
    FInputRead = 0;
    FOutputTotal = 0;
    FRecordLength = 0;
    FWrittenSize = 0;
    return true;
}

void TCocotteBlockEncode::Finish() noexcept { ReleaseBuffer(); }

void TCocotteBlockEncode::CodingLoop() {
    for (;;) {
        const int n = ReadInBuffer();
        CodeBlock(n);
        if (FRecordLength == 0) return;  // a stage failed
        FOutputTotal += FRecordLength;
        if (FOutputTotal > FOutputSize) return;
        WriteOutBuffer();
        ReportProgress(FInputRead);
        if (FInputRead >= FInputSize) {
            FDone = true;
            return;
        }
    }
}

int TCocotteBlockEncode::ReadInBuffer() {
    const int n = static_cast<int>(std::min<int64_t>(FInputSize - FInputRead, FBlockSize));
    ReadInput(FInput.get(), n);
    FInputRead += n;
    return n;
}

// Builds the record of an n-byte block in FRecord and sets FRecordLength; 0
// when a stage refuses the block.
void TCocotteBlockEncode::CodeBlock(int n) {
    FRecordLength = 0;
    const int transformedSize = bwt::TransformedSize(n);
    if (!FBlockSort->EncodeBlock(FInput.get(), FBlock.get(), n)) return;
    if (!FMoveToFront->EncodeBlock(FBlock.get(), transformedSize)) return;
    uint8_t* const payload = FRecord.get() + cocotte::kPayloadOffset;
    const int payloadRoom = cocotte::RecordBufferSize(FBlockSize) - cocotte::kHeaderSize;
    if (FRangeCoder->EncodeBlock(FBlock.get(), payload, transformedSize, payloadRoom) &&
        FRangeCoder->OutputCount() < transformedSize) {
        FRecordLength = cocotte::kHeaderSize + FRangeCoder->OutputCount();
    } else {
        std::memcpy(payload, FBlock.get(), transformedSize);
        FRecordLength = cocotte::StoredRecordLength(n);
        // The decoder resets its model at every stored record.
        if (!FRangeCoder->ResetModel()) RaiseCodecError(kMemoryError);
    }
    PutU16(FRecord.get() + cocotte::kRecordLengthOffset, FRecordLength);
    PutU16(FRecord.get() + cocotte::kBlockLengthOffset, n);
}

void TCocotteBlockEncode::WriteOutBuffer() {
    WriteOutput(FRecord.get(), FRecordLength);
    FWrittenSize += FRecordLength;
}

}  // namespace vorlane
