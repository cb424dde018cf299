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
// Any last column is then safe: both walks below follow permutations of
// 0..n-1.
#include "codecs/bwt_decode.h"

#include <array>

namespace vorlane {

bool TBWTDecode::AllocWork(int maxBlock) {
    if (Active()) return true;
    if (maxBlock < 1 || maxBlock > bwt::kMaxBlock) return false;
    FNext = AllocateWorkArray<uint32_t>(maxBlock);
    FPrevious = AllocateWorkArray<uint32_t>(maxBlock);
    if (!FNext || !FPrevious) {
        FreeWork();
        return false;
    }
    FMaxBlock = maxBlock;
    return true;
}

void TBWTDecode::FreeWork() {
    FMaxBlock = 0;
    FNext.reset();
    FPrevious.reset();
}

bool TBWTDecode::DecodeBlock(const uint8_t* src, uint8_t* dst, int srcLength) {
    if (srcLength < bwt::TransformedSize(1) || srcLength > bwt::TransformedSize(FMaxBlock)) return false;
    const int n = srcLength - bwt::kLastColumnOffset;
    const int index = src[bwt::kIndexOffset] | (src[bwt::kIndexOffset + 1] << 8);
    if (index >= n) return false;
    const uint8_t* const lastColumn = src + bwt::kLastColumnOffset;

    // The rotation at sorted position j is preceded by v = lastColumn[j], so
    // the rotation one byte back starts with v: it takes the next place of
    // v's bucket, the buckets holding their rotations in the order of the
    // rotations that v precedes.
    std::array<int, 256> bucketStart{};
    for (int j = 0; j < n; ++j) ++bucketStart[lastColumn[j]];
    int sum = 0;
    for (int& start : bucketStart) {
        const int count = start;
        start = sum;
        sum += count;
    }
    uint32_t* const next = FNext.get();
    uint32_t* const previous = FPrevious.get();
    for (int j = 0; j < n; ++j) {
        const uint8_t v = lastColumn[j];
        const int at = bucketStart[v]++;
        next[at] = (static_cast<uint32_t>(j) << 8) | v;
        previous[j] = (static_cast<uint32_t>(at) << 8) | v;
    }

    // Two walks from the block itself, one forward for the first half and
    // one backward for the second, so that two table reads are in flight.
    const int half = n / 2;
    uint32_t forward = next[index];
    uint32_t backward = previous[index];
    for (int i = 0; i < half; ++i) {
        dst[i] = static_cast<uint8_t>(forward);
        forward = next[forward >> 8];
        dst[n - 1 - i] = static_cast<uint8_t>(backward);
        backward = previous[backward >> 8];
    }
    if (n % 2 != 0) dst[half] = static_cast<uint8_t>(forward);
    return true;
}

}  // namespace vorlane
