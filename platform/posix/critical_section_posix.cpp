#include <mutex>

#include "platform/critical_section.h"

namespace vorlane {

struct TCriticalSection::TLock {
    std::recursive_mutex Mutex;
};

TCriticalSection::TCriticalSection() : FLock(std::make_unique<TLock>()) {}

TCriticalSection::~TCriticalSection() = default;

void TCriticalSection::Acquire() { FLock->Mutex.lock(); }

void TCriticalSection::Release() { FLock->Mutex.unlock(); }

}  // namespace vorlane
