#include "platform/ordered_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorlane {
namespace {

constexpr size_t kItems = 60;

// Results are taken in item order, whatever the pool, and never more items
// are in flight (work started, result not yet taken) than the window: the
// bound the tools state for their memory.
TEST(OrderedJobs, TakesInOrderWithinTheWindow) {
    for (const int threads : {0, 1, 3, 8}) {
        SCOPED_TRACE(threads);
        TThreadPool pool(threads);
        std::atomic<size_t> started = 0;
        std::vector<size_t> taken;
        size_t mostInFlight = 0;
        const bool complete = RunOrdered<size_t>(
            pool, kItems,
            [&](size_t index) {
                ++started;
                return index * index;
            },
            [&](size_t index, size_t& square) {
                EXPECT_EQ(square, index * index);
                mostInFlight = std::max(mostInFlight, started - taken.size());
                taken.push_back(index);
                return true;
            });
        EXPECT_TRUE(complete);
        ASSERT_EQ(taken.size(), kItems);
        for (size_t i = 0; i < kItems; ++i) EXPECT_EQ(taken[i], i);
        EXPECT_LE(mostInFlight, OrderedWindow(threads));
        EXPECT_EQ(started, kItems);
    }
    EXPECT_EQ(OrderedWindow(0), 1u);  // inline: work(i), take(i), one after the other
}

// Spare workers go to the items only when there are fewer items than
// workers, and then every worker is lent out; never to an inline pool.
TEST(OrderedJobs, ItemThreadsLendOnlySpareWorkers) {
    struct TCase {
        int Workers;
        size_t Items;
        int Lent;
    };
    for (const TCase c : {TCase{0, 1, 0}, TCase{2, 1, 2}, TCase{2, 2, 0}, TCase{8, 3, 3}, TCase{8, 7, 2},
                          TCase{8, 8, 0}, TCase{8, 100, 0}, TCase{4, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.Workers) + " workers, " + std::to_string(c.Items) + " items");
        TThreadPool pool(c.Workers);
        EXPECT_EQ(ItemThreads(pool, c.Items), c.Lent);
    }
}

// Of several failing items, the caller gets the first in item order, after
// every earlier item was taken; items past the window are never started.
TEST(OrderedJobs, FirstFailureInItemOrderStopsTheRun) {
    for (const int threads : {0, 4}) {
        SCOPED_TRACE(threads);
        TThreadPool pool(threads);
        std::atomic<size_t> started = 0;
        std::vector<size_t> taken;
        try {
            RunOrdered<int>(
                pool, kItems,
                [&](size_t index) {
                    ++started;
                    if (index == 9 || index == 11) throw std::runtime_error("item " + std::to_string(index));
                    return 0;
                },
                [&](size_t index, int&) {
                    taken.push_back(index);
                    return true;
                });
            ADD_FAILURE() << "no failure came through";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 9");
        }
        EXPECT_EQ(taken.size(), 9u);
        EXPECT_LE(started, 10 + OrderedWindow(threads));
    }
}

TEST(OrderedJobs, TakeRefusingStopsTheRun) {
    TThreadPool pool(2);
    std::vector<size_t> taken;
    EXPECT_FALSE(RunOrdered<size_t>(
        pool, kItems, [](size_t index) { return index; },
        [&](size_t index, size_t&) {
            taken.push_back(index);
            return index < 3;
        }));
    EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace vorlane
