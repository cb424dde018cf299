#include "codecs/mariel_chunks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "codecs/codec.h"
#include "codecs/mariel_format.h"

namespace vorlane {

namespace {

using namespace mariel;

// A chunk's buffer: kHistorySize bytes before it, the chunk, then the bytes
// after it that its last token may reach (kMaxEncodedLength) and the slack
// the search and the index read past their limits (mariel_search.h).
constexpr int kLookahead = kMaxEncodedLength + 16;
static_assert(TMarielChunkParse::kMinChunkSize >= kLookahead && TMarielChunkParse::kMinChunkSize >= kHistorySize);

}  // namespace

struct TMarielChunkParse::TSlot {
    std::unique_ptr<uint8_t[]> Bytes;
    // Every token starts inside the chunk: at most one per byte.
    std::unique_ptr<TMarielMatch[]> Tokens;
    TMarielHush Hush;
    std::future<void> Parsed;  // valid from the submit until the walk takes the chunk
    int Start = 0;             // input position of Bytes[kHistorySize]
    int End = 0;
    int TokenCount = 0;
};

namespace {

// The worker's job: the tokens from the chunk's start until one reaches its end.
void ParseChunk(const uint8_t* bytes, int start, int end, int inputSize, TMarielHush& hush, TMarielMatch* tokens,
                int& tokenCount) {
    const int bufferPosition = start - kHistorySize;
    PrimeMarielHush(hush, bytes, bufferPosition, start);
    int count = 0;
    for (int position = start; position < end;) {
        const TMarielMatch token = TakeMarielToken(hush, bytes, bufferPosition, position, inputSize);
        tokens[count++] = token;
        position += MarielTokenLength(token);
    }
    tokenCount = count;
}

}  // namespace

TMarielChunkParse::TMarielChunkParse() = default;

TMarielChunkParse::~TMarielChunkParse() { Release(); }

bool TMarielChunkParse::Allocate(int threads, int chunkSize) noexcept {
    Release();
    const int count = SlotCount(threads);
    FChunkSize = std::clamp(chunkSize, kMinChunkSize, kMaxChunkSize);
    FSlots.reset(new (std::nothrow) TSlot[static_cast<size_t>(count)]);
    bool ok = FSlots != nullptr && FHush.Allocate(kMaxOffset);
    for (int i = 0; ok && i < count; ++i) {
        TSlot& slot = FSlots[i];
        slot.Bytes = AllocateCodecBuffer(static_cast<size_t>(kHistorySize + FChunkSize + kLookahead));
        slot.Tokens.reset(new (std::nothrow) TMarielMatch[static_cast<size_t>(FChunkSize)]);
        ok = slot.Bytes && slot.Tokens && slot.Hush.Allocate(kMaxOffset);
    }
    if (ok) {
        FSlotCount = count;
        FPool = TryMakeThreadPool(threads);
        if (FPool) return true;
    }
    Release();
    return false;
}

void TMarielChunkParse::Release() noexcept {
    // Parses still running write into their slots: they end before a slot goes.
    for (int i = 0; i < FSlotCount; ++i) {
        if (FSlots[i].Parsed.valid()) FSlots[i].Parsed.wait();
    }
    FPool.reset();
    FSlots.reset();
    FSlotCount = 0;
    FHush.Release();
    FRead = nullptr;
}

void TMarielChunkParse::Start(int inputSize, TRead read) {
    FRead = std::move(read);
    FInputSize = inputSize;
    FInputRead = 0;
    FChunksRead = 0;
    FCurrent = -1;
    FChunkEnd = 0;
    FTokenCount = 0;
    FTokenIndex = 0;
    FListAt = kNoToken;
    FOwnParseEnd = kNoToken;
}

TMarielTokenRun TMarielChunkParse::Take(int position) {
    while (position >= FChunkEnd) EnterNextChunk();
    // Skip the list's tokens that start before position: the list may still
    // have one that starts exactly there.
    while (FListAt != kNoToken && FListAt < position) {
        FListAt += MarielTokenLength(FTokens[FTokenIndex]);
        if (++FTokenIndex == FTokenCount) FListAt = kNoToken;
    }
    FRunFromList = position == FListAt;
    if (FRunFromList) {
        const TMarielTokenRun run{FTokens + FTokenIndex, FTokens + FTokenCount};
        FTokenIndex = FTokenCount;
        FListAt = kNoToken;
        return run;
    }
    if (position != FOwnParseEnd) PrimeMarielHush(FHush, FBytes, FBufferPosition, position);
    FOwnToken = TakeMarielToken(FHush, FBytes, FBufferPosition, position, FInputSize);
    FOwnParseEnd = position + MarielTokenLength(FOwnToken);
    return {&FOwnToken, &FOwnToken + 1};
}

void TMarielChunkParse::Stop(const TMarielMatch* next, int position) {
    if (!FRunFromList) return;
    FTokenIndex = static_cast<int>(next - FTokens);
    FListAt = FTokenIndex < FTokenCount ? position : kNoToken;
}

// Moves the walk to the next chunk; the slot of the one before is free again.
void TMarielChunkParse::EnterNextChunk() {
    ++FCurrent;
    FillSlots();
    TSlot& slot = FSlots[FCurrent % FSlotCount];
    slot.Parsed.get();
    FBytes = slot.Bytes.get();
    FBufferPosition = slot.Start - kHistorySize;
    FChunkEnd = slot.End;
    FTokens = slot.Tokens.get();
    FTokenCount = slot.TokenCount;
    FTokenIndex = 0;
    FListAt = slot.Start;
}

// Reads chunks into the free slots. A chunk's parse starts once the next
// chunk is read (its first bytes are the chunk's lookahead) or the input is
// all read.
void TMarielChunkParse::FillSlots() {
    while (FInputRead < FInputSize && FChunksRead - FCurrent < FSlotCount) {
        TSlot& slot = FSlots[FChunksRead % FSlotCount];
        TSlot* const previous = FChunksRead > 0 ? &FSlots[(FChunksRead - 1) % FSlotCount] : nullptr;
        const int length = std::min(FInputSize - FInputRead, FChunkSize);
        uint8_t* const bytes = slot.Bytes.get();
        // Every chunk but the last is whole, so the one before holds the history.
        if (previous) std::memcpy(bytes, previous->Bytes.get() + FChunkSize, kHistorySize);
        FRead(bytes + kHistorySize, length);
        slot.Start = FInputRead;
        slot.End = FInputRead + length;
        FInputRead += length;
        ++FChunksRead;
        if (previous) {
            std::memcpy(previous->Bytes.get() + kHistorySize + FChunkSize, bytes + kHistorySize,
                        static_cast<size_t>(std::min(length, kLookahead)));
            Submit(*previous);
        }
        if (FInputRead == FInputSize) Submit(slot);
    }
}

void TMarielChunkParse::Submit(TSlot& slot) {
    slot.Parsed = FPool->Submit([&slot, inputSize = FInputSize] {
        ParseChunk(slot.Bytes.get(), slot.Start, slot.End, inputSize, slot.Hush, slot.Tokens.get(), slot.TokenCount);
    });
}

}  // namespace vorlane
