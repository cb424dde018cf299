// Adaptive frequency model for the range coder.
//
// Quasi-static: symbols are coded from a cumulative table that changes only
// at rescaling points, while updates collect in a count table. At each full
// rescaling the counts are halved (never below 1), the cumulative table is
// rebuilt from them, and the increment for the next interval is chosen so
// that the counts sum exactly to the total again when the interval ends. The
// total is a power of two, so coders divide by shifting.
//
// Intervals: the first one is ((n >> 4) | 2) doubled; each full rescaling
// doubles it until it reaches the target interval. An interval runs in two
// phases: Left() updates add Increment(), then NextLeft() updates add one
// more, so together they add exactly what the halving removed.
//
// GetFreq, GetSymbol and Update are inline: the coders call them once per
// symbol. The decoding side keeps, for every cumulative value, the symbol
// that owns it, rebuilt with the cumulative table: finding a symbol is one
// load, with no search whose branches depend on the data.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlane {

// The share of the total that one symbol covers: [CumFreq, CumFreq + Freq).
struct TSymbolRange {
    uint32_t Freq;
    uint32_t CumFreq;
};

class TFrequencyModel {
public:
    // Sets the model up for symbolCount symbols and a total of 2^totalBits,
    // from startFrequencies (symbolCount values summing to the total; any
    // other table, or an empty one, means an even split) and a full
    // rescaling. Only the decoding side (encodingSide false) builds the
    // symbol table GetSymbol needs (2^totalBits entries). Returns false,
    // with nothing kept, when allocation fails or the shape is unusable:
    // symbolCount < 1, totalBits outside 1..15, or more symbols than half
    // the total (every symbol must keep a frequency of at least 1 after
    // halving).
    bool Init(int symbolCount, int totalBits, int targetInterval, std::span<const int> startFrequencies,
              bool encodingSide);
    // Starts the statistics again from startFrequencies (as in Init) with the
    // first interval. Requires an active model.
    void Reset(std::span<const int> startFrequencies);
    // Ends the current phase of the interval: switches to the second phase,
    // or, at the end of the interval, halves the counts and rebuilds the
    // tables. Throws vorlane::Exception "rescaling left %d total frequency"
    // (and releases the model) when the counts do not add up to the total,
    // which the update rule never allows.
    void Rescale();
    // The range of a symbol (0 <= symbol < symbolCount) in the current table.
    TSymbolRange GetFreq(int symbol) const {
        assert(symbol >= 0 && symbol < FSymbolCount);
        const uint32_t cumFreq = FCumulative[symbol];
        return {FCumulative[symbol + 1] - cumFreq, cumFreq};
    }
    // The symbol whose range holds cumulative (0 <= cumulative < total);
    // decoding side only.
    int GetSymbol(uint32_t cumulative) const {
        assert(!FSymbolOf.empty() && cumulative < FCumulative[FSymbolCount]);
        return FSymbolOf[cumulative];
    }
    // Counts one occurrence of symbol, rescaling first when the phase is over.
    void Update(int symbol) {
        assert(symbol >= 0 && symbol < FSymbolCount);
        if (FLeft <= 0) Rescale();
        --FLeft;
        FCount[symbol] = static_cast<uint16_t>(FCount[symbol] + FIncrement);
    }
    // Frees the tables; the model is inactive until the next Init.
    void Release();

    bool Active() const { return FActive; }
    uint32_t Total() const { return FCumulative[FSymbolCount]; }

    // Read-only view of the statistics, for tests and diagnostics.
    int Count(int symbol) const { return FCount[symbol]; }
    int Increment() const { return FIncrement; }
    int Left() const { return FLeft; }
    int NextLeft() const { return FNextLeft; }
    int RescaleInterval() const { return FRescaleInterval; }

private:
    void FillEvenCounts();
    void RebuildSymbolTable();

    bool FActive = false;
    int FSymbolCount = 0;
    int FLeft = 0;
    int FNextLeft = 0;
    int FRescaleInterval = 0;
    int FTargetInterval = 0;
    int FIncrement = 0;
    std::vector<uint16_t> FCumulative;  // symbolCount + 1 entries; last = total
    std::vector<uint16_t> FCount;       // symbolCount + 1 entries; last unused
    std::vector<uint16_t> FSymbolOf;    // decoding side: total entries
};

}  // namespace vorlane
