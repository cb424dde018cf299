/*
 * Source holds one function-local static source, created on first use as QuerySystemMemoryStatus.
 * Each figure function calls it once and caps the result, and SetMemoryStatusSource exchanges it.
 */
#include "util/memory_figures.h"

#include <algorithm>
#include <utility>

namespace vorlane {

namespace {

constexpr uint64_t kMaxFigure = 0xFFFFFFFF;

TMemoryStatusSource& Source() {
    static TMemoryStatusSource source = QuerySystemMemoryStatus;
    return source;
}

// 6 GiB (0x180000000) gives 0xFFFFFFFF, not its low word 0x80000000.
uint32_t CapFigure(uint64_t bytes) { return static_cast<uint32_t>(std::min(bytes, kMaxFigure)); }

}  // namespace

uint32_t TotalPhysicalMemory() { return CapFigure(Source()().TotalPhys); }
uint32_t AvailPhysicalMemory() { return CapFigure(Source()().AvailPhys); }
uint32_t TotalVirtualMemory() { return CapFigure(Source()().TotalVirtual); }
uint32_t AvailVirtualMemory() { return CapFigure(Source()().AvailVirtual); }

TMemoryStatusSource SetMemoryStatusSource(TMemoryStatusSource source) {
    if (!source) source = QuerySystemMemoryStatus;
    return std::exchange(Source(), std::move(source));
}

}  // namespace vorlane
