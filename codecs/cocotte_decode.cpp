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
    FSlots.resize(SortAheadBlocks(FThreads));
    bool ok = true;
    for (TBlockSlot& slot : FSlots) {
        slot.Record = AllocateCodecBuffer(kRecordBufferSize);
        slot.Block = AllocateCodecBuffer(bwt::TransformedSize(cocotte::kMaxBlockSize));
        slot.Output = AllocateCodecBuffer(cocotte::kMaxBlockSize);
        slot.BlockSort = CreateStage<TBWTDecode>();
        ok = ok && slot.Record && slot.Block && slot.Output && slot.BlockSort &&
             slot.BlockSort->AllocWork(cocotte::kMaxBlockSize);
    }
    FMoveToFront = CreateStage<TMTFDecode>();
    FRangeCoder = CreateStage<TRangeDecode>();
    if (ok && FMoveToFront && FRangeCoder && FRangeCoder->OpenModel()) {
        FPool = TryMakeThreadPool(FThreads);
        if (FPool) return true;
    }
    ReleaseBuffer();
    return false;
}

void TCocotteDecode::ReleaseBuffer() noexcept {
    WaitForSorts();
    FPool.reset();
    FRangeCoder.reset();
    FMoveToFront.reset();
    FSlots.clear();
}

// Sorts still running write into the slots: they finish before a slot goes.
void TCocotteDecode::WaitForSorts() noexcept {
    for (TBlockSlot& slot : FSlots) {
        if (slot.Sorted.valid()) slot.Sorted.wait();
        slot.Sorted = {};
    }
}

bool TCocotteDecode::Initialize() {
    if (!CreateBuffer()) return false;
    FInputRead = 0;
    FOutputQueued = 0;
    FOutputTotal = 0;
    FBlocksRead = 0;
    FBlocksWritten = 0;
    FBlocksMoved = 0;
    FRecordLength = 0;
    FBlockLength = 0;
    return true;
}

void TCocotteDecode::Finish() noexcept { ReleaseBuffer(); }

// Blocks before a corrupt record are still written, in order; the run then
// ends with the done mark clear.
void TCocotteDecode::CodingLoop() {
    bool readable = true;
    for (;;) {
        // Without threads the slots are filled again only once all are
        // written, so that their blocks are inverse sorted together.
        if (readable && (FThreads > 0 || FBlocksWritten == FBlocksRead)) readable = FillSlots();
        if (FBlocksWritten == FBlocksRead) return;  // corrupt, or the stream ended early
        TBlockSlot& slot = FSlots[FBlocksWritten % FSlots.size()];
        ++FBlocksWritten;
        if (!slot.Sorted.get()) return;
        if (slot.OutputLength > 0) WriteOutput(slot.Output.get(), slot.OutputLength);
        FOutputTotal += slot.OutputLength;
        ReportProgress(slot.InputEnd);
        if (FOutputTotal >= FOutputSize) {
            FDone = true;
            return;
        }
    }
}

// Reads and range decodes records into the free slots and hands each block
// on for the rest, in order, until the slots are full, the output size is
// covered or the stream ends; false when a record is corrupt (the blocks
// before it are still finished). The first record is read even for an
// output size of 0: the stream must hold a valid one.
bool TCocotteDecode::FillSlots() {
    bool valid = true;
    while ((FOutputQueued < FOutputSize || FBlocksRead == 0) && FInputRead < FInputSize &&
           FBlocksRead - FBlocksWritten < static_cast<int64_t>(FSlots.size())) {
        TBlockSlot& slot = FSlots[FBlocksRead % FSlots.size()];
        slot.Transformed = ReadInBuffer(slot) ? DecodeRecord(slot) : nullptr;
        if (!slot.Transformed) {
            valid = false;
            break;
        }
        slot.TransformedSize = bwt::TransformedSize(FBlockLength);
        slot.OutputLength = static_cast<int>(std::min<int64_t>(FBlockLength, FOutputSize - FOutputQueued));
        slot.InputEnd = FInputRead;
        FOutputQueued += slot.OutputLength;
        const int64_t block = FBlocksRead++;
        if (FThreads > 0) {
            slot.Sorted = FPool->Submit([this, &slot, block] { return FinishBlock(slot, block); });
        } else {
            slot.Moved = FMoveToFront->DecodeBlock(slot.Transformed, slot.TransformedSize);
        }
    }
    if (FThreads == 0) SortInline();
    return valid;
}

