// Range encoder: the entropy-coding stage of the Cocotte pipelines.
//
// Codes one block of bytes at a time, in memory, with a byte-oriented range
// coder (32-bit low and range, carries resolved through a one-byte buffer and
// a count of pending bytes) driven by the adaptive model of range_model.h: 257
// symbols, the 256 byte values and an end-of-block symbol. Each block is one
// self-contained block stream (layout in range_model.h), except that the
// model's statistics carry over from block to block until ResetModel; a
// decoder must see the same blocks in the same order, with the same resets.
#pragma once

#include <cstdint>

#include "codecs/frequency_model.h"

namespace vorlane {

// The most bytes EncodeBlock can produce for srcLength input bytes: every
// symbol (the end-of-block symbol too) narrows the range by at most a factor
// of 4096 plus a rounding loss below 2^-11, and the stream adds 5 bytes of
// its own.
constexpr int RangeEncodeBound(int srcLength) {
    const int symbols = srcLength + 1;
    return symbols * 3 / 2 + symbols / 8192 + 6;
}

class TRangeEncode {
public:
    // Sets the model up from the starting frequencies unless it is already
    // active. False when its tables cannot be allocated.
    bool OpenModel();
    void CloseModel();
    // Starts the statistics again from the starting frequencies.
    bool ResetModel();
    bool ModelActive() const { return FModel.Active(); }

    // Codes src[0..srcLength) into dst, writing at most dstCapacity bytes, and
    // sets OutputCount() to the size of the block stream.
    // - srcLength < 1: nothing is coded, OutputCount() 0, true.
    // - dst too small (see RangeEncodeBound): false, OutputCount() 0; the
    //   model has seen the symbols coded before the stop, so both sides must
    //   then reset it.
    // - model not open, or the coder's consistency checks fail ("Range Is
    //   Zero", the model's rescaling check): false.
    bool EncodeBlock(const uint8_t* src, uint8_t* dst, int srcLength, int dstCapacity);
    int OutputCount() const { return FOutputCount; }

private:
    TFrequencyModel FModel;
    int FOutputCount = 0;
};

}  // namespace vorlane
