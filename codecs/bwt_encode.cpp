#include "codecs/bwt_encode.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vorlane {

namespace {

// The smallest p such that rotating the block by p gives the block again.
// Such a p divides n, so only divisors are tried, smallest first; on a block
// that is not periodic each comparison stops at its first differing byte.
int SmallestPeriod(const uint8_t* doubled, int n) {
    const auto isPeriod = [&](int p) { return p < n && std::memcmp(doubled, doubled + p, n) == 0; };
    std::array<int, 256> large{};  // divisors above sqrt(n); n <= 65536
    int largeCount = 0;
    for (int d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        if (isPeriod(d)) return d;
        if (d * d != n) large[largeCount++] = n / d;
    }
    for (int i = largeCount - 1; i >= 0; --i) {
        if (isPeriod(large[i])) return large[i];
    }
    return n;
}

}  // namespace

bool TBWTEncode::AllocWork(int maxBlock) {
    if (Active()) return true;
    if (maxBlock < 1 || maxBlock > bwt::kMaxBlock) return false;
    FDoubled = AllocateWorkArray<uint8_t>(2 * static_cast<size_t>(maxBlock) + TBWTSuffixSort::kReadSlack);
    FRootRank = AllocateWorkArray<int32_t>(maxBlock);
    if (!FDoubled || !FRootRank || !FSuffixSort.AllocWork(maxBlock) || !FEqualRotations.AllocWork(maxBlock)) {
        FreeWork();
        return false;
    }
    FMaxBlock = maxBlock;
    return true;
}

void TBWTEncode::FreeWork() {
    FMaxBlock = 0;
    FDoubled.reset();
    FRootRank.reset();
    FSuffixSort.FreeWork();
    FEqualRotations.FreeWork();
}

// A block of smallest period p is its root (first p bytes) repeated n / p
// times. Its sorted rotations are the root's p distinct rotations, each
// n / p times over; the doubled block starts with the root twice.
bool TBWTEncode::EncodeBlock(const uint8_t* src, uint8_t* dst, int n) {
    if (n < 1 || n > FMaxBlock) return false;
    uint8_t* const doubled = FDoubled.get();
    std::memcpy(doubled, src, n);
    std::memcpy(doubled + n, src, n);
    std::memset(doubled + 2 * n, 0, TBWTSuffixSort::kReadSlack);
    uint8_t* const lastColumn = dst + bwt::kLastColumnOffset;

    const int period = SmallestPeriod(doubled, n);
    int index = 0;
    if (period == 1) {
        std::memset(lastColumn, src[0], n);
    } else {
        // For a periodic block the root's column is spread out below.
        const int32_t* const order = FSuffixSort.SortRotations(doubled, period, lastColumn);
        const int copies = n / period;
        int blockRank = 0;
        if (copies == 1) {
            blockRank = static_cast<int>(std::find(order, order + period, 0) - order);
        } else {
            for (int i = 0; i < period; ++i) {
                const int32_t start = order[i];
                if (start == 0) blockRank = i;
                std::memset(lastColumn + static_cast<size_t>(i) * copies, doubled[start + period - 1], copies);
                FRootRank[start] = i;
            }
        }
        index = blockRank * copies;
        if (copies > 1) index += FEqualRotations.PositionOfBlock(doubled, n, period, FRootRank.get());
    }
    dst[bwt::kIndexOffset] = static_cast<uint8_t>(index);
    dst[bwt::kIndexOffset + 1] = static_cast<uint8_t>(index >> 8);
    return true;
}

}  // namespace vorlane
