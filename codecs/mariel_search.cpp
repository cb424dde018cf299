#include "codecs/mariel_search.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "codecs/mariel_format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlane {

namespace {

using TNode = TMarielHush::TNode;

// The search gives up looking for longer matches once it has one this long.
constexpr int kGoodEnoughLength = 1024;

// The word the byte-counting loops compare at a time: one register. On a
// 32-bit target a 64-bit word costs a pair of compares and a branch for
// every count of equal bytes, more than the second trip round the loop.
using TWord = std::conditional_t<sizeof(std::size_t) >= sizeof(uint64_t), uint64_t, uint32_t>;
constexpr int kWordSize = sizeof(TWord);

TWord LoadWord(const uint8_t* p) {
    TWord value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Positions as address offsets (two's complement, so negative ones work).
uintptr_t Unsigned(int value) { return static_cast<uintptr_t>(value); }

// kWordSize copies of byte b.
TWord RepeatByte(uint8_t b) { return static_cast<TWord>(0x0101010101010101u) * b; }

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Of two word loads that differ (x = a ^ b): how many bytes at the lowest
// addresses agree, and how many at the highest.
int EqualLowBytes(TWord x) { return (kLittleEndian ? std::countr_zero(x) : std::countl_zero(x)) / 8; }
int EqualHighBytes(TWord x) { return (kLittleEndian ? std::countl_zero(x) : std::countr_zero(x)) / 8; }

// Selects the bytes at the lowest count (1..kWordSize - 1) addresses of a
// LoadWord value.
TWord LowBytesMask(int count) {
    const TWord ones = (TWord{1} << (8 * count)) - 1;
    return kLittleEndian ? ones : ~((TWord{1} << (8 * (kWordSize - count))) - 1);
}

// Length of the common prefix of a and b, at least start (bytes before start
// are known equal) and at most limit. Reads up to 7 bytes past limit.
int MatchLength(const uint8_t* a, const uint8_t* b, int start, int limit) {
    for (int m = start; m < limit; m += kWordSize) {
        const TWord diff = LoadWord(a + m) ^ LoadWord(b + m);
        if (diff != 0) return std::min(m + EqualLowBytes(diff), limit);
    }
    return limit;
}

// Number of bytes equal to the pattern's byte from p on, at most limit.
int RunLength(const uint8_t* p, TWord pattern, int limit) {
    for (int m = 0; m < limit; m += kWordSize) {
        const TWord diff = LoadWord(p + m) ^ pattern;
        if (diff != 0) return std::min(m + EqualLowBytes(diff), limit);
    }
    return limit;
}

// The smallest index >= floor such that buffer[index..end) all equal the
// pattern's byte (end itself when buffer[end - 1] differs).
int RunStart(const uint8_t* buffer, int end, int floor, TWord pattern) {
    int start = end;
    while (start - kWordSize >= floor) {
        const TWord diff = LoadWord(buffer + start - kWordSize) ^ pattern;
        if (diff != 0) return start - EqualHighBytes(diff);
        start -= kWordSize;
    }
    while (start > floor && buffer[start - 1] == static_cast<uint8_t>(pattern)) --start;
    return start;
}

// One search for the match at cursor (input position Position): the best
// so far and a filter for candidates that cannot beat it.
//
// A candidate replaces the best only when strictly longer; the search is
// over at a length above kGoodEnoughLength or at the limit. A longer match
// must agree with the input on bytes 0..best, so the filter compares the
// word (kWordSize bytes) that ends at the best length (only the first
// best + 1 bytes while that is shorter). It rejects almost every candidate
// that cannot win, which keeps its branch well predicted. Before any match
// it checks bytes 0..2, which also drops positions that are in a three-byte
// chain through the hash only. On a 32-bit target the word is 4 bytes: a
// few more candidates get measured, but the filter's base, mask and value
// then stay in registers next to the walk's own, where 8-byte ones took two
// registers each and were reloaded from the stack for every candidate.
class TSearch {
public:
    TSearch(const uint8_t* buffer, int bufferPosition, int position, int limit)
        : FOrigin(reinterpret_cast<uintptr_t>(buffer) - Unsigned(bufferPosition)),
          FCursor(buffer + (position - bufferPosition)),
          FPosition(position), FLimit(limit) {
        SetFilter(2);
    }

    const uint8_t* At(TNode node) const { return reinterpret_cast<const uint8_t*>(FOrigin + Unsigned(node)); }
    const uint8_t* Cursor() const { return FCursor; }
    int Limit() const { return FLimit; }

    // Filters, measures and offers the candidate; true when the search is over.
    bool Try(TNode node) {
        const auto* const check = reinterpret_cast<const uint8_t*>(FCheckAddress + Unsigned(node));
        if ((LoadWord(check) & FCheckMask) != FCheckValue) [[likely]] {
            return false;
        }
        return Measure(node);
    }
    // Offers a candidate whose match length is known; true when the search
    // is over.
    bool Offer(TNode node, int length) {
        if (length <= FLength) return false;
        FLength = length;
        FNode = node;
        if (length > kGoodEnoughLength || length == FLimit) return true;
        SetFilter(length);
        return false;
    }
    TMarielMatch Match() const {
        if (FLength == 0) return {};
        return {static_cast<uint16_t>(FLength), static_cast<uint16_t>(FPosition - FNode)};
    }

private:
    // Kept out of the walk's loop: most candidates never get here.
    [[gnu::noinline]] bool Measure(TNode node) { return Offer(node, MatchLength(FCursor, At(node), 0, FLimit)); }

    // From now on a candidate must agree with the input on bytes 0..length.
    void SetFilter(int length) {
        const int checkAt = std::max(0, length - (kWordSize - 1));
        FCheckAddress = FOrigin + Unsigned(checkAt);
        FCheckMask = length >= kWordSize - 1 ? ~TWord{0} : LowBytesMask(length + 1);
        FCheckValue = LoadWord(FCursor + checkAt) & FCheckMask;
    }

    // Where input position 0 would be in the buffer: a candidate's bytes
    // are one add away, with no subtraction of the buffer's position each
    // time. Held as an integer, as that address (like the filter's for
    // position 0) may lie outside the buffer; the sum for a position in the
    // index never does.
    uintptr_t FOrigin;
    const uint8_t* FCursor;
    int FPosition;
    int FLimit;
    int FLength = 0;
    TNode FNode = 0;
    uintptr_t FCheckAddress = 0;
    TWord FCheckMask = 0;
    TWord FCheckValue = 0;
};

// Whether all kLinkSpan links at older are at least oldest: then the span
// is walked without a check per link, which is most of a rejected
// candidate's cost.
bool AllLive(const TNode* older, TNode oldest) {
#if defined(__SSE2__)
    static_assert(TMarielHush::kLinkSpan == 8 && sizeof(TNode) == 4);
    const __m128i floor = _mm_set1_epi32(oldest - 1);
    const __m128i low = _mm_cmpgt_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(older)), floor);
    const __m128i high = _mm_cmpgt_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(older + 4)), floor);
    return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xFFFF;
