#include "codecs/bwt_suffix_sort.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace vorlane {

namespace {

// Suffix types: S when the suffix is smaller than the one after it, L when
// larger. An S suffix right after an L suffix is "leftmost S" (LMS).
constexpr uint8_t kLType = 0;
constexpr uint8_t kSType = 1;
constexpr int kByteAlphabet = 257;  // the 256 byte values shifted up, and the sentinel 0
constexpr int kByteValues = 256;

// The sampling path.
constexpr int kTallies = 4;             // byte counts kept apart in a counting pass
constexpr int kInsertionSortMax = 32;  // sample ranges up to this size sort by insertion, larger by counting
constexpr int kRunsCommonShare = 8;     // a block has many runs when more than 1 byte in this many equals the next
constexpr int kSmallCountingRange = 512;  // sample ranges below this size count in one tally: clearing and
                                          // summing four costs them more than the spread saves
constexpr int kSampleBudget = 24;       // key bytes reloaded per block byte before the block goes to SA-IS

// Every recursion level takes its work space from the front of what the
// level above left free. Levels shrink at least by half, so the types fit in
// 2 (n + 1) bytes, the LMS lists in n + 1 entries, and the counts and
// buckets in n + 1 + kByteAlphabet entries each.
struct TSaisArena {
    uint8_t* Types;
    int32_t* Lms;
    int32_t* Counts;
    int32_t* Buckets;
};

void BucketStarts(const int32_t* counts, int32_t* buckets, int alphabet) {
    int32_t sum = 0;
    for (int c = 0; c < alphabet; ++c) {
        buckets[c] = sum;
        sum += counts[c];
    }
}

void BucketEnds(const int32_t* counts, int32_t* buckets, int alphabet) {
    int32_t sum = 0;
    for (int c = 0; c < alphabet; ++c) {
        sum += counts[c];
        buckets[c] = sum;
    }
}

// L suffixes are placed at their bucket starts in the order of the suffixes
// one longer, scanning left to right; then S suffixes fill their buckets
// from the end, scanning right to left.
template <typename Char>
void Induce(const Char* s, const uint8_t* types, int32_t* sa, const int32_t* counts, int32_t* buckets, int n,
            int alphabet) {
    BucketStarts(counts, buckets, alphabet);
    for (int i = 0; i < n; ++i) {
        const int32_t j = sa[i] - 1;
        if (j >= 0 && types[j] == kLType) sa[buckets[s[j]]++] = j;
    }
    BucketEnds(counts, buckets, alphabet);
    for (int i = n - 1; i >= 0; --i) {
        const int32_t j = sa[i] - 1;
        if (j >= 0 && types[j] == kSType) sa[--buckets[s[j]]] = j;
    }
}

// Sorts the suffixes of s[0..n), whose last symbol is a unique smallest
// sentinel 0, with symbols below alphabet, into sa[0..n).
template <typename Char>
void InducedSort(const Char* s, int32_t* sa, int n, int alphabet, TSaisArena arena) {
    uint8_t* const types = arena.Types;
    int32_t* const counts = arena.Counts;
    int32_t* const buckets = arena.Buckets;

    // Types right to left, branch-free; the LMS positions come out in
    // decreasing order.
    int32_t* const lms = arena.Lms;
    int lmsCount = 0;
    std::fill(counts, counts + alphabet, 0);
    ++counts[s[n - 1]];
    types[n - 1] = kSType;
    for (int i = n - 2; i >= 0; --i) {
        ++counts[s[i]];
        const uint8_t next = types[i + 1];
        const uint8_t type = static_cast<uint8_t>((s[i] < s[i + 1]) | ((s[i] == s[i + 1]) & next));
        types[i] = type;
        lms[lmsCount] = i + 1;
        lmsCount += (type == kLType) & (next == kSType);
    }
    const int n1 = lmsCount;
    const auto isLms = [types](int32_t i) { return i > 0 && types[i] == kSType && types[i - 1] == kLType; };
    const TSaisArena rest{arena.Types + n, arena.Lms + n1, arena.Counts + alphabet, arena.Buckets + alphabet};

    // Sort the LMS substrings: seed their positions, induce the rest.
    BucketEnds(counts, buckets, alphabet);
    std::fill(sa, sa + n, -1);
    for (int k = 0; k < n1; ++k) sa[--buckets[s[lms[k]]]] = lms[k];
    Induce(s, types, sa, counts, buckets, n, alphabet);

    // Name the sorted LMS substrings; equal substrings share a name. LMS
    // positions are at least two apart, so pos / 2 keeps them distinct.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (isLms(sa[i])) sa[kept++] = sa[i];
    }
    std::fill(sa + n1, sa + n, -1);
    int names = 0;
    int32_t previous = -1;
    for (int i = 0; i < n1; ++i) {
        const int32_t pos = sa[i];
        bool differs = false;
        for (int d = 0; d < n; ++d) {
            if (previous < 0 || s[pos + d] != s[previous + d] || types[pos + d] != types[previous + d]) {
                differs = true;
                break;
            }
            if (d > 0 && (isLms(pos + d) || isLms(previous + d))) break;
        }
        if (differs) {
            ++names;
            previous = pos;
        }
        sa[n1 + pos / 2] = names - 1;
    }
    for (int i = n - 1, j = n - 1; i >= n1; --i) {
        if (sa[i] >= 0) sa[j--] = sa[i];
    }

