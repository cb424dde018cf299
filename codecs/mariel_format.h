// Constants of the Mariel stream, shared by TMarielEncode and TMarielDecode.
// The byte format itself is laid out as a table at the top of
// mariel_decode.cpp, the code that reads it.
#pragma once

#include <cstdint>

namespace vorlane::mariel {

// Groups: a little-endian flag word, then up to 32 tokens; bit 31 belongs to
// the first token. 1 = match, 0 = literal.
inline constexpr int kFlagWordSize = 4;
inline constexpr int kGroupTokens = 32;
inline constexpr uint32_t kFirstTokenBit = 0x80000000u;

// Match code byte: high nibble = length code H, low nibble = offset code L.
inline constexpr int kLengthCodeShift = 4;
inline constexpr uint8_t kOffsetCodeMask = 0x0F;
inline constexpr int kByteLengthCode = 14;   // length in one extension byte
inline constexpr int kWordLengthCode = 15;   // length in a u16 extension
inline constexpr int kMaxShortLength = 14;   // H = length - 1 below this
inline constexpr int kMaxByteLength = 255;
inline constexpr int kFirstByteOffsetCode = 10;  // L >= 10: (L - 10) * 256 + byte
inline constexpr int kMaxShortOffset = 10;       // L = offset - 1 up to here
// Largest encoded match token: code byte, u16 length, offset byte.
inline constexpr int kMaxMatchTokenSize = 4;
// Largest group: flag word and 32 maximal tokens.
inline constexpr int kMaxGroupSize = kFlagWordSize + kGroupTokens * kMaxMatchTokenSize;

// Back-references reach at most this far; the coder keeps one byte more of
// history than that.
inline constexpr int kMaxOffset = 1535;
inline constexpr int kHistorySize = 1536;
// Longest match the encoder writes.
inline constexpr int kMaxEncodedLength = 8192;

// Bytes in the stream that a match token with this code byte occupies.
constexpr int MatchTokenSize(uint8_t code) {
    const int lengthCode = code >> kLengthCodeShift;
    const int lengthBytes = lengthCode == kWordLengthCode ? 2 : lengthCode == kByteLengthCode ? 1 : 0;
    const int offsetBytes = (code & kOffsetCodeMask) >= kFirstByteOffsetCode ? 1 : 0;
    return 1 + lengthBytes + offsetBytes;
}

}  // namespace vorlane::mariel
