// TCriticalSection: the platform's re-entrant lock, and the calling thread's
// identifier.
//
// The thread that holds the lock may enter it again and must leave it as
// often as it entered. Acquire and Release are virtual so that a derived lock
// can keep books around them (util/critical_section.h). Not copyable. The
// lock itself is the platform's: a CRITICAL_SECTION on Windows, a recursive
// mutex elsewhere (critical_section_<platform>.cpp).
#pragma once

#include <cstdint>
#include <memory>

namespace vorlane {

class TCriticalSection {
public:
    TCriticalSection();
    virtual ~TCriticalSection();
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;

    // Enters the lock, waiting as long as another thread holds it.
    virtual void Acquire();
    // Enters the lock when no other thread holds it, never waiting; true
    // when entered (balanced by one Release like Acquire), false when
    // another thread holds it. Not virtual: the derived lock's books are
    // kept by its own try (util/critical_section.h).
    bool TryAcquire();
    // Leaves the lock once. Only the holding thread may call it, once per
    // Acquire; anything else is undefined at this level.
    virtual void Release();

private:
    struct TLock;
    std::unique_ptr<TLock> FLock;
};

// A non-zero number naming the calling thread, unique among the threads of
// the process (a number is not reused when its thread ends).
uint32_t GetCurrentThreadId();

}  // namespace vorlane
