#include "codecs/mariel_encode.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "codecs/mariel_format.h"
#include "codecs/mariel_search.h"

namespace vorlane {

namespace {

using namespace mariel;

// Input buffer: kHistorySize bytes of history, then the window. The window
// slides by kStepSize once the cursor passes kStepSize bytes into it, so a
// search (at most kMaxEncodedLength ahead) never reaches past loaded data.
constexpr int kWindowSize = 32768;
constexpr int kStepSize = 16384;
constexpr int kInBufferSize = kHistorySize + kWindowSize;
constexpr int kKeptOnSlide = kInBufferSize - kStepSize;
static_assert(kStepSize + kMaxEncodedLength <= kWindowSize);
// The search reads up to 7 bytes past its limit (mariel_search.h) and the
// index reads four bytes at every position, so up to three past the input.
// Neither changes what is written.
constexpr int kInBufferSlack = 16;

// One step codes at most kStepSize bytes before its last token: at most one
// output byte per input byte, one flag word per 32 tokens, the last token and
// the open group carried over from the previous step.
constexpr int kOutBufferSize = 18944;
static_assert(kStepSize + kFlagWordSize * (kStepSize / kGroupTokens + 1) + kMaxMatchTokenSize +
                  kMaxGroupSize <= kOutBufferSize);

// Writes the code byte and extensions of a match; returns the end. Inlined
// into the coding loop (the compiler would call it: two instantiations), where
// the call's argument moves and return cost as much as the writing.
[[gnu::always_inline]] inline uint8_t* PutMatch(uint8_t* out, int length, int offset) {
    const int lengthCode = length <= kMaxShortLength  ? length - 1
                           : length <= kMaxByteLength ? kByteLengthCode
                                                      : kWordLengthCode;
    const int offsetCode = offset <= kMaxShortOffset ? offset - 1 : kFirstByteOffsetCode + (offset >> 8);
    *out++ = static_cast<uint8_t>(lengthCode << kLengthCodeShift | offsetCode);
    if (lengthCode == kByteLengthCode) {
        *out++ = static_cast<uint8_t>(length);
    } else if (lengthCode == kWordLengthCode) {
        *out++ = static_cast<uint8_t>(length);
        *out++ = static_cast<uint8_t>(length >> 8);
    }
    if (offsetCode >= kFirstByteOffsetCode) *out++ = static_cast<uint8_t>(offset);
    return out;
}

void StoreFlags(uint8_t* slot, uint32_t flags) {
    for (int i = 0; i < kFlagWordSize; ++i) slot[i] = static_cast<uint8_t>(flags >> (8 * i));
}

// The tokens of the encoder without threads: searched in the input buffer
// with the encoder's own index.
struct TWindowTokens {
    TMarielHush& Hush;
    const uint8_t* Buffer;
    int BufferPosition;
    int InputSize;

