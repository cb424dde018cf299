#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "codecs/mtf_decode.h"
#include "codecs/mtf_encode.h"

namespace vorlane {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(MTFCoder, EncodesBbbaFromIdentityOrder) {
    TMTFEncode encoder;
    Bytes buffer{'b', 'b', 'b', 'a'};
    ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), 4));
    EXPECT_EQ(buffer, (Bytes{98, 0, 0, 98}));

    encoder.ResetTable();
    Bytes again{'a'};
    ASSERT_TRUE(encoder.EncodeBlock(again.data(), 1));
    EXPECT_EQ(again, Bytes{'a'});
}

TEST(MTFCoder, CountZeroChangesNothing) {
    TMTFEncode encoder;
    TMTFDecode decoder;
    Bytes buffer{7};
    EXPECT_TRUE(encoder.EncodeBlock(buffer.data(), 0));
    EXPECT_TRUE(decoder.DecodeBlock(buffer.data(), -1));
    EXPECT_EQ(buffer, Bytes{7});
    ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), 1));
    EXPECT_EQ(buffer, Bytes{7});  // the order was still the identity
}

// The order runs on from block to block: buffers decode only in turn, with
// the decoder that saw the ones before.
TEST(MTFCoder, SuccessiveBuffersRoundTripThroughOneDecoder) {
    const unsigned seed = 77;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    TMTFEncode encoder;
    TMTFDecode decoder;
    for (int round = 0; round < 20; ++round) {
        const int alphabet = round % 2 == 0 ? 256 : 4 + round;
        Bytes original(1 + random() % 3000);
        for (uint8_t& byte : original) byte = static_cast<uint8_t>(255 - random() % alphabet);
        Bytes buffer = original;
        ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), static_cast<int>(buffer.size())));
        if (round > 0) {
            Bytes fresh = buffer;
            TMTFDecode().DecodeBlock(fresh.data(), static_cast<int>(fresh.size()));
            EXPECT_NE(fresh, original) << "round " << round;
        }
        ASSERT_TRUE(decoder.DecodeBlock(buffer.data(), static_cast<int>(buffer.size())));
        ASSERT_EQ(buffer, original) << "round " << round;
    }
}

// The move-to-front rule done the plain way, one byte shift at a time.
class TReferenceMTF {
public:
    TReferenceMTF() {
        for (int v = 0; v < 256; ++v) FOrder[v] = static_cast<uint8_t>(v);
    }
    uint8_t Encode(uint8_t value) {
        int rank = 0;
        while (FOrder[rank] != value) ++rank;
        MoveToFront(rank);
        return static_cast<uint8_t>(rank);
    }
private:
    void MoveToFront(int rank) {
        const uint8_t value = FOrder[rank];
        for (int k = rank; k > 0; --k) FOrder[k] = FOrder[k - 1];
        FOrder[0] = value;
    }
    uint8_t FOrder[256];
};

// The coders keep the first ranks in words and the rest in memory, and take
// runs eight at a time: these inputs reach every rank, both sides of each
// boundary (7/8, 15/16/17, 255), runs of every length around 8, and carry the
// list over several calls. The decoder's portable way is checked too: on
// processors with a byte shuffle DecodeBlock never takes it. (On 32-bit x86
// the encoder keeps the first 16 ranks in one vector instead: the same cases
// check that list in the Windows build's run of this test.)
TEST(MTFCoder, MatchesThePlainRuleOnEveryRank) {
    const unsigned seed = 2024;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    Bytes values;
    for (int round = 0; round < 4; ++round) {
        for (int v = 0; v < 256; ++v) values.push_back(static_cast<uint8_t>(v * 37 + round));  // every rank
    }
    for (int i = 0; i < 20000; ++i) {
        const int width = 1 << (random() % 9);  // alphabets of 1 to 256 values
        const uint8_t value = static_cast<uint8_t>(random() % width);
        values.insert(values.end(), 1 + random() % 20, value);  // runs across the eight-at-once step
    }
    TReferenceMTF reference;
    Bytes expectedRanks;
    for (const uint8_t value : values) expectedRanks.push_back(reference.Encode(value));

    TMTFEncode encoder;
    TMTFDecode decoder;
    TMTFDecode portable;
    size_t at = 0;
    for (const size_t size : {size_t{1}, size_t{7}, size_t{300}, size_t{4096}, values.size()}) {
        const size_t end = std::min(values.size(), at + size);
        Bytes buffer(values.begin() + at, values.begin() + end);
        ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), static_cast<int>(buffer.size())));
        ASSERT_EQ(buffer, Bytes(expectedRanks.begin() + at, expectedRanks.begin() + end)) << "from " << at;
        Bytes portableBuffer = buffer;
        ASSERT_TRUE(decoder.DecodeBlock(buffer.data(), static_cast<int>(buffer.size())));
        ASSERT_EQ(buffer, Bytes(values.begin() + at, values.begin() + end)) << "from " << at;
        ASSERT_TRUE(portable.DecodePortable(portableBuffer.data(), static_cast<int>(portableBuffer.size())));
        ASSERT_EQ(portableBuffer, buffer) << "portable, from " << at;
        at = end;
    }
}

// Coding a block in two steps (the block on its own, then its first ranks in
// order) must give EncodeBlock's bytes and leave the same list behind: blocks
// of one value, of every value, empty ones, and blocks that share few values
// with the ones before them.
TEST(MTFCoder, BlockInTwoStepsMatchesEncodeBlock) {
    const unsigned seed = 5150;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::vector<Bytes> blocks;
    blocks.push_back(Bytes(50, 'x'));
    Bytes everyValue(256);
    for (int v = 0; v < 256; ++v) everyValue[v] = static_cast<uint8_t>(255 - v);
    blocks.push_back(everyValue);
    blocks.push_back({});
    blocks.push_back({'x'});
    for (int round = 0; round < 30; ++round) {
        const int width = 1 + static_cast<int>(random() % 256);
        const int base = static_cast<int>(random() % 256);
        Bytes block(random() % 5000);
        for (uint8_t& byte : block) byte = static_cast<uint8_t>(base + random() % width);
        blocks.push_back(block);
    }
    blocks.push_back(everyValue);

    TMTFEncode whole;
    TMTFEncode inOrder;
    TMTFBlockPart part;
    for (size_t k = 0; k < blocks.size(); ++k) {
        Bytes expected = blocks[k];
        ASSERT_TRUE(whole.EncodeBlock(expected.data(), static_cast<int>(expected.size())));
        Bytes buffer = blocks[k];
        part.Encode(buffer.data(), static_cast<int>(buffer.size()));
        inOrder.FinishBlock(part, buffer.data());
        ASSERT_EQ(buffer, expected) << "block " << k;
    }
}

}  // namespace
}  // namespace vorlane
