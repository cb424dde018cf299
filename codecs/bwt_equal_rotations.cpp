#include "codecs/bwt_equal_rotations.h"

#include <algorithm>
#include <cassert>

namespace vorlane {

namespace {

constexpr int kMaxPassDepth = 4;
constexpr int kTwoBytePassMin = 100;  // a two-byte pass needs more rotations than this
constexpr int kRunPassMinPrefix = 4;  // the run pass needs a prefix ending in this many copies
constexpr int kRunCap = 16384;        // further copies counted at most
constexpr int kRunCapBucket = 16384;  // bucket of rotations whose run reaches the cap
constexpr int kRunLargerBase = 32768; // bucket 32768 - r: r copies, then a larger byte

// Bucket of rotation p in a run pass at offset k, and the offset its bucket
// is refined from.
struct TPassKey {
    int Bucket;
    int Offset;
};

TPassKey RunKey(const uint8_t* doubled, const int32_t* runs, int n, int k, int32_t p) {
    const int cap = std::min(n - k, kRunCap);
    const uint8_t c = doubled[p + k - 1];
    const int r = std::min(runs[p + k - 1] - 1, cap);
    if (r == cap) return {kRunCapBucket, k + r};
    return {doubled[p + k + r] < c ? r : kRunLargerBase - r, k + r};
}

TPassKey TwoByteKey(const uint8_t* doubled, int k, int32_t p) {
    return {doubled[p + k] * 256 + doubled[p + k + 1], k + 2};
}

}  // namespace

bool TBWTEqualRotations::AllocWork(int maxBlock) {
    FRuns = AllocateWorkArray<int32_t>(2 * static_cast<size_t>(maxBlock));
    FMembers = AllocateWorkArray<int32_t>(maxBlock);
    FRanked = AllocateWorkArray<TRankedRotation>(maxBlock);
    if (!FRuns || !FMembers || !FRanked) {
        FreeWork();
        return false;
    }
    FMaxBlock = maxBlock;
    return true;
}

void TBWTEqualRotations::FreeWork() {
    FMaxBlock = 0;
    FRuns.reset();
    FMembers.reset();
    FRanked.reset();
}

int TBWTEqualRotations::PositionOfBlock(const uint8_t* doubled, int n, int period, const int32_t* rootRank) {
    assert(period >= 2 && period * 2 <= n && n % period == 0);
    assert(n <= FMaxBlock);
    int32_t* const runs = FRuns.get();
    runs[2 * n - 1] = 1;
    for (int x = 2 * n - 2; x >= 0; --x) runs[x] = doubled[x] == doubled[x + 1] ? runs[x + 1] + 1 : 1;

    // The block's two-byte bucket, in increasing position: the block itself
    // (rotation 0) comes first, and every pass keeps it first.
    int32_t* const members = FMembers.get();
    int count = 0;
    for (int32_t p = 0; p < n; ++p) {
        if (doubled[p] == doubled[0] && doubled[p + 1] == doubled[1]) members[count++] = p;
    }
    const auto keepBucketOfBlock = [&](auto keyOf) {
        const TPassKey blockKey = keyOf(0);
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (keyOf(members[i]).Bucket == blockKey.Bucket) members[kept++] = members[i];
        }
        count = kept;
        return blockKey.Offset;
    };

    int k = 2;
    for (int depth = 0; depth < kMaxPassDepth && k < n - 2; ++depth) {
        if (k >= kRunPassMinPrefix && count > n / 4 && runs[members[0] + k - kRunPassMinPrefix] >= kRunPassMinPrefix) {
            k = keepBucketOfBlock([&](int32_t p) { return RunKey(doubled, runs, n, k, p); });
        } else if (count > kTwoBytePassMin) {
            k = keepBucketOfBlock([&](int32_t p) { return TwoByteKey(doubled, k, p); });
        } else {
            break;
        }
    }
    if (k == n) return 0;  // the range stays in increasing position

    // The shell sort of the block's range. Rotations sharing k bytes compare
    // from byte k as they compare whole, so ranks stand in for bytes.
    TRankedRotation* const ranked = FRanked.get();
    for (int i = 0; i < count; ++i) ranked[i] = {rootRank[members[i] % period], members[i]};
    int h = 1;
    while (h < count / 9) h = 3 * h + 1;
    for (; h > 0; h /= 3) {
        for (int i = h; i < count; ++i) {
            const TRankedRotation moving = ranked[i];
            int j = i;
            for (; j >= h && ranked[j - h].Rank > moving.Rank; j -= h) ranked[j] = ranked[j - h];
            ranked[j] = moving;
        }
    }
    int blockAt = 0;
    while (ranked[blockAt].Start != 0) ++blockAt;
    int firstEqual = blockAt;
    while (firstEqual > 0 && ranked[firstEqual - 1].Rank == ranked[blockAt].Rank) --firstEqual;
    return blockAt - firstEqual;
}

}  // namespace vorlane
