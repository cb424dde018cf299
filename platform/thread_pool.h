// A small fixed pool of worker threads for jobs whose results are collected
// in order by the thread that submitted them (the codecs' block pipelines,
// the tools' per-entry work).
//
//   TThreadPool pool(threads);
//   std::future<bool> done = pool.Submit([&] { return SortBlock(slot); });
//   ... done.get() ...
//
// threads == 0 is the inline mode: Submit runs the job at once on the
// caller's thread and returns a ready future, so a pipeline written for the
// pool behaves exactly as a plain loop when no threads are wanted.
// An exception thrown by a job is carried by its future and thrown by get().
// The destructor runs every job already queued, then joins the threads; a
// caller whose jobs point into its own buffers waits for their futures
// before releasing those buffers.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlane {

class TThreadPool {
public:
    // Starts threads workers (0: inline mode). Throws std::system_error when
    // the system refuses a thread.
    explicit TThreadPool(int threads);
    ~TThreadPool();
    TThreadPool(const TThreadPool&) = delete;
    TThreadPool& operator=(const TThreadPool&) = delete;

    int Threads() const { return static_cast<int>(FWorkers.size()); }

    // Queues job (a callable taking no arguments) and returns the future of
    // its result.
    template <typename Job>
    auto Submit(Job&& job) -> std::future<std::invoke_result_t<Job>> {
        using Result = std::invoke_result_t<Job>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Job>(job));
        std::future<Result> result = task->get_future();
        if (FWorkers.empty()) {
            (*task)();
        } else {
            Enqueue([task] { (*task)(); });
        }
        return result;
    }

private:
    void Enqueue(std::function<void()> job);
    void RunWorker();

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FQueue;
    bool FStopping = false;
    std::vector<std::thread> FWorkers;
};

// A pool of threads workers, or null when the system refuses a thread or the
// memory for one: for the codecs, which report both as a memory failure.
std::unique_ptr<TThreadPool> TryMakeThreadPool(int threads) noexcept;

// The number of hardware threads, at least 1: the default for -j.
int HardwareThreads();

}  // namespace vorlane
