// The move-to-front list that TMTFEncode and TMTFDecode both walk: the 256
// byte values in rank order, rank 0 first.
//
// After the block sort nearly every rank is below 16, and the coders' time
// went into moving bytes through memory one symbol after another. So while a
// block is coded the list is split: ranks 0..15 live in two 64-bit words
// (byte k of a word holds rank k of its half, least significant first), where
// moving a rank to the front is a few shifts and masks with no branch and no
// memory traffic; ranks 16..255 stay in the caller's byte array and move by
// 16-byte copies (or memmove, for long moves). The array's entries 0..15 are
// stale in the meantime; Store writes the words back.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace vorlane {

namespace mtf_list {

constexpr int kWordRanks = 8;
constexpr int kListedRanks = 2 * kWordRanks;  // ranks held in the two words

struct TLaneMask {
    uint64_t Low;
    uint64_t High;
};

// Lanes 0..rank of the word pair, for each rank below kListedRanks.
constexpr std::array<TLaneMask, kListedRanks> MakeLaneMasks() {
    std::array<TLaneMask, kListedRanks> masks{};
    for (int rank = 0; rank < kListedRanks; ++rank) {
        for (int lane = 0; lane <= rank; ++lane) {
            uint64_t& word = lane < kWordRanks ? masks[rank].Low : masks[rank].High;
            word |= uint64_t{0xFF} << (8 * (lane % kWordRanks));
        }
    }
    return masks;
}
inline constexpr std::array<TLaneMask, kListedRanks> kLaneMasks = MakeLaneMasks();

// Entries from..to-1 of order move one place up, to from+1..to: 16-byte
// blocks copied from the top down, each ending where the previous one began,
// so every block is read before anything writes over it. The lowest block
// may start below from, where it reads and writes entries the caller holds
// elsewhere meanwhile (stale in the array; from >= 16 keeps it inside the
// array); entry from is the caller's to write afterwards. A memmove call per
// symbol cost the coders more than these few copies, the C runtime's of
// Windows much more (it moves byte by byte).
inline void ShiftUpByBlocks(uint8_t* order, int from, int to) {
    constexpr int kBlock = 16;
    assert(from >= kBlock && to <= 255);
    for (int end = to; end > from; end -= kBlock) {
        std::array<uint8_t, kBlock> block;
        std::memcpy(block.data(), order + end - kBlock, kBlock);
        std::memcpy(order + end - kBlock + 1, block.data(), kBlock);
    }
}

}  // namespace mtf_list

class TMTFList {
public:
    using TOrder = std::array<uint8_t, 256>;

    // Takes over order (the value at each rank) until Store.
    explicit TMTFList(TOrder& order) : FOrder(order) {
        for (int rank = kWordRanks - 1; rank >= 0; --rank) {
            FLow = (FLow << 8) | order[rank];
            FHigh = (FHigh << 8) | order[kWordRanks + rank];
        }
    }

    // Writes the whole list back into the order array.
    void Store() const {
        for (int rank = 0; rank < kWordRanks; ++rank) {
            FOrder[rank] = static_cast<uint8_t>(FLow >> (8 * rank));
            FOrder[kWordRanks + rank] = static_cast<uint8_t>(FHigh >> (8 * rank));
        }
    }

    // The value at rank 0.
    uint8_t Front() const { return static_cast<uint8_t>(FLow); }

