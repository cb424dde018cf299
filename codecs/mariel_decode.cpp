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
#include <array>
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

// With this many bytes buffered the rest of a group, or a whole group from
// its flag word on, is decoded without checking the input for each token,
// and no refill can fall due within it.
constexpr int kGroupMarginMoreInput = kRefillMargin + kMaxGroupSize;
constexpr int kGroupMarginLastInput = kMaxGroupSize;

// What a match token's code byte says, so that a token is read without
// branches: length = Length + ((token >> 8) & LengthMask), offset = Offset +
// ((token >> OffsetShift) & OffsetMask), with token the four stream bytes
// from the code byte on, little-endian.
struct TCodeInfo {
    uint16_t Length;
    uint16_t LengthMask;
    uint16_t Offset;
    uint8_t OffsetMask;
    uint8_t OffsetShift;
};

constexpr TCodeInfo DescribeCode(int code) {
    const int lengthCode = code >> kLengthCodeShift;
    const int offsetCode = code & kOffsetCodeMask;
    const int lengthBytes = lengthCode == kWordLengthCode ? 2 : lengthCode == kByteLengthCode ? 1 : 0;
    const bool offsetByte = offsetCode >= kFirstByteOffsetCode;
    return {
        .Length = static_cast<uint16_t>(lengthBytes == 0 ? lengthCode + 1 : 0),
        .LengthMask = static_cast<uint16_t>(lengthBytes == 2 ? 0xFFFF : lengthBytes == 1 ? 0xFF : 0),
        .Offset = static_cast<uint16_t>(offsetByte ? (offsetCode - kFirstByteOffsetCode) * 256 : offsetCode + 1),
        .OffsetMask = static_cast<uint8_t>(offsetByte ? 0xFF : 0),
        .OffsetShift = static_cast<uint8_t>(8 + 8 * lengthBytes),
    };
}

constexpr auto kCodeTable = [] {
    std::array<TCodeInfo, 256> table{};
    for (int code = 0; code < 256; ++code) table[code] = DescribeCode(code);
    return table;
}();

// Stream bytes of a match token, worked out from its code byte rather than
// read from kCodeTable: where the next token starts then waits for one load,
// not two. H >= 14 and H = 15 each add a length byte, L >= 10 an offset byte.
// Every token is sized by this one rule, proven below against the format's
// MatchTokenSize for all 256 codes.
constexpr int TokenSize(uint32_t code) {
    return static_cast<int>(1 + ((code + 0x20) >> 8) + ((code + 0x10) >> 8) + (((code & kOffsetCodeMask) + 6) >> 4));
}

constexpr bool TokenSizeMatchesFormat() {
    for (int code = 0; code < 256; ++code) {
        if (TokenSize(static_cast<uint32_t>(code)) != MatchTokenSize(static_cast<uint8_t>(code))) return false;
    }
    return true;
}
static_assert(TokenSizeMatchesFormat());

// The match token of text: length 1 to 14 in the code byte, an offset byte.
constexpr bool IsShortLengthByteOffset(uint32_t code) {
    return code < kByteLengthCode << kLengthCodeShift && (code & kOffsetCodeMask) >= kFirstByteOffsetCode;
}

// The same size as TokenSize, by branches: the position of the next token
// then waits only for predictions, not for the load of this code byte and
// the arithmetic on it, which is what bounds a decoder that goes from token
// to token. In text nearly every match has a short length and an offset
// byte, so the branches are well predicted; where they are not, a
// misprediction costs about what the wait would have. The compiler would
// turn such a branch back into arithmetic (a conditional increment becomes
// an add of the condition); an empty asm that may change the pointer keeps
// it a branch.
inline const uint8_t* SkipMatchToken(const uint8_t* token, uint32_t code) {
    const uint8_t* next = token + 1;
    if ((code & kOffsetCodeMask) >= kFirstByteOffsetCode) [[likely]] {
        ++next;
        asm("" : "+r"(next));
    }
    if (code >= kByteLengthCode << kLengthCodeShift) [[unlikely]] {
        next += code >= kWordLengthCode << kLengthCodeShift ? 2 : 1;
        asm("" : "+r"(next));
    }
    return next;
}