    // Sort the reduced text of names, recursively while names repeat.
    int32_t* const sa1 = sa;
    int32_t* const s1 = sa + n - n1;
    if (names < n1) {
        InducedSort(static_cast<const int32_t*>(s1), sa1, n1, names, rest);
    } else {
        for (int i = 0; i < n1; ++i) sa1[s1[i]] = i;
    }

    // Place the LMS suffixes in their final order, induce the rest.
    for (int i = 0; i < n1; ++i) sa1[i] = lms[n1 - 1 - sa1[i]];
    std::fill(sa + n1, sa + n, -1);
    BucketEnds(counts, buckets, alphabet);
    for (int i = n1 - 1; i >= 0; --i) {
        const int32_t j = sa[i];
        sa[i] = -1;
        sa[--buckets[s[j]]] = j;
    }
    Induce(s, types, sa, counts, buckets, n, alphabet);
}

// The sampling path works on the cyclic string itself: rotation p is
// doubled[p..p + n), its predecessor is rotation p - 1 (n - 1 for 0), and
// the byte before rotation p is doubled[p + n - 1]. Types are those of
// suffixes, read cyclically: S when the rotation is smaller than the next
// one, L when larger; all rotations differ, so every rotation has a type.

// Rotation p is smaller than rotation p + 1 exactly when its first byte is
// smaller, or equal and rotation p + 1 is S.
// (Bitwise, not short-circuit: the outcome is unpredictable on real data.)
bool IsSRotationAfter(uint8_t byte, uint8_t next, bool nextIsS) { return (byte < next) | ((byte == next) & nextIsS); }

struct TLmsScan {
    int Count;            // LMS rotations found, at most n / 2
    int EqualNeighbours;  // positions whose byte equals the next one
};

