/*
 * Checks an adaptive frequency table for a range coder. Counts grow on each update by a scheduled
 * increment, while the cumulative table seen through GetFreq, FindSymbol and Total changes only at
 * a full rescaling. Most tests start from the fixture, which initializes with the starting
 * frequency table, and CumulativeTable flattens a model so two models can be compared. Tests trace
 * the worked start and its update schedule, stress the table with random updates, and compare
 * updates through a cursor with direct updates on a second model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "codecs/frequency_model.h"
#include "codecs/range_model.h"

namespace vorlane {
namespace {

using namespace range_coder;

// Returns kSymbolCount + 1 values, each symbol's CumFreq and then the total, so two models compare
// equal only if every range matches.
std::vector<uint32_t> CumulativeTable(const TFrequencyModel& model) {
    std::vector<uint32_t> table;
    for (int s = 0; s < kSymbolCount; ++s) table.push_back(model.GetFreq(s).CumFreq);
    table.push_back(model.Total());
    return table;
}

class StartedModel : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT failure in SetUp skips the test body, so no test runs on a model whose Init
        // failed.
        ASSERT_TRUE(FModel.Init(kSymbolCount, kTotalBits, kTargetInterval, kStartingFrequencies, false));
    }
    TFrequencyModel FModel;
};

TEST_F(StartedModel, WorkedStart) {
    const std::vector<uint32_t> table = CumulativeTable(FModel);
    // Frequencies are the differences: symbol 0 has 1400, symbol 1 has 640 and symbol 4 has 160,
    // while the last two symbols have 2 each, ending at 4096.
    EXPECT_EQ(std::vector<uint32_t>(table.begin(), table.begin() + 9),
              (std::vector<uint32_t>{0, 1400, 2040, 2360, 2600, 2760, 2880, 2960, 3024}));
    EXPECT_EQ(std::vector<uint32_t>(table.end() - 3, table.end()), (std::vector<uint32_t>{4092, 4094, 4096}));
    // Each expected count is half the starting frequency plus one, e.g. 1400 / 2 + 1 = 701 and 160
    // / 2 + 1 = 81.
    for (const auto& [symbol, halved] : {std::pair{0, 701}, {1, 321}, {2, 161}, {3, 121}, {4, 81}}) {
        EXPECT_EQ(FModel.Count(symbol), halved) << "symbol " << symbol;
    }
    EXPECT_EQ(FModel.RescaleInterval(), 36);
    EXPECT_EQ(FModel.Increment(), 55);  // missing 1995 = 21 * 55 + 15 * 56
    // The first phase gives 21 updates of 55 and the second gives 15 of 56, together filling the
    // rescale interval of 36.
    EXPECT_EQ(FModel.Left(), 21);
    EXPECT_EQ(FModel.NextLeft(), 15);
}

TEST_F(StartedModel, IntervalPhasesThenFullRescaling) {
    for (int i = 0; i < 21; ++i) FModel.Update(0);
    EXPECT_EQ(FModel.Count(0), 701 + 21 * 55);
    // The 22nd update opens the second phase, adding 56 and leaving 14 of its 15 updates.
    FModel.Update(0);  // second phase
    EXPECT_EQ(FModel.Increment(), 56);
    EXPECT_EQ(FModel.Left(), 14);
    for (int i = 0; i < 14; ++i) FModel.Update(0);
    EXPECT_EQ(FModel.Count(0), 701 + 21 * 55 + 15 * 56);
    EXPECT_EQ(FModel.GetFreq(0).Freq, 1400u);  // the table changes only at a full rescaling

    // The 37th update, past both phases, rebuilds the table; the interval doubles from 36 to 72
    // and the total stays 4096.
    FModel.Update(0);
    EXPECT_EQ(FModel.RescaleInterval(), 72);
    EXPECT_GT(FModel.GetFreq(0).Freq, 1400u);
    EXPECT_EQ(FModel.Total(), 4096u);
}

TEST_F(StartedModel, FindSymbolEnds) {
    EXPECT_EQ(FModel.FindSymbol(0).Symbol, 0);
    // 4095 lies in the last symbol's range 4094..4095, and values up to kPastTotal beyond the
    // total also map to it.
    EXPECT_EQ(FModel.FindSymbol(4095).Symbol, 256);
    EXPECT_EQ(FModel.FindSymbol(4096 + TFrequencyModel::kPastTotal).Symbol, 256);
}

// Through many rescalings the table keeps its total, every symbol keeps a
// frequency, and FindSymbol finds the owner of every cumulative value with
// its range.
TEST_F(StartedModel, TablesStayConsistentUnderUpdates) {
    const unsigned seed = 20240601;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // The geometric draws favour low symbols, so their counts outgrow the rest and bring
    // rescalings, while the uniform draws keep every symbol updated.
    std::geometric_distribution<int> small(0.3);
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 3000; ++i) FModel.Update(std::min(small(random), kSymbolCount - 1));
        for (int i = 0; i < 200; ++i) FModel.Update(static_cast<int>(random() % kSymbolCount));
        ASSERT_EQ(FModel.Total(), kTotal);
        for (int s = 0; s < kSymbolCount; ++s) {
            const TSymbolRange range = FModel.GetFreq(s);
            ASSERT_GE(range.Freq, 1u) << "symbol " << s;
            // The values past the total belong to the last symbol.
            const uint32_t end = s == kSymbolCount - 1 ? kTotal + TFrequencyModel::kPastTotal + 1
                                                       : range.CumFreq + range.Freq;
            for (uint32_t c = range.CumFreq; c < end; ++c) {
                const TFoundSymbol found = FModel.FindSymbol(c);
                ASSERT_EQ(found.Symbol, s) << "value " << c;
                ASSERT_EQ(found.Range.CumFreq, range.CumFreq) << "value " << c;
                ASSERT_EQ(found.Range.Freq, range.Freq) << "value " << c;
            }
        }
    }
}

// The coders hold a cursor for a whole block, through many rescalings; the
// model must end as if every update had gone through the model itself.
TEST_F(StartedModel, CursorUpdatesAsTheModelDoes) {
    const unsigned seed = 515;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    TFrequencyModel reference;
    ASSERT_TRUE(reference.Init(kSymbolCount, kTotalBits, kTargetInterval, kStartingFrequencies, false));
    std::geometric_distribution<int> small(0.4);
    for (int block = 0; block < 4; ++block) {
        // Each block gets a fresh cursor over the same model, so each block starts from what the
        // previous Release left.
        TModelCursor cursor(FModel);
        for (int i = 0; i < 5000; ++i) {
            const int symbol = std::min(small(random), kSymbolCount - 1);
            const TFoundSymbol viaCursor = cursor.FindSymbol(cursor.GetFreq(symbol).CumFreq);
            ASSERT_EQ(viaCursor.Symbol, symbol);
            ASSERT_EQ(viaCursor.Range.Freq, reference.GetFreq(symbol).Freq) << "update " << i;
            cursor.Update(symbol);
            reference.Update(symbol);
        }
        // FModel is read only after Release; the checks then cover the table, both phase counters,
        // the increment and every count.
        cursor.Release();
        ASSERT_EQ(CumulativeTable(FModel), CumulativeTable(reference)) << "block " << block;
        ASSERT_EQ(FModel.Left(), reference.Left());
        ASSERT_EQ(FModel.NextLeft(), reference.NextLeft());
        ASSERT_EQ(FModel.Increment(), reference.Increment());
        for (int s = 0; s < kSymbolCount; ++s) ASSERT_EQ(FModel.Count(s), reference.Count(s)) << "symbol " << s;
    }
}

TEST(FrequencyModel, EvenSplitWithoutUsableStartingTable) {
    std::vector<int> shortBy1(kStartingFrequencies.begin(), kStartingFrequencies.end());
    --shortBy1[0];  // sums to 4095
    for (const std::vector<int>& start : {std::vector<int>{}, shortBy1}) {
        TFrequencyModel model;
        ASSERT_TRUE(model.Init(kSymbolCount, kTotalBits, kTargetInterval, start, true));
        for (int s = 0; s < kSymbolCount; ++s) {
            // 4096 over 257 symbols is 15 remainder 241, so symbols 0..240 get 16 and the other 16
            // get 15: 241 * 16 + 16 * 15 = 4096.
            EXPECT_EQ(model.GetFreq(s).Freq, s <= 240 ? 16u : 15u) << "symbol " << s;
        }
    }
}

TEST(FrequencyModel, RefusesUnusableShapes) {
    TFrequencyModel model;
    EXPECT_FALSE(model.Init(0, kTotalBits, kTargetInterval, {}, true));
    EXPECT_FALSE(model.Init(kSymbolCount, 16, kTargetInterval, {}, true));  // total beyond 16 bits
    EXPECT_FALSE(model.Init(kSymbolCount, 8, kTargetInterval, {}, true));   // 257 symbols in 256
    EXPECT_FALSE(model.Active());
    // A total of 4 over two symbols is accepted, and value 3 falls to symbol 1.
    EXPECT_TRUE(model.Init(2, 2, 1, {}, false));
    EXPECT_EQ(model.FindSymbol(3).Symbol, 1);
}

}  // namespace
}  // namespace vorlane
