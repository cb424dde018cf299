// Mariel stream format. No header, no length field, no end marker: the
// stream length and the uncompressed length travel outside it. Integers are
// little-endian. The stream is a sequence of groups:
//
//   element    | size      | content
//   -----------+-----------+---------------------------------------------------
//   flag word  | 4         | u32; bit 31 for the first token down to bit 0 for
//              |           | the 32nd: 1 = match token, 0 = literal token
//   tokens     | 1-32 each | a full group has 32 tokens; only the last group
//              |           | of a stream has fewer (its unused flag bits are 0)
//
// Literal token: one byte, appended to the output.
//
// Match token:
//
//   element          | size    | content
//   -----------------+---------+---------------------------------------------
//   code byte        | 1       | bits 7-4: length code H; bits 3-0: offset code L
//   length extension | 0, 1, 2 | H = 14: one byte; H = 15: u16; else absent
//   offset extension | 0, 1    | L >= 10: one byte; else absent
//
//   length: H = 0..13 -> H + 1;  H = 14 -> the byte (0..255);
//           H = 15 -> the u16 (0..65535)
//   offset: L = 0..9  -> L + 1;  L = 10..15 -> (L - 10) * 256 + the byte (0..1535)
//
// A match appends length bytes, one at a time in increasing order, each the
// byte offset positions before it; an offset below the length repeats the
// last offset bytes (a run). A length of 0 appends nothing.
//
// A reader must check (each failure makes Decode return false):
//   - the flag word and every token lie wholly inside the stream, also for
//     the token that completes the output;
//   - offset >= 1 and offset <= bytes produced so far;
//   - length <= 16384 (the room the output buffer keeps; the encoder writes
//     at most 8192);
//   - the stream holds enough tokens for the declared output size.
// Output beyond the declared size and stream bytes after the token that
// completes the output are ignored.
#include "codecs/mariel_decode.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "codecs/mariel_format.h"

