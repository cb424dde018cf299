// TCriticalSection over the system's CRITICAL_SECTION, which is re-entrant
// for its owning thread as the lock must be.
#include "platform/windows/win32.h"

#include "platform/critical_section.h"

namespace vorlane {

struct TCriticalSection::TLock {
    TLock() { ::InitializeCriticalSection(&Section); }
    ~TLock() { ::DeleteCriticalSection(&Section); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
    CRITICAL_SECTION Section;
};

TCriticalSection::TCriticalSection() : FLock(std::make_unique<TLock>()) {}

TCriticalSection::~TCriticalSection() = default;

void TCriticalSection::Acquire() { ::EnterCriticalSection(&FLock->Section); }

bool TCriticalSection::TryAcquire() { return ::TryEnterCriticalSection(&FLock->Section) != 0; }

void TCriticalSection::Release() { ::LeaveCriticalSection(&FLock->Section); }

}  // namespace vorlane
