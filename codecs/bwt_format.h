// The transformed block that TBWTEncode writes and TBWTDecode reads (the
// byte table is at the top of bwt_decode.cpp).
#pragma once

namespace vorlane::bwt {

constexpr int kMaxBlock = 65536;  // the primary index must fit 16 bits
constexpr int kIndexOffset = 0;   // u16 little-endian: sorted position of the block itself
constexpr int kIndexSize = 2;
constexpr int kLastColumnOffset = kIndexOffset + kIndexSize;

// Size of the transformed form of an n-byte block.
constexpr int TransformedSize(int n) { return kLastColumnOffset + n; }

}  // namespace vorlane::bwt
