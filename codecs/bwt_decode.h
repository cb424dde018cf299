// Inverse block-sorting transform: the last stage of the Cocotte decoder.
//
// Rebuilds a block of 1 to 65536 bytes from its transformed form (layout at
// the top of bwt_decode.cpp): the primary index and the last column of the
// sorted rotations.
//
// Safety: reads only src[0..srcLength) and writes only dst[0..srcLength - 2);
// any last column with a valid index decodes to some block.
#pragma once

#include <cstdint>
#include <optional>

#include "codecs/bwt_format.h"
#include "codecs/work_array.h"

namespace vorlane {

class TBWTDecode {
public:
    // Takes the work tables (4 bytes per block byte) for blocks of up to
    // maxBlock <= bwt::kMaxBlock bytes; true at once when already done.
    // False when it cannot be allocated.
    bool AllocWork(int maxBlock = bwt::kMaxBlock);
    void FreeWork();
    bool Active() const { return FMaxBlock > 0; }

    // Decodes src[0..srcLength) into dst[0..srcLength - 2). False when
    // srcLength is not in 3..bwt::TransformedSize(maxBlock), the
    // primary index is not below srcLength - 2, or the work table is not
    // allocated. Never allocates.
    bool DecodeBlock(const uint8_t* src, uint8_t* dst, int srcLength);
    // Two blocks at once, each with its own decoder's table and the result
    // DecodeBlock would give it. The time of a block goes mostly into
    // table reads that each wait for the one before (the table is larger
    // than the first-level cache); interleaving two blocks keeps twice as
    // many of them in flight.
    static void DecodeTwoBlocks(TBWTDecode& first, const uint8_t* firstSrc, uint8_t* firstDst, int firstLength,
                                bool& firstDecoded, TBWTDecode& second, const uint8_t* secondSrc, uint8_t* secondDst,
                                int secondLength, bool& secondDecoded);

private:
    class TWalk;

    // Checks the block and builds the table: the walk that decodes it into
    // dst, or none when the block is refused.
    std::optional<TWalk> Prepare(const uint8_t* src, int srcLength, uint8_t* dst);

    int FMaxBlock = 0;  // 0 until AllocWork
    // For each sorted position: that of the rotation one byte further on
    // (FNext) and one byte back (FPrevious); positions fit 16 bits. Each
    // output byte costs one table read on the walk's chain, and a read of
    // the last column beside it.
    TWorkArray<uint16_t> FNext;
    TWorkArray<uint16_t> FPrevious;
};

}  // namespace vorlane
