// Transformed block, as TBWTEncode writes it:
//
//   offset | size | content
//   -------|------|---------------------------------------------------------
//   0      | 2    | primary index, u16 little-endian: the sorted position of
//          |      | the block itself among its rotations
//   2      | n    | last column: byte i precedes (cyclically) the rotation
//          |      | at sorted position i
//
// A reader must check:
// - the length is 3 to 65538 (n = 1 to 65536);
// - the primary index is below n (a larger one would start the walk outside
//   the table).
// Any last column is then safe: the walk below is a permutation of 0..n-1.
#include "codecs/bwt_decode.h"

#include <array>

namespace vorlane {

bool TBWTDecode::AllocWork(int maxBlock) {
    if (Active()) return true;
    if (maxBlock < 1 || maxBlock > bwt::kMaxBlock) return false;
    FNext = AllocateWorkArray<uint32_t>(maxBlock);
    if (!FNext) return false;
    FMaxBlock = maxBlock;
    return true;
}

void TBWTDecode::FreeWork() {
    FMaxBlock = 0;
    FNext.reset();
}

bool TBWTDecode::DecodeBlock(const uint8_t* src, uint8_t* dst, int srcLength) {
    if (srcLength < bwt::TransformedSize(1) || srcLength > bwt::TransformedSize(FMaxBlock)) return false;
    const int n = srcLength - bwt::kLastColumnOffset;
    const int index = src[bwt::kIndexOffset] | (src[bwt::kIndexOffset + 1] << 8);
    if (index >= n) return false;
    const uint8_t* const lastColumn = src + bwt::kLastColumnOffset;

    // The rotations that start with byte v fill one bucket of the sorted
    // order, in the order of the rotations that v precedes.
    std::array<int, 256> bucketEnd{};
    for (int j = 0; j < n; ++j) ++bucketEnd[lastColumn[j]];
    int sum = 0;
    for (int& end : bucketEnd) {
        sum += end;
        end = sum;
    }
    uint32_t* const next = FNext.get();
    for (int j = n - 1; j >= 0; --j) {
        const uint8_t v = lastColumn[j];
        next[--bucketEnd[v]] = (static_cast<uint32_t>(j) << 8) | v;
    }

    uint32_t entry = next[index];
    for (int i = 0; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(entry);
        entry = next[entry >> 8];
    }
    return true;
}

}  // namespace vorlane
