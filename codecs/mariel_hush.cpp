#include "codecs/mariel_hush.h"

#include <algorithm>
#include <new>

namespace vorlane {

namespace {

constexpr int kTwoKeyCount = 65536;

}  // namespace

bool TMarielHush::Allocate(int nodeCount) noexcept {
    Release();
    if (nodeCount <= 0 || nodeCount > (1 << 30)) return false;
    int32_t ringSize = 1;
    while (ringSize < nodeCount) ringSize <<= 1;
    FTwoHeads.reset(new (std::nothrow) TNode[kTwoKeyCount]);
    FThreeHeads.reset(new (std::nothrow) TNode[1 << kThreeHashBits]);
    FLinks.reset(new (std::nothrow) TLinks[ringSize]);
    if (!FTwoHeads || !FThreeHeads || !FLinks) {
        Release();
        return false;
    }
    FRingMask = ringSize - 1;
    FNodeCount = nodeCount;
    Clear();
    return true;
}

void TMarielHush::Release() noexcept {
    FTwoHeads.reset();
    FThreeHeads.reset();
    FLinks.reset();
    FRingMask = 0;
    FNodeCount = 0;
}

void TMarielHush::Clear() noexcept {
    if (!IsActive()) return;
    std::fill_n(FTwoHeads.get(), kTwoKeyCount, kNone);
    std::fill_n(FThreeHeads.get(), 1 << kThreeHashBits, kNone);
    TLinks none;
    std::fill_n(none.Older, kLinkSpan, kNone);
    std::fill_n(FLinks.get(), FRingMask + 1, none);
    FNewest = kNone;
    FFirst = kNone;
    FOldest = std::numeric_limits<int32_t>::max();
}

}  // namespace vorlane
