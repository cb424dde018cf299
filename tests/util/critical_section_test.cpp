#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "util/critical_section.h"

namespace vorlane {
namespace {

// Runs body on a thread of its own and returns what it returned.
template <typename Body>
auto OnOtherThread(Body body) {
    decltype(body()) result{};
    std::thread([&] { result = body(); }).join();
    return result;
}

// True when another thread finds the lock free (and leaves it free again).
bool FreeForOthers(TVoCriticalSection& lock) {
    return OnOtherThread([&] {
        if (!lock.VoAcquire()) return false;
        lock.Release();
        return true;
    });
}

TEST(TVoCriticalSection, VoAcquireOnNewLockTakesItAtDepthOne) {
    TVoCriticalSection lock;
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_TRUE(lock.VoAcquire());
    EXPECT_EQ(lock.GetOwner(), GetCurrentThreadId());
    EXPECT_EQ(lock.GetDepth(), 1);
    EXPECT_FALSE(FreeForOthers(lock));
    lock.Release();
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(TVoCriticalSection, OtherThreadGivesUpWhileHolderReenters) {
    TVoCriticalSection lock;
    lock.Acquire();
    EXPECT_FALSE(OnOtherThread([&] { return lock.VoAcquire(); }));
    EXPECT_TRUE(lock.VoAcquire());
    EXPECT_EQ(lock.GetDepth(), 2);
    lock.Release();
    EXPECT_FALSE(FreeForOthers(lock));
    lock.Release();
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(TVoCriticalSection, FreedLockGoesToAnotherThreadThoughOwnerStillNamesHolder) {
    TVoCriticalSection lock;
    const uint32_t a = GetCurrentThreadId();
    lock.Acquire();
    lock.Acquire();
    lock.Release();
    lock.Release();
    EXPECT_EQ(lock.GetOwner(), a);
    EXPECT_EQ(lock.GetDepth(), 0);
    const uint32_t b = OnOtherThread([&] {
        const uint32_t owner = lock.VoAcquire() ? lock.GetOwner() : 0;
        lock.Release();
        return owner;
    });
    EXPECT_NE(b, 0u);
    EXPECT_NE(b, a);
}

// A thread that has entered the lock but not yet written the books (the
// moment inside Acquire between the two): VoAcquire must not wait for it (a
// VoAcquire that waited would hang here, the holder waiting for its answer).
TEST(TVoCriticalSection, VoAcquireGivesUpOnAHolderTheBooksDoNotShowYet) {
    TVoCriticalSection lock;
    std::promise<void> entered;
    std::promise<void> answered;
    std::thread holder([&] {
        lock.TCriticalSection::Acquire();
        entered.set_value();
        answered.get_future().wait();
        lock.TCriticalSection::Release();
    });
    entered.get_future().wait();
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_FALSE(lock.VoAcquire());
    answered.set_value();
    holder.join();
    EXPECT_TRUE(lock.VoAcquire());
    EXPECT_EQ(lock.GetDepth(), 1);
    lock.Release();
}

TEST(TVoCriticalSection, AcquireThenVoAcquireNeedTwoReleases) {
    TVoCriticalSection lock;
    lock.Acquire();
    EXPECT_TRUE(lock.VoAcquire());
    lock.Release();
    EXPECT_EQ(lock.GetDepth(), 1);
    lock.Release();
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_TRUE(FreeForOthers(lock));
}

// Leaving the lock from a thread that never entered it would be undefined;
// a ThreadSanitizer build reports it should Release ever do so.
TEST(TVoCriticalSection, ReleaseFromAThreadNotHoldingItIsIgnored) {
    TVoCriticalSection lock;
    lock.Acquire();
    std::thread([&] { lock.Release(); }).join();
    EXPECT_EQ(lock.GetDepth(), 1);
    EXPECT_FALSE(FreeForOthers(lock));
    lock.Release();
    lock.Release();  // one too many: ignored as well
    EXPECT_EQ(lock.GetDepth(), 0);
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(TVoCriticalSection, VoAcquireGoesThroughTheVirtualAcquire) {
    struct TCountingSection : TVoCriticalSection {
        void Acquire() override {
            ++Calls;
            TVoCriticalSection::Acquire();
        }
        int Calls = 0;
    } lock;
    TVoCriticalSection& base = lock;
    EXPECT_TRUE(base.VoAcquire());
    EXPECT_EQ(lock.Calls, 1);
    base.Release();
}

// Two threads update an unprotected counter only inside the lock, re-entering
// it each time; a ThreadSanitizer build reports any overlap as a data race.
TEST(TVoCriticalSection, KeepsTwoThreadsApart) {
    constexpr int kRounds = 20000;
    TVoCriticalSection lock;
    int shared = 0;
    int depthErrors = 0;
    const auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            lock.Acquire();
            if (!lock.VoAcquire()) ++depthErrors;  // the holder always gets back in
            ++shared;
            if (lock.GetDepth() != 2 || lock.GetOwner() != GetCurrentThreadId()) ++depthErrors;
            lock.Release();
            lock.Release();
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(shared, 2 * kRounds);
    EXPECT_EQ(depthErrors, 0);
    EXPECT_EQ(lock.GetDepth(), 0);
}

}  // namespace
}  // namespace vorlane
