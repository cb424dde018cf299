/*
 * Pins down TCounter's arithmetic: the count wraps by subtracting the maximum once on reaching it,
 * floors at zero only when it goes below, and the add value and count are clamped whenever the
 * maximum changes. FieldsOf packs the three getters into one comparable record, so each check
 * covers every field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "util/vorlane.h"

namespace vorlane {
namespace {

struct TCounterFields {
    int32_t MaxVal;
    int32_t AddVal;
    int32_t Count;
    bool operator==(const TCounterFields&) const = default;
};

TCounterFields FieldsOf(const TCounter& c) { return {c.GetMaxVal(), c.GetAddVal(), c.GetCount()}; }

// Default maximum 9999 and step 1: increments 1 to 9998 return false, the 9999th reaches the
// maximum, wraps to 0 and returns true.
TEST(TCounter, DefaultWrapsOnThe9999thIncrement) {
    TCounter c;
    EXPECT_EQ(FieldsOf(c), (TCounterFields{9999, 1, 0}));
    for (int i = 1; i <= 9998; ++i) ASSERT_FALSE(c.IncVal()) << "increment " << i;
    EXPECT_TRUE(c.IncVal());
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_TRUE(c.IsZero());
}

TEST(TCounter, ConstructorsClampMaxAndAdd) {
    const struct {
        TCounter Counter;
        TCounterFields Expected;
    } cases[] = {
        {TCounter(10, 25), {10, 10, 0}},  // add clamped to max
        {TCounter(5, -2), {5, 0, 0}},     // add clamped to 0
        {TCounter(0), {1, 1, 0}},         // max at least 1
        {TCounter(-7, 3), {1, 1, 0}},
        {TCounter(2), {2, 1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(FieldsOf(c.Counter), c.Expected) << "max " << c.Expected.MaxVal;
}

TEST(TCounter, SettersKeepAddAndCountUnderMax) {
    TCounter c(10, 6);
    c.SetCount(7);
    c.SetMaxVal(4);
    // SetMaxVal(4) pulls the add value 6 down to 4 and the count 7 down to 3, one under the new
    // maximum, as SetCount(100) does next.
    EXPECT_EQ(FieldsOf(c), (TCounterFields{4, 4, 3}));

    c.SetCount(100);
    EXPECT_EQ(c.GetCount(), 3);
    c.SetCount(-5);  // no lower bound
    EXPECT_EQ(c.GetCount(), -5);
    EXPECT_FALSE(c.IsZero());

    c.SetAddVal(9);
    EXPECT_EQ(c.GetAddVal(), 4);
    c.SetAddVal(-1);
    EXPECT_EQ(c.GetAddVal(), 0);
    c.SetMaxVal(-3);
    // A maximum below 1 becomes 1; the add value 0 and count -5 already fit and stay.
    EXPECT_EQ(FieldsOf(c), (TCounterFields{1, 0, -5}));
}

TEST(TCounter, AddWrapsOnceAndSubFloorsAtZero) {
    const struct {
        int32_t Start;
        bool Add;  // AddVal, else SubVal
        int32_t Amount;
        int32_t Count;
        bool Result;
    } cases[] = {
        {0, true, 25, 15, true},     // max subtracted once, not as a remainder
        {9, true, 1, 0, true},
        {8, true, 1, 9, false},
        {0, true, -3, -3, false},    // counts down without a floor
        {2, false, 3, 0, true},
        {2, false, 2, 0, false},
        {0, false, -20, 20, false},  // counts up without a wrap
    };
    // Every case uses maximum 10: 9 plus 1 reaches it and wraps to 0 with true, whereas
    // subtracting reports true only when the count went below zero, as 2 minus 3 does.
    for (const auto& c : cases) {
        TCounter counter(10);
        counter.SetCount(c.Start);
        const bool result = c.Add ? counter.AddVal(c.Amount) : counter.SubVal(c.Amount);
        EXPECT_EQ(result, c.Result) << (c.Add ? "AddVal " : "SubVal ") << c.Amount << " from " << c.Start;
        EXPECT_EQ(counter.GetCount(), c.Count) << (c.Add ? "AddVal " : "SubVal ") << c.Amount << " from " << c.Start;
    }
}

TEST(TCounter, IncAndDecStepByAddValue) {
    // With maximum 10 and step 3 the first three increments reach 9 without wrapping.
    TCounter c(10, 3);
    EXPECT_FALSE(c.IncVal());
    EXPECT_FALSE(c.IncVal());
    EXPECT_FALSE(c.IncVal());
    EXPECT_TRUE(c.IncVal());  // 12 -> 2
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_TRUE(c.DecVal());  // -1 -> 0
    EXPECT_TRUE(c.IsZero());
}

TEST(TCounter, CopiesAreIndependentValues) {
    TCounter a(20, 7);
    a.SetCount(5);
    TCounter b(a);
    TCounter c;
    c = a;
    // a moves to 12 (5 + 7); both copies must stay at 5.
    a.IncVal();
    EXPECT_EQ(FieldsOf(b), (TCounterFields{20, 7, 5}));
    EXPECT_EQ(FieldsOf(c), (TCounterFields{20, 7, 5}));
    EXPECT_EQ(a.GetCount(), 12);
}

TEST(TCounter, SumsOutOfRangeWrapAs32BitValues) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    TCounter c(10);
    c.SetCount(kMin);
    // kMin minus 1 wraps to kMax, which is not below zero, so no floor applies and the result is
    // false.
    EXPECT_FALSE(c.SubVal(1));
    EXPECT_EQ(c.GetCount(), kMax);
    c.SetCount(kMin);
    EXPECT_TRUE(c.AddVal(-1));  // wraps to kMax, then max value subtracted once
    EXPECT_EQ(c.GetCount(), kMax - 10);
}

}  // namespace
}  // namespace vorlane
