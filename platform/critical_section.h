// TCriticalSection: the platform's re-entrant lock, and the calling thread's
// identifier.
//
// The thread that holds the lock may enter it again and must leave it as
// often as it entered. Acquire and Release are virtual so that a derived lock
// can keep books around them (util/critical_section.h). Not copyable.
#pragma once

#include <cstdint>
#include <mutex>

namespace vorlane {

class TCriticalSection {
public:
    TCriticalSection() = default;
    virtual ~TCriticalSection() = default;
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    // Enters the lock, waiting as long as another thread holds it.
    virtual void Acquire() { FLock.lock(); }
    // Leaves the lock once. Only the holding thread may call it, once per
    // Acquire; anything else is undefined at this level.
    virtual void Release() { FLock.unlock(); }

private:
    std::recursive_mutex FLock;
};

// A non-zero number naming the calling thread, unique among the threads of
// the process (a number is not reused when its thread ends).
uint32_t GetCurrentThreadId();

}  // namespace vorlane
