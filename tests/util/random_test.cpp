#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "util/random.h"

namespace vorlane {
namespace {

TEST(TRandom, NewGeneratorsStartTheSameSequence) {
    TRandom r;
    for (const uint16_t expected : {41491, 65347, 55669, 55480, 45613}) EXPECT_EQ(r.Rnd(), expected);
    TRandom s;
    for (const int32_t expected : {3, 3, 5, 8, 5}) EXPECT_EQ(s.Random(10), expected);  // the fifth rejects 13 first
}

// x(n) = x(n - 32) + x(n - 7) mod 65536 over a long run, not just the start.
TEST(TRandom, RndFollowsLags32And7) {
    TRandom r;
    std::vector<uint16_t> x;
    for (int i = 0; i < 2000; ++i) x.push_back(r.Rnd());
    for (size_t n = 32; n < x.size(); ++n) {
        ASSERT_EQ(x[n], static_cast<uint16_t>(x[n - 32] + x[n - 7])) << "n = " << n;
    }
}

// How many Rnd steps lie between a generator and a new one: the value of the
// next Rnd tells, within the first few steps.
int StepsTaken(TRandom r) {
    TRandom fresh;
    const uint16_t next = r.Rnd();
    for (int steps = 0; steps < 8; ++steps) {
        if (fresh.Rnd() == next) return steps;
    }
    return -1;
}

TEST(TRandom, SentinelsDrawNothing) {
    TRandom r;
    EXPECT_EQ(r.Random(0), -1);
    EXPECT_EQ(r.Random(-3), -1);
    EXPECT_EQ(r.NormalDistribution(0), 0);
    EXPECT_EQ(r.NormalDistribution(65537), 0);
    EXPECT_EQ(StepsTaken(r), 0);
    EXPECT_EQ(r.Random(1), 0);  // draws once although only 0 fits
    EXPECT_EQ(StepsTaken(r), 1);
}

TEST(TRandom, RandomStaysBelowNAndReachesEveryValue) {
    for (const int32_t n : {1, 2, 3, 10, 17, 1000}) {
        TRandom r;
        std::vector<int> seen(n);
        for (int i = 0; i < 50 * n; ++i) {
            const int32_t v = r.Random(n);
            ASSERT_GE(v, 0) << "n = " << n;
            ASSERT_LT(v, n) << "n = " << n;
            ++seen[v];
        }
        for (int32_t v = 0; v < n; ++v) EXPECT_GT(seen[v], 0) << "n = " << n << " never gave " << v;
    }
    // Draws are 16 bits wide: above 65536 a result is a plain Rnd value.
    TRandom r;
    TRandom plain;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(r.Random(1000000), plain.Rnd());
}

TEST(TRandom, NormalDistributionIsBellShapedWithinPlusMinusN) {
    TRandom r;
    std::map<int32_t, int> counts;
    for (int i = 0; i < 6000; ++i) ++counts[r.NormalDistribution(3)];
    for (const auto& [value, count] : counts) EXPECT_TRUE(value >= -3 && value <= 3) << value;
    EXPECT_EQ(counts.size(), 7u);
    EXPECT_GT(counts[0], counts[-2]);
    EXPECT_GT(counts[0], counts[2]);
    EXPECT_GT(counts[-2], counts[-3]);
    EXPECT_GT(counts[2], counts[3]);

    for (const int32_t n : {1, 2, 65536}) {
        std::map<int32_t, int> seen;
        for (int i = 0; i < 3000; ++i) {
            const int32_t v = r.NormalDistribution(n);
            ASSERT_TRUE(v >= -n && v <= n) << "n = " << n << ": " << v;
            ++seen[v];
        }
        if (n == 1) {
            EXPECT_EQ(seen.size(), 3u);  // -1, 0 and 1 all occur
        }
    }
}

TEST(TRandom, CopiesContinueAlike) {
    TRandom a;
    for (int i = 0; i < 40; ++i) a.Rnd();  // past one turn of the table
    TRandom b(a);
    TRandom c;
    c.Rnd();
    c = a;
    for (int i = 0; i < 100; ++i) {
        const uint16_t expected = a.Rnd();
        ASSERT_EQ(b.Rnd(), expected) << "step " << i;
        ASSERT_EQ(c.Rnd(), expected) << "step " << i;
    }
}

}  // namespace
}  // namespace vorlane
