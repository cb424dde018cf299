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
    if (!TCriticalSection::TryAcquire()) return false;
    // The lock is ours now: the virtual Acquire re-enters it without waiting
    // and keeps the books, and the try's own entry is left again.
    Acquire();
    TCriticalSection::Release();
    return true;
}

}  // namespace vorlane
