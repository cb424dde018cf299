// Move-to-front encoder: the middle stage of the Cocotte pipelines.
//
// Replaces each byte by its rank in a list of the 256 byte values and moves
// that value to the front, so the local repeats that the block-sorting
// transform produces become runs of small numbers (mostly 0). The list starts
// in identity order and runs on from one call to the next: successive blocks
// of a stream continue one sequence, and the decoder must see the same
// blocks in the same order.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

class TMTFEncode {
public:
    TMTFEncode() { ResetTable(); }

    // Back to the identity order: value v has rank v.
    void ResetTable();
    // Replaces buffer[0..count) in place by the ranks; the output has the
    // same size as the input. count <= 0 changes nothing. Always true.
    bool EncodeBlock(uint8_t* buffer, int count);

private:
    std::array<uint8_t, 256> FOrder;  // the value at each rank, rank 0 first
};

}  // namespace vorlane
