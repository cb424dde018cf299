#include "codecs/mtf_decode.h"

#include <cstring>
#include <numeric>

namespace vorlane {

void TMTFDecode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

bool TMTFDecode::DecodeBlock(uint8_t* buffer, int count) {
    uint8_t* const order = FOrder.data();
    for (int i = 0; i < count; ++i) {
        const uint8_t rank = buffer[i];
        const uint8_t value = order[rank];
        std::memmove(order + 1, order, rank);
        order[0] = value;
        buffer[i] = value;
    }
    return true;
}

}  // namespace vorlane
