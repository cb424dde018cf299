#include "codecs/bwt_suffix_sort.h"

#include <algorithm>
#include <cassert>

namespace vorlane {

namespace {

// Suffix types: S when the suffix is smaller than the one after it, L when
// larger. An S suffix right after an L suffix is "leftmost S" (LMS).
constexpr uint8_t kLType = 0;
constexpr uint8_t kSType = 1;
constexpr int kByteAlphabet = 257;  // the 256 byte values shifted up, and the sentinel 0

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

}  // namespace

bool TBWTSuffixSort::AllocWork(int maxLength) {
    const size_t entries = static_cast<size_t>(maxLength) + 1;
    FText = AllocateWorkArray<uint16_t>(entries);
    FSuffixes = AllocateWorkArray<int32_t>(entries);
    FTypes = AllocateWorkArray<uint8_t>(2 * entries);
    FLms = AllocateWorkArray<int32_t>(entries);
    FCounts = AllocateWorkArray<int32_t>(entries + kByteAlphabet);
    FBuckets = AllocateWorkArray<int32_t>(entries + kByteAlphabet);
    if (!FText || !FSuffixes || !FTypes || !FLms || !FCounts || !FBuckets) {
        FreeWork();
        return false;
    }
    FMaxLength = maxLength;
    return true;
}

void TBWTSuffixSort::FreeWork() {
    FMaxLength = 0;
    FText.reset();
    FSuffixes.reset();
    FTypes.reset();
    FLms.reset();
    FCounts.reset();
    FBuckets.reset();
}

const int32_t* TBWTSuffixSort::Sort(const uint8_t* text, int n) {
    assert(n >= 1 && n <= FMaxLength);
    for (int i = 0; i < n; ++i) FText[i] = static_cast<uint16_t>(text[i] + 1);
    FText[n] = 0;
    const TSaisArena arena{FTypes.get(), FLms.get(), FCounts.get(), FBuckets.get()};
    InducedSort(FText.get(), FSuffixes.get(), n + 1, kByteAlphabet, arena);
    return FSuffixes.get() + 1;  // entry 0 is the sentinel's empty suffix
}

}  // namespace vorlane