// Writes the LMS rotations (S rotations after an L rotation) to lms and
// counts each byte value. The types' scan carries its state from byte to
// byte; on a 32-bit target, with the counting in the same loop, there are
// too few registers to keep that state out of memory, and each byte waited
// for a store and a reload. There the counting takes a loop of its own;
// 64-bit targets run it alongside, where it is free.
TLmsScan FindLmsRotations(const uint8_t* doubled, int n, int32_t* lms, int32_t* counts) {
    constexpr bool kCountApart = sizeof(void*) < sizeof(uint64_t);
    int32_t tallies[kTallies][kByteValues] = {};  // as in CountingStarts
    int equalNeighbours = 0;
    const auto countByte = [&](int i) {
        ++tallies[i % kTallies][doubled[i]];
        equalNeighbours += static_cast<int>(doubled[i] == doubled[i + 1]);
    };
    // The type of rotation 0 (and so of rotation n) is settled by the first
    // byte that differs from the byte after it.
    int first = 0;
    while (doubled[first] == doubled[first + 1]) ++first;
    bool nextIsS = doubled[first] < doubled[first + 1];
    int count = 0;
    for (int i = n - 1; i >= 0; --i) {
        if constexpr (!kCountApart) countByte(i);
        const bool isS = IsSRotationAfter(doubled[i], doubled[i + 1], nextIsS);
        lms[count] = i + 1;
        count += static_cast<int>(!isS && nextIsS);
        nextIsS = isS;
    }
    if (count > 0 && lms[0] == n) lms[0] = 0;  // rotation n is rotation 0
    if constexpr (kCountApart) {
        for (int i = n - 1; i >= 0; --i) countByte(i);
    }
    for (int c = 0; c < kByteValues; ++c) {
        counts[c] = 0;
        for (int t = 0; t < kTallies; ++t) counts[c] += tallies[t][c];
    }
    return {count, equalNeighbours};
}

// starts[c] = how many of byteOf(0..count) are below c, for c up to 256:
// where items of byte c go in a counting sort. Neighbouring items often
// share the byte, so the counting is spread over kTallies tallies to keep
// each increment from waiting for the one before.
template <int kTallyCount = kTallies, typename ByteOf>
void CountingStarts(int count, ByteOf byteOf, int32_t* starts) {
    int32_t tallies[kTallyCount][kByteValues] = {};
    int i = 0;
    for (; i + kTallyCount <= count; i += kTallyCount) {
        for (int t = 0; t < kTallyCount; ++t) ++tallies[t][byteOf(i + t)];
    }
    for (; i < count; ++i) ++tallies[0][byteOf(i)];
    starts[0] = 0;
    for (int c = 0; c < kByteValues; ++c) {
        int32_t total = 0;
        for (int t = 0; t < kTallyCount; ++t) total += tallies[t][c];
        starts[c + 1] = starts[c] + total;
    }
}

// The first sizeof(Key) bytes, the first one most significant. Written with
// shifts so that it is portable; compilers turn it into one load and a byte
// swap (a loop over the bytes they leave a loop).
template <typename Key>
Key BigEndianKey(const uint8_t* bytes) {
    if constexpr (sizeof(Key) == sizeof(uint64_t)) {
        return uint64_t{bytes[0]} << 56 | uint64_t{bytes[1]} << 48 | uint64_t{bytes[2]} << 40 |
               uint64_t{bytes[3]} << 32 | uint64_t{bytes[4]} << 24 | uint64_t{bytes[5]} << 16 |
               uint64_t{bytes[6]} << 8 | uint64_t{bytes[7]};
    } else {
        static_assert(sizeof(Key) == sizeof(uint32_t));
        return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
    }
}

// Hands out the entries of the byte buckets, filling each from its front
// (Up) or its end (Down). With kFollowRuns it keeps the bound of the last
// bucket used in a register: blocks with many runs (images, tables) induce
// long stretches into one bucket, where the bound in memory would make each
// placement wait for the store of the one before; on text the buckets
// change at random and the extra branch costs more than it saves.
template <bool kFollowRuns>
class TBucketFill {
public:
    explicit TBucketFill(int32_t* bounds) : FBounds(bounds), FHeld(bounds[0]) {}

    int32_t Up(uint8_t byte) {
        if constexpr (!kFollowRuns) return FBounds[byte]++;
        Hold(byte);
        return FHeld++;
    }

    int32_t Down(uint8_t byte) {
        if constexpr (!kFollowRuns) return --FBounds[byte];
        Hold(byte);
        return --FHeld;
    }

private:
    void Hold(uint8_t byte) {
        if (byte == FByte) return;
        FBounds[FByte] = FHeld;
        FByte = byte;
        FHeld = FBounds[byte];
    }

