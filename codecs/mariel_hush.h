// TMarielHush: an exact index of two-byte contexts over the last N input
// positions, used by the Mariel encoder to find match candidates.
//
// The key of input position p is the 16-bit value of the bytes at p and p+1
// (byte p in the low half). There is one chain head per key value, so every
// candidate in a chain really starts with the same two bytes. A chain lists
// positions newest first and holds only the last N inserted positions.
//
// Positions are inserted each once, in increasing order without gaps (the
// encoder inserts every input position). That makes "the last N inserted"
// the same as "greater than newest - N", so a chain simply ends at the first
// link older than that and no node ever has to be unlinked.
#pragma once

#include <cassert>
#include <cstdint>
#include <limits>
#include <memory>

namespace vorlane {

class TMarielHush {
public:
    // A node is the input position it stands for; kNone ends a chain.
    using TNode = int32_t;
    static constexpr TNode kNone = std::numeric_limits<int32_t>::min();

    TMarielHush() = default;
    TMarielHush(const TMarielHush&) = delete;
    TMarielHush& operator=(const TMarielHush&) = delete;

    // Frees any storage, then allocates the heads (65536 entries) and room for
    // nodeCount positions, and clears. False (and not active) when nodeCount
    // is not positive or memory is short.
    bool Allocate(int nodeCount) noexcept;
    // Frees the storage; the index is no longer active. Safe to repeat.
    void Release() noexcept;
    bool IsActive() const noexcept { return FHeads != nullptr; }

    // Empties every chain. Does nothing when not active.
    void Clear() noexcept;
    // Adds position (>= 0, one more than the previous insert unless it is the
    // first after Clear) at the head of key's chain; the position inserted
    // nodeCount inserts ago drops out of every chain.
    void Insert(uint16_t key, int32_t position) noexcept {
        if (!IsActive()) return;
        assert(position >= 0 && (FNewest == kNone || position == FNewest + 1));
        FOlder[position & FRingMask] = FHeads[key];
        FHeads[key] = position;
        FNewest = position;
        FOldest = position - FNodeCount + 1;
    }
    // The newest position with this key, or kNone.
    TNode First(uint16_t key) const noexcept { return IsActive() ? Live(FHeads[key]) : kNone; }
    // The next older position with node's key, or kNone. node must be a live
    // result of First or Next.
    TNode Next(TNode node) const noexcept { return IsActive() ? Live(FOlder[node & FRingMask]) : kNone; }

private:
    TNode Live(TNode node) const noexcept { return node >= FOldest ? node : kNone; }

    std::unique_ptr<TNode[]> FHeads;
    // FOlder[p & FRingMask]: the previous position with the key of p. The ring
    // is a power of two of at least FNodeCount entries, so a live position's
    // link is never overwritten while the position is live.
    std::unique_ptr<TNode[]> FOlder;
    int32_t FRingMask = 0;
    int32_t FNodeCount = 0;
    TNode FNewest = kNone;
    // Positions below this are outside the index. Starts above every position.
    TNode FOldest = std::numeric_limits<int32_t>::max();
};

}  // namespace vorlane