// Without threads: the blocks read (move-to-front decoded already, in
// order) are inverse sorted two at a time, their table walks interleaved.
void TCocotteDecode::SortInline() {
    const auto ready = [](TBlockSlot& slot, bool decoded) {
        std::promise<bool> result;
        result.set_value(slot.Moved && decoded);
        slot.Sorted = result.get_future();
    };
    for (int64_t block = FBlocksWritten; block < FBlocksRead; block += 2) {
        TBlockSlot& first = FSlots[block % FSlots.size()];
        if (block + 1 == FBlocksRead) {
            ready(first, first.BlockSort->DecodeBlock(first.Transformed, first.Output.get(), first.TransformedSize));
            break;
        }
        TBlockSlot& second = FSlots[(block + 1) % FSlots.size()];
        bool firstDecoded = false;
        bool secondDecoded = false;
        TBWTDecode::DecodeTwoBlocks(*first.BlockSort, first.Transformed, first.Output.get(), first.TransformedSize,
                                    firstDecoded, *second.BlockSort, second.Transformed, second.Output.get(),
                                    second.TransformedSize, secondDecoded);
        ready(first, firstDecoded);
        ready(second, secondDecoded);
    }
}

// The worker's part of a block: move-to-front decoding in block order, then
// the inverse sort. The pool starts jobs in the order they were queued, so
// the block before is already on a thread (or done) when this one waits
// for it, and no job waits for one queued behind it: with one worker, or
// none, every turn has come by the time it is asked for. The turn passes on
// whatever happens, so no later block waits forever.
bool TCocotteDecode::FinishBlock(TBlockSlot& slot, int64_t block) {
    {
        std::unique_lock lock(FMoveLock);
        FMoveTurn.wait(lock, [this, block] { return FBlocksMoved == block; });
    }
    struct TPassTurn {
        TCocotteDecode& Decoder;
        ~TPassTurn() {
            {
                const std::lock_guard lock(Decoder.FMoveLock);
                ++Decoder.FBlocksMoved;
            }
            Decoder.FMoveTurn.notify_all();
        }
    };
    bool moved = false;
    {
        const TPassTurn pass{*this};
        moved = FMoveToFront->DecodeBlock(slot.Transformed, slot.TransformedSize);
    }
    return moved && slot.BlockSort->DecodeBlock(slot.Transformed, slot.Output.get(), slot.TransformedSize);
}

// Reads the next record into the slot; false when its lengths are corrupt or
// it would reach past the stream.
bool TCocotteDecode::ReadInBuffer(TBlockSlot& slot) {
    uint8_t* const record = slot.Record.get();
    const int64_t left = FInputSize - FInputRead;
    if (left < cocotte::kRecordLengthSize) return false;
    ReadInput(record, cocotte::kRecordLengthSize);
    FRecordLength = GetU16(record + cocotte::kRecordLengthOffset);
    if (FRecordLength < cocotte::kMinRecordLength || FRecordLength > left) return false;
    ReadInput(record + cocotte::kRecordLengthSize, FRecordLength - cocotte::kRecordLengthSize);
    FInputRead += FRecordLength;
    FBlockLength = GetU16(record + cocotte::kBlockLengthOffset);
    return FBlockLength >= 1 && FBlockLength <= cocotte::kMaxBlockSize &&
           FRecordLength <= cocotte::StoredRecordLength(FBlockLength);
}

// Range decodes the slot's record; the move-to-front coded block, or null
// when the record is corrupt.
uint8_t* TCocotteDecode::DecodeRecord(TBlockSlot& slot) {
    uint8_t* const payload = slot.Record.get() + cocotte::kPayloadOffset;
    const int payloadLength = FRecordLength - cocotte::kHeaderSize;
    const int transformedSize = bwt::TransformedSize(FBlockLength);
    // A stored payload is the transformed block itself: it is decoded where
    // it lies, in the record buffer, rather than copied first.
    uint8_t* block = payload;
    if (FRecordLength == cocotte::StoredRecordLength(FBlockLength)) {
        if (!FRangeCoder->ResetModel()) RaiseCodecError(kMemoryError);
    } else {
        block = slot.Block.get();
        if (!FRangeCoder->DecodeBlock(payload, block, payloadLength, transformedSize) ||
            FRangeCoder->OutputCount() != transformedSize) {
            return nullptr;
        }
    }
    return block;
}

}  // namespace vorlane
