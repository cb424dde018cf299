/*
 * Allocates, frees and empties the single block holding TMarielHush's two head tables and its link
 * ring; Clear uses FStaleEnd to decide whether old entries must be wiped or can stay as dead ones
 * below the next insert position.
 */
#include "codecs/mariel_hush.h"

#include <algorithm>
#include <new>

namespace vorlane {

bool TMarielHush::Allocate(int nodeCount) noexcept {
    Release();
    if (nodeCount <= 0 || nodeCount > (1 << 30)) return false;
    // Rounds up to a power of two so FRingMask can pick slots, e.g. 1535 nodes gives 2048 slots.
    int32_t ringSize = 1;
    while (ringSize < nodeCount) ringSize <<= 1;
    const std::size_t size = (kRingAt + std::size_t(ringSize) * kLinkSpan) * sizeof(TNode);
    FTable.reset(static_cast<TNode*>(::operator new[](size, std::align_val_t{kTableAlignment}, std::nothrow)));
    if (!FTable) {
        Release();
        return false;
    }
    FRingMask = ringSize - 1;
    FNodeCount = nodeCount;
    FNewest = kNone;
    FStaleEnd = std::numeric_limits<int32_t>::max();  // a new block holds anything
    // FStaleEnd is above 0 here, so the uninitialized block is wiped.
    Clear(0);
    return true;
}

void TMarielHush::Release() noexcept {
    FTable.reset();
    FRingMask = 0;
    FNodeCount = 0;
}

void TMarielHush::Clear(TNode next) noexcept {
    if (!IsActive()) return;
    // For example, if the newest position was 4000, stale entries lie below 4001, so Clear(5000)
    // skips the wipe.
    if (FNewest != kNone) FStaleEnd = std::max(FStaleEnd, FNewest + 1);
    if (next < FStaleEnd) Wipe();
    FNewest = kNone;
    FFirst = kNone;
    FOldest = std::numeric_limits<int32_t>::max();
}

void TMarielHush::Wipe() noexcept {
    std::fill_n(FTable.get(), kRingAt + (FRingMask + 1) * kLinkSpan, kNone);
    FStaleEnd = 0;
}

}  // namespace vorlane
