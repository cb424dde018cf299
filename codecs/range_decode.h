// Range decoder: undoes TRangeEncode one block stream at a time.
//
// The model lives inside the object and carries its statistics from block to
// block exactly as the encoder's does; blocks must be decoded in the order
// they were coded, with ResetModel wherever the encoder reset.
//
// Safety: the decoder reads only src[0..srcLength) and writes only
// dst[0..dstCapacity). Bytes fetched past srcLength read as 0 and mark the
// block as failed.
#pragma once

#include <cstdint>

#include "codecs/frequency_model.h"

namespace vorlane {

class TRangeDecode {
public:
    // Sets the model up from the starting frequencies unless it is already
    // active. False when its tables cannot be allocated.
    bool OpenModel();
    void CloseModel();
    // Starts the statistics again from the starting frequencies.
    bool ResetModel();
    bool ModelActive() const { return FModel.Active(); }

    // Decodes the block stream src[0..srcLength) into dst until the
    // end-of-block symbol or until dstCapacity bytes were produced, and sets
    // OutputCount() to the bytes produced.
    // - srcLength < 1: nothing decoded, OutputCount() 0, true.
    // - true with OutputCount() < dstCapacity: the end-of-block symbol came
    //   first (a caller expecting an exact length must check it).
    // - the stream runs out (a truncated or corrupt block; a block of fewer
    //   than 2 bytes always does): false, OutputCount() 0.
    // - model not open, "Range Is Zero" or the model's rescaling check: false.
    bool DecodeBlock(const uint8_t* src, uint8_t* dst, int srcLength, int dstCapacity);
    int OutputCount() const { return FOutputCount; }

private:
    TFrequencyModel FModel;
    int FOutputCount = 0;
};

}  // namespace vorlane
