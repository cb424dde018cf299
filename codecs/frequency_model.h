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
// GetFreq, FindSymbol and Update are inline: the coders call them once per
// symbol. The decoding side keeps, for every cumulative value, one 64-bit
// entry with the symbol that owns it and that symbol's range, rebuilt with
// the cumulative table: finding a symbol and its range is one load, with no
// search whose branches depend on the data and no second load that waits
// for the first (the decoder's time per symbol is one chain of dependent
// steps, and this load is on it).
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

// A symbol and its range, as the decoding side finds them.
struct TFoundSymbol {
    int Symbol;
    TSymbolRange Range;
};

class TFrequencyModel {
public:
    // Sets the model up for symbolCount symbols and a total of 2^totalBits,
    // from startFrequencies (symbolCount values summing to the total; any
    // other table, or an empty one, means an even split) and a full
    // rescaling. Only the decoding side (encodingSide false) builds the
    // symbol table FindSymbol needs (about 2^totalBits entries of 8 bytes).
    // Returns false, with nothing kept, when allocation fails or the shape
    // is unusable:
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
    // The symbol whose range holds cumulative, with that range; decoding
    // side only. cumulative may pass the total by up to kPastTotal: those
    // values belong to the last symbol (a range decoder's quotient can pass
    // the total, and clamping it would cost its every symbol a step).
    TFoundSymbol FindSymbol(uint32_t cumulative) const {
        assert(!FSymbolAt.empty() && cumulative <= Total() + kPastTotal);
        return UnpackSymbol(FSymbolAt[cumulative]);
    }
    // Counts one occurrence of symbol, rescaling first when the phase is over.
    void Update(int symbol);
    // Frees the tables; the model is inactive until the next Init.
    void Release();

    bool Active() const { return FActive; }
    uint32_t Total() const { return FCumulative[FSymbolCount]; }
    static constexpr uint32_t kPastTotal = 1;

    // Read-only view of the statistics, for tests and diagnostics.
    int Count(int symbol) const { return FCount[symbol]; }
    int Increment() const { return FIncrement; }
    int Left() const { return FLeft; }
    int NextLeft() const { return FNextLeft; }
    int RescaleInterval() const { return FRescaleInterval; }

private:
    friend class TModelCursor;

    // Entries RebuildSymbolTable writes for every symbol, whatever its
    // frequency.
    static constexpr int kSymbolRunStep = 4;

    void FillEvenCounts();
    void RebuildSymbolTable();
    static TFoundSymbol UnpackSymbol(uint64_t entry) {
        return {static_cast<int>(entry >> 48),
                {static_cast<uint32_t>(entry >> 32) & 0xFFFF, static_cast<uint32_t>(entry)}};
    }

    bool FActive = false;
    int FSymbolCount = 0;
    int FLeft = 0;
    int FNextLeft = 0;
    int FRescaleInterval = 0;
    int FTargetInterval = 0;
    int FIncrement = 0;
    std::vector<uint16_t> FCumulative;  // symbolCount + 1 entries; last = total
    std::vector<uint16_t> FCount;       // symbolCount + 1 entries; last unused
    // Decoding side, one entry per cumulative value up to the total plus
    // kPastTotal: Symbol << 48 | Freq << 32 | CumFreq (the total is at most
    // 2^15, so each fits 16 bits; CumFreq is the low word as it stands, so a
    // decoder multiplies by it with no step to take it out), and spare
    // entries up to kSymbolRunStep - 1 past the total that nothing reads.
    std::vector<uint64_t> FSymbolAt;
};

// A coder's hold on the model for one block: GetFreq, FindSymbol and Update
// as the model's own, with the table pointers, the increment and the
// updates left copied into the cursor. The coders store bytes to their
// output between symbols, and as far as the compiler knows a byte store may
// change any object, the model's fields included: through the model every
// symbol reloaded them (and spilled its own counters), while a cursor that
// lives in the coder's loop keeps them in registers. The model must not be
// used otherwise while a cursor on it is in use; the cursor hands the
// updates left back before a Rescale and at Release, which the coder calls
// when its block is done. (No destructor does it: the unwinding path made
// the compiler keep the counters in memory. A block left by an exception is
// broken anyway, and the pipelines end the run.)
class TModelCursor {
public:
    explicit TModelCursor(TFrequencyModel& model) : FModel(model) { Load(); }
    TModelCursor(const TModelCursor&) = delete;
    TModelCursor& operator=(const TModelCursor&) = delete;
    // Hands the updates left back to the model; the cursor is done.
    void Release() { FModel.FLeft = FLeft; }

    TSymbolRange GetFreq(int symbol) const {
        assert(symbol >= 0 && symbol < FModel.FSymbolCount);
        const uint32_t cumFreq = FCumulative[symbol];
        return {FCumulative[symbol + 1] - cumFreq, cumFreq};
    }
    TFoundSymbol FindSymbol(uint32_t cumulative) const {
        assert(FSymbolAt != nullptr && cumulative <= FModel.Total() + TFrequencyModel::kPastTotal);
        return TFrequencyModel::UnpackSymbol(FSymbolAt[cumulative]);
    }
    void Update(int symbol) {
        if (FLeft <= 0) {
            FModel.FLeft = FLeft;
            FModel.Rescale();
            Load();
        }
        CountWithoutRescale(symbol);
    }
    // How many symbols in a row CountWithoutRescale may count: no rescaling
    // falls due before them.
    int UpdatesBeforeRescale() const { return FLeft > 0 ? FLeft : 0; }
    // Update for a symbol within UpdatesBeforeRescale(). A loop over such a
    // run has no call in it, so its state can stay in registers.
    void CountWithoutRescale(int symbol) {
        assert(symbol >= 0 && symbol < FModel.FSymbolCount);
        --FLeft;
        FCount[symbol] = static_cast<uint16_t>(FCount[symbol] + FIncrement);
    }

private:
    // The copies, taken again after every Rescale (which changes the
    // increment and the updates left, never the tables' places).
    void Load() {
        FCumulative = FModel.FCumulative.data();
        FSymbolAt = FModel.FSymbolAt.empty() ? nullptr : FModel.FSymbolAt.data();
        FCount = FModel.FCount.data();
        FIncrement = static_cast<uint16_t>(FModel.FIncrement);
        FLeft = FModel.FLeft;
    }

    TFrequencyModel& FModel;
    const uint16_t* FCumulative = nullptr;
    const uint64_t* FSymbolAt = nullptr;
    uint16_t* FCount = nullptr;
    uint16_t FIncrement = 0;
    int FLeft = 0;
};

inline void TFrequencyModel::Update(int symbol) {
    TModelCursor cursor(*this);
    cursor.Update(symbol);
    cursor.Release();
}

}  // namespace vorlane
