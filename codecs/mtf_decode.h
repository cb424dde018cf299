// Move-to-front decoder: undoes TMTFEncode.
//
// Keeps the same list of the 256 byte values as the encoder, starting in
// identity order and running on from one call to the next, so blocks must be
// decoded in the order they were encoded. Every byte is a valid rank: any
// input decodes, in place, without reading or writing outside the buffer.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

class TMTFDecode {
public:
    TMTFDecode() { ResetTable(); }

    // Back to the identity order: rank r holds value r.
    void ResetTable();
    // Replaces the ranks in buffer[0..count) in place by the values; count
    // <= 0 changes nothing. Always true.
    bool DecodeBlock(uint8_t* buffer, int count);
    // DecodeBlock without processor-specific instructions: the way it
    // takes on processors without a byte shuffle. The same result.
    bool DecodePortable(uint8_t* buffer, int count);

private:
    std::array<uint8_t, 256> FOrder;  // the value at each rank, rank 0 first
};

}  // namespace vorlane
