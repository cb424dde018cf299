/*
 * Wraps a recursive mutex held through an owned TLock. The same thread may Acquire it again while
 * holding it, and each Acquire or successful TryAcquire needs its own Release.
 */
#include <mutex>

#include "platform/critical_section.h"

namespace vorlane {

struct TCriticalSection::TLock {
    std::recursive_mutex Mutex;
};

TCriticalSection::TCriticalSection() : FLock(std::make_unique<TLock>()) {}

TCriticalSection::~TCriticalSection() = default;

void TCriticalSection::Acquire() { FLock->Mutex.lock(); }

bool TCriticalSection::TryAcquire() { return FLock->Mutex.try_lock(); }

void TCriticalSection::Release() { FLock->Mutex.unlock(); }

}  // namespace vorlane
