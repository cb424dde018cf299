/*
 * Rnd is the only step that changes the state. Random and NormalDistribution consume as many Rnd
 * words as their rejections need, so every call advances the one shared sequence.
 */
#include "util/random.h"

namespace vorlane {

namespace {

constexpr int32_t kStartJ = 0;
constexpr int32_t kStartK = 7;  // j and k step together, so the lags stay 32 and 7
constexpr int32_t kMaxNormalRange = 65536;

using TTable = std::array<uint16_t, TRandom::kTableSize>;

// T[i] = F(33 - i) mod 65536, so T[31] = F(2) = 1, T[30] = F(3) = 2, ...
constexpr TTable StartTable() {
    TTable table{};
    uint16_t previous = 1;  // F(1)
    uint16_t current = 1;   // F(2)
    for (int i = TRandom::kTableSize - 1; i >= 0; --i) {
        table[i] = current;
        const uint16_t next = static_cast<uint16_t>(previous + current);
        previous = current;
        current = next;
    }
    return table;
}

constexpr TTable kStartTable = StartTable();
static_assert(kStartTable[31] == 1 && kStartTable[27] == 8 && kStartTable[9] == 46368);
static_assert(kStartTable[8] == 9489 && kStartTable[0] == 51170);

// Both indices count down and wrap from 0 to 31, j going 0, 31, 30, ... and k going 7, 6, ..., 0,
// 31, so their distance never changes.
constexpr int32_t StepDown(int32_t index) { return index == 0 ? TRandom::kTableSize - 1 : index - 1; }

}  // namespace

TRandom::TRandom() : FTable(kStartTable), FJ(kStartJ), FK(kStartK) {}

uint16_t TRandom::Rnd() {
    const auto value = static_cast<uint16_t>(FTable[FJ] + FTable[FK]);
    FTable[FJ] = value;
    FJ = StepDown(FJ);
    FK = StepDown(FK);
    return value;
}

int32_t TRandom::Random(int32_t n) {
    if (n < 1) return -1;
    int32_t mask = 0;
    // mask gets one bit per halving of n - 1: n = 6 gives s values 5, 2 and 1 and mask 7, so draws
    // of 6 and 7 are rejected.
    for (int32_t s = n - 1; s > 0; s /= 2) mask = 2 * mask + 1;
    for (;;) {
        const int32_t value = Rnd() & mask;
        if (value < n) return value;
    }
}

int32_t TRandom::NormalDistribution(int32_t n) {
    if (n < 1 || n > kMaxNormalRange) return 0;
    // n = 10 gives a = 6 and c = 8: two draws in 0..6 and one in 0..8, summing to 0..20, minus 10.
    const int32_t a = 2 * n / 3;
    const int32_t c = 2 * n - 2 * a;
    // Three separate statements: the draws must happen in this order.
    const int32_t r1 = Random(a + 1);
    const int32_t r2 = Random(a + 1);
    const int32_t r3 = Random(c + 1);
    return r1 + r2 + r3 - n;
}

}  // namespace vorlane