    int32_t* FBounds;
    uint8_t FByte = 0;
    int32_t FHeld;
};

// Completes sa from the LMS rotations in their final order at the ends of
// their buckets (every other entry -1), as in SA-IS: a left-to-right scan
// puts each L rotation after the rotation one shorter, at its bucket's front,
// then a right-to-left scan does the same for S rotations from the bucket
// ends. An entry's sign carries the type of the rotation before it, so no
// type array is read: during the first scan ~p marks a rotation whose
// predecessor is S (nothing to induce now), and the scan flips every entry
// it passes, so the second scan meets ~p exactly for rotations whose
// predecessor needs no S placement, and flips them back. Empty entries
// (-1) are met only in the first scan, in S parts of buckets that the second
// scan fills before it reads them. Every rotation is placed exactly once,
// where it ends (the LMS seeds are placed again by the second scan), so the
// byte before it, at hand there, goes to the same place of lastColumn.
template <bool kFollowRuns>
void InduceRotations(const uint8_t* doubled, int n, int32_t* sa, const int32_t* counts, uint8_t* lastColumn) {
    int32_t bounds[kByteValues];
    const auto predecessor = [n](int32_t p) { return (p == 0 ? n : p) - 1; };
    // Rotation p's first byte and the byte before it, side by side in the
    // second copy of the string: one cache line instead of two n bytes apart.
    const uint8_t* const second = doubled + n;
    BucketStarts(counts, bounds, kByteValues);
    TBucketFill<kFollowRuns> fronts(bounds);
    for (int i = 0; i < n; ++i) {
        const int32_t entry = sa[i];
        sa[i] = ~entry;
        if (entry < 0) continue;
        // An L rotation p: the one before it is L when its byte is not smaller.
        const int32_t p = predecessor(entry);
        const uint8_t byte = second[p];
        const uint8_t before = second[p - 1];
        const int32_t at = fronts.Up(byte);
        sa[at] = before >= byte ? p : ~p;
        lastColumn[at] = before;
    }
    BucketEnds(counts, bounds, kByteValues);
    TBucketFill<kFollowRuns> ends(bounds);
    for (int i = n - 1; i >= 0; --i) {
        const int32_t entry = sa[i];
        if (entry < 0) {
            sa[i] = ~entry;
            continue;
        }
        // An S rotation p: the one before it is S when its byte is not larger.
        const int32_t p = predecessor(entry);
        const uint8_t byte = second[p];
        const uint8_t before = second[p - 1];
        const int32_t at = ends.Down(byte);
        sa[at] = before <= byte ? p : ~p;
        lastColumn[at] = before;
    }
}

// Start of the least rotation of the primitive string doubled[0..length).
// Two candidates race; the loser skips past the bytes it matched.
int LeastRotation(const uint8_t* doubled, int length) {
    int i = 0;
    int j = 1;
    int k = 0;
    while (i < length && j < length && k < length) {
        const uint8_t a = doubled[i + k];
        const uint8_t b = doubled[j + k];
        if (a == b) {
            ++k;
            continue;
        }
        if (a > b) {
            i += k + 1;
        } else {
            j += k + 1;
        }
        if (i == j) ++j;
        k = 0;
    }
    return std::min(i, j);
}

}  // namespace

bool TBWTSuffixSort::AllocWork(int maxLength) {
    const size_t entries = static_cast<size_t>(maxLength) + 1;
    FSuffixes = AllocateWorkArray<int32_t>(entries);
    FSamples = AllocateWorkArray<TSample>(entries / 2 + 1);
    FScratch = AllocateWorkArray<TSample>(entries / 2 + 1);
    FTies = AllocateWorkArray<TTieGroup>(entries / 4 + 1);
    FText = AllocateWorkArray<uint16_t>(entries);
    FTypes = AllocateWorkArray<uint8_t>(2 * entries);
    FLms = AllocateWorkArray<int32_t>(entries);
    FCounts = AllocateWorkArray<int32_t>(entries + kByteAlphabet);
    FBuckets = AllocateWorkArray<int32_t>(entries + kByteAlphabet);
    if (!FSuffixes || !FSamples || !FScratch || !FTies || !FText || !FTypes || !FLms || !FCounts || !FBuckets) {
        FreeWork();
        return false;
    }
    FMaxLength = maxLength;
    return true;
}

