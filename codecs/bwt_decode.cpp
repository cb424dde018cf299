// Transformed block, as TBWTEncode writes it:
//
//   offset | size | content
//   -------|------|---------------------------------------------------------
//   0      | 2    | primary index, u16 little-endian: the sorted position of
//          |      | the block itself among its rotations
//   2      | n    | last column: byte i precedes (cyclically) the rotation
//          |      | at sorted position i
//
// A reader must check:
// - the length is 3 to 65538 (n = 1 to 65536);
// - the primary index is below n (a larger one would start the walk outside
//   the table).
// Any last column is then safe: both walks below follow permutations of
// 0..n-1.
#include "codecs/bwt_decode.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vorlane {

bool TBWTDecode::AllocWork(int maxBlock) {
    if (Active()) return true;
    if (maxBlock < 1 || maxBlock > bwt::kMaxBlock) return false;
    FNext = AllocateWorkArray<uint16_t>(maxBlock);
    FPrevious = AllocateWorkArray<uint16_t>(maxBlock);
    if (!FNext || !FPrevious) {
        FreeWork();
        return false;
    }
    FMaxBlock = maxBlock;
    return true;
}

void TBWTDecode::FreeWork() {
    FMaxBlock = 0;
    FNext.reset();
    FPrevious.reset();
}

// Two walks from the block itself, one forward for the first half and one
// backward for the second, so that two table reads are in flight.
class TBWTDecode::TWalk {
public:
    TWalk(const uint16_t* next, const uint16_t* previous, const uint8_t* lastColumn, uint8_t* dst, int n, int index)
        : FNext(next), FPrevious(previous), FLastColumn(lastColumn), FDst(dst), FN(n), FForward(next[index]),
          FBackward(index) {}

    // Steps this walk may still take; each writes two bytes.
    int StepsLeft() const { return FN / 2 - FDone; }
    [[gnu::always_inline]] void Step() {
        FDst[FDone] = FLastColumn[FForward];
        FForward = FNext[FForward];
        FDst[FN - 1 - FDone] = FLastColumn[FBackward];
        FBackward = FPrevious[FBackward];
        ++FDone;
    }
    void Finish() {
        while (StepsLeft() > 0) Step();
        if (FN % 2 != 0) FDst[FN / 2] = FLastColumn[FForward];
    }

private:
    const uint16_t* FNext;
    const uint16_t* FPrevious;
    const uint8_t* FLastColumn;
    uint8_t* FDst;
    int FN;
    int FDone = 0;
    uint32_t FForward;   // sorted position of the next byte forward
    uint32_t FBackward;  // and of the next one backward
};

bool TBWTDecode::DecodeBlock(const uint8_t* src, uint8_t* dst, int srcLength) {
    std::optional<TWalk> walk = Prepare(src, srcLength, dst);
    if (!walk) return false;
    walk->Finish();
    return true;
}

void TBWTDecode::DecodeTwoBlocks(TBWTDecode& first, const uint8_t* firstSrc, uint8_t* firstDst, int firstLength,
                                 bool& firstDecoded, TBWTDecode& second, const uint8_t* secondSrc,
                                 uint8_t* secondDst, int secondLength, bool& secondDecoded) {
    std::optional<TWalk> firstWalk = first.Prepare(firstSrc, firstLength, firstDst);
    std::optional<TWalk> secondWalk = second.Prepare(secondSrc, secondLength, secondDst);
    firstDecoded = firstWalk.has_value();
    secondDecoded = secondWalk.has_value();
    if (firstWalk && secondWalk) {
        for (int steps = std::min(firstWalk->StepsLeft(), secondWalk->StepsLeft()); steps > 0; --steps) {
            firstWalk->Step();
            secondWalk->Step();
        }
    }
    if (firstWalk) firstWalk->Finish();
    if (secondWalk) secondWalk->Finish();
}

auto TBWTDecode::Prepare(const uint8_t* src, int srcLength, uint8_t* dst) -> std::optional<TWalk> {
    if (srcLength < bwt::TransformedSize(1) || srcLength > bwt::TransformedSize(FMaxBlock)) return std::nullopt;
    const int n = srcLength - bwt::kLastColumnOffset;
    const int index = src[bwt::kIndexOffset] | (src[bwt::kIndexOffset + 1] << 8);
    if (index >= n) return std::nullopt;
    const uint8_t* const lastColumn = src + bwt::kLastColumnOffset;

    // The rotation at sorted position j is preceded by v = lastColumn[j], so
    // the rotation one byte back starts with v: it takes the next place of
    // v's bucket, the buckets holding their rotations in the order of the
    // rotations that v precedes.
    //
    // Runs of one byte are common in a last column, and counting or placing
    // them one after another makes every step wait for the previous one's
    // store to the same counter. So the column is taken as two halves side
    // by side, each with its own counters: the first half's places in a
    // bucket come before the second half's, as a single pass would give.
    //
    // Counting takes each half as two interleaved sequences of bytes, each
    // with counters of its own, for the same reason.
    const int half = n / 2;
    std::array<int, 256> firstStart{};
    std::array<int, 256> secondStart{};
    std::array<int, 256> firstOdd{};
    std::array<int, 256> secondOdd{};
    int k = 0;
    for (; k + 1 < half; k += 2) {
        ++firstStart[lastColumn[k]];
        ++firstOdd[lastColumn[k + 1]];
        ++secondStart[lastColumn[half + k]];
        ++secondOdd[lastColumn[half + k + 1]];
    }
    for (; k < half; ++k) {
        ++firstStart[lastColumn[k]];
        ++secondStart[lastColumn[half + k]];
    }
    if (n % 2 != 0) ++secondStart[lastColumn[n - 1]];
    int sum = 0;
    for (int v = 0; v < 256; ++v) {
        const int firstCount = firstStart[v] + firstOdd[v];
        const int secondCount = secondStart[v] + secondOdd[v];
        firstStart[v] = sum;
        secondStart[v] = sum + firstCount;
        sum += firstCount + secondCount;
    }
    uint16_t* const next = FNext.get();
    uint16_t* const previous = FPrevious.get();
    const auto place = [&](int j, std::array<int, 256>& bucketStart) {
        const int at = bucketStart[lastColumn[j]]++;
        next[at] = static_cast<uint16_t>(j);
        previous[j] = static_cast<uint16_t>(at);
    };
    for (int j = 0; j < half; ++j) {
        place(j, firstStart);
        place(half + j, secondStart);
    }
    if (n % 2 != 0) place(n - 1, secondStart);

    return TWalk(next, previous, lastColumn, dst, n, index);
}

}  // namespace vorlane
