// The system's memory figures on Windows: GlobalMemoryStatus, as the platform
// reports them (on a machine with more than 4 GiB the 32-bit fields are
// already capped by the system).
#include "platform/windows/win32.h"

#include "util/memory_figures.h"

namespace vorlane {

TMemoryStatus QuerySystemMemoryStatus() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    ::GlobalMemoryStatus(&status);
    return {status.dwTotalPhys, status.dwAvailPhys, status.dwTotalVirtual, status.dwAvailVirtual};
}

}  // namespace vorlane
