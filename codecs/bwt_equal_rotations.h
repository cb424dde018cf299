// The position of a periodic block among the rotations equal to it, in the
// order the reference sort described in bwt_encode.h leaves them.
//
// In that sort the bucket passes are stable and start from increasing
// positions, so rotations equal to the block stay together, in increasing
// position, through every pass, and end in one shell-sorted range (or none,
// when the passes reach k = n). The shell sort is not stable: where the
// block lands depends on every rotation of that range. This class follows
// the block's bucket through the same passes and replays that one shell
// sort, comparing rotations by their rank instead of byte by byte, so the
// cost is linear in n plus a shell sort of one range with O(1) comparisons.
#pragma once

#include <cstdint>

#include "codecs/work_array.h"

namespace vorlane {

class TBWTEqualRotations {
public:
    // Takes the work arrays for blocks of up to maxBlock bytes. False when
    // they cannot be allocated, with nothing kept.
    bool AllocWork(int maxBlock);
    void FreeWork();

    // doubled: the block twice (2n bytes); period: its smallest period, with
    // 2 <= period and period * 2 <= n; rootRank[t], t < period: the sorted
    // position of the rotation from t among the period distinct rotations.
    // Returns how many rotations equal to the block precede it (0 to
    // n / period - 1).
    int PositionOfBlock(const uint8_t* doubled, int n, int period, const int32_t* rootRank);

private:
    struct TRankedRotation {
        int32_t Rank;
        int32_t Start;
    };

    int FMaxBlock = 0;
    TWorkArray<int32_t> FRuns;     // equal bytes starting at each position of the doubled block
    TWorkArray<int32_t> FMembers;  // the range that holds the block, in its current order
    TWorkArray<TRankedRotation> FRanked;
};

}  // namespace vorlane
