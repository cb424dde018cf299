#include "codecs/mtf_decode.h"

#include <cstring>
#include <numeric>

#include "codecs/mtf_list.h"

namespace vorlane {

void TMTFDecode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

// Rank 0 leaves the list as it is, so eight zero ranks in a row (long runs
// of them are common after the block sort) are eight copies of the front
// value, written at once. The test costs text, whose zeros come in short
// runs, one predictable branch per rank.
bool TMTFDecode::DecodeBlock(uint8_t* buffer, int count) {
    constexpr int kRunStep = 8;
    TMTFList list(FOrder);
    int i = 0;
    while (i < count) {
        uint64_t ranks = 1;
        if (count - i >= kRunStep) std::memcpy(&ranks, buffer + i, kRunStep);
        if (ranks == 0) {
            std::memset(buffer + i, list.Front(), kRunStep);
            i += kRunStep;
        } else {
            buffer[i] = list.MoveToFront(buffer[i]);
            ++i;
        }
    }
    list.Store();
    return true;
}

}  // namespace vorlane