void TBWTSuffixSort::FreeWork() {
    FMaxLength = 0;
    FSuffixes.reset();
    FSamples.reset();
    FScratch.reset();
    FTies.reset();
    FText.reset();
    FTypes.reset();
    FLms.reset();
    FCounts.reset();
    FBuckets.reset();
}

const int32_t* TBWTSuffixSort::SortRotations(const uint8_t* doubled, int n, uint8_t* lastColumn) {
    assert(n >= 2 && n <= FMaxLength);
    if (!SortBySamples(doubled, n, lastColumn)) {
        SortByReduction(doubled, n);
        const int32_t* const sa = FSuffixes.get();
        for (int i = 0; i < n; ++i) lastColumn[i] = doubled[sa[i] + n - 1];
    }
    return FSuffixes.get();
}

// Sorts the LMS rotations by their bytes, kKeyBytes at a time: all of them
// by the first kKeyBytes, then each group of equal keys by the next ones,
// and so on. Two rotations differ within their first n bytes, and a key
// compares as its first differing byte does, so the bytes a key reads past n
// (the string's third copy, or the slack) never decide. False, with the sort
// abandoned, when the tie groups have reloaded more than kSampleBudget key
// bytes per block byte (long repeats): the other path is linear whatever the
// block. The budget counts bytes, not keys, so that it gives up on the same
// blocks whatever the key width.
bool TBWTSuffixSort::SortBySamples(const uint8_t* doubled, int n, uint8_t* lastColumn) {
    int32_t* const sa = FSuffixes.get();
    int32_t* const counts = FCounts.get();
    int32_t* const lms = FLms.get();
    const TLmsScan scan = FindLmsRotations(doubled, n, lms, counts);
    const int count = scan.Count;

    // The samples go straight to the ranges of their first byte, which saves
    // the sort its widest counting pass.
    TSample* const samples = FSamples.get();
    int32_t firsts[kByteValues + 1];
    CountingStarts(count, [&](int i) { return doubled[lms[i]]; }, firsts);
    int32_t next[kByteValues];
    std::copy(firsts, firsts + kByteValues, next);
    for (int i = 0; i < count; ++i) samples[next[doubled[lms[i]]]++] = {BigEndianKey<TKey>(doubled + lms[i]), lms[i]};
    FPendingTies = 0;
    for (int c = 0; c < kByteValues; ++c) {
        if (firsts[c + 1] - firsts[c] >= 2) SortSampleKeys(firsts[c], firsts[c + 1], 0);
    }
    int budget = kSampleBudget * n;
    while (FPendingTies > 0) {
        const TTieGroup group = FTies[--FPendingTies];
        assert(group.Depth < n);
        budget -= (group.End - group.Begin) * kKeyBytes;
        if (budget < 0) return false;
        for (int i = group.Begin; i < group.End; ++i) {
            samples[i].Key = BigEndianKey<TKey>(doubled + samples[i].Start + group.Depth);
        }
        SortSampleKeys(group.Begin, group.End, group.Depth);
    }

    std::fill(sa, sa + n, -1);
    int32_t ends[kByteValues];
    BucketEnds(counts, ends, kByteValues);
    // The samples of first byte c still fill firsts[c]..firsts[c + 1]: the
    // sort never moves one out of its first-byte range.
    for (int c = 0; c < kByteValues; ++c) {
        int32_t* const to = sa + ends[c] - (firsts[c + 1] - firsts[c]);
        for (int i = firsts[c]; i < firsts[c + 1]; ++i) to[i - firsts[c]] = samples[i].Start;
    }
    if (scan.EqualNeighbours > n / kRunsCommonShare) {
        InduceRotations<true>(doubled, n, sa, counts, lastColumn);
    } else {
        InduceRotations<false>(doubled, n, sa, counts, lastColumn);
    }
    return true;
}

