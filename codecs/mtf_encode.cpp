#include "codecs/mtf_encode.h"

#include <numeric>

#include "codecs/mtf_list.h"

namespace vorlane {

void TMTFEncode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

bool TMTFEncode::EncodeBlock(uint8_t* buffer, int count) {
    TMTFList list(FOrder);
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(list.MoveValueToFront(buffer[i]));
    list.Store();
    return true;
}

}  // namespace vorlane
