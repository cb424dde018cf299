// What the range encoder and decoder must agree on: the coder's fixed
// values, the shape of the frequency model behind it, and its starting
// frequencies.
//
// Block stream of one coded block (the encoder writes it, the decoder reads
// it up to the end-of-block symbol):
//
//   part         | size     | content
//   -------------|----------|------------------------------------------------
//   lead byte    | 1        | 0, or 1 when a carry reached it; skipped
//   body         | variable | renormalisation bytes
//   final byte   | 1        | last code byte
//   length tail  | 3        | byte count of the whole block stream (lead byte
//                |          | to tail), low 24 bits, most significant first
//
// The tail is the one big-endian field of the system. The decoder never
// interprets it, but its renormalisation may fetch up to three bytes past
// the final byte, so the tail must be present (any bytes will do).
#pragma once

#include <array>
#include <cstdint>

namespace vorlane::range_coder {

constexpr int kSymbolCount = 257;  // the 256 byte values and the end of block
constexpr int kEndOfBlock = 256;
constexpr int kTotalBits = 12;  // model total 4096: symbols are coded by a shift
constexpr uint32_t kTotal = 1u << kTotalBits;
constexpr int kTargetInterval = 2000;

constexpr uint32_t kTop = 0x80000000u;     // initial range; bit 31 of low is the carry
constexpr uint32_t kBottom = 0x800000u;    // renormalise while range <= kBottom
constexpr int kShiftBits = 23;             // low >> kShiftBits is the next byte
constexpr uint32_t kLowMask = kTop - 1;    // low keeps 31 bits between shifts
constexpr uint32_t kCarryTest = 0x7F800000u;  // low below this: no 0xFF byte pending
constexpr int kTailSize = 3;

// Starting frequencies: the small values that move-to-front coding produces
// get the largest shares. They sum to kTotal.
constexpr std::array<int, kSymbolCount> MakeStartingFrequencies() {
    struct TStretch {
        int Last;
        int Freq;
    };
    constexpr TStretch kStretches[] = {
        {0, 1400}, {1, 640}, {2, 320}, {3, 240}, {4, 160}, {5, 120}, {6, 80},   {7, 64},
        {8, 48},   {9, 40},  {10, 32}, {11, 24}, {15, 20}, {19, 16}, {25, 12},  {31, 8},
        {47, 6},   {63, 5},  {95, 4},  {133, 3}, {256, 2},
    };
    std::array<int, kSymbolCount> table{};
    int symbol = 0;
    for (const TStretch& stretch : kStretches) {
        for (; symbol <= stretch.Last; ++symbol) table[symbol] = stretch.Freq;
    }
    return table;
}

inline constexpr std::array<int, kSymbolCount> kStartingFrequencies = MakeStartingFrequencies();

constexpr int SumOf(const std::array<int, kSymbolCount>& table) {
    int sum = 0;
    for (const int freq : table) sum += freq;
    return sum;
}
static_assert(SumOf(kStartingFrequencies) == static_cast<int>(kTotal));

}  // namespace vorlane::range_coder
