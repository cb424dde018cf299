#include "codecs/mtf_encode.h"

#include <cstring>
#include <numeric>

namespace vorlane {

void TMTFEncode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

// The rank is found by scanning the list rather than kept in a second table:
// after the block sort most ranks are 0 or small, and the scan and the shift
// touch the same few bytes.
bool TMTFEncode::EncodeBlock(uint8_t* buffer, int count) {
    uint8_t* const order = FOrder.data();
    for (int i = 0; i < count; ++i) {
        const uint8_t value = buffer[i];
        if (order[0] == value) {
            buffer[i] = 0;
            continue;
        }
        const auto* const found = static_cast<const uint8_t*>(std::memchr(order, value, FOrder.size()));
        const auto rank = static_cast<size_t>(found - order);
        std::memmove(order + 1, order, rank);
        order[0] = value;
        buffer[i] = static_cast<uint8_t>(rank);
    }
    return true;
}

}  // namespace vorlane
