// TRandom: a deterministic pseudo-random generator.
//
// An additive lagged-Fibonacci generator on 16-bit words,
//   x(n) = x(n - 32) + x(n - 7) mod 65536,
// kept as a table of 32 words T[0..31] and two indices j (the word replaced
// next) and k (the word added to it). Every generator starts from the same
// fixed state, T[i] = F(33 - i) mod 65536 with F the Fibonacci numbers
// (F(1) = F(2) = 1), j = 0, k = 7; there is no seeding. So a new generator
// always yields 41491, 65347, 55669, 55480, 45613, ...
//
// Plain value: a copy continues the same sequence independently. No lock;
// one thread at a time per object.
#pragma once

#include <array>
#include <cstdint>

namespace vorlane {

class TRandom {
public:
    // Loads the fixed start state.
    TRandom();

    // The next 16-bit value; one addition and two index steps.
    uint16_t Rnd();
    // A value in 0..n-1, each equally likely, drawn with Rnd under the
    // smallest 2^b - 1 mask >= n - 1 and rejected until it fits (fewer than
    // two draws on average; always at least one, also for n = 1). -1 for
    // n < 1, without drawing. For n > 65536 the result is a plain Rnd value,
    // never above 65535.
    int32_t Random(int32_t n);
    // A bell-shaped value in -n..n with mean 0: the sum of three Random draws
    // (ranges floor(2n/3), floor(2n/3) and the rest of 2n) minus n. 0 for n
    // outside 1..65536, without drawing.
    int32_t NormalDistribution(int32_t n);

    // Words in the state table (the long lag).
    static constexpr int kTableSize = 32;

private:
    std::array<uint16_t, kTableSize> FTable;
    int32_t FJ;
    int32_t FK;
};

}  // namespace vorlane
