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

// Every recursion level takes its types and buckets from the front of what
// the level above left free: levels shrink at least by half, so the types
// fit in 2 (n + 1) bytes and the buckets in n + 1 + kByteAlphabet entries.
struct TSaisArena {
    uint8_t* Types;
    int32_t* Buckets;
};

template <typename Char>
void FindBuckets(const Char* s, int n, int alphabet, int32_t* buckets, bool ends) {
    std::fill(buckets, buckets + alphabet, 0);
    for (int i = 0; i < n; ++i) ++buckets[s[i]];
    int sum = 0;
    for (int c = 0; c < alphabet; ++c) {
        sum += buckets[c];
        buckets[c] = ends ? sum : sum - buckets[c];
    }
}

// L suffixes are placed at their bucket starts in the order of the suffixes
// one longer, scanning left to right.
template <typename Char>
void InduceL(const Char* s, const uint8_t* types, int32_t* sa, int32_t* buckets, int n, int alphabet) {
    FindBuckets(s, n, alphabet, buckets, false);
    for (int i = 0; i < n; ++i) {
        const int32_t j = sa[i] - 1;
        if (j >= 0 && types[j] == kLType) sa[buckets[s[j]]++] = j;
    }
}

// S suffixes fill their buckets from the end, scanning right to left.
template <typename Char>
void InduceS(const Char* s, const uint8_t* types, int32_t* sa, int32_t* buckets, int n, int alphabet) {
    FindBuckets(s, n, alphabet, buckets, true);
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
    int32_t* const buckets = arena.Buckets;
    const TSaisArena rest{arena.Types + n, arena.Buckets + alphabet};

    types[n - 1] = kSType;
    if (n >= 2) types[n - 2] = kLType;
    for (int i = n - 3; i >= 0; --i) {
        types[i] = (s[i] < s[i + 1] || (s[i] == s[i + 1] && types[i + 1] == kSType)) ? kSType : kLType;
    }
    const auto isLms = [types](int32_t i) { return i > 0 && types[i] == kSType && types[i - 1] == kLType; };

    // Sort the LMS substrings: seed their positions, induce the rest.
    FindBuckets(s, n, alphabet, buckets, true);
    std::fill(sa, sa + n, -1);
    for (int i = 1; i < n; ++i) {
        if (isLms(i)) sa[--buckets[s[i]]] = i;
    }
    InduceL(s, types, sa, buckets, n, alphabet);
    InduceS(s, types, sa, buckets, n, alphabet);

    // Name the sorted LMS substrings; equal substrings share a name. LMS
    // positions are at least two apart, so pos / 2 keeps them distinct.
    int n1 = 0;
    for (int i = 0; i < n; ++i) {
        if (isLms(sa[i])) sa[n1++] = sa[i];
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
    FindBuckets(s, n, alphabet, buckets, true);
    for (int i = 1, j = 0; i < n; ++i) {
        if (isLms(i)) s1[j++] = i;
    }
    for (int i = 0; i < n1; ++i) sa1[i] = s1[sa1[i]];
    std::fill(sa + n1, sa + n, -1);
    for (int i = n1 - 1; i >= 0; --i) {
        const int32_t j = sa[i];
        sa[i] = -1;
        sa[--buckets[s[j]]] = j;
    }
    InduceL(s, types, sa, buckets, n, alphabet);
    InduceS(s, types, sa, buckets, n, alphabet);
}

}  // namespace

bool TBWTSuffixSort::AllocWork(int maxLength) {
    const size_t entries = static_cast<size_t>(maxLength) + 1;
    FText = AllocateWorkArray<uint16_t>(entries);
    FSuffixes = AllocateWorkArray<int32_t>(entries);
    FTypes = AllocateWorkArray<uint8_t>(2 * entries);
    FBuckets = AllocateWorkArray<int32_t>(entries + kByteAlphabet);
    if (!FText || !FSuffixes || !FTypes || !FBuckets) {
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
    FBuckets.reset();
}

const int32_t* TBWTSuffixSort::Sort(const uint8_t* text, int n) {
    assert(n >= 1 && n <= FMaxLength);
    for (int i = 0; i < n; ++i) FText[i] = static_cast<uint16_t>(text[i] + 1);
    FText[n] = 0;
    InducedSort(FText.get(), FSuffixes.get(), n + 1, kByteAlphabet, {FTypes.get(), FBuckets.get()});
    return FSuffixes.get() + 1;  // entry 0 is the sentinel's empty suffix
}

}  // namespace vorlane