namespace vorlane {

namespace {

using namespace mariel;

// Input is read in chunks of kInChunk once fewer than kRefillMargin unread
// bytes are left; the unread bytes move to the front first.
constexpr int kInChunk = 16384;
constexpr int kRefillMargin = 256;
constexpr int kInBufferSize = kInChunk + kRefillMargin;
static_assert(kRefillMargin > kMaxMatchTokenSize + kFlagWordSize);

// Output buffer: kHistorySize bytes of history for back-references, then new
// output. Pending output is written once more than kWriteThreshold bytes are
// waiting, so before each token at most kWriteThreshold are pending and a
// match of kMaxDecodedLength still fits.
constexpr int kNewOutputSize = 32768;
constexpr int kOutBufferSize = kHistorySize + kNewOutputSize;
constexpr int kWriteThreshold = 16384;
constexpr int kMaxDecodedLength = 16384;
static_assert(kWriteThreshold + kMaxDecodedLength <= kNewOutputSize);

// Copies run in 8-, 16- and 32-byte blocks and may write up to 31 bytes past
// a token's end (later tokens overwrite them) and read up to 31 bytes past
// the last input token; both buffers carry that much slack.
constexpr int kLiteralBlock = 32;
constexpr int kBufferSlack = 32;

// With this many bytes buffered the rest of a group is decoded without
// checking the input for each token, and no refill can fall due within it.
constexpr int kGroupMarginMoreInput = kRefillMargin + kMaxGroupSize;
constexpr int kGroupMarginLastInput = kMaxGroupSize;

struct TMatchToken {
    int Length;
    int Offset;
    int Size;  // stream bytes of the token
};

TMatchToken ReadMatchToken(const uint8_t* p) {
    const uint8_t code = p[0];
    const int lengthCode = code >> kLengthCodeShift;
    const int offsetCode = code & kOffsetCodeMask;
    int at = 1;
    int length = lengthCode + 1;
    if (lengthCode == kWordLengthCode) {
        length = p[1] | p[2] << 8;
        at = 3;
    } else if (lengthCode == kByteLengthCode) {
        length = p[1];
        at = 2;
    }
    if (offsetCode < kFirstByteOffsetCode) return {length, offsetCode + 1, at};
    return {length, (offsetCode - kFirstByteOffsetCode) * 256 + p[at], at + 1};
}

uint32_t LoadFlags(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

template <int kBlock>
void CopyBlocks(uint8_t* out, const uint8_t* source, const uint8_t* end) {
    do {
        std::memcpy(out, source, kBlock);
        out += kBlock;
        source += kBlock;
    } while (out < end);
}

// Appends length bytes at out, each the byte offset positions before it,
// exactly as a forward byte loop would. Writes up to 15 bytes past the end.
void CopyMatch(uint8_t* out, int offset, int length) {
    const uint8_t* const end = out + length;
    if (offset >= 16) {
        CopyBlocks<16>(out, out - offset, end);
    } else if (offset >= 8) {
        CopyBlocks<8>(out, out - offset, end);
    } else {
        // A short overlap: the first 8 bytes one at a time. From there on the
        // output repeats with any multiple of offset as period, so 8-byte
        // blocks can copy from the first multiple that is at least 8 back.
        constexpr int kStepBack[8] = {0, 8, 8, 9, 8, 10, 12, 14};
        for (int i = 0; i < 8; ++i) out[i] = out[i - offset];
        if (length > 8) CopyBlocks<8>(out + 8, out + 8 - kStepBack[offset], end);
    }
}

// Where DecodeGroupTokens works: the unread input, the output, how far back
// a match may reach, and where decoding must stop to let the caller act.
struct TDecodeCursor {
    const uint8_t* In;
    const uint8_t* InEnd;
    uint8_t* Out;
    const uint8_t* Lowest;
    const uint8_t* Stop;
};

// Decodes tokens of the group with the given flag word from token on. With
// kRestOfGroup it goes on to the end of the group or until Out reaches Stop,
// trusting the caller that the whole group is buffered; otherwise it decodes
// one token and checks every input byte. False on a corrupt token.
template <bool kRestOfGroup>
bool DecodeGroupTokens(TDecodeCursor& c, uint32_t flags, int& token) {
    do {
        const uint32_t rest = flags << token;
        if ((rest & kFirstTokenBit) == 0) {
            if constexpr (kRestOfGroup) {
                // A run of literals is a run of stream bytes: one block copy.
                const ptrdiff_t run = std::min<ptrdiff_t>(std::min(std::countl_zero(rest), kGroupTokens - token),
                                                          c.Stop - c.Out);
                std::memcpy(c.Out, c.In, kLiteralBlock);
                c.Out += run;
                c.In += run;
                token += static_cast<int>(run);
            } else {
                if (c.In >= c.InEnd) return false;
                *c.Out++ = *c.In++;
                ++token;
            }
        } else {
            if constexpr (!kRestOfGroup) {
                if (c.In >= c.InEnd || c.InEnd - c.In < MatchTokenSize(*c.In)) return false;
            }
            const TMatchToken match = ReadMatchToken(c.In);
            if (match.Offset == 0 || match.Offset > c.Out - c.Lowest || match.Length > kMaxDecodedLength) {
                return false;
            }
            c.In += match.Size;
            CopyMatch(c.Out, match.Offset, match.Length);
            c.Out += match.Length;
            ++token;
        }
    } while (kRestOfGroup && token < kGroupTokens && c.Out < c.Stop);
    return true;
}

}  // namespace

bool TMarielDecode::CreateBuffer() noexcept {
    ReleaseBuffer();
    FInBuffer = AllocateCodecBuffer(kInBufferSize + kBufferSlack);
    FOutBuffer = AllocateCodecBuffer(kOutBufferSize + kBufferSlack);
    if (!FInBuffer || !FOutBuffer) {
        ReleaseBuffer();
        return false;
    }
    return true;
}

void TMarielDecode::ReleaseBuffer() noexcept {
    FInBuffer.reset();
    FOutBuffer.reset();
}

bool TMarielDecode::Initialize() {
    if (!CreateBuffer()) return false;
    FInputPosition = 0;
    FInputRead = 0;
    FInputBase = 0;
    FOutputPosition = 0;
    FOutputBase = 0;
    FFlags = 0;
    FTokenCounter = 0;
    return true;
}

void TMarielDecode::CodingLoop() {
    ReadInBuffer();
    for (;;) {
        // A corrupt stream ends the run; the done mark stays clear.
        if (!DecodeTokens()) return;
        if (FOutputPosition >= FOutputSize) {
            FOutputPosition = FOutputSize;
            FDone = true;
            WriteOutBuffer();
            ProgressCallBack();
            return;
        }
        if (FInputRead < FInputPosition + kRefillMargin && FInputRead < FInputSize) {
            ReadInBuffer();
            ProgressCallBack();
        }
        if (FOutputPosition - FOutputBase > kWriteThreshold) WriteOutBuffer();
    }
}

bool TMarielDecode::DecodeTokens() {
    uint8_t* const outStart = FOutBuffer.get() + kHistorySize;
    TDecodeCursor c{
        .In = FInBuffer.get() + (FInputPosition - FInputBase),
        .InEnd = FInBuffer.get() + (FInputRead - FInputBase),
        .Out = outStart + (FOutputPosition - FOutputBase),
        .Lowest = outStart - std::min<int64_t>(FOutputBase, kHistorySize),
        // Stop after the token that completes the output or that leaves more
        // than kWriteThreshold bytes pending.
        .Stop = outStart + std::min<int64_t>(FOutputSize - FOutputBase, kWriteThreshold + 1),
    };
    const uint8_t* const groupStart = c.In;
    const bool moreInput = FInputRead < FInputSize;
    const bool restOfGroup =
        c.InEnd - c.In >= (moreInput ? kGroupMarginMoreInput : kGroupMarginLastInput);

    int token = FTokenCounter;
    uint32_t flags = FFlags;
    if (token == 0) {
        if (c.InEnd - c.In < kFlagWordSize) return false;
        flags = LoadFlags(c.In);
        c.In += kFlagWordSize;
    }
    const bool ok = restOfGroup ? DecodeGroupTokens<true>(c, flags, token)
                                : DecodeGroupTokens<false>(c, flags, token);
    if (!ok) return false;

    FInputPosition += c.In - groupStart;
    FOutputPosition = FOutputBase + (c.Out - outStart);
    FFlags = flags;
    FTokenCounter = token == kGroupTokens ? 0 : token;
    return true;
}

void TMarielDecode::ReadInBuffer() {
    uint8_t* const buffer = FInBuffer.get();
    const int64_t unread = FInputRead - FInputPosition;
    assert(unread >= 0 && unread < kRefillMargin);
    std::memmove(buffer, buffer + (FInputPosition - FInputBase), static_cast<size_t>(unread));
    FInputBase = FInputPosition;
    if (FInputRead < FInputSize) {
        const int count = static_cast<int>(std::min<int64_t>(FInputSize - FInputRead, kInChunk));
        ReadInput(buffer + unread, count);
        FInputRead += count;
    }
}

void TMarielDecode::WriteOutBuffer() {
    const int64_t pending = FOutputPosition - FOutputBase;
    if (pending < kHistorySize && !FDone) return;
    uint8_t* const outStart = FOutBuffer.get() + kHistorySize;
    WriteOutput(outStart, static_cast<int>(pending));
    if (FDone) return;
    std::memcpy(FOutBuffer.get(), outStart + pending - kHistorySize, kHistorySize);
    FOutputBase = FOutputPosition;
}

}  // namespace vorlane
