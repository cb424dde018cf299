#include "codecs/mtf_encode.h"

#include <cstring>
#include <numeric>

namespace vorlane {

void TMTFEncode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

// After the block sort most ranks are 0 or small: those are found and
// shifted by short byte loops, and only the rare large ones pay for a call.
bool TMTFEncode::EncodeBlock(uint8_t* buffer, int count) {
    constexpr int kShortRank = 8;
    uint8_t* const order = FOrder.data();
    for (int i = 0; i < count; ++i) {
        const uint8_t value = buffer[i];
        int rank = 0;
        while (rank < kShortRank && order[rank] != value) ++rank;
        if (rank < kShortRank) {
            for (int k = rank; k > 0; --k) order[k] = order[k - 1];
        } else {
            const void* const found = std::memchr(order + kShortRank, value, FOrder.size() - kShortRank);
            rank = static_cast<int>(static_cast<const uint8_t*>(found) - order);
            std::memmove(order + 1, order, rank);
        }
        order[0] = value;
        buffer[i] = static_cast<uint8_t>(rank);
    }
    return true;
}

}  // namespace vorlane
