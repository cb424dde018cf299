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
    //
    // Runs of one byte are common in a last column, and counting or placing
    // them one after another makes every step wait for the previous one's
    // store to the same counter. So the column is taken as two halves side
    // by side, each with its own counters: the first half's places in a
    // bucket come before the second half's, as a single pass would give.
    const int half = n / 2;
    std::array<int, 256> firstStart{};
    std::array<int, 256> secondStart{};
    for (int j = 0; j < half; ++j) {
        ++firstStart[lastColumn[j]];
        ++secondStart[lastColumn[half + j]];
    }
    if (n % 2 != 0) ++secondStart[lastColumn[n - 1]];
    int sum = 0;
    for (int v = 0; v < 256; ++v) {
        const int firstCount = firstStart[v];
        const int secondCount = secondStart[v];
        firstStart[v] = sum;
        secondStart[v] = sum + firstCount;
        sum += firstCount + secondCount;
    }
    uint32_t* const next = FNext.get();
    uint32_t* const previous = FPrevious.get();
    const auto place = [&](int j, std::array<int, 256>& bucketStart) {
        const uint8_t v = lastColumn[j];
        const int at = bucketStart[v]++;
        next[at] = (static_cast<uint32_t>(j) << 8) | v;
        previous[j] = (static_cast<uint32_t>(at) << 8) | v;
    };
    for (int j = 0; j < half; ++j) {
        place(j, firstStart);
        place(half + j, secondStart);
    }
    if (n % 2 != 0) place(n - 1, secondStart);

    // Two walks from the block itself, one forward for the first half and
    // one backward for the second, so that two table reads are in flight.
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
