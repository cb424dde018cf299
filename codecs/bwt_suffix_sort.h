// Suffix sorting by induced sorting (SA-IS), the engine of the forward
// block sort. Linear time whatever the text, so repetitive blocks cost no
// more than varied ones.
#pragma once

#include <cstdint>

#include "codecs/work_array.h"

namespace vorlane {

class TBWTSuffixSort {
public:
    // Takes the work space for texts of up to maxLength bytes. False when it
    // cannot be allocated.
    bool AllocWork(int maxLength);
    void FreeWork();

    // Returns the start positions of the n suffixes of text[0..n) in
    // increasing order, where a suffix that is a proper prefix of another
    // sorts first. The array lives in the work space until the next Sort.
    // Requires 1 <= n <= maxLength and AllocWork done.
    const int32_t* Sort(const uint8_t* text, int n);

private:
    int FMaxLength = 0;
    TWorkArray<uint16_t> FText;     // the text shifted up by 1, then the sentinel 0
    TWorkArray<int32_t> FSuffixes;  // n + 1 entries; recursion levels live inside
    TWorkArray<uint8_t> FTypes;     // suffix types of every recursion level
    TWorkArray<int32_t> FLms;       // LMS positions of every recursion level
    TWorkArray<int32_t> FCounts;    // symbol counts of every recursion level
    TWorkArray<int32_t> FBuckets;   // bucket bounds of every recursion level
};

}  // namespace vorlane
