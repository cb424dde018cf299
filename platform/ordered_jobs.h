// Work on a list of items spread over a thread pool, with the results taken
// in the items' order by the calling thread: the shape of every per-entry
// job of the tools (a worker encodes or decodes one entry, one writer appends
// or reports in entry order, so the output is the same for any thread count).
//
//   RunOrdered<TResult>(pool, count,
//       [&](size_t i) { return Work(i); },                  // on a worker
//       [&](size_t i, TResult& result) { return Take(i, result); });  // in order
//
// At most OrderedWindow(pool.Threads()) items are in flight (their work
// started and their result not yet taken), whatever the number of items: the
// memory a caller plans for is that many results. An inline pool (0 threads)
// gives a window of 1: work(0), take(0), work(1), take(1), ... as a plain loop.
//
// Stopping: take returning false, or an exception from work or take, stops
// the run; work not yet started is skipped, work already running is waited
// for and its result dropped. An exception thrown by work(i) reaches the
// caller when item i's turn to be taken comes, after every earlier item was
// taken, so the first failure in item order is the one reported. Returns
// true when every item was taken.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <future>
#include <optional>

#include "platform/thread_pool.h"

namespace vorlane {

// Items in flight for a pool of threads workers: two per worker, so a worker
// finds its next item while the taker still handles the one before, and six
// more, so that one slow item at the head of the order (a big file among
// small ones) does not leave the other workers idle once they have run two
// items ahead of it (measured on the corpus files: 2N alone kept create -j 2
// 14% slower); 1 inline.
constexpr size_t OrderedWindow(int threads) { return threads > 0 ? 2 * static_cast<size_t>(threads) + 6 : 1; }

// The pool -j N asks for: N workers, or the inline pool for 1 (that command
// then runs the same steps as before threads existed); 0 means one per core.
inline int PoolThreadsForJobs(int jobs) {
    const int threads = jobs > 0 ? jobs : HardwareThreads();
    return threads > 1 ? threads : 0;
}

// Threads each item's own work may start (a codec's block threads) in a run
// of count items on pool. With fewer items than workers, the workers left
// idle lend their share to the items, so that one big entry still keeps every
// core busy; with as many items as workers or more, none: -j N then keeps N
// cores busy rather than N times a codec's threads.
inline int ItemThreads(const TThreadPool& pool, size_t count) {
    const auto workers = static_cast<size_t>(pool.Threads());
    if (count == 0 || count >= workers) return 0;
    return static_cast<int>((workers + count - 1) / count);
}

template <typename Result, typename Work, typename Take>
bool RunOrdered(TThreadPool& pool, size_t count, Work&& work, Take&& take) {
    std::atomic<bool> stopping{false};
    std::deque<std::future<std::optional<Result>>> inFlight;
    // Jobs point at this frame: none may outlive it, whichever way it ends.
    struct TDrain {
        std::atomic<bool>& Stopping;
        std::deque<std::future<std::optional<Result>>>& Jobs;
        ~TDrain() {
            Stopping = true;
            for (auto& job : Jobs)
                if (job.valid()) job.wait();
        }
    } drain{stopping, inFlight};

    const size_t window = OrderedWindow(pool.Threads());
    size_t submitted = 0;
    const auto submit = [&] {
        const size_t index = submitted++;
        inFlight.push_back(pool.Submit([&work, &stopping, index]() -> std::optional<Result> {
            if (stopping) return std::nullopt;
            return std::optional<Result>(work(index));
        }));
    };
    for (size_t taken = 0; taken < count; ++taken) {
        while (submitted < count && inFlight.size() < window) submit();
        std::optional<Result> result = inFlight.front().get();
        inFlight.pop_front();
        if (!result || !take(taken, *result)) return false;
    }
    return true;
}

}  // namespace vorlane
