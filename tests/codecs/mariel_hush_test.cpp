// TMarielHush: exact two-byte heads, three-byte chains newest first, a window
// of the last N positions, and the inactive state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/mariel_hush.h"

namespace vorlane {
namespace {

class TIndexedText {
public:
    TIndexedText(const std::string& text, int nodeCount) : FText(text + "   ") {
        EXPECT_TRUE(FHush.Allocate(nodeCount));
    }
    // Inserts positions up to (not including) end.
    void InsertUpTo(int32_t end) {
        for (; FInserted < end; ++FInserted) FHush.Insert(At(FInserted), FInserted);
    }
    // The positions of p's three-byte chain whose bytes really match p's.
    std::vector<int32_t> Chain(int32_t p) const {
        std::vector<int32_t> nodes;
        TMarielHush::TNode node = FHush.FirstOfThree(At(p));
        while (node != TMarielHush::kNone && node >= FHush.Oldest()) {
            if (FText.compare(static_cast<size_t>(node), 3, FText, static_cast<size_t>(p), 3) == 0) {
                nodes.push_back(node);
            }
            const TMarielHush::TNode* const older = FHush.Older(node);
            int i = 0;
            while (i < TMarielHush::kLinkSpan - 1 && older[i] >= FHush.Oldest()) {
                if (FText.compare(static_cast<size_t>(older[i]), 3, FText, static_cast<size_t>(p), 3) == 0) {
                    nodes.push_back(older[i]);
                }
                ++i;
            }
            node = older[i];
        }
        return nodes;
    }
    TMarielHush::TNode FirstOfTwo(int32_t p) const { return FHush.First(TMarielHush::TwoKey(At(p))); }
    TMarielHush& Hush() { return FHush; }

private:
    const uint8_t* At(int32_t p) const { return reinterpret_cast<const uint8_t*>(FText.data()) + p; }

    std::string FText;
    TMarielHush FHush;
    int32_t FInserted = 0;
};

TEST(MarielHush, ChainsHoldTheLastNPositionsNewestFirst) {
    //                  0123456789012345678901234
    TIndexedText text("abcXabcYabdabcZabcabcabc", 12);
    text.InsertUpTo(15);
    EXPECT_EQ(text.Chain(15), (std::vector<int32_t>{11, 4}));  // "abc" at 0 has left the window
    EXPECT_EQ(text.FirstOfTwo(15), 11);
    EXPECT_EQ(text.Chain(8), (std::vector<int32_t>{8}));  // "abd"
    text.InsertUpTo(24);
    EXPECT_EQ(text.Chain(21), (std::vector<int32_t>{21, 18, 15}));
    EXPECT_EQ(text.FirstOfTwo(3), TMarielHush::kNone);  // "Xa" only at 3, now outside
    EXPECT_EQ(text.FirstOfTwo(14), 14);
}

TEST(MarielHush, LongChainsWalkInOrderAcrossLinkSpans) {
    TIndexedText text(std::string(3000, 'q'), 1535);
    text.InsertUpTo(3000);
    const std::vector<int32_t> chain = text.Chain(0);
    // The last 1535 positions, less the last two (followed by spaces).
    ASSERT_EQ(chain.size(), 1533u);
    for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i], 2997 - static_cast<int32_t>(i));
    text.Hush().Clear(0);
    EXPECT_EQ(text.Hush().FirstOfThree(reinterpret_cast<const uint8_t*>("qqq")), TMarielHush::kNone);
}

// Clear wipes the old entries only when they could look live: whether the
// next positions start below, right after or far past the old ones, nothing
// from before may show.
TEST(MarielHush, ClearForgetsTheOldEntriesWhereverTheNextInsertsStart) {
    const std::string before(2000, 'a');
    const std::string after = std::string(10, 'x') + "aaab" + std::string(40, 'x') + "   ";
    for (const int32_t start : {0, 1000, 1999, 2000, 2001, 2600}) {
        TMarielHush hush;
        ASSERT_TRUE(hush.Allocate(1535));
        const auto bytesOf = [](const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); };
        hush.Insert(bytesOf(before), 0, 1998);
        hush.Clear(start);
        hush.Insert(bytesOf(after), start, 54);
        // "aaa" only at start + 10 now; "aa" at start + 10 and + 11.
        EXPECT_EQ(hush.First(TMarielHush::TwoKey(bytesOf(before))), start + 11) << start;
        std::vector<int32_t> chain;
        TMarielHush::TNode node = hush.FirstOfThree(bytesOf(before));
        while (node != TMarielHush::kNone && node >= hush.Oldest()) {
            chain.push_back(node);
            node = hush.Older(node)[0];
        }
        EXPECT_EQ(chain, (std::vector<int32_t>{start + 10})) << start;
    }
}

TEST(MarielHush, DoesNothingWhenNotActive) {
    TMarielHush hush;
    EXPECT_FALSE(hush.Allocate(0));
    EXPECT_FALSE(hush.Allocate(-3));
    EXPECT_FALSE(hush.IsActive());
    const uint8_t bytes[] = {1, 2, 3, 4};
    hush.Insert(bytes, 0);
    EXPECT_EQ(hush.First(TMarielHush::TwoKey(bytes)), TMarielHush::kNone);
    ASSERT_TRUE(hush.Allocate(1535));
    hush.Insert(bytes, 0);
    EXPECT_EQ(hush.First(TMarielHush::TwoKey(bytes)), 0);
    hush.Release();
    hush.Release();
    EXPECT_EQ(hush.FirstOfThree(bytes), TMarielHush::kNone);
}

}  // namespace
}  // namespace vorlane