// Most significant byte first: a counting pass on the highest byte in which
// the keys of the range differ, then each bucket the same way; small ranges
// by insertion. Samples whose keys are equal become a tie group for the next
// kKeyBytes bytes.
void TBWTSuffixSort::SortSampleKeys(int begin, int end, int depth) {
    TSample* const samples = FSamples.get();
    if (end - begin <= kInsertionSortMax) {
        // Most of these ranges are tie groups of two or three samples, where
        // std::sort's set-up costs more than the sorting.
        for (int i = begin + 1; i < end; ++i) {
            const TSample moving = samples[i];
            int j = i;
            for (; j > begin && samples[j - 1].Key > moving.Key; --j) samples[j] = samples[j - 1];
            samples[j] = moving;
        }
        for (int i = begin; i < end;) {
            int same = i + 1;
            while (same < end && samples[same].Key == samples[i].Key) ++same;
            if (same - i >= 2) FTies[FPendingTies++] = {i, same, depth + kKeyBytes};
            i = same;
        }
        return;
    }
    TKey differing = 0;
    for (int i = begin + 1; i < end; ++i) differing |= samples[i].Key ^ samples[begin].Key;
    if (differing == 0) {
        FTies[FPendingTies++] = {begin, end, depth + kKeyBytes};
        return;
    }
    const int shift = (std::bit_width(differing) - 1) / 8 * 8;
    const auto byteOf = [shift](const TSample& sample) { return static_cast<uint8_t>(sample.Key >> shift); };
    int32_t starts[kByteValues + 1];
    const auto rangeByte = [&](int i) { return byteOf(samples[begin + i]); };
    if (end - begin < kSmallCountingRange) {
        CountingStarts<1>(end - begin, rangeByte, starts);
    } else {
        CountingStarts(end - begin, rangeByte, starts);
    }
    int32_t next[kByteValues];
    std::copy(starts, starts + kByteValues, next);
    TSample* const scratch = FScratch.get();
    for (int j = begin; j < end; ++j) scratch[next[byteOf(samples[j])]++] = samples[j];
    std::copy(scratch, scratch + (end - begin), samples + begin);
    // Only the bytes from the range's first to its last can hold samples.
    const int last = byteOf(samples[end - 1]);
    for (int c = byteOf(samples[begin]); c <= last; ++c) {
        if (starts[c + 1] - starts[c] >= 2) SortSampleKeys(begin + starts[c], begin + starts[c + 1], depth);
    }
}

// The rotations of a primitive string sort as the suffixes of its least
// rotation, a Lyndon word, do (a proper prefix first): where one suffix is
// a prefix of the other, the rest of the shorter rotation is the word's
// start, which is smaller than the rest of the longer one, a proper suffix
// of the word.
void TBWTSuffixSort::SortByReduction(const uint8_t* doubled, int n) {
    const int lyndonStart = LeastRotation(doubled, n);
    const uint8_t* const text = doubled + lyndonStart;
    for (int i = 0; i < n; ++i) FText[i] = static_cast<uint16_t>(text[i] + 1);
    FText[n] = 0;
    const TSaisArena arena{FTypes.get(), FLms.get(), FCounts.get(), FBuckets.get()};
    int32_t* const sa = FSuffixes.get();
    InducedSort(FText.get(), sa, n + 1, kByteAlphabet, arena);
    // Entry 0 is the sentinel's empty suffix.
    for (int i = 0; i < n; ++i) {
        const int32_t start = sa[i + 1] + lyndonStart;
        sa[i] = start >= n ? start - n : start;
    }
}

}  // namespace vorlane
