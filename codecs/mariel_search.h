// The Mariel encoder's match search over a TMarielHush index.
//
// FindMarielMatch returns, for the input at position, the match the encoder
// codes: among the positions in the index (the last 1535), newest first, the
// first strictly longer match replaces the best so far; the search ends at
// the first match longer than 1024 or reaching limit. So the result is the
// longest match (at most limit bytes), the nearest of equally long ones,
// unless a nearer one passed 1024 first. Length 0 means no match (fewer than
// 2 bytes left, or no position shares the first two bytes).
//
// The answer is fixed by that rule alone; the search only gets there faster:
// only positions sharing three bytes are walked (when there are none, the
// nearest sharing two wins), a filter on the 8 bytes that end at the current
// best length rejects most of them unmeasured, chains give 4 links per load,
// and runs of one byte value are taken a run at a time.
#pragma once

#include <cstdint>

#include "codecs/mariel_hush.h"

namespace vorlane {

struct TMarielMatch {
    uint16_t Length = 0;  // 0: none
    uint16_t Offset = 0;  // 1..1535
};

// The bytes the search may read: input position p is at buffer[p - bufferPosition].
// The index must hold positions up to position - 1 and every position it
// holds must be in the buffer. Reads reach limit + 7 bytes past position
// (the caller keeps 8 bytes of slack after its data); limit is at most the
// input left at position and at most 8192.
TMarielMatch FindMarielMatch(const TMarielHush& hush, const uint8_t* buffer, int bufferPosition, int position,
                             int limit);

}  // namespace vorlane