    TMarielMatch Next(int position) { return TakeMarielToken(Hush, Buffer, BufferPosition, position, InputSize); }
};

}  // namespace

bool TMarielEncode::CreateBuffer() noexcept {
    ReleaseBuffer();
    FOutBuffer = AllocateCodecBuffer(kOutBufferSize);
    const bool input = FThreads > 0 ? FChunks.Allocate(FThreads, FChunkSize)
                                    : (FInBuffer = AllocateCodecBuffer(kInBufferSize + kInBufferSlack)) &&
                                          FHush.Allocate(kMaxOffset);
    if (!input || !FOutBuffer) {
        ReleaseBuffer();
        return false;
    }
    return true;
}

void TMarielEncode::ReleaseBuffer() noexcept {
    FChunks.Release();
    FInBuffer.reset();
    FOutBuffer.reset();
    FHush.Release();
}

bool TMarielEncode::Initialize() {
    if (!CreateBuffer()) return false;
    FInputPosition = 0;
    FInputBase = 0;
    FOutputBase = 0;
    FCompleted = 0;
    FWrittenSize = 0;
    FFlagSlot = 0;
    FOutputPosition = kFlagWordSize;
    FFlags = 0;
    FMask = kFirstTokenBit;
    FTokenCount = 0;
    return true;
}

void TMarielEncode::CodingLoop() {
    const bool threaded = FThreads > 0;
    if (threaded) {
        FChunks.Start(FInputSize, [this](uint8_t* buffer, int count) { ReadInput(buffer, count); });
    } else {
        ReadInput(FInBuffer.get() + kHistorySize, std::min(FInputSize, kWindowSize));
    }
    for (;;) {
        if (threaded) {
            CodeStep(FChunks);
        } else {
            TWindowTokens tokens{FHush, FInBuffer.get(), FInputBase - kHistorySize, FInputSize};
            CodeStep(tokens);
        }
        if (FOutputPosition > FOutputSize) return;
        if (FInputPosition >= FInputSize) {
            FDone = true;
            WriteOutBuffer();
            ProgressCallBack();
            return;
        }
        if (threaded) {
            FInputBase += kStepSize;
        } else {
            ReadInBuffer();
        }
        WriteOutBuffer();
        ProgressCallBack();
    }
}

template <class Tokens>
void TMarielEncode::CodeStep(Tokens& tokens) {
    // The hot state lives in locals: stores through uint8_t pointers would
    // otherwise force every member to be reloaded after each output byte.
    uint8_t* const outBuffer = FOutBuffer.get();
    const int inputSize = FInputSize;
    const int inputBase = FInputBase;
    // The output limit as an offset into the buffer, in a register-sized
    // integer (a 64-bit compare a token is two on a 32-bit target). Bounded
    // by the buffer's size, which out never passes, and by -1, below which
    // it never is: the same test as against the stream position.
    const ptrdiff_t room = static_cast<ptrdiff_t>(std::clamp<int64_t>(FOutputSize - FOutputBase, -1, kOutBufferSize));
    uint8_t* completed = nullptr;  // the end of the last group closed here
    int position = FInputPosition;
    uint8_t* out = outBuffer + (FOutputPosition - FOutputBase);
    uint8_t* flagSlot = outBuffer + (FFlagSlot - FOutputBase);
    uint32_t flags = FFlags;
    uint32_t mask = FMask;
    int tokenCount = FTokenCount;
    // The chunk parse hands out runs of tokens, walked here in locals.
    constexpr bool kRuns = std::is_same_v<Tokens, TMarielChunkParse>;
    TMarielTokenRun run;

    for (;;) {
        TMarielMatch token;
        if constexpr (kRuns) {
            if (run.First == run.End) run = tokens.Take(position);
            token = *run.First++;
        } else {
            token = tokens.Next(position);
        }
        if (token.Length > 0) {
            // Every match found is at least 2 bytes long and so never codes
            // longer than the bytes it stands for: it is always taken.
            flags |= mask;
            out = PutMatch(out, token.Length, token.Offset);
            position += token.Length;
        } else {
            *out++ = static_cast<uint8_t>(token.Offset);
            ++position;
        }
        mask >>= 1;
        ++tokenCount;

        const bool inputDone = position >= inputSize;
        if (inputDone || tokenCount == kGroupTokens) {
            StoreFlags(flagSlot, flags);
            completed = out;
            if (!inputDone) {
                flagSlot = out;
                out += kFlagWordSize;
                flags = 0;
                mask = kFirstTokenBit;
                tokenCount = 0;
            }
        }
        assert(out - outBuffer <= kOutBufferSize);
        if (out - outBuffer > room || inputDone || position - inputBase > kStepSize) break;
    }
    if (completed != nullptr) FCompleted = FOutputBase + (completed - outBuffer);

    if constexpr (kRuns) tokens.Stop(run.First, position);
    FInputPosition = position;
    FOutputPosition = FOutputBase + (out - outBuffer);
    FFlagSlot = FOutputBase + (flagSlot - outBuffer);
    FFlags = flags;
    FMask = mask;
    FTokenCount = tokenCount;
}

void TMarielEncode::ReadInBuffer() {
    uint8_t* const buffer = FInBuffer.get();
    std::memmove(buffer, buffer + kStepSize, kKeptOnSlide);
    const int64_t loadedEnd = int64_t{FInputBase} + kWindowSize;
    if (loadedEnd < FInputSize) {
        const int count = static_cast<int>(std::min<int64_t>(FInputSize - loadedEnd, kStepSize));
        ReadInput(buffer + kKeptOnSlide, count);
    }
    FInputBase += kStepSize;
}

void TMarielEncode::WriteOutBuffer() {
    const int64_t count = FCompleted - FOutputBase;
    if (count <= 0) return;
    uint8_t* const buffer = FOutBuffer.get();
    WriteOutput(buffer, static_cast<int>(count));
    // Keep the open group (its reserved flag word and tokens) for later.
    std::memmove(buffer, buffer + count, static_cast<size_t>(FOutputPosition - FCompleted));
    FOutputBase = FCompleted;
    FFlagSlot = FCompleted;
    FWrittenSize = static_cast<int>(FOutputBase);
}

}  // namespace vorlane
