// TMarielHush: chains newest first, exact keys, a window of the last N
// positions, and the inactive state.
#include <gtest/gtest.h>

#include <vector>

#include "codecs/mariel_hush.h"

namespace vorlane {
namespace {

std::vector<int32_t> Chain(const TMarielHush& hush, uint16_t key) {
    std::vector<int32_t> nodes;
    for (TMarielHush::TNode n = hush.First(key); n != TMarielHush::kNone; n = hush.Next(n)) nodes.push_back(n);
    return nodes;
}

TEST(MarielHush, ChainsHoldTheLastNPositionsOfEachKeyNewestFirst) {
    TMarielHush hush;
    ASSERT_TRUE(hush.Allocate(5));
    // Keys by position: 0:A 1:B 2:A 3:A 4:C 5:A 6:B
    const uint16_t a = 0x6161, b = 0x6262, c = 0x0001;
    const uint16_t keys[] = {a, b, a, a, c, a, b};
    for (int32_t p = 0; p < 5; ++p) hush.Insert(keys[p], p);
    EXPECT_EQ(Chain(hush, a), (std::vector<int32_t>{3, 2, 0}));
    EXPECT_EQ(Chain(hush, b), (std::vector<int32_t>{1}));
    EXPECT_EQ(Chain(hush, 0x6162), std::vector<int32_t>{});  // keys are exact
    hush.Insert(keys[5], 5);  // position 0 drops out
    hush.Insert(keys[6], 6);  // and position 1
    EXPECT_EQ(Chain(hush, a), (std::vector<int32_t>{5, 3, 2}));
    EXPECT_EQ(Chain(hush, b), (std::vector<int32_t>{6}));
    EXPECT_EQ(Chain(hush, c), (std::vector<int32_t>{4}));
    // Long after, only the window is left.
    for (int32_t p = 7; p < 5000; ++p) hush.Insert(a, p);
    EXPECT_EQ(Chain(hush, a), (std::vector<int32_t>{4999, 4998, 4997, 4996, 4995}));
    EXPECT_EQ(Chain(hush, c), std::vector<int32_t>{});

    hush.Clear();
    EXPECT_EQ(Chain(hush, a), std::vector<int32_t>{});
    hush.Insert(a, 0);
    EXPECT_EQ(Chain(hush, a), std::vector<int32_t>{0});
}

TEST(MarielHush, DoesNothingWhenNotActive) {
    TMarielHush hush;
    EXPECT_FALSE(hush.Allocate(0));
    EXPECT_FALSE(hush.Allocate(-3));
    EXPECT_FALSE(hush.IsActive());
    hush.Insert(1, 0);
    EXPECT_EQ(hush.First(1), TMarielHush::kNone);
    ASSERT_TRUE(hush.Allocate(1535));
    hush.Insert(1, 0);
    hush.Release();
    hush.Release();
    EXPECT_EQ(hush.First(1), TMarielHush::kNone);
}

}  // namespace
}  // namespace vorlane
