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
    FSlots.resize(SortAheadBlocks(FThreads));
    bool ok = true;
    for (TSortSlot& slot : FSlots) {
        slot.Input = AllocateCodecBuffer(FBlockSize);
        slot.Block = AllocateCodecBuffer(bwt::TransformedSize(FBlockSize));
        ok = ok && slot.Input && slot.Block;
    }
    FBlockSorts.resize(std::max(FThreads, 1));
    FIdleBlockSorts.clear();
    for (std::unique_ptr<TBWTEncode>& blockSort : FBlockSorts) {
        blockSort = CreateStage<TBWTEncode>();
        ok = ok && blockSort && blockSort->AllocWork(FBlockSize);
        FIdleBlockSorts.push_back(blockSort.get());
    }
    FRecord = AllocateCodecBuffer(cocotte::RecordBufferSize(FBlockSize));
    FMoveToFront = CreateStage<TMTFEncode>();
    FRangeCoder = CreateStage<TRangeEncode>();
    if (ok && FRecord && FMoveToFront && FRangeCoder && FRangeCoder->OpenModel()) {
        FPool = TryMakeThreadPool(FThreads);
        if (FPool) return true;
    }
    ReleaseBuffer();
    return false;
}

void TCocotteBlockEncode::ReleaseBuffer() noexcept {
    WaitForSorts();
    FPool.reset();
    FRangeCoder.reset();
    FMoveToFront.reset();
    FRecord.reset();
    FSlots.clear();
    FIdleBlockSorts.clear();
    FBlockSorts.clear();
}

// Sorts still running write into the slots: they finish before a slot goes.
void TCocotteBlockEncode::WaitForSorts() noexcept {
    for (TSortSlot& slot : FSlots) {
        if (slot.Sorted.valid()) slot.Sorted.wait();
        slot.Sorted = {};
    }
}

bool TCocotteBlockEncode::Initialize() {
    if (!CreateBuffer()) return false;
    FInputRead = 0;
    FInputCoded = 0;
    FOutputTotal = 0;
    FBlocksRead = 0;
    FBlocksCoded = 0;
    FRecordLength = 0;
    FWrittenSize = 0;
    return true;
}

void TCocotteBlockEncode::Finish() noexcept { ReleaseBuffer(); }

void TCocotteBlockEncode::CodingLoop() {
    for (;;) {
        FillSlots();
        TSortSlot& slot = FSlots[FBlocksCoded % FSlots.size()];
        CodeBlock(slot);
        ++FBlocksCoded;
        if (FRecordLength == 0) return;  // a stage failed
        FOutputTotal += FRecordLength;
        if (FOutputTotal > FOutputSize) return;
        WriteOutBuffer();
        FInputCoded += slot.Length;
        ReportProgress(FInputCoded);
        if (FInputCoded >= FInputSize) {
            FDone = true;
            return;
        }
    }
}

// Reads blocks into the free slots and starts their sorts and the part of
// their move-to-front coding that needs no block before them, in order.
void TCocotteBlockEncode::FillSlots() {
    while (FInputRead < FInputSize && FBlocksRead - FBlocksCoded < static_cast<int64_t>(FSlots.size())) {
        TSortSlot& slot = FSlots[FBlocksRead % FSlots.size()];
        slot.Length = static_cast<int>(std::min<int64_t>(FInputSize - FInputRead, FBlockSize));
        ReadInput(slot.Input.get(), slot.Length);
        FInputRead += slot.Length;
        ++FBlocksRead;
        slot.Sorted = FPool->Submit([this, &slot] { return SortBlock(slot); });
    }
}

// A job on a worker thread: no more jobs run at once than there are sort
// stages, so one is always idle.
bool TCocotteBlockEncode::SortBlock(TSortSlot& slot) {
    TBWTEncode* blockSort = nullptr;
    {
        const std::lock_guard hold(FIdleLock);
        blockSort = FIdleBlockSorts.back();
        FIdleBlockSorts.pop_back();
    }
    const bool sorted = blockSort->EncodeBlock(slot.Input.get(), slot.Block.get(), slot.Length);
    {
        const std::lock_guard hold(FIdleLock);
        FIdleBlockSorts.push_back(blockSort);
    }
    if (!sorted) return false;
    slot.MoveToFront.Encode(slot.Block.get(), bwt::TransformedSize(slot.Length));
    return true;
}

// Builds the record of the slot's block in FRecord and sets FRecordLength; 0
// when a stage refuses the block.
void TCocotteBlockEncode::CodeBlock(TSortSlot& slot) {
    FRecordLength = 0;
    const bool sorted = slot.Sorted.get();
    const int n = slot.Length;
    const int transformedSize = bwt::TransformedSize(n);
    uint8_t* const block = slot.Block.get();
    if (!sorted) return;
    FMoveToFront->FinishBlock(slot.MoveToFront, block);
    uint8_t* const payload = FRecord.get() + cocotte::kPayloadOffset;
    const int payloadRoom = cocotte::RecordBufferSize(FBlockSize) - cocotte::kHeaderSize;
    if (FRangeCoder->EncodeBlock(block, payload, transformedSize, payloadRoom) &&
        FRangeCoder->OutputCount() < transformedSize) {
        FRecordLength = cocotte::kHeaderSize + FRangeCoder->OutputCount();
    } else {
        std::memcpy(payload, block, transformedSize);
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
