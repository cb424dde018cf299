// Cocotte encoders: the block-sorting compressor of the pack.
//
// Encode(input size, output limit, read, write, progress) (codecs/codec.h)
// cuts the input into blocks of 32768 bytes (TCocotteEncode) or 8192 bytes
// (TCocotteLEEncode), the last one shorter, and for each block:
//   1. reads it through the read callback (one call per block);
//   2. block-sorts it (TBWTEncode): n bytes become n + 2;
//   3. move-to-front codes those n + 2 bytes in place (TMTFEncode), the order
//      running on from the block before: TMTFBlockPart codes the block on
//      its own, TMTFEncode::FinishBlock then rewrites the ranks that depend
//      on the blocks before (at most 256);
//   4. range codes them (TRangeEncode) into the record; when that is not
//      shorter than n + 2 bytes the record stores the n + 2 bytes instead and
//      the model starts again from its starting frequencies;
//   5. writes the record (format in cocotte_format.h) through the write
//      callback (one call per block) and reports progress on the bytes read.
// The stages and buffers live for one Encode call; blocks depend on the ones
// before, so TCocotteDecode must read the stream whole, from the start. Both
// block sizes decode with TCocotteDecode.
//
// Threads (SetThreads): the block sort of a block and most of its
// move-to-front coding need nothing from the blocks before it, so with
// threads they run for the next blocks on worker threads while the caller's
// thread finishes the move-to-front coding and range codes the current one
// (their state runs from block to block, so they stay in order).
// The stream is the same bytes for every thread count. The callbacks are
// only ever called on the caller's thread, in order; with threads, input is
// read up to SortAheadBlocks blocks ahead of the block being coded.
//
// Output: at most CocotteEncodeBound(input size, block size) bytes, so
// incompressible input grows by 6 bytes per block. WrittenSize() is the
// stream length after a successful call.
// Failure (false, no exception): the read or write callback refuses; the
// stream would pass the output limit (the record that would pass it is not
// written, and without threads no further input is read); memory is short,
// or a thread cannot be started (nothing is read or written); a stage fails its consistency checks. Output passed to the
// write callback before a failure stays passed.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "codecs/bwt_encode.h"
#include "codecs/codec.h"
#include "codecs/cocotte_format.h"
#include "codecs/mtf_encode.h"
#include "codecs/range_encode.h"
#include "platform/thread_pool.h"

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

    // Worker threads for the block sort of the next calls (0, the default:
    // everything on the caller's thread, reading one block at a time).
    void SetThreads(int threads) { FThreads = threads > 0 ? threads : 0; }
    int Threads() const { return FThreads; }
    // Blocks read and sorted ahead of the coder with threads workers; each
    // holds the block and its transform. The sort work spaces
    // (TBWTEncode::AllocWork), far larger, are one per worker.
    static constexpr int SortAheadBlocks(int threads) { return threads > 0 ? 2 * threads + 1 : 1; }

protected:
    explicit TCocotteBlockEncode(int blockSize) : FBlockSize(blockSize) {}
    ~TCocotteBlockEncode() = default;

private:
    friend class TCodecBase;
    bool Initialize();
    void Finish() noexcept;
    void CodingLoop();

    // One block on its way through the sort: read on the caller's thread,
    // sorted on a worker (or at once without threads), coded in order.
    struct TSortSlot {
        std::unique_ptr<uint8_t[]> Input;  // one block
        std::unique_ptr<uint8_t[]> Block;  // the transformed block, n + 2 bytes, then its ranks
        TMTFBlockPart MoveToFront;
        std::future<bool> Sorted;          // valid while the slot is in flight
        int Length = 0;                    // n
    };

    bool CreateBuffer();
    bool SortBlock(TSortSlot& slot);
    void ReleaseBuffer() noexcept;
    void WaitForSorts() noexcept;
    void FillSlots();
    void CodeBlock(TSortSlot& slot);
    void WriteOutBuffer();

    const int FBlockSize;
    int FThreads = 0;
    int64_t FInputRead = 0;
    int64_t FInputCoded = 0;
    int64_t FOutputTotal = 0;
    int64_t FBlocksRead = 0;
    int64_t FBlocksCoded = 0;
    int FRecordLength = 0;                 // R of the record being built
    std::vector<TSortSlot> FSlots;         // block k is in slot k % size
    // One sort stage for each job that can run at once; a job takes one
    // from the idle ones and gives it back.
    std::vector<std::unique_ptr<TBWTEncode>> FBlockSorts;
    std::vector<TBWTEncode*> FIdleBlockSorts;
    std::mutex FIdleLock;
    std::unique_ptr<uint8_t[]> FRecord;    // header and payload
    std::unique_ptr<TMTFEncode> FMoveToFront;
    std::unique_ptr<TRangeEncode> FRangeCoder;
    std::unique_ptr<TThreadPool> FPool;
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
