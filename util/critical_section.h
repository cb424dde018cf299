// TVoCriticalSection: the re-entrant lock with books on its holder, and an
// acquire that gives up at once when another thread holds it.
//
// owner: the thread that took the lock from depth 0 (GetCurrentThreadId);
//        meaningful only while depth > 0, and not cleared when depth returns
//        to 0.
// depth: acquisitions by the owner not yet released.
// Both are written only by the thread holding the lock (Acquire after
// entering, Release before leaving) and are atomics, so VoAcquire and the
// getters may read them from any thread without entering the lock.
//
// States: free (depth 0) -> held by T at depth n >= 1 (Acquire or VoAcquire
// on T; further calls by T raise n) -> free again after n Release calls on T.
// While T holds it, Acquire on another thread waits and VoAcquire on another
// thread returns false.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/critical_section.h"

namespace vorlane {

class TVoCriticalSection : public TCriticalSection {
public:
    TVoCriticalSection() = default;

    // Enters the lock (waiting for another holder to leave), then records
    // the calling thread as owner when depth was 0, and raises depth.
    void Acquire() override;
    // When the calling thread holds the lock: lowers depth and leaves the
    // lock once. A Release from a thread that does not hold it, or more
    // Releases than acquisitions, change nothing: the lock stays with its
    // holder instead of being left by a thread that never entered it.
    void Release() override;
    // False at once, without waiting, when depth is not 0 and the owner is
    // another thread. Otherwise Acquire through the virtual call (so a further
    // override is honoured) and true; each true result is balanced by one
    // Release. The books are a snapshot, so the lock is first tried
    // (TryEnterCriticalSection on Windows): a thread that entered after the
    // test, before its books showed it, makes the answer false as well,
    // never a wait.
    bool VoAcquire();

    // The books as they stand, readable from any thread.
    uint32_t GetOwner() const { return FOwner.load(); }
    int32_t GetDepth() const { return FDepth.load(); }

private:
    bool HeldByCaller() const;

    // Written owner first, read depth first: a reader that sees a holder's
    // depth also sees that holder's owner.
    std::atomic<uint32_t> FOwner{0};
    std::atomic<int32_t> FDepth{0};
};

}  // namespace vorlane
