// Move-to-front encoder: the middle stage of the Cocotte pipelines.
//
// Replaces each byte by its rank in a list of the 256 byte values and moves
// that value to the front, so the local repeats that the block-sorting
// transform produces become runs of small numbers (mostly 0). The list starts
// in identity order and runs on from one call to the next: successive blocks
// of a stream continue one sequence, and the decoder must see the same
// blocks in the same order.
//
// A block can also be coded in two steps, so that the bulk of the work needs
// nothing from the blocks before it: TMTFBlockPart::Encode codes the block on
// its own, then TMTFEncode::FinishBlock, called for the blocks in order,
// makes the result what EncodeBlock would have written. The split works
// because a value's rank at any occurrence but its first in the block is
// the number of distinct values met since its previous occurrence, whatever
// the list held at the block's start; only the ranks of first occurrences
// (at most 256 a block) depend on it. The list after the block is likewise
// the block's values by most recent occurrence, then the values it lacks in
// their order before it.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

class TMTFBlockPart;

class TMTFEncode {
public:
    TMTFEncode() { ResetTable(); }

    // Back to the identity order: value v has rank v.
    void ResetTable();
    // Replaces buffer[0..count) in place by the ranks; the output has the
    // same size as the input. count <= 0 changes nothing. Always true.
    bool EncodeBlock(uint8_t* buffer, int count);
    // Completes buffer, which part.Encode coded, into what EncodeBlock
    // would have made of the original bytes, and runs the list on past it.
    void FinishBlock(const TMTFBlockPart& part, uint8_t* buffer);

private:
    std::array<uint8_t, 256> FOrder;  // the value at each rank, rank 0 first
};

// The part of one block's coding that is independent of the blocks before
// it; see the top of this file.
class TMTFBlockPart {
public:
    // Replaces buffer[0..count) in place by its ranks from the identity
    // list and notes where each value first occurs. count <= 0 codes an
    // empty block; count < 2^24 (blocks are far smaller).
    void Encode(uint8_t* buffer, int count);

private:
    friend class TMTFEncode;
    std::array<uint8_t, 256> FRecent;   // the block's values, most recent occurrence first
    std::array<int32_t, 256> FFirstAt;  // where FFirstValue[j] first occurs, increasing
    std::array<uint8_t, 256> FFirstValue;
    int FDistinct = 0;                  // values in the block
};

}  // namespace vorlane
