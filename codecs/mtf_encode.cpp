#include "codecs/mtf_encode.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "codecs/mtf_list.h"

namespace vorlane {

namespace {

void CodeRanks(std::array<uint8_t, 256>& order, uint8_t* buffer, int count) {
    TMTFList list(order);
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(list.MoveValueToFront(buffer[i]));
    list.Store();
}

}  // namespace

void TMTFEncode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

bool TMTFEncode::EncodeBlock(uint8_t* buffer, int count) {
    CodeRanks(FOrder, buffer, count);
    return true;
}

// At the j-th first occurrence the list holds the j values met so far, then
// the others in their order before the block (unmet, below), so the value's
// rank is j plus its place among the unmet ones.
void TMTFEncode::FinishBlock(const TMTFBlockPart& part, uint8_t* buffer) {
    std::array<uint8_t, 256> unmet = FOrder;
    int unmetCount = static_cast<int>(unmet.size());
    for (int j = 0; j < part.FDistinct; ++j) {
        const uint8_t value = part.FFirstValue[j];
        const auto* const at = static_cast<const uint8_t*>(std::memchr(unmet.data(), value, unmetCount));
        const int place = static_cast<int>(at - unmet.data());
        buffer[part.FFirstAt[j]] = static_cast<uint8_t>(j + place);
        std::memmove(unmet.data() + place, unmet.data() + place + 1, unmetCount - place - 1);
        --unmetCount;
    }
    std::copy_n(part.FRecent.begin(), part.FDistinct, FOrder.begin());
    std::copy_n(unmet.begin(), unmetCount, FOrder.begin() + part.FDistinct);
}

void TMTFBlockPart::Encode(uint8_t* buffer, int count) {
    // Right to left, the last store for a value is its first occurrence.
    constexpr int32_t kAbsent = -1;
    std::array<int32_t, 256> firstAt;
    firstAt.fill(kAbsent);
    for (int i = count - 1; i >= 0; --i) firstAt[buffer[i]] = i;
    // Positions fit 24 bits (count < 2^24): sorting position and value packed as one
    // number orders the values by first occurrence.
    std::array<uint32_t, 256> firsts;
    FDistinct = 0;
    for (int value = 0; value < 256; ++value) {
        if (firstAt[value] != kAbsent) firsts[FDistinct++] = static_cast<uint32_t>(firstAt[value]) << 8 | value;
    }
    std::sort(firsts.begin(), firsts.begin() + FDistinct);
    for (int j = 0; j < FDistinct; ++j) {
        FFirstAt[j] = static_cast<int32_t>(firsts[j] >> 8);
        FFirstValue[j] = static_cast<uint8_t>(firsts[j]);
    }
    // Whatever the start, the list after the block begins with its values
    // by most recent occurrence.
    std::iota(FRecent.begin(), FRecent.end(), uint8_t{0});
    CodeRanks(FRecent, buffer, count);
}

}  // namespace vorlane
