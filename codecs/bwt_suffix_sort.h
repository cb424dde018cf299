// Rotation sorting, the engine of the forward block sort.
//
// Most blocks take the sampling path: the rotations that start a run of
// "S" rotations after an "L" one (LMS rotations, about a third of a text
// block) are sorted by keys of a machine word (8 bytes, or 4 on 32-bit
// targets), and one induced-sorting pass orders all the others from them.
// Blocks whose sampled rotations share long prefixes (repetitive data)
// would make the key sort slow, so it works to a budget linear in the
// block; past it the block goes to suffix sorting by induced sorting
// (SA-IS) of its least rotation, linear whatever the text. Either way the
// cost stays linear in the block.
#pragma once

#include <cstdint>
#include <type_traits>

#include "codecs/work_array.h"

namespace vorlane {

class TBWTSuffixSort {
public:
    // Bytes past the doubled string that SortRotations may read (their values
    // do not matter).
    static constexpr int kReadSlack = 8;

    // Takes the work space (39 bytes per byte of maxLength) for strings of up
    // to maxLength bytes. False when it cannot be allocated, with nothing
    // kept.
    bool AllocWork(int maxLength);
    void FreeWork();

    // doubled: a primitive string s of n bytes (no rotation of s equals
    // another, so 2 <= n), written twice, then kReadSlack readable bytes.
    // Returns the start positions of the n rotations of s in increasing
    // order, and writes the byte before each of them, in that order, to
    // lastColumn[0..n). The array lives in the work space until the next
    // call. Requires n <= maxLength and AllocWork done. Never allocates.
    const int32_t* SortRotations(const uint8_t* doubled, int n, uint8_t* lastColumn);

private:
    // A key is as wide as the target's registers: on a 32-bit target a
    // 64-bit key takes a register pair, and its compares and variable shifts
    // several instructions each, which cost more than the extra rounds of
    // 4-byte keys on rotations with long common prefixes.
    using TKey = std::conditional_t<sizeof(void*) >= sizeof(uint64_t), uint64_t, uint32_t>;
    static constexpr int kKeyBytes = sizeof(TKey);

    // 12 bytes, not 16, with 64-bit keys: the samples and their scratch copy
    // are the largest arrays of the sort, and a quarter less of them stays in
    // the cache.
#pragma pack(push, 4)
    struct TSample {
        TKey Key;  // sizeof(TKey) bytes of the rotation from the current depth, big-endian
        int32_t Start;
    };
#pragma pack(pop)
    struct TTieGroup {
        int32_t Begin;
        int32_t End;
        int32_t Depth;
    };

    bool SortBySamples(const uint8_t* doubled, int n, uint8_t* lastColumn);
    void SortSampleKeys(int begin, int end, int depth);
    void SortByReduction(const uint8_t* doubled, int n);

    int FMaxLength = 0;
    TWorkArray<int32_t> FSuffixes;  // n + 1 entries; the result, recursion levels live inside
    TWorkArray<TSample> FSamples;   // the LMS rotations of the sampling path
    TWorkArray<TSample> FScratch;   // the samples of one counting pass
    TWorkArray<TTieGroup> FTies;    // groups of samples with equal keys, still to sort
    int FPendingTies = 0;
    TWorkArray<uint16_t> FText;     // SA-IS: the least rotation shifted up by 1, then the sentinel 0
    TWorkArray<uint8_t> FTypes;     // SA-IS: suffix types of every recursion level
    TWorkArray<int32_t> FLms;       // LMS positions of every recursion level
    TWorkArray<int32_t> FCounts;    // symbol counts of every recursion level
    TWorkArray<int32_t> FBuckets;   // bucket bounds of every recursion level
};

}  // namespace vorlane
