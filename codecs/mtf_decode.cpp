#include "codecs/mtf_decode.h"

#include <cstring>
#include <numeric>

namespace vorlane {

void TMTFDecode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

// After the block sort most ranks are 0 or small: those shift by a short
// byte loop, and only the rare large ones pay for a call.
bool TMTFDecode::DecodeBlock(uint8_t* buffer, int count) {
    constexpr int kShortRank = 16;
    uint8_t* const order = FOrder.data();
    for (int i = 0; i < count; ++i) {
        const int rank = buffer[i];
        const uint8_t value = order[rank];
        if (rank < kShortRank) {
            for (int k = rank; k > 0; --k) order[k] = order[k - 1];
        } else {
            std::memmove(order + 1, order, rank);
        }
        order[0] = value;
        buffer[i] = value;
    }
    return true;
}

}  // namespace vorlane
