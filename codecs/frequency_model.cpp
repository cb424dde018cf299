#include "codecs/frequency_model.h"

#include <algorithm>
#include <new>

#include "codecs/codec.h"

namespace vorlane {

namespace {

constexpr int kMaxTotalBits = 15;  // the total must fit the 16-bit tables

bool UsableStart(std::span<const int> start, int symbolCount, int total) {
    if (static_cast<int>(start.size()) != symbolCount) return false;
    int sum = 0;
    for (const int freq : start) {
        if (freq < 0 || freq > total) return false;
        sum += freq;
        if (sum > total) return false;
    }
    return sum == total;
}

}  // namespace

bool TFrequencyModel::Init(int symbolCount, int totalBits, int targetInterval, std::span<const int> startFrequencies,
                           bool encodingSide) {
    if (FActive) Release();
    if (symbolCount < 1 || totalBits < 1 || totalBits > kMaxTotalBits) return false;
    const int total = 1 << totalBits;
    if (symbolCount > total / 2) return false;
    FSymbolCount = symbolCount;
    FTargetInterval = targetInterval;
    try {
        FCumulative.assign(symbolCount + 1, 0);
        FCount.assign(symbolCount + 1, 0);
        FCumulative[symbolCount] = static_cast<uint16_t>(total);
        static_assert(kPastTotal < kSymbolRunStep);
        if (!encodingSide) FSymbolAt.assign(total + kSymbolRunStep - 1, 0);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    FActive = true;
    Reset(startFrequencies);
    return true;
}

void TFrequencyModel::Reset(std::span<const int> startFrequencies) {
    assert(FActive);
    FRescaleInterval = (FSymbolCount >> 4) | 2;
    FNextLeft = 0;
    if (UsableStart(startFrequencies, FSymbolCount, Total())) {
        std::copy(startFrequencies.begin(), startFrequencies.end(), FCount.begin());
    } else {
        FillEvenCounts();
    }
    Rescale();
}

void TFrequencyModel::FillEvenCounts() {
    const int total = static_cast<int>(Total());
    const int share = total / FSymbolCount;
    const int bigger = total % FSymbolCount;
    for (int s = 0; s < FSymbolCount; ++s) FCount[s] = static_cast<uint16_t>(share + (s < bigger ? 1 : 0));
}

void TFrequencyModel::Rescale() {
    if (FNextLeft != 0) {
        ++FIncrement;
        FLeft = FNextLeft;
        FNextLeft = 0;
        return;
    }
    if (FRescaleInterval < FTargetInterval) FRescaleInterval = std::min(FRescaleInterval * 2, FTargetInterval);

    const int total = static_cast<int>(Total());
    int running = total;
    int missing = total;
    for (int s = FSymbolCount - 1; s >= 1; --s) {
        running -= FCount[s];
        FCumulative[s] = static_cast<uint16_t>(running);
        FCount[s] = static_cast<uint16_t>((FCount[s] >> 1) | 1);
        missing -= FCount[s];
    }
    if (running != FCount[0]) {
        Release();
        RaiseRescalingLeft(running);
    }
    FCount[0] = static_cast<uint16_t>((FCount[0] >> 1) | 1);
    missing -= FCount[0];

    FIncrement = missing / FRescaleInterval;
    FNextLeft = missing % FRescaleInterval;
    FLeft = FRescaleInterval - FNextLeft;
    if (!FSymbolAt.empty()) RebuildSymbolTable();
}

// Most symbols cover only a few cumulative values (every frequency is
// halved at each rescaling), and a fill per symbol spent its time starting
// and leaving loops of unpredictable lengths, one entry per store. So
// entries are written kSymbolRunStep at a time (vector stores), at least
// once per symbol whatever its frequency: the next symbol's entries
// overwrite the surplus (symbols are written in order, and the table has
// kSymbolRunStep - 1 spare entries behind the total for the last one). The
// entries past the total are the last symbol's once it is written.
void TFrequencyModel::RebuildSymbolTable() {
    uint64_t* const table = FSymbolAt.data();
    uint64_t entry = 0;
    for (int s = 0; s < FSymbolCount; ++s) {
        const int begin = FCumulative[s];
        const int end = FCumulative[s + 1];
        entry = (static_cast<uint64_t>(s) << 48) | (static_cast<uint64_t>(end - begin) << 32) |
                static_cast<uint64_t>(begin);
        int at = begin;
        do {
            for (int k = 0; k < kSymbolRunStep; ++k) table[at + k] = entry;
            at += kSymbolRunStep;
        } while (at < end);
    }
    const uint32_t total = Total();
    for (uint32_t past = 0; past <= kPastTotal; ++past) table[total + past] = entry;
}

void TFrequencyModel::Release() {
    FActive = false;
    FCumulative.clear();
    FCount.clear();
    FSymbolAt.clear();
    FCumulative.shrink_to_fit();
    FCount.shrink_to_fit();
    FSymbolAt.shrink_to_fit();
}

}  // namespace vorlane
