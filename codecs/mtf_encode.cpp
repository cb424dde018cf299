#include "codecs/mtf_encode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "codecs/mtf_list.h"

// 32-bit x86 codes with the list of TMTFVectorList, other targets with
// TMTFList's.
#if defined(__SSE2__) && INTPTR_MAX == INT32_MAX
#define VORLANE_MTF_VECTOR_LIST 1
#include <emmintrin.h>
#endif

namespace vorlane {

namespace {

#if VORLANE_MTF_VECTOR_LIST
// The list with ranks 0..15 in one SSE2 register (lane k holds rank k) and
// ranks 16..255 in the order array. On a 32-bit target the two 64-bit words
// of TMTFList take four registers of the seven there are, so they live on
// the stack, and every step goes through register pairs and a library call
// to count trailing zeros; the vector needs one register, finds the rank
// with one compare, and moves it with one shift and one blend. The search
// and the moves past rank 15 stay in vectors too: the memchr of the Windows
// C runtime (msvcrt), which TMTFList calls there, compares byte by byte and
// took a fifth of the coder's time.
class TMTFVectorList {
public:
    using TOrder = std::array<uint8_t, 256>;

    explicit TMTFVectorList(TOrder& order)
        : FOrder(order), FFront(_mm_loadu_si128(reinterpret_cast<const __m128i*>(order.data()))) {}

    void Store() const { _mm_storeu_si128(reinterpret_cast<__m128i*>(FOrder.data()), FFront); }

    int MoveValueToFront(uint8_t value) {
        if (static_cast<uint8_t>(_mm_cvtsi128_si32(FFront)) == value) return 0;
        const __m128i pattern = _mm_set1_epi8(static_cast<char>(value));
        const __m128i shifted = _mm_or_si128(_mm_slli_si128(FFront, 1), _mm_cvtsi32_si128(value));
        if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(FFront, pattern))) {
            const int rank = std::countr_zero(static_cast<unsigned>(found));
            // Lanes 0..rank take the shifted list, the lanes above keep theirs.
            const __m128i lanes = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(rank + 1)), kLaneIndex);
            FFront = _mm_or_si128(_mm_and_si128(lanes, shifted), _mm_andnot_si128(lanes, FFront));
            return rank;
        }
        const int rank = FindInArray(pattern);
        mtf_list::ShiftUpByBlocks(FOrder.data(), kFrontRanks, rank);
        FOrder[kFrontRanks] = static_cast<uint8_t>(_mm_extract_epi16(FFront, 7) >> 8);
        FFront = shifted;
        return rank;
    }

private:
    static constexpr int kFrontRanks = 16;
    static inline const __m128i kLaneIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);

    // The rank of the value of pattern among ranks 16..255 (the list holds
    // every value once, so it is there).
    int FindInArray(__m128i pattern) const {
        for (int at = kFrontRanks;; at += kFrontRanks) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(FOrder.data() + at));
            if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, pattern))) {
                return at + std::countr_zero(static_cast<unsigned>(found));
            }
        }
    }

    TOrder& FOrder;
    __m128i FFront;
};
#endif

void CodeRanks(std::array<uint8_t, 256>& order, uint8_t* buffer, int count) {
#if VORLANE_MTF_VECTOR_LIST
    TMTFVectorList list(order);
#else
    TMTFList list(order);
#endif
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