#else
    bool live = true;
    for (int i = 0; i < TMarielHush::kLinkSpan; ++i) live &= older[i] >= oldest;
    return live;
#endif
}

// Walks the three-byte chain of the cursor, newest first, kLinkSpan links
// per load, calling visit(node) until it returns true. With kMayJump, visit
// may also set its second argument to a position further down the chain to
// go on from (that position's links follow); without it the inner loop has
// a fixed trip count, which keeps its branches predictable.
template <bool kMayJump, class Visit>
void WalkChain(const TMarielHush& hush, const uint8_t* cursor, Visit visit) {
    const TNode oldest = hush.Oldest();
    TNode node = hush.FirstOfThree(cursor);
    if (node == TMarielHush::kNone) return;
    TNode jump = TMarielHush::kNone;
    if (visit(node, jump)) return;
    // The links of one span in order; true when the walk is over. With
    // kEndsHere the chain ends in the span: links after its end may be
    // garbage, however live they look, so each is checked first.
    const auto visitSpan = [&]<bool kEndsHere>(const TNode* older) [[gnu::always_inline]] {
#pragma GCC unroll 8
        for (int i = 0; i < TMarielHush::kLinkSpan; ++i) {
            if ((kEndsHere && older[i] < oldest) || visit(older[i], jump)) return true;
            if constexpr (kMayJump) {
                if (jump != TMarielHush::kNone) break;
            }
        }
        return false;
    };
    for (;;) {
        if constexpr (kMayJump) {
            if (jump != TMarielHush::kNone) node = jump;
            jump = TMarielHush::kNone;
        }
        const TNode* const older = hush.Older(node);
        if (AllLive(older, oldest)) [[likely]] {
            if (visitSpan.template operator()<false>(older)) return;
        } else if (visitSpan.template operator()<true>(older)) {
            return;
        }
        node = older[TMarielHush::kLinkSpan - 1];
    }
}

