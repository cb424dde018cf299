#include "codecs/mariel_hush.h"

#include <algorithm>
#include <new>

namespace vorlane {

namespace {

constexpr int kKeyCount = 65536;

}  // namespace

bool TMarielHush::Allocate(int nodeCount) noexcept {
    Release();
    if (nodeCount <= 0 || nodeCount > (1 << 30)) return false;
    int32_t ringSize = 1;
    while (ringSize < nodeCount) ringSize <<= 1;
    FHeads.reset(new (std::nothrow) TNode[kKeyCount]);
    FOlder.reset(new (std::nothrow) TNode[ringSize]);
    if (!FHeads || !FOlder) {
        Release();
        return false;
    }
    FRingMask = ringSize - 1;
    FNodeCount = nodeCount;
    Clear();
    return true;
}

void TMarielHush::Release() noexcept {
    FHeads.reset();
    FOlder.reset();
    FRingMask = 0;
    FNodeCount = 0;
}

void TMarielHush::Clear() noexcept {
    if (!IsActive()) return;
    std::fill_n(FHeads.get(), kKeyCount, kNone);
    std::fill_n(FOlder.get(), FRingMask + 1, kNone);
    FNewest = kNone;
    FOldest = std::numeric_limits<int32_t>::max();
}

}  // namespace vorlane
