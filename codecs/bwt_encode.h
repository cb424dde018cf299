// Forward block-sorting transform: the first stage of the Cocotte encoders.
//
// Sorts the n cyclic rotations of a block (1 <= n <= 65536) as unsigned byte
// strings of length n and writes the byte that precedes each rotation, in
// sorted order, behind the sorted position of the block itself (layout in
// bwt_format.h). TBWTDecode undoes it.
//
// The bytes are fixed: distinct rotations have one order, and equal
// rotations (which occur only in periodic blocks) precede the same byte, so
// only the primary index depends on how equal rotations are ordered. The
// format fixes that order as the one this reference sort leaves:
//   1. bucket all rotations by their first two bytes, each bucket in
//      increasing position;
//   2. refine every bucket of two or more rotations sharing k bytes (k = 2,
//      depth 0 at first): nothing more to do when k = n; at depth < 4 and
//      k < n - 2 one stable bucket pass, whose buckets are refined at depth
//      + 1 -- a run pass when k >= 4, the range holds more than n / 4
//      rotations and the shared prefix ends in at least 4 copies of one byte
//      c (bucket by the number r of further copies of c, up to
//      min(n - k, 16384): fewer copies before a smaller byte first, then a
//      run reaching that cap, then more copies before a larger byte; refined
//      from k + r), else a two-byte pass on bytes k and k + 1 when the range
//      holds more than 100 rotations;
//   3. otherwise a shell sort of the range with increments 1, 4, 13, ...
//      (h = 3h + 1 while h < size / 9, integer division), comparing bytes
//      k..n-1, where equal rotations never swap.
// The sort here gets the same bytes in linear time on any block:
// TBWTSuffixSort orders the distinct rotations of the block's primitive
// root, and for periodic blocks TBWTEqualRotations replays the reference
// sort for the block's own group of equal rotations only.
#pragma once

#include <cstdint>

#include "codecs/bwt_equal_rotations.h"
#include "codecs/bwt_format.h"
#include "codecs/bwt_suffix_sort.h"
#include "codecs/work_array.h"

namespace vorlane {

class TBWTEncode {
public:
    // Takes the work arrays (65 bytes per block byte, 4.3 MB for the largest
    // blocks; periodic blocks alone touch 20 of them) for blocks of up to
    // maxBlock <= bwt::kMaxBlock bytes;
    // true at once when already done. False when they cannot be allocated,
    // with nothing kept.
    bool AllocWork(int maxBlock = bwt::kMaxBlock);
    void FreeWork();
    bool Active() const { return FMaxBlock > 0; }

    // Transforms src[0..n) into dst[0..bwt::TransformedSize(n)).
    // False, with dst untouched, when n is not in 1..maxBlock or the work
    // arrays are not allocated. Never allocates.
    bool EncodeBlock(const uint8_t* src, uint8_t* dst, int n);

private:
    int FMaxBlock = 0;  // 0 until AllocWork
    TWorkArray<uint8_t> FDoubled;   // the block twice, then read slack: rotation p is the n bytes from p
    TWorkArray<int32_t> FRootRank;  // sorted position of each rotation of a periodic block's root
    TBWTSuffixSort FSuffixSort;
    TBWTEqualRotations FEqualRotations;
};

}  // namespace vorlane