uint16_t LoadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t LoadLE32(const uint8_t* p) {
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
inline void CopyMatch(uint8_t* out, int offset, int length) {
    const uint8_t* const end = out + length;
    if (offset >= 16 && length <= 16) [[likely]] {
        std::memcpy(out, out - offset, 16);
    } else if (offset >= 16) {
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

// Length and offset of any match token, from the four stream bytes at its
// code byte (little-endian; bytes past the token are masked off).
struct TMatch {
    int Length;
    int Offset;
};

inline TMatch ReadMatch(uint32_t bytes) {
    const TCodeInfo& info = kCodeTable[bytes & 0xFF];
    return {.Length = info.Length + static_cast<int>((bytes >> 8) & info.LengthMask),
            .Offset = info.Offset + static_cast<int>((bytes >> info.OffsetShift) & info.OffsetMask)};
}

// Where the token decoders work: the unread input, the output, how far back
// a match may reach, and where decoding must stop to let the caller act.
struct TDecodeCursor {
    const uint8_t* In;
    const uint8_t* InEnd;
    uint8_t* Out;
    const uint8_t* Lowest;
    const uint8_t* Stop;
};

// Decodes the match token at c.In. With kChecked it first makes sure the
// token lies within the buffered input. False on a corrupt token.
template <bool kChecked>
bool DecodeMatch(TDecodeCursor& c) {
    if constexpr (kChecked) {
        if (c.In >= c.InEnd || c.InEnd - c.In < TokenSize(*c.In)) return false;
    }
    // Reads up to three bytes past a short token: still buffered, or the
    // buffer's slack; the masks drop them.
    const uint32_t bytes = LoadLE32(c.In);
    const uint32_t code = bytes & 0xFF;
    int length;
    int offset;
    if (!kChecked && IsShortLengthByteOffset(code)) [[likely]] {
        length = static_cast<int>(code >> kLengthCodeShift) + 1;
        offset = static_cast<int>((code & kOffsetCodeMask) - kFirstByteOffsetCode) << 8 | static_cast<int>(bytes >> 8 & 0xFF);
    } else {
        const TMatch match = ReadMatch(bytes);
        length = match.Length;
        offset = match.Offset;
    }
    // Offset 0 wraps to the largest value and fails like a reach before the
    // first output byte.
    if (static_cast<size_t>(offset - 1) >= static_cast<size_t>(c.Out - c.Lowest) || length > kMaxDecodedLength) {
        return false;
    }
    if constexpr (kChecked) {
        c.In += TokenSize(bytes & 0xFF);
    } else {
        c.In = SkipMatchToken(c.In, bytes & 0xFF);
    }
    CopyMatch(c.Out, offset, length);
    c.Out += length;
    return true;
}

// Decodes token number token of the group with this flag word, checking
// every input byte. False on a corrupt or cut-short token.
bool DecodeOneToken(TDecodeCursor& c, uint32_t flags, int& token) {
    const bool isMatch = ((flags << token) & kFirstTokenBit) != 0;
    ++token;
    if (isMatch) return DecodeMatch<true>(c);
    if (c.In >= c.InEnd) return false;
    *c.Out++ = *c.In++;
    return true;
}

// The flag word with the bit of the group's first token in bit 0.
constexpr uint32_t ReverseBits(uint32_t x) {
    x = (x >> 1 & 0x55555555u) | (x & 0x55555555u) << 1;
    x = (x >> 2 & 0x33333333u) | (x & 0x33333333u) << 2;
    x = (x >> 4 & 0x0F0F0F0Fu) | (x & 0x0F0F0F0Fu) << 4;
    x = (x >> 8 & 0x00FF00FFu) | (x & 0x00FF00FFu) << 8;
    return x >> 16 | x << 16;
}
static_assert(ReverseBits(kFirstTokenBit) == 1 && ReverseBits(0x00000003u) == 0xC0000000u);

// Decodes the group from token on (token < 32, c.Out < c.Stop) until its end
// or until c.Out reaches c.Stop, trusting the caller that the whole group
// lies in the stream and is buffered. Literals come in runs, and a run of
// literal tokens is a run of stream bytes: each run, even an empty one, is
// one block copy, so the loop goes from match to match without branching on
// each token's kind. The matches are the set bits of the reversed flag word,
// taken lowest first: clearing one is a step of one subtraction and one
// AND, so finding the next match never waits for the one before.
//
// A literal run is taken whole even where it passes c.Stop: its tokens are
// in the stream, literals cannot be corrupt, and the output buffer has room
// for 31 bytes more; the caller drops output past the declared size.
bool DecodeRestOfGroup(TDecodeCursor& c, uint32_t flags, int& token) {
    uint32_t matches = ReverseBits(flags) & (~uint32_t{0} << token);
    int next = token;  // the first token not decoded yet
    while (matches != 0) {
        const int match = std::countr_zero(matches);
        matches &= matches - 1;
        const int run = match - next;
        std::memcpy(c.Out, c.In, kLiteralBlock);
        c.Out += run;
        c.In += run;
        if (c.Out >= c.Stop) [[unlikely]] {
            token = match;
            return true;
        }
        if (!DecodeMatch<false>(c)) return false;
        next = match + 1;
        if (c.Out >= c.Stop) [[unlikely]] {
            token = next;
            return true;
        }
    }
    const int run = kGroupTokens - next;
    std::memcpy(c.Out, c.In, kLiteralBlock);
    c.Out += run;
    c.In += run;
    token = kGroupTokens;
    return true;
}

// Output of a group whose matches all have lengths of at most 14.
constexpr int kShortGroupOutput = kGroupTokens * kMaxShortLength;

// Length of a match whose code byte says length 1 to 14 with an offset byte
// (the match of text), 0 for any other code.
constexpr auto kShortMatchLength = [] {
    std::array<uint8_t, 256> table{};
    for (uint32_t code = 0; code < 256; ++code) {
        if (IsShortLengthByteOffset(code)) table[code] = static_cast<uint8_t>((code >> kLengthCodeShift) + 1);
    }
    return table;
}();

// True when no literal run of a group is longer than 16 tokens: every 17
// tokens in a row hold a match (bit i of matches for token i).
constexpr bool LiteralRunsFit16(uint32_t matches) {
    uint32_t any = matches | matches >> 1;  // bit i: a match among tokens i to i + 1
    any |= any >> 2;                        // i to i + 3
    any |= any >> 4;                        // i to i + 7
    any |= any >> 8;                        // i to i + 15
    any |= matches >> 16;                   // i to i + 16
    return (any & 0xFFFF) == 0xFFFF;
}
static_assert(LiteralRunsFit16(1u << 16) && LiteralRunsFit16(1u << 15) && LiteralRunsFit16(0x00010001u));
static_assert(!LiteralRunsFit16(0) && !LiteralRunsFit16(1u << 17) && !LiteralRunsFit16(1u << 14));
static_assert(!LiteralRunsFit16(0x00000001u | 1u << 18) && LiteralRunsFit16(0x00000001u | 1u << 17));

// Decodes a whole group from token 0, the flag word read, where the caller
// made sure that the group is buffered, that more than kShortGroupOutput
// bytes are left before c.Stop and that every offset up to kMaxOffset lies
// in the output. Then the text match (length at most 14, offset byte, offset
// at least 16) needs no check but offset 0 and no look at c.Stop: its group
// cannot reach it. Token i of the group lies at in + i and writes at out + i,
// where each match moves in by its extra stream bytes and out by its extra
// output bytes; a literal run is then the copy of kRunCopy bytes that
// follows the token before it: 16 where no run is longer (nearly every group
// of text), else 32. Other matches are read by the table; after one
// longer than 14 the group goes on here only while the room above still
// holds, else token tells where it stopped. matches has bit i set for a match
// as token i.
template <int kRunCopy>
bool DecodeShortGroup(TDecodeCursor& c, uint32_t matches, int& token) {
    const uint8_t* in = c.In;
    uint8_t* out = c.Out;
    std::memcpy(out, in, kRunCopy);
    while (matches != 0) {
        const size_t match = static_cast<uint32_t>(std::countr_zero(matches));
        matches &= matches - 1;
        const uint8_t* const code = in + match;
        uint8_t* const target = out + match;
        const size_t length = kShortMatchLength[code[0]];
        // The offset byte behind the low nibble of the code byte: the offset
        // plus kFirstByteOffsetCode * 256, meaningful only where length is
        // not 0.
        const uint32_t offsetCode = std::rotl(LoadLE16(code), 8) & 0xFFFu;
        if (length != 0 && offsetCode >= kFirstByteOffsetCode * 256 + 16) [[likely]] {
            std::memcpy(target, target + kFirstByteOffsetCode * 256 - offsetCode, 16);
            std::memcpy(target + length, code + 2, kRunCopy);
            in += 1;
            out += length - 1;
        } else {
            // Any other match. The whole history lies behind, so only offset
            // 0 and a length above kMaxDecodedLength are corrupt.
            const uint32_t bytes = LoadLE32(code);
            const TMatch other = ReadMatch(bytes);
            if (other.Offset == 0 || other.Length > kMaxDecodedLength) return false;
            CopyMatch(target, other.Offset, other.Length);
            const size_t size = static_cast<size_t>(TokenSize(bytes & 0xFF));
            c.In = code + size;
            c.Out = target + other.Length;
            if (other.Length > kMaxShortLength && c.Stop - c.Out <= kShortGroupOutput) [[unlikely]] {
                token = static_cast<int>(match) + 1;
                return true;
            }
            std::memcpy(c.Out, c.In, kRunCopy);
            in += size - 1;
            out += other.Length - 1;
        }
    }
    c.In = in + kGroupTokens;
    c.Out = out + kGroupTokens;
    token = kGroupTokens;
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
    const uint8_t* const start = c.In;
    // Whole groups go on while the next one is surely buffered, no refill
    // falls due and the output has room: just what the caller's loop would
    // check between groups.
    const int64_t margin = FInputRead < FInputSize ? kGroupMarginMoreInput : kGroupMarginLastInput;

    int token = FTokenCounter;
    uint32_t flags = FFlags;
    if (c.InEnd - c.In < margin) {
        if (token == 0) {
            if (c.InEnd - c.In < kFlagWordSize) return false;
            flags = LoadLE32(c.In);
            c.In += kFlagWordSize;
        }
        if (!DecodeOneToken(c, flags, token)) return false;
    } else {
        do {
            if (token == kGroupTokens) token = 0;
            if (token == 0) {
                flags = LoadLE32(c.In);
                c.In += kFlagWordSize;
            }
            bool ok;
            if (token == 0 && c.Stop - c.Out > kShortGroupOutput && c.Out - c.Lowest >= kMaxOffset) {
                const uint32_t matches = ReverseBits(flags);
                ok = LiteralRunsFit16(matches) ? DecodeShortGroup<16>(c, matches, token)
                                               : DecodeShortGroup<kLiteralBlock>(c, matches, token);
            } else {
                ok = DecodeRestOfGroup(c, flags, token);
            }
            if (!ok) return false;
        } while (token == kGroupTokens && c.Out < c.Stop && c.InEnd - c.In >= margin);
    }

    FInputPosition += c.In - start;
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
