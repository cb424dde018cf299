// TMarielChunkParse: where TMarielEncode takes its tokens from when it runs
// with worker threads.
//
// The token the encoder codes at a position depends only on the 1535 bytes
// before it and the 8192 from it on (TakeMarielToken), never on the tokens
// coded before. So the input is cut into chunks (kDefaultChunkSize bytes) and a
// worker parses each chunk as if a token started at its first byte, with an
// index of its own primed from the bytes before the chunk: a list of tokens
// up to the first one that reaches the chunk's end (it may end past it).
//
// The caller's thread walks the encoder's own parse through those lists with
// Take(position). Where a token of the list starts at the position, the two
// parses are the same from there on and the rest of the list is handed out as
// it stands. Where none does (the token before ended inside one of the list's),
// it parses by itself, with its own index, until its position is a token
// start of the list again. That is usually a few tokens; a run of one byte
// value longer than a chunk keeps the parses apart up to the run's end,
// across chunks.
//
// The read callback is called on the caller's thread only, one call per
// chunk, up to SlotCount(threads) chunks ahead of the one being walked; each
// of those holds its bytes, its token list and an index (about 1 MiB).
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "codecs/mariel_format.h"
#include "codecs/mariel_hush.h"
#include "codecs/mariel_search.h"
#include "platform/thread_pool.h"

namespace vorlane {

// Tokens the encoder codes one after the other: [First, End).
struct TMarielTokenRun {
    const TMarielMatch* First = nullptr;
    const TMarielMatch* End = nullptr;
};

class TMarielChunkParse {
public:
    // Fills buffer with exactly the next count input bytes, or throws.
    using TRead = std::function<void(uint8_t* buffer, int count)>;

    static constexpr int kDefaultChunkSize = 1 << 17;
    // The smallest chunk: a token never reaches past the chunk after its own.
    static constexpr int kMinChunkSize = mariel::kMaxEncodedLength + 16;
    static constexpr int kMaxChunkSize = 1 << 26;
    static constexpr int SlotCount(int threads) { return 2 * threads + 1; }

    TMarielChunkParse();
    ~TMarielChunkParse();
    TMarielChunkParse(const TMarielChunkParse&) = delete;
    TMarielChunkParse& operator=(const TMarielChunkParse&) = delete;

    // Allocates the slots for chunks of chunkSize bytes (brought within
    // kMinChunkSize..kMaxChunkSize) and starts threads (> 0) workers. False, with nothing
    // held, when memory is short or the system refuses a thread.
    bool Allocate(int threads, int chunkSize) noexcept;
    // Waits for the parses still running, then frees everything.
    void Release() noexcept;

    // Starts a run over inputSize bytes; nothing is read yet.
    void Start(int inputSize, TRead read);

    // The tokens the encoder codes (as TakeMarielToken) from position on, at
    // least one; valid until the next call. The positions asked for are 0,
    // then each where the tokens handed out before ended, or where Stop says.
    TMarielTokenRun Take(int position);
    // The caller coded the last run handed out up to next (not included),
    // which starts at position: the next Take is at position.
    void Stop(const TMarielMatch* next, int position);

private:
    struct TSlot;
    static constexpr int kNoToken = -1;

    void EnterNextChunk();
    void FillSlots();
    void Submit(TSlot& slot);

    std::unique_ptr<TSlot[]> FSlots;  // chunk k is in slot k % FSlotCount
    int FSlotCount = 0;
    int FChunkSize = 0;
    std::unique_ptr<TThreadPool> FPool;
    TMarielHush FHush;  // the caller's own parse between list tokens

    TRead FRead;
    int FInputSize = 0;
    int FInputRead = 0;
    int FChunksRead = 0;
    int FCurrent = -1;  // the chunk being walked

    // The chunk being walked.
    const uint8_t* FBytes = nullptr;
    int FBufferPosition = 0;  // input position of FBytes[0]
    int FChunkEnd = 0;
    const TMarielMatch* FTokens = nullptr;
    int FTokenCount = 0;
    int FTokenIndex = 0;        // the list's next token
    int FListAt = kNoToken;     // where it starts; kNoToken past the list's end
    bool FRunFromList = false;  // the last run handed out is the list's
    TMarielMatch FOwnToken;     // or this one token of the caller's own parse
    int FOwnParseEnd = kNoToken;  // FHush holds every position before this one
};

}  // namespace vorlane
