#include "util/critical_section.h"

namespace vorlane {

bool TVoCriticalSection::HeldByCaller() const {
    return FDepth.load() > 0 && FOwner.load() == GetCurrentThreadId();
}

void TVoCriticalSection::Acquire() {
    TCriticalSection::Acquire();
    if (FDepth.load() == 0) FOwner.store(GetCurrentThreadId());
    FDepth.fetch_add(1);
}

void TVoCriticalSection::Release() {
    if (!HeldByCaller()) return;
    FDepth.fetch_sub(1);
    TCriticalSection::Release();
}

bool TVoCriticalSection::VoAcquire() {
    if (FDepth.load() != 0 && FOwner.load() != GetCurrentThreadId()) return false;
    Acquire();
    return true;
}

}  // namespace vorlane
