#include "codecs/mtf_decode.h"

#include <cstring>
#include <numeric>

#include "codecs/mtf_list.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORLANE_MTF_BYTE_SHUFFLE 1
#endif

namespace vorlane {

namespace {

constexpr int kRunStep = 8;

// Eight zero ranks in a row (long runs of them are common after the block
// sort) are eight copies of the front value, written at once. The test
// costs text, whose zeros come in short runs, one predictable branch per
// rank.
bool ZeroRun(const uint8_t* ranks, int left) {
    if (left < kRunStep) return false;
    uint64_t word;
    std::memcpy(&word, ranks, kRunStep);
    return word == 0;
}

#if VORLANE_MTF_BYTE_SHUFFLE

constexpr int kShuffledRanks = 16;

// For each rank r below 16, the byte shuffle that brings lane r to the front
// and moves lanes 0..r-1 one lane up (lane 0 of the result reads lane r,
// lane k in 1..r reads lane k - 1, the lanes above r stay).
struct alignas(16) TFrontShuffles {
    uint8_t Lanes[kShuffledRanks][kShuffledRanks];
};

constexpr TFrontShuffles MakeFrontShuffles() {
    TFrontShuffles shuffles{};
    for (int rank = 0; rank < kShuffledRanks; ++rank) {
        for (int lane = 0; lane < kShuffledRanks; ++lane) {
            const int from = lane == 0 ? rank : lane <= rank ? lane - 1 : lane;
            shuffles.Lanes[rank][lane] = static_cast<uint8_t>(from);
        }
    }
    return shuffles;
}

constexpr TFrontShuffles kFrontShuffles = MakeFrontShuffles();

// The decoder's time is one chain of dependent list updates, one per rank.
// With ranks 0..15 in one vector register (nearly every rank after the block
// sort is below 16) an update is one byte shuffle chosen by the rank, a
// single-cycle step on that chain; the shifts and masks of the two-word list
// took several. Ranks 16..31, most of the rest, live in a second register:
// the same shuffle brings the value to its lane 0, and rank 15 crosses from
// the first register to the second; only ranks from 32 on move bytes of the
// array (ShiftUpByBlocks: a memmove call per symbol there, as it was for
// ranks 16..31 too, made text decode about a third slower). The array's entries
// 0..31 are stale meanwhile; the vectors are written back at the end.
[[gnu::target("ssse3")]] void DecodeWithShuffles(std::array<uint8_t, 256>& order, uint8_t* buffer, int count) {
    constexpr int kVectorRanks = 2 * kShuffledRanks;
    const __m128i laneZero = _mm_cvtsi32_si128(0xFF);
    __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order.data()));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order.data() + kShuffledRanks));
    int i = 0;
    while (i < count) {
        if (ZeroRun(buffer + i, count - i)) {
            std::memset(buffer + i, static_cast<uint8_t>(_mm_cvtsi128_si32(front)), kRunStep);
            i += kRunStep;
            continue;
        }
        const int rank = buffer[i];
        if (rank < kShuffledRanks) [[likely]] {
            const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kFrontShuffles.Lanes[rank]));
            front = _mm_shuffle_epi8(front, lanes);
        } else {
            // Rank 15 leaves the first register for lane 0 of the second,
            // whose lane 15 goes to the array's rank 32 when the value comes
            // from there.
            const __m128i leaving = _mm_srli_si128(front, kShuffledRanks - 1);
            __m128i value;
            if (rank < kVectorRanks) {
                const __m128i lanes =
                    _mm_load_si128(reinterpret_cast<const __m128i*>(kFrontShuffles.Lanes[rank - kShuffledRanks]));
                const __m128i moved = _mm_shuffle_epi8(second, lanes);
                value = _mm_and_si128(moved, laneZero);
                second = _mm_or_si128(_mm_andnot_si128(laneZero, moved), leaving);
            } else {
                value = _mm_cvtsi32_si128(order[rank]);
                mtf_list::ShiftUpByBlocks(order.data(), kVectorRanks, rank);
                order[kVectorRanks] = static_cast<uint8_t>(_mm_extract_epi16(second, 7) >> 8);
                second = _mm_or_si128(_mm_slli_si128(second, 1), leaving);
            }
            front = _mm_or_si128(_mm_slli_si128(front, 1), value);
        }
        buffer[i] = static_cast<uint8_t>(_mm_cvtsi128_si32(front));
        ++i;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(order.data()), front);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(order.data() + kShuffledRanks), second);
}

bool HasByteShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

#endif

}  // namespace

void TMTFDecode::ResetTable() { std::iota(FOrder.begin(), FOrder.end(), uint8_t{0}); }

bool TMTFDecode::DecodeBlock(uint8_t* buffer, int count) {
#if VORLANE_MTF_BYTE_SHUFFLE
    if (HasByteShuffle()) {
        DecodeWithShuffles(FOrder, buffer, count);
        return true;
    }
#endif
    return DecodePortable(buffer, count);
}

bool TMTFDecode::DecodePortable(uint8_t* buffer, int count) {
    TMTFList list(FOrder);
    int i = 0;
    while (i < count) {
        if (ZeroRun(buffer + i, count - i)) {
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
