// The four memory figures: physical memory and the process's address space,
// total and available, in bytes.
//
// Each call asks the memory status source again (nothing is cached) and
// reports one figure as an unsigned 32-bit value. A figure above 0xFFFFFFFF
// is reported as 0xFFFFFFFF, the way a 32-bit platform caps it, never cut to
// its low 32 bits. On a 64-bit Linux process the address-space figures are
// therefore normally 0xFFFFFFFF.
#pragma once

#include <cstdint>
#include <functional>

namespace vorlane {

// Total physical memory.
uint32_t TotalPhysicalMemory();
// Physical memory available for new allocations without swapping.
uint32_t AvailPhysicalMemory();
// The user address space the process may use.
uint32_t TotalVirtualMemory();
// The part of it not yet reserved or committed.
uint32_t AvailVirtualMemory();

// The figures as the system reports them, in bytes, before capping.
struct TMemoryStatus {
    uint64_t TotalPhys = 0;
    uint64_t AvailPhys = 0;
    uint64_t TotalVirtual = 0;
    uint64_t AvailVirtual = 0;
};

using TMemoryStatusSource = std::function<TMemoryStatus()>;

// The system's figures: physical memory from sysinfo and MemAvailable of
// /proc/meminfo; the address space from RLIMIT_AS (else the whole user half
// of the pointer range) less VmSize of /proc/self/status. A figure that
// cannot be read is 0.
TMemoryStatus QuerySystemMemoryStatus();

// Replaces where the four functions take their figures from and returns the
// previous source; an empty source restores QuerySystemMemoryStatus. For
// tests; not synchronised with concurrent calls of the figures.
TMemoryStatusSource SetMemoryStatusSource(TMemoryStatusSource source);

}  // namespace vorlane