// The input starts with r = runLength >= 3 bytes b (r at most the limit), so
// the candidates that can win lie in runs of b, and the chain walks each run
// from its newest position back to its start. In a run that ends at e,
// candidate x has e - x bytes b, so its match is e - x bytes while that is
// below r, at least r at x = e - r, and exactly r before that. So a run
// needs at most four candidates looked at: its newest, the one that first
// passes 1024 (which ends the search), the longest below r, and e - r; the
// rest can never be strictly longer. The walk then goes on below the run.
void SearchRuns(const TMarielHush& hush, TSearch& search, const uint8_t* buffer, int bufferPosition) {
    const uint8_t* const cursor = search.Cursor();
    const uint8_t b = cursor[0];
    const TWord pattern = RepeatByte(b);
    const int runLength = RunLength(cursor, pattern, search.Limit());
    const TNode oldest = hush.Oldest();
    WalkChain<true>(hush, cursor, [&](TNode newest, TNode& jump) {
        const uint8_t* const at = search.At(newest);
        // Positions here through the hash only cannot win: skip them.
        if (at[0] != b || at[1] != b || at[2] != b) return false;
        // A run with one candidate needs nothing special.
        if (newest == oldest || at[-1] != b) return search.Try(newest);
        const TNode start =
            RunStart(buffer, newest - bufferPosition, oldest - bufferPosition, pattern) + bufferPosition;
        jump = start;
        const int newestRun = RunLength(at, pattern, runLength + 1);
        if (newestRun >= runLength) return search.Try(newest);
        // The run ends at newest + newestRun.
        const TNode end = newest + newestRun;
        const TNode exact = end - runLength;                    // first with a match >= r
        const TNode lowestShorter = std::max(start, exact + 1);  // longest below r
        const TNode passes = end - (kGoodEnoughLength + 1);      // first above 1024
        if (search.Offer(newest, newestRun)) return true;
        if (passes < newest && passes >= lowestShorter) return search.Offer(passes, kGoodEnoughLength + 1);
        if (lowestShorter < newest && search.Offer(lowestShorter, end - lowestShorter)) return true;
        return exact >= start && search.Try(exact);
    });
}

}  // namespace

TMarielMatch FindMarielMatch(const TMarielHush& hush, const uint8_t* buffer, int bufferPosition, int position,
                             int limit) {
    assert(limit <= mariel::kMaxEncodedLength);
    if (limit < 2) return {};
    const uint8_t* const cursor = buffer + (position - bufferPosition);
    // Every position in the index with the same first two bytes is a match of
    // at least 2; when none shares three bytes they are all exactly 2 long
    // and the nearest wins.
    const TNode nearest = hush.First(TMarielHush::TwoKey(cursor));
    if (nearest == TMarielHush::kNone) return {};
    const TMarielMatch nearestTwo{2, static_cast<uint16_t>(position - nearest)};
    if (limit == 2) return nearestTwo;

    // Otherwise only positions that share three bytes can win, and they are
    // all in the cursor's three-byte chain.
    TSearch search(buffer, bufferPosition, position, limit);
    if (cursor[0] == cursor[1] && cursor[1] == cursor[2]) {
        SearchRuns(hush, search, buffer, bufferPosition);
    } else {
        WalkChain<false>(hush, cursor, [&](TNode node, TNode&) { return search.Try(node); });
    }
    const TMarielMatch found = search.Match();
    return found.Length > 0 ? found : nearestTwo;
}

void PrimeMarielHush(TMarielHush& hush, const uint8_t* buffer, int bufferPosition, int position) {
    const int first = std::max(0, position - mariel::kMaxOffset);
    hush.Clear(first);
    hush.Insert(buffer + (first - bufferPosition), first, position - first);
}

}  // namespace vorlane
