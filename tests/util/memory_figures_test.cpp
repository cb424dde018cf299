/*
 * Checks the four memory figures against a scripted status: each reads its own field, queries the
 * source again on every call, and caps 64-bit byte counts at the 32-bit maximum instead of
 * wrapping; the last test reads the real system status. TScopedMemoryStatus installs a counting
 * source and restores the previous one when it goes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "util/memory_figures.h"

namespace vorlane {
namespace {

// Serves status to the four figures while in scope, counting the queries.
class TScopedMemoryStatus {
public:
    // Status and Queries are declared before FPrevious, so both are set before the source that
    // reads them is installed.
    explicit TScopedMemoryStatus(const TMemoryStatus& status)
        : Status(status), FPrevious(SetMemoryStatusSource([this] {
              ++Queries;
              return Status;
          })) {}
    ~TScopedMemoryStatus() { SetMemoryStatusSource(std::move(FPrevious)); }
    TScopedMemoryStatus(const TScopedMemoryStatus&) = delete;
    TScopedMemoryStatus& operator=(const TScopedMemoryStatus&) = delete;

    TMemoryStatus Status;
    int Queries = 0;

private:
    TMemoryStatusSource FPrevious;
};

TEST(MemoryFigures, EachReportsItsOwnFieldAskingEveryTime) {
    TScopedMemoryStatus source({1000, 2000, 3000, 4000});
    EXPECT_EQ(TotalPhysicalMemory(), 1000u);
    EXPECT_EQ(AvailPhysicalMemory(), 2000u);
    EXPECT_EQ(TotalVirtualMemory(), 3000u);
    EXPECT_EQ(AvailVirtualMemory(), 4000u);
    source.Status.AvailPhys = 1500;
    EXPECT_EQ(AvailPhysicalMemory(), 1500u);
    // Five calls, five queries: no figure is cached, which is why the changed AvailPhys shows.
    EXPECT_EQ(source.Queries, 5);
}

TEST(MemoryFigures, ValuesAbove32BitsAreCappedNotWrapped) {
    const struct {
        uint64_t Bytes;
        uint32_t Figure;
    } cases[] = {
        {0, 0},
        {0xFFFFFFFE, 0xFFFFFFFE},
        {0xFFFFFFFF, 0xFFFFFFFF},
        {0x100000000, 0xFFFFFFFF},  // cut to 32 bits this would read 0
        {0x100000001, 0xFFFFFFFF},
        {UINT64_MAX, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        // All four fields get the same value, so one row checks every figure.
        TScopedMemoryStatus source({c.Bytes, c.Bytes, c.Bytes, c.Bytes});
        EXPECT_EQ(TotalPhysicalMemory(), c.Figure) << c.Bytes;
        EXPECT_EQ(AvailPhysicalMemory(), c.Figure) << c.Bytes;
        EXPECT_EQ(TotalVirtualMemory(), c.Figure) << c.Bytes;
        EXPECT_EQ(AvailVirtualMemory(), c.Figure) << c.Bytes;
    }
}

TEST(MemoryFigures, SystemFiguresAreConsistent) {
    const TMemoryStatus status = QuerySystemMemoryStatus();
    EXPECT_GT(status.TotalPhys, 0u);
    EXPECT_GT(status.AvailPhys, 0u);
    EXPECT_LE(status.AvailPhys, status.TotalPhys);
    EXPECT_GT(status.AvailVirtual, 0u);
    EXPECT_LT(status.AvailVirtual, status.TotalVirtual);  // this process uses some of it
    EXPECT_GT(TotalPhysicalMemory(), 0u);
}

}  // namespace
}  // namespace vorlane
