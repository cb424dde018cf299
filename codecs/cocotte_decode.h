// Cocotte decoder: undoes TCocotteEncode and TCocotteLEEncode.
//
// Decode(stream length, output size, read, write, progress) (codecs/codec.h)
// reads the stream one record at a time (two read calls: the record length,
// then the rest of the record) and for each record:
//   1. range decodes the payload (TRangeDecode), or takes a stored payload
//      as it is and starts the model again from its starting frequencies;
//   2. move-to-front decodes the n + 2 bytes in place (TMTFDecode), the
//      order running on from the record before;
//   3. undoes the block sort (TBWTDecode): n bytes of output;
//   4. writes them through the write callback (one call per record; the
//      bytes past the output size are dropped) and reports progress on the
//      stream bytes read.
// It stops, with true, as soon as the output size is reached.
//
// Threads (SetThreads): the caller's thread reads and range decodes the
// records, in order (the model runs on from record to record); each block
// then goes to a worker, which move-to-front decodes it as soon as the
// block before it is done with that stage (the order runs on too) and then
// undoes its block sort, which needs nothing from other blocks. So the
// caller's thread only range decodes while the workers do the rest. The
// output is the same for every thread count. Without threads, records are
// read two at a time and their block sorts undone together (the table walks
// of two blocks interleaved wait less on the cache than one after the
// other). The callbacks are only ever called on the caller's thread, in
// order; up to SortAheadBlocks records are read ahead of the block being
// written.
//
// Safety: every record is checked before its bytes are used (the list is at
// the top of cocotte_decode.cpp); the buffers have fixed sizes (SortAheadBlocks
// slots of one record each), whatever sizes the caller or the stream declare, and no read or write
// leaves them.
// Failure (false, no exception): a callback refuses; a record is corrupt or
// reaches past the stream length; the stream ends before the output size is
// reached; memory is short, or a thread cannot be started (nothing is read
// or written). Output passed to
// the write callback before a failure stays passed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "codecs/bwt_decode.h"
#include "codecs/codec.h"
#include "codecs/cocotte_format.h"
#include "codecs/mtf_decode.h"
#include "codecs/range_decode.h"
#include "platform/thread_pool.h"

namespace vorlane {

// The longest stream Decode reads for outputSize bytes: every record adds at
// least one byte and is at most 6 bytes longer than the bytes it adds
// (R <= n + 6), and the record that completes the output may be a whole
// block. A stream may not go on after its last record, so a longer one is
// never valid for that size.
constexpr int64_t CocotteDecodeInputBound(int64_t outputSize) {
    const int64_t before = outputSize > 1 ? outputSize - 1 : 0;  // added by the records before the last
    return before * cocotte::StoredRecordLength(1) + cocotte::StoredRecordLength(cocotte::kMaxBlockSize);
}

class TCocotteDecode : public TCodecDecoder<TCocotteDecode> {
public:
    // Worker threads for the inverse sort of the next calls (0, the default:
    // everything on the caller's thread, one record at a time).
    void SetThreads(int threads) { FThreads = threads > 0 ? threads : 0; }
    int Threads() const { return FThreads; }
    // Records read and decoded ahead of the block being written.
    static constexpr int SortAheadBlocks(int threads) { return threads > 0 ? 2 * threads + 1 : 2; }

private:
    friend class TCodecBase;
    // One record on its way through: read and range decoded on the caller's
    // thread, move-to-front decoded and inverse sorted on a worker, written
    // in order.
    struct TBlockSlot {
        std::unique_ptr<uint8_t[]> Record;  // header and payload
        std::unique_ptr<uint8_t[]> Block;   // the transformed block, n + 2 bytes
        std::unique_ptr<uint8_t[]> Output;  // the decoded block
        std::unique_ptr<TBWTDecode> BlockSort;
        std::future<bool> Sorted;           // valid while the slot is in flight
        uint8_t* Transformed = nullptr;     // Block, or a stored payload in Record
        int TransformedSize = 0;
        bool Moved = false;                 // without threads: move-to-front done
        int OutputLength = 0;               // bytes of the block within the output size
        int64_t InputEnd = 0;               // stream bytes read up to the record's end
    };

    bool Initialize();
    void Finish() noexcept;
    void CodingLoop();

    bool CreateBuffer();
    void ReleaseBuffer() noexcept;
    void WaitForSorts() noexcept;
    bool FillSlots();
    bool ReadInBuffer(TBlockSlot& slot);
    uint8_t* DecodeRecord(TBlockSlot& slot);
    bool FinishBlock(TBlockSlot& slot, int64_t block);
    void SortInline();

    int FThreads = 0;
    int64_t FInputRead = 0;
    int64_t FOutputQueued = 0;   // output of the records read so far
    int64_t FOutputTotal = 0;    // output written
    int64_t FBlocksRead = 0;
    int64_t FBlocksWritten = 0;
    int FRecordLength = 0;  // R of the record being read
    int FBlockLength = 0;   // n of the record being read
    std::vector<TBlockSlot> FSlots;  // block k is in slot k % size
    std::unique_ptr<TMTFDecode> FMoveToFront;
    // Blocks whose move-to-front stage is done; the workers take their turns
    // at FMoveToFront by it.
    int64_t FBlocksMoved = 0;
    std::mutex FMoveLock;
    std::condition_variable FMoveTurn;
    std::unique_ptr<TRangeDecode> FRangeCoder;
    std::unique_ptr<TThreadPool> FPool;
};

}  // namespace vorlane
