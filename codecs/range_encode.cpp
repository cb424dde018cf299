#include "codecs/range_encode.h"

#include <algorithm>
#include <cstddef>

#include "codecs/codec.h"
#include "codecs/range_model.h"
#include "platform/exception.h"

namespace vorlane {

using namespace range_coder;

namespace {

// The coder state of one block. Everything is inline so that the per-symbol
// work compiles into the caller's loop with the state in registers.
class TBlockEncoder {
public:
    TBlockEncoder(uint8_t* dst, int capacity) : FDst(dst), FCapacity(capacity) {}

    // Narrows the interval to the symbol's share of the total.
    void Encode(TSymbolRange symbol) {
        Normalize();
        const uint32_t unit = FRange >> kTotalBits;
        const uint32_t offset = unit * symbol.CumFreq;
        FLow += offset;
        if ((symbol.CumFreq + symbol.Freq) >> kTotalBits) {
            FRange -= offset;  // the top symbol takes the rounding remainder
        } else {
            FRange = unit * symbol.Freq;
        }
    }

    // Flushes the last code byte and the length tail; returns the byte count
    // of the whole block stream.
    uint32_t Finish() {
        Normalize();
        FByteCount += 5;  // buffer, final byte, tail
        uint32_t last = FLow >> kShiftBits;
        if ((FLow & (kBottom - 1)) >= (FByteCount >> 1)) ++last;
        if (last > 0xFF) {
            EmitCarried(1, 0x00);
        } else {
            EmitCarried(0, 0xFF);
        }
        Emit(static_cast<uint8_t>(last));
        Emit(static_cast<uint8_t>(FByteCount >> 16));
        Emit(static_cast<uint8_t>(FByteCount >> 8));
        Emit(static_cast<uint8_t>(FByteCount));
        return FByteCount;
    }

    bool Stopped() const { return FStopped; }
    int Written() const { return FWritten; }

private:
    void Normalize() {
        if (FRange == 0) RaiseCodecError(kRangeIsZero);
        while (FRange <= kBottom) {
            if (FLow < kCarryTest) {
                EmitCarried(0, 0xFF);
                FBuffer = static_cast<uint8_t>(FLow >> kShiftBits);
            } else if (FLow & kTop) {
                EmitCarried(1, 0x00);
                FBuffer = static_cast<uint8_t>(FLow >> kShiftBits);
            } else {
                ++FPending;  // the byte is 0xFF unless a carry comes
            }
            FRange <<= 8;
            FLow = (FLow << 8) & kLowMask;
            ++FByteCount;
        }
    }

    // The buffered byte plus the carry, then the pending bytes resolved.
    void EmitCarried(uint8_t carry, uint8_t pendingByte) {
        Emit(static_cast<uint8_t>(FBuffer + carry));
        for (; FPending > 0; --FPending) Emit(pendingByte);
    }

    // Bytes past the capacity are dropped and stop the block.
    void Emit(uint8_t byte) {
        if (FWritten < FCapacity) {
            FDst[FWritten++] = byte;
        } else {
            FStopped = true;
        }
    }

    uint8_t* FDst;
    int FCapacity;
    int FWritten = 0;
    bool FStopped = false;
    uint32_t FLow = 0;
    uint32_t FRange = kTop;
    uint32_t FByteCount = 0;
    int FPending = 0;
    uint8_t FBuffer = 0;  // becomes the lead byte
};

}  // namespace

bool TRangeEncode::OpenModel() {
    if (FModel.Active()) return true;
    if (FModel.Init(kSymbolCount, kTotalBits, kTargetInterval, kStartingFrequencies, true)) return true;
    CloseModel();
    return false;
}

void TRangeEncode::CloseModel() { FModel.Release(); }

bool TRangeEncode::ResetModel() {
    CloseModel();
    return OpenModel();
}

bool TRangeEncode::EncodeBlock(const uint8_t* src, uint8_t* dst, int srcLength, int dstCapacity) {
    FOutputCount = 0;
    if (srcLength < 1) return true;
    if (!FModel.Active()) return false;
    try {
        TBlockEncoder coder(dst, dstCapacity);
        TModelCursor model(FModel);
        // Runs of symbols that cannot fall on a rescaling, each followed by
        // the one symbol that may: that one is coded with the table before the
        // rescaling and counted after it, as Update does. A run goes on to its
        // end after the output fills up (Emit drops what does not fit), so
        // that the stop is not one more register and branch per symbol; the
        // block is given up after it.
        const uint8_t* next = src;
        const uint8_t* const end = src + srcLength;
        while (next != end && !coder.Stopped()) {
            const uint8_t* const runEnd = next + std::min<ptrdiff_t>(model.UpdatesBeforeRescale(), end - next);
            for (; next != runEnd; ++next) {
                coder.Encode(model.GetFreq(*next));
                model.CountWithoutRescale(*next);
            }
            if (next == end || coder.Stopped()) break;
            coder.Encode(model.GetFreq(*next));
            model.Update(*next);
            ++next;
        }
        // The end-of-block symbol is coded but never counted into the model.
        coder.Encode(model.GetFreq(kEndOfBlock));
        model.Release();
        coder.Finish();
        if (coder.Stopped()) return false;
        FOutputCount = coder.Written();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace vorlane