    // Moves value to the front and returns the rank it had (the encoder's
    // step). The rank is found by comparing eight ranks at once; the lanes
    // to shift come straight from the comparison.
    int MoveValueToFront(uint8_t value) {
        // Rank 0, the most common, changes nothing; in runs its branch is
        // predicted and the symbol costs almost nothing.
        if (Front() == value) return 0;
        const uint64_t pattern = kEachByte * value;
        if (const uint64_t found = ZeroBytes(FLow ^ pattern)) {
            const uint64_t lanes = LanesUpTo(found);
            FLow = (((FLow << 8) | value) & lanes) | (FLow & ~lanes);
            return std::countr_zero(found) / 8;
        }
        if (const uint64_t found = ZeroBytes(FHigh ^ pattern)) {
            const uint64_t lanes = LanesUpTo(found);
            FHigh = (((FHigh << 8) | (FLow >> 56)) & lanes) | (FHigh & ~lanes);
            FLow = (FLow << 8) | value;
            return kWordRanks + std::countr_zero(found) / 8;
        }
        const void* const at = std::memchr(FOrder.data() + kListedRanks, value, FOrder.size() - kListedRanks);
        assert(at != nullptr);  // the list holds every value once
        const int rank = static_cast<int>(static_cast<const uint8_t*>(at) - FOrder.data());
        MoveArrayRankToFront(rank);
        return rank;
    }

    // Moves the value at rank (0..255) to the front, the values at ranks
    // 0..rank-1 one rank back; returns that value.
    uint8_t MoveToFront(int rank) {
        if (rank < kListedRanks) [[likely]] {
            // Lanes 0..rank of the word pair take the pair shifted up by one
            // lane with value in lane 0; the lanes above rank keep theirs.
            // For rank 0 this rewrites lane 0 with itself.
            const uint64_t value =
                (rank < kWordRanks ? FLow >> (8 * rank) : FHigh >> (8 * (rank - kWordRanks))) & 0xFF;
            const mtf_list::TLaneMask mask = mtf_list::kLaneMasks[rank];
            const uint64_t shiftedHigh = (FHigh << 8) | (FLow >> 56);
            FLow = (((FLow << 8) | value) & mask.Low) | (FLow & ~mask.Low);
            FHigh = (shiftedHigh & mask.High) | (FHigh & ~mask.High);
            return static_cast<uint8_t>(value);
        }
        return MoveArrayRankToFront(rank);
    }

private:
    static constexpr int kWordRanks = mtf_list::kWordRanks;
    static constexpr int kListedRanks = mtf_list::kListedRanks;
    static constexpr uint64_t kEachByte = 0x0101010101010101u;

    // Bit 7 of the lowest zero byte of x is set (higher bytes may be flagged
    // by the borrow, so only the lowest flag counts).
    static uint64_t ZeroBytes(uint64_t x) { return (x - kEachByte) & ~x & (kEachByte << 7); }
    // Lanes 0 to the lowest flagged one of a ZeroBytes result (found != 0).
    static uint64_t LanesUpTo(uint64_t found) { return ((found & (~found + 1)) << 1) - 1; }

    // Moves a rank held in the array (kListedRanks..255) to the front.
    uint8_t MoveArrayRankToFront(int rank) {
        const uint8_t value = FOrder[rank];
        ShiftArrayUp(rank);
        FOrder[kListedRanks] = static_cast<uint8_t>(FHigh >> 56);
        FHigh = (FHigh << 8) | (FLow >> 56);
        FLow = (FLow << 8) | value;
        return value;
    }

    // Array entries kListedRanks..rank-1 move one place up: up to
    // kBlockedShift of them by ShiftUpByBlocks. Longer moves (data with
    // little repetition, where ranks spread over all 256) go to memmove,
    // whose loads all come before its stores: block after block there, each
    // read waited for the stores of the symbol before.
    void ShiftArrayUp(int rank) {
        constexpr int kBlockedShift = 48;
        if (rank - kListedRanks > kBlockedShift) {
            std::memmove(FOrder.data() + kListedRanks + 1, FOrder.data() + kListedRanks, rank - kListedRanks);
            return;
        }
        mtf_list::ShiftUpByBlocks(FOrder.data(), kListedRanks, rank);
    }

    TOrder& FOrder;
    uint64_t FLow = 0;   // ranks 0..7
    uint64_t FHigh = 0;  // ranks 8..15
};

}  // namespace vorlane
