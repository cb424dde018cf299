#include "codecs/range_decode.h"

#include <algorithm>

#include "codecs/codec.h"
#include "codecs/range_model.h"
#include "platform/exception.h"

namespace vorlane {

using namespace range_coder;

namespace {

// The decoder starts with 7 bits of the first code byte: the encoder's low
// has 31 bits, so code bytes straddle the decoder's byte boundaries by one
// bit.
constexpr int kStartBits = 7;

// The greatest quotient BeginSymbol can meet is kTotal + (kTotal - 1) / unit
// for the smallest unit after renormalising; the model's table reaches it.
static_assert((kTotal - 1) / ((kBottom + 1) >> kTotalBits) <= TFrequencyModel::kPastTotal);

// The coder state of one block, inline for the same reason as the encoder's.
//
// Time per symbol is one chain of dependent steps: renormalise, find the
// cumulative value, look the symbol up, narrow. Symbol 0 (the most frequent
// after move-to-front coding) is recognised by a multiply and compare, which
// where it is predictable (long runs) takes the division off the chain;
// every other symbol divides once. The symbol and its range come from one
// table load. While enough input is left, renormalisation reads bytes with no
// bounds check; the last few symbols of a block check every byte.
class TBlockDecoder {
public:
    // The caller checks that length >= 2. The lead byte (src[0]) carries
    // nothing the decoder needs.
    TBlockDecoder(const uint8_t* src, int length)
        : FSrc(src), FLength(length), FLow(static_cast<uint32_t>(src[1]) >> (8 - kStartBits)) {}

    // While this holds, a symbol's renormalisation cannot reach past the
    // input: after the first symbol the range is at least 2^11 (the unit is
    // above 2^11 and every frequency at least 1), so two bytes bring it above
    // kBottom.
    bool FarFromEnd() const { return FConsumed <= FLength - kMaxSymbolFetch; }

    // Renormalises and returns the cumulative value the next symbol covers:
    // below kTotal, or up to kTotal + 1, which the last symbol covers too.
    // firstFreq is symbol 0's frequency. Input bytes are checked unless the
    // caller knows FarFromEnd().
    //
    // The quotient is not clamped to kTotal - 1 (that was two steps on the
    // chain of every symbol but 0): low < range holds for any input (it
    // holds at the start, the symbol found always holds low, and
    // renormalising shifts both), and after renormalising unit >= 2^11, so
    // with range = unit * kTotal + r, r < kTotal <= 2 * unit, the quotient
    // is at most kTotal + 1 (TFrequencyModel::kPastTotal).
    template <bool kChecked>
    uint32_t BeginSymbol(uint32_t firstFreq) {
        Normalize<kChecked>();
        FUnit = FRange >> kTotalBits;
        // floor(low / unit) < firstFreq exactly when low < unit * firstFreq.
        if (FLow < FUnit * firstFreq) return 0;
        return FLow / FUnit;
    }

    // Removes the symbol's share, as the encoder narrowed its interval.
    void Consume(TSymbolRange symbol) {
        const uint32_t offset = FUnit * symbol.CumFreq;
        FLow -= offset;
        if (symbol.CumFreq + symbol.Freq < kTotal) {
            FRange = FUnit * symbol.Freq;
        } else {
            FRange -= offset;
        }
    }

    void Finish() { Normalize<true>(); }

    // A byte past the input was asked for (and read as 0).
    bool Exhausted() const { return FConsumed > FLength; }

private:
    static constexpr int kMaxSymbolFetch = 2;

    // Each step shifts in the last bit of the byte before and the top seven
    // bits of the next one. FConsumed counts the bytes asked for, also past
    // the end, so there is no separate "buffer" or "exhausted" state to keep.
    template <bool kChecked>
    void Normalize() {
        if (FRange == 0) RaiseCodecError(kRangeIsZero);
        while (FRange <= kBottom) {
            const uint32_t pair = (ByteAt<kChecked>(FConsumed - 1) << 8) | ByteAt<kChecked>(FConsumed);
            FLow = (FLow << 8) | ((pair >> (8 - kStartBits)) & 0xFF);
            ++FConsumed;
            FRange <<= 8;
        }
    }

    // Bytes past the input read as 0.
    template <bool kChecked>
    uint32_t ByteAt(int at) const {
        if (kChecked && at >= FLength) return 0;
        return FSrc[at];
    }

    const uint8_t* FSrc;
    int FLength;
    int FConsumed = 2;  // bytes asked for so far
    uint32_t FLow;
    uint32_t FRange = 1u << kStartBits;
    uint32_t FUnit = 0;
};

// One symbol, counted into the model, or kEndOfBlock. Symbol 0's range is
// the first table entry. Always inlined: were one of its forms a call, the
// coder and the cursor would live in memory in the whole loop (their
// addresses passed on), and every symbol would store and reload them around
// its output byte.
template <bool kChecked>
[[gnu::always_inline]] inline int DecodeSymbol(TBlockDecoder& coder, TModelCursor& model) {
    const uint32_t cumulative = coder.BeginSymbol<kChecked>(model.FindSymbol(0).Range.Freq);
    const TFoundSymbol found = model.FindSymbol(cumulative);
    if (found.Symbol != kEndOfBlock) {
        coder.Consume(found.Range);
        model.Update(found.Symbol);
    }
    return found.Symbol;
}

}  // namespace

bool TRangeDecode::OpenModel() {
    if (FModel.Active()) return true;
    if (FModel.Init(kSymbolCount, kTotalBits, kTargetInterval, kStartingFrequencies, false)) return true;
    CloseModel();
    return false;
}

void TRangeDecode::CloseModel() { FModel.Release(); }

bool TRangeDecode::ResetModel() {
    CloseModel();
    return OpenModel();
}

bool TRangeDecode::DecodeBlock(const uint8_t* src, uint8_t* dst, int srcLength, int dstCapacity) {
    FOutputCount = 0;
    if (srcLength < 1) return true;
    if (!FModel.Active()) return false;
    if (srcLength < 2) return false;  // not even the lead byte and one code byte
    try {
        TBlockDecoder coder(src, srcLength);
        TModelCursor model(FModel);
        uint8_t* out = dst;
        uint8_t* const outEnd = dst + dstCapacity;
        // The first symbol fetches up to three bytes, then two at most while
        // far from the end of the input; near it every byte is checked.
        int symbol = out < outEnd ? DecodeSymbol<true>(coder, model) : kEndOfBlock;
        while (symbol != kEndOfBlock) {
            *out++ = static_cast<uint8_t>(symbol);
            if (out == outEnd) break;
            if (coder.FarFromEnd()) {
                symbol = DecodeSymbol<false>(coder, model);
            } else if (coder.Exhausted()) {
                break;
            } else {
                symbol = DecodeSymbol<true>(coder, model);
            }
        }
        // Mirrors the encoder's end-of-block symbol, also when the loop
        // stopped because dst was full.
        coder.Consume(model.GetFreq(kEndOfBlock));
        model.Release();
        coder.Finish();
        if (coder.Exhausted()) return false;
        FOutputCount = static_cast<int>(out - dst);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace vorlane
