#include "codecs/range_decode.h"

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

// The coder state of one block, inline for the same reason as the encoder's.
class TBlockDecoder {
public:
    TBlockDecoder(const uint8_t* src, int length) : FSrc(src), FLength(length) {
        Fetch();  // the lead byte carries nothing the decoder needs
        FBuffer = Fetch();
        FLow = FBuffer >> (8 - kStartBits);
    }

    // Starts decoding the next symbol: renormalises and fixes the unit that
    // the cumulative value is measured in.
    void BeginSymbol() {
        Normalize();
        FUnit = FRange >> kTotalBits;
    }

    // Whether the next symbol's cumulative value is below bound (at most
    // kTotal): floor(low / unit) < bound exactly when low < unit * bound,
    // which saves the division for the most frequent symbol.
    bool CumulativeBelow(uint32_t bound) const { return FLow < FUnit * bound; }

    // The cumulative value the next symbol covers, below kTotal.
    uint32_t Cumulative() const {
        const uint32_t value = FLow / FUnit;
        return (value >> kTotalBits) ? kTotal - 1 : value;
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

    void Finish() { Normalize(); }

    bool Exhausted() const { return FExhausted; }

private:
    void Normalize() {
        if (FRange == 0) RaiseCodecError(kRangeIsZero);
        while (FRange <= kBottom) {
            FLow = (FLow << 8) | ((FBuffer << kStartBits) & 0xFF);
            FBuffer = Fetch();
            FLow |= FBuffer >> (8 - kStartBits);
            FRange <<= 8;
        }
    }

    uint32_t Fetch() {
        if (FConsumed < FLength) return FSrc[FConsumed++];
        FExhausted = true;
        return 0;
    }

    const uint8_t* FSrc;
    int FLength;
    int FConsumed = 0;
    bool FExhausted = false;
    uint32_t FLow = 0;
    uint32_t FRange = 1u << kStartBits;
    uint32_t FUnit = 0;
    uint32_t FBuffer = 0;
};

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
        int written = 0;
        while (written < dstCapacity && !coder.Exhausted()) {
            coder.BeginSymbol();
            const int symbol = coder.CumulativeBelow(FModel.GetFreq(0).Freq) ? 0 : FModel.GetSymbol(coder.Cumulative());
            if (symbol == kEndOfBlock) break;
            dst[written++] = static_cast<uint8_t>(symbol);
            coder.Consume(FModel.GetFreq(symbol));
            FModel.Update(symbol);
        }
        // Mirrors the encoder's end-of-block symbol, also when the loop
        // stopped because dst was full.
        coder.Consume(FModel.GetFreq(kEndOfBlock));
        coder.Finish();
        if (coder.Exhausted()) return false;
        FOutputCount = written;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace vorlane
