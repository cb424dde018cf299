/*
 * Runs jobs on a fixed set of workers that share one deque, guarded by FLock, and one condition
 * variable. Enqueue appends under the lock and wakes one worker, which takes the front job and
 * runs it outside the lock. Shutdown sets FStopping under the lock, wakes all workers and joins
 * them; it is done by the destructor, or by a constructor that failed to start a thread.
 */
#include "platform/thread_pool.h"

#include <exception>

namespace vorlane {

TThreadPool::TThreadPool(int threads) {
    // A negative count starts no threads and so gives the inline mode.
    FWorkers.reserve(threads > 0 ? threads : 0);
    try {
        for (int i = 0; i < threads; ++i) FWorkers.emplace_back([this] { RunWorker(); });
    } catch (...) {
        // The threads already started must not outlive the half-built pool.
        {
            const std::lock_guard hold(FLock);
            FStopping = true;
        }
        FWake.notify_all();
        for (std::thread& worker : FWorkers) worker.join();
        throw;
    }
}

TThreadPool::~TThreadPool() {
    {
        const std::lock_guard hold(FLock);
        FStopping = true;
    }
    FWake.notify_all();
    for (std::thread& worker : FWorkers) worker.join();
}

void TThreadPool::Enqueue(std::function<void()> job) {
    {
        const std::lock_guard hold(FLock);
        FQueue.push_back(std::move(job));
    }
    FWake.notify_one();
}

// Workers drain the queue before they stop, so no queued job is dropped.
void TThreadPool::RunWorker() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock hold(FLock);
            FWake.wait(hold, [this] { return FStopping || !FQueue.empty(); });
            // The queue can be empty here only when stopping, so a worker leaves only once no job
            // is left.
            if (FQueue.empty()) return;
            job = std::move(FQueue.front());
            FQueue.pop_front();
        }
        job();
    }
}

int HardwareThreads() {
    const unsigned count = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown.
    return count > 0 ? static_cast<int>(count) : 1;
}

std::unique_ptr<TThreadPool> TryMakeThreadPool(int threads) noexcept {
    try {
        return std::make_unique<TThreadPool>(threads);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace vorlane
