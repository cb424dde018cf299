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
// best length (4 on a 32-bit target) rejects most of them unmeasured, chains
// give 8 links per load, and runs of one byte value are taken a run at a
// time.
#pragma once

#include <algorithm>
#include <cstdint>

#include "codecs/mariel_format.h"
#include "codecs/mariel_hush.h"

namespace vorlane {

struct TMarielMatch {
    uint16_t Length = 0;  // 0: none
    uint16_t Offset = 0;  // 1..1535 (TakeMarielToken's literals: the byte)
};

// The bytes the search may read: input position p is at buffer[p - bufferPosition].
// The index must hold positions up to position - 1 and every position it
// holds must be in the buffer. Reads reach limit + 7 bytes past position
// (the caller keeps 8 bytes of slack after its data); limit is at most the
// input left at position and at most 8192.
TMarielMatch FindMarielMatch(const TMarielHush& hush, const uint8_t* buffer, int bufferPosition, int position,
                             int limit);

// The token the encoder codes at position, with the positions it covers
// inserted into the index: a match (Length > 0) or a literal (Length 0,
// Offset the byte). The buffer and index are as for FindMarielMatch; the
// buffer also holds the 3 bytes after each inserted position.
inline TMarielMatch TakeMarielToken(TMarielHush& hush, const uint8_t* buffer, int bufferPosition, int position,
                                    int inputSize) {
    const uint8_t* const cursor = buffer + (position - bufferPosition);
    TMarielMatch match = FindMarielMatch(hush, buffer, bufferPosition, position,
                                         std::min(inputSize - position, mariel::kMaxEncodedLength));
    if (match.Length > 0) {
        hush.Insert(cursor, position, match.Length);
    } else {
        hush.Insert(cursor, position);
        match.Offset = *cursor;
    }
    return match;
}

// Input bytes a token stands for.
constexpr int MarielTokenLength(TMarielMatch token) { return token.Length > 0 ? token.Length : 1; }

// Empties the index and inserts the positions before position that a search
// there can reach (from position - 1535 on), as if every position before had
// been inserted: the match at a position depends on nothing older, so a parse
// can start anywhere. The buffer holds them, as for FindMarielMatch.
void PrimeMarielHush(TMarielHush& hush, const uint8_t* buffer, int bufferPosition, int position);

}  // namespace vorlane
