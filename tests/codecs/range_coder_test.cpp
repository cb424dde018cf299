/*
 * Tests a block range coder pair whose adaptive model carries on from block to block. The fixture
 * opens both models in SetUp, then codes through one shared encoder and decodes with the matching
 * decoder, so blocks must be decoded in the order they were encoded. EncodeWith and DecodeWith
 * size an output buffer, call the block method and trim the result to OutputCount; a false return
 * becomes a test failure and an empty result. The cases cover exact coded bytes, the three-byte
 * length tail, empty blocks, model reset, too-small capacities, truncated input and random round
 * trips within RangeEncodeBound.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codecs/range_decode.h"
#include "codecs/range_encode.h"
#include "tests/codecs/cocotte_test_blocks.h"

namespace vorlane {
namespace {

using namespace testing_support;

// A negative capacity (the default) sizes the output to RangeEncodeBound of the block, so a
// correct encoder always has room; an explicit capacity lets tests check exact and too-small fits.
Bytes EncodeWith(TRangeEncode& encoder, const Bytes& block, int capacity = -1) {
    const int size = static_cast<int>(block.size());
    Bytes out(capacity < 0 ? RangeEncodeBound(size) : capacity);
    if (!encoder.EncodeBlock(block.data(), out.data(), size, static_cast<int>(out.size()))) {
        ADD_FAILURE() << "EncodeBlock failed";
        return {};
    }
    // The buffer is trimmed to the bytes the encoder reports, so comparisons see only the coded
    // block.
    out.resize(encoder.OutputCount());
    return out;
}

// The capacity caps how many bytes may be decoded; trimming to OutputCount lets a block that ends
// early, at its end-of-block symbol, come back shorter than the buffer.
Bytes DecodeWith(TRangeDecode& decoder, const Bytes& coded, int capacity) {
    Bytes out(capacity);
    if (!decoder.DecodeBlock(coded.data(), out.data(), static_cast<int>(coded.size()), capacity)) {
        ADD_FAILURE() << "DecodeBlock failed";
        return {};
    }
    out.resize(decoder.OutputCount());
    return out;
}

// The encoder and decoder of one test share a model history; a failed ASSERT in SetUp stops the
// test before its body runs.
class RangeCoder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FEncoder.OpenModel());
        ASSERT_TRUE(FDecoder.OpenModel());
    }

    Bytes Encode(const Bytes& block) { return EncodeWith(FEncoder, block); }
    Bytes Decode(const Bytes& coded, size_t capacity) {
        return DecodeWith(FDecoder, coded, static_cast<int>(capacity));
    }

    TRangeEncode FEncoder;
    TRangeDecode FDecoder;
};

// Worked by hand from the starting table: lead byte, three renormalisation
// bytes (one carrying into the byte before it), the final byte, length 8.
TEST_F(RangeCoder, CodesShortBlockExactly) {
    const Bytes block{0x00, 0x00, 0x61, 0x00, 0x00, 0x00};
    const Bytes coded = Encode(block);
    EXPECT_EQ(coded, (Bytes{0x00, 0x1B, 0x4D, 0x2B, 0x36, 0x00, 0x00, 0x08}));
    EXPECT_EQ(Decode(coded, block.size()), block);
}

TEST_F(RangeCoder, CodesThousandEqualBytesWithLengthTail) {
    const struct {
        uint8_t Value;
        Bytes Coded;
    } kCases[] = {
        // Symbol 0 leaves low at 0: a run of zero bytes, then the end of block.
        {0x00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x85, 0x80, 0x00, 0x00, 0x26}},
        // A rare symbol (frequency 3 at first) costs more until the model adapts.
        {0x61, {0x00, 0xE9, 0xDB, 0xD9, 0x38, 0xBA, 0xA2, 0xFE, 0x8F, 0xBA, 0xF3, 0x0D, 0x92, 0x8B, 0x6B,
                0x89, 0x29, 0xB7, 0xBE, 0x4C, 0x4C, 0x8E, 0x5A, 0xAB, 0x86, 0x09, 0x21, 0xA9, 0x88, 0x29,
                0x87, 0xC9, 0x63, 0x80, 0xE8, 0x2B, 0x72, 0x3C, 0xEB, 0x6C, 0x13, 0xD5, 0x58, 0x00, 0x76,
                0xDD, 0xAD, 0xB0, 0x91, 0x00, 0xE0, 0x63, 0xFE, 0x21, 0xCC, 0x89, 0x15, 0xB6, 0xF4, 0x65,
                0xEA, 0x85, 0xB3, 0x93, 0x4E, 0xD3, 0xB3, 0xAF, 0x02, 0x90, 0x93, 0xDF, 0x73, 0xC9, 0xAC,
                0xE8, 0x42, 0xB4, 0xD0, 0x45, 0x78, 0xC6, 0x53, 0x5B, 0x7F, 0x7E, 0xD5, 0x00, 0x00, 0x5A}},
    };
    // Each case uses fresh coders, so its expected bytes depend only on the starting model and not
    // on what earlier cases coded.
    for (const auto& c : kCases) {
        TRangeEncode encoder;
        TRangeDecode decoder;
        ASSERT_TRUE(encoder.OpenModel());
        ASSERT_TRUE(decoder.OpenModel());
        const Bytes block(1000, c.Value);
        const Bytes coded = EncodeWith(encoder, block);
        EXPECT_EQ(coded, c.Coded);
        // Guards the three-byte tail read below against a result too short to index.
        ASSERT_GE(coded.size(), 5u);
        const size_t size = coded.size();
        // The last three bytes hold the coded length big-endian, counting themselves: the zero
        // case is 38 bytes long and ends 0x00 0x00 0x26, and 0x26 is 38.
        EXPECT_EQ((coded[size - 3] << 16) | (coded[size - 2] << 8) | coded[size - 1], static_cast<int>(size));
        EXPECT_EQ(DecodeWith(decoder, coded, 1000), block);
    }
}

TEST_F(RangeCoder, EmptyBlockCodesNothingAndKeepsModel) {
    // The 0xEE fill shows that an empty block writes nothing to the output, not only that it
    // counts nothing.
    Bytes out(16, 0xEE);
    ASSERT_TRUE(FEncoder.EncodeBlock(out.data(), out.data(), 0, 16));
    EXPECT_EQ(FEncoder.OutputCount(), 0);
    EXPECT_EQ(out, Bytes(16, 0xEE));

    std::mt19937 random(3);
    const Bytes block = RandomBytes(random, 500, 8);
    // Matching a fresh encoder's bytes proves the empty call left the fixture's model as OpenModel
    // made it.
    TRangeEncode fresh;
    ASSERT_TRUE(fresh.OpenModel());
    EXPECT_EQ(Encode(block), EncodeWith(fresh, block));
}

// The model runs on from block to block until both sides reset it.
TEST_F(RangeCoder, BlocksShareTheModelUntilReset) {
    const unsigned seed = 11;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const Bytes first = RunBytes(random, 3000, 6, 3.0);
    const Bytes second = RunBytes(random, 3000, 6, 3.0);
    // The second block is coded with the model as the first block left it; decoding both in turn
    // with FDecoder mirrors that history.
    const Bytes firstCoded = Encode(first);
    const Bytes secondCoded = Encode(second);
    EXPECT_EQ(Decode(firstCoded, first.size()), first);
    EXPECT_EQ(Decode(secondCoded, second.size()), second);

    // A decoder with a fresh model reads secondCoded against the wrong statistics; it may fail or
    // yield other bytes, and either outcome passes.
    TRangeDecode fresh;
    ASSERT_TRUE(fresh.OpenModel());
    Bytes wrong(second.size());
    const bool decoded = fresh.DecodeBlock(secondCoded.data(), wrong.data(), static_cast<int>(secondCoded.size()),
                                           static_cast<int>(wrong.size()));
    EXPECT_FALSE(decoded && wrong == second);

    // Resetting both sides returns them to the opened state: coding second again must equal a
    // fresh encoder's output and still decode with FDecoder.
    ASSERT_TRUE(FEncoder.ResetModel());
    ASSERT_TRUE(FDecoder.ResetModel());
    const Bytes third = Encode(second);
    TRangeEncode freshEncoder;
    ASSERT_TRUE(freshEncoder.OpenModel());
    EXPECT_EQ(third, EncodeWith(freshEncoder, second));
    EXPECT_EQ(Decode(third, second.size()), second);
}

// The output may fill up anywhere in the block, early or at its last byte;
// the coder runs on to the end of a run without writing past the capacity
// (the sanitizer builds see the exact-size buffer).
TEST_F(RangeCoder, TooSmallCapacityFailsWithNothingCounted) {
    std::mt19937 random(8);
    const Bytes block = RandomBytes(random, 400);
    const Bytes coded = Encode(block);
    // Capacities from zero up to one byte short of the exact coded size must all fail.
    for (const size_t capacity : {size_t{0}, size_t{1}, coded.size() / 2, coded.size() - 1}) {
        SCOPED_TRACE(testing::Message() << "capacity " << capacity);
        // Reset before each try, so every attempt starts from the opened model whatever the failed
        // attempt before it did to the model.
        ASSERT_TRUE(FEncoder.ResetModel());
        Bytes out(capacity);
        EXPECT_FALSE(FEncoder.EncodeBlock(block.data(), out.data(), 400, static_cast<int>(out.size())));
        // A failed encode must report no output count.
        EXPECT_EQ(FEncoder.OutputCount(), 0);
    }
    ASSERT_TRUE(FEncoder.ResetModel());
    // The exact coded size is enough: after the failures, the reset model gives the same bytes as
    // the first encode.
    EXPECT_EQ(EncodeWith(FEncoder, block, static_cast<int>(coded.size())), coded);
}

TEST_F(RangeCoder, DecoderStopsAtEndOfBlockOrFullDestination) {
    std::mt19937 random(21);
    const Bytes block = RandomBytes(random, 300, 20);
    const Bytes coded = Encode(block);
    // A fresh model matches the fixture encoder's state when it coded this block, the first block
    // that encoder coded.
    TRangeDecode roomy;
    ASSERT_TRUE(roomy.OpenModel());
    EXPECT_EQ(DecodeWith(roomy, coded, 1000), block);  // end-of-block symbol first
    // With room for only 299 bytes the decoder stops when the destination fills, still succeeds,
    // and returns the block without its last byte.
    EXPECT_EQ(Decode(coded, 299), Bytes(block.begin(), block.end() - 1));
}

// The decoder fetches into the length tail but never interprets it; a block
// cut inside its body runs out of input.
TEST_F(RangeCoder, TruncatedBlockFailsZeroedTailDecodes) {
    std::mt19937 random(4);
    const Bytes block = RandomBytes(random, 2000, 16);
    const Bytes coded = Encode(block);
    Bytes zeroTail = coded;
    std::fill(zeroTail.end() - 3, zeroTail.end(), 0);
    EXPECT_EQ(Decode(zeroTail, block.size()), block);

    // Cuts from one byte to three quarters of the coded size leave the body incomplete; each cut
    // gets a fresh decoder because FDecoder's model has already moved on from decoding zeroTail.
    for (const size_t cut : {size_t{1}, size_t{2}, coded.size() / 4, coded.size() / 2, coded.size() * 3 / 4}) {
        TRangeDecode decoder;
        ASSERT_TRUE(decoder.OpenModel());
        Bytes out(block.size());
        // The capacity equals the block's 2000 bytes, so only missing input can stop the decode.
        EXPECT_FALSE(decoder.DecodeBlock(coded.data(), out.data(), static_cast<int>(cut), 2000)) << "cut at " << cut;
        EXPECT_EQ(decoder.OutputCount(), 0);
    }
    // Coders whose models were never opened refuse to code, whatever the input.
    TRangeDecode closed;
    Bytes out(4);
    EXPECT_FALSE(closed.DecodeBlock(coded.data(), out.data(), static_cast<int>(coded.size()), 4));
    TRangeEncode closedEncoder;
    EXPECT_FALSE(closedEncoder.EncodeBlock(block.data(), out.data(), 4, 4));
}

TEST_F(RangeCoder, BlocksRoundTripWithinBound) {
    const unsigned seed = 2024;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Rounds rotate through random bytes, the rarest symbols, runs and a single repeated value,
    // with sizes from 1 to 40000 bytes.
    for (int round = 0; round < 60; ++round) {
        const size_t size = 1 + random() % 40000;
        Bytes block;
        switch (round % 4) {
            case 0: block = RandomBytes(random, size); break;
            case 1: block = RandomBytes(random, size, 122, 134); break;  // the rarest symbols
            case 2: block = RunBytes(random, size, 40, 2.0); break;
            default: block = Bytes(size, static_cast<uint8_t>(random())); break;
        }
        const Bytes coded = Encode(block);
        // Each coded block must fit within RangeEncodeBound, the size EncodeWith reserves by
        // default; because the fixture's model carries on, later rounds run against a model shaped
        // by every earlier round.
        ASSERT_LE(coded.size(), static_cast<size_t>(RangeEncodeBound(static_cast<int>(size)))) << "round " << round;
        ASSERT_EQ(Decode(coded, size), block) << "round " << round;
    }
}

}  // namespace
}  // namespace vorlane
