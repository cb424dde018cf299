/*
 * Tests the block-sorting transform by comparing each encoded block byte for byte with the
 * reference sort and decoding it back. The blocks are random, periodic, nearly periodic, run-heavy
 * or text, chosen to drive the sorts through their different passes. The fixture allocates encoder
 * and decoder work before every test, and each randomized test seeds its own generator, shown
 * through SCOPED_TRACE, so a failure can be replayed. Further tests decode two blocks at once and
 * check that bad lengths, bad indexes and unallocated coders are refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "codecs/bwt_decode.h"
#include "codecs/bwt_encode.h"
#include "tests/codecs/bwt_reference_sort.h"
#include "tests/codecs/cocotte_test_blocks.h"

namespace vorlane {
namespace {

using namespace testing_support;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

class BlockSort : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FEncoder.AllocWork());
        ASSERT_TRUE(FDecoder.AllocWork());
    }

    Bytes Encode(const Bytes& block) {
        Bytes out(bwt::TransformedSize(static_cast<int>(block.size())));
        EXPECT_TRUE(FEncoder.EncodeBlock(block.data(), out.data(), static_cast<int>(block.size())));
        return out;
    }

    // The output length is the transformed size less its two index bytes.
    Bytes Decode(const Bytes& transformed) {
        Bytes out(transformed.size() - 2);
        EXPECT_TRUE(FDecoder.DecodeBlock(transformed.data(), out.data(), static_cast<int>(transformed.size())));
        return out;
    }

    // Same bytes as the reference sort, and back again.
    void ExpectLikeReference(const Bytes& block, const std::string& what) {
        const Bytes transformed = Encode(block);
        // ASSERT stops at the first block that differs, so one mismatch does not flood the log.
        ASSERT_EQ(transformed, FReference.Transform(block)) << what << ", n = " << block.size();
        ASSERT_EQ(Decode(transformed), block) << what << ", n = " << block.size();
    }

    TBWTEncode FEncoder;
    TBWTDecode FDecoder;
    TReferenceBlockSort FReference;
};

TEST_F(BlockSort, WorkedExamples) {
    // For 62 61 6E 61 6E 61, the rotations sort as those at 5, 3, 1, 0, 4, 2. Rotation 0 is
    // fourth, giving index 3, and the bytes before each rotation give 6E 6E 62 61 61 61. In abab,
    // rotations 0 and 2 are equal and keep that order, so the index is 0.
    const struct {
        Bytes Block;
        Bytes Transformed;
    } kCases[] = {
        {{0x62, 0x61, 0x6E, 0x61, 0x6E, 0x61}, {0x03, 0x00, 0x6E, 0x6E, 0x62, 0x61, 0x61, 0x61}},
        {Of("aaaa"), {0x00, 0x00, 'a', 'a', 'a', 'a'}},
        {Of("abab"), {0x00, 0x00, 'b', 'b', 'a', 'a'}},
        {{0xC3}, {0x00, 0x00, 0xC3}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Encode(c.Block), c.Transformed);
        EXPECT_EQ(Decode(c.Transformed), c.Block);
    }
}

// Every length up to 64 over alphabets from 1 to 256 symbols, and periodic
// blocks of every root length, against the reference.
TEST_F(BlockSort, SmallBlocksMatchReference) {
    const unsigned seed = 1234;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (int n = 1; n <= 64; ++n) {
        for (const int alphabet : {1, 2, 3, 5, 256}) {
            for (int trial = 0; trial < 4; ++trial) ExpectLikeReference(RandomBytes(random, n, alphabet), "random");
        }
        // Only root lengths that divide n are tried.
        for (int root = 1; root <= n; ++root) {
            if (n % root == 0) ExpectLikeReference(PeriodicBytes(random, root, n, 1 + random() % 3), "periodic");
        }
    }
}

// Periodic and nearly periodic blocks large enough for the bucket passes,
// with roots of runs, so the block's range goes through run passes,
// two-byte passes and the unstable shell sort before its index is known.
TEST_F(BlockSort, RepetitiveBlocksMatchReference) {
    const unsigned seed = 99;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        size_t rootSize = 1 + random() % 40;
        Bytes root;
        switch (trial % 4) {
            case 0: root = RandomBytes(random, rootSize, 1 + random() % 4); break;
            case 1: root = RunBytes(random, rootSize, 3, 6.0); break;
            // Builds a run of 'a' closed by one 'b', such as aaab for a root of 4.
            case 2: root = Bytes(rootSize, 'a'); root.back() = 'b'; break;
            default:  // runs of 'a' of 6 to 20, each closed by b, c or d
                for (size_t run = 0; run < 1 + rootSize / 4; ++run) {
                    root.insert(root.end(), run == 0 ? 6 : 6 + random() % 15, 'a');
                    root.push_back(static_cast<uint8_t>('b' + random() % 3));
                }
                // The root's length here comes from its runs, so the copy count below must use it.
                rootSize = root.size();
                break;
        }
        // Draws between 2 and 1 + 4096 / rootSize copies: a root of 40 gives 2 to 103 copies, at
        // most 4120 bytes.
        const size_t copies = 2 + random() % (4096 / rootSize);
        Bytes block;
        for (size_t i = 0; i < copies; ++i) block.insert(block.end(), root.begin(), root.end());
        ExpectLikeReference(block, "periodic");
        ExpectLikeReference(WithChanges(random, block, 1 + trial % 3), "nearly periodic");
    }
}

TEST_F(BlockSort, LargeBlocksMatchReference) {
    const unsigned seed = 4321;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // The nearly 60000 rotations starting with two zeros form one bucket. The reference splits it
    // by a two-byte pass and then, at offset 4, by the run pass. The 5536 varied bytes fill the
    // block to 65536.
    Bytes zerosThenVaried(60000, 0);
    const Bytes varied = RandomBytes(random, 5536);
    zerosThenVaried.insert(zerosThenVaried.end(), varied.begin(), varied.end());
    ExpectLikeReference(zerosThenVaried, "60000 zeros, then varied bytes");
    ExpectLikeReference(RandomBytes(random, 65536), "random");
    ExpectLikeReference(RunBytes(random, 65536, 4, 40.0), "long runs");
    ExpectLikeReference(TextBytes(random, 32768), "text");
    // Each rotation equals three others, so the index depends on the order of equal rotations.
    ExpectLikeReference(PeriodicBytes(random, 16384, 65536), "four copies of random bytes");
}

// A stretch of the block copied elsewhere in it: short copies keep the
// sampled rotations within the key-sort budget, long ones run past it and
// send the block to the other path, and lengths between land near the edge.
TEST_F(BlockSort, BlocksWithRepeatsMatchReference) {
    const unsigned seed = 77;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (const size_t length : {16, 64, 256, 1024, 1536, 2048, 3000, 4096}) {
        for (const bool text : {true, false}) {
            Bytes block = text ? TextBytes(random, 8192) : RandomBytes(random, 8192, 4);
            // Both offsets leave room for the whole stretch, and the stretch is copied out first,
            // so an overlapping target still gets the original bytes.
            const size_t from = random() % (block.size() - length);
            const size_t to = random() % (block.size() - length);
            std::copy_n(Bytes(block.begin() + from, block.begin() + from + length).begin(), length, block.begin() + to);
            ExpectLikeReference(block, "copied stretch of " + std::to_string(length));
        }
    }
}

// Blocks that a byte-comparing sort cannot afford round-trip.
TEST_F(BlockSort, HardBlocksRoundTrip) {
    const unsigned seed = 5;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    Bytes oneByteThenOther(65535, 'x');
    oneByteThenOther.push_back('y');
    Bytes allPairs;
    // Stores each value below 32768 as two bytes, high byte first, for 65536 bytes.
    for (int v = 0; v < 32768; ++v) {
        allPairs.push_back(static_cast<uint8_t>(v >> 8));
        allPairs.push_back(static_cast<uint8_t>(v));
    }
    const Bytes kibRepeated = PeriodicBytes(random, 1024, 65536);
    for (const Bytes& block : {PeriodicBytes(random, 2, 65536), kibRepeated, WithChanges(random, kibRepeated, 3),
                               oneByteThenOther, allPairs}) {
        ASSERT_EQ(Decode(Encode(block)), block);
    }
    // All 32768 rotations at even positions are equal and sort before the odd ones, so index 0
    // shows rotation 0 ranked first among its equals.
    Bytes abab(65536);
    for (size_t i = 0; i < abab.size(); ++i) abab[i] = i % 2 ? 'b' : 'a';
    const Bytes transformed = Encode(abab);
    EXPECT_EQ(transformed[0], 0);  // equal rotations keep increasing position
    EXPECT_EQ(transformed[1], 0);
}

// Two blocks decoded together give what each gives alone, whichever is the
// longer or odd, and a refused block leaves the other decoded.
TEST_F(BlockSort, TwoBlocksAtOnceDecodeAsOneByOne) {
    const unsigned seed = 8;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const Bytes text = TextBytes(random, 32768);
    const Bytes odd = RandomBytes(random, 4097, 3);
    const Bytes one{0x5A};
    const Bytes refused{0x03, 0x00, 'a', 'b', 'c'};  // index past the end
    const struct {
        Bytes First;
        Bytes Second;  // transformed blocks; empty: refused
    } kCases[] = {
        {Encode(text), Encode(odd)}, {Encode(odd), Encode(text)}, {Encode(one), Encode(text)},
        {Encode(text), Encode(one)}, {refused, Encode(odd)},      {Encode(odd), refused},
        {refused, refused},
    };
    // DecodeTwoBlocks takes one decoder per block, each with its own work.
    TBWTDecode second;
    ASSERT_TRUE(second.AllocWork());
    for (const auto& c : kCases) {
        // Outputs start as 0xEE so a refused block can be seen to leave its output untouched.
        Bytes firstOut(c.First.size() - 2, 0xEE);
        Bytes secondOut(c.Second.size() - 2, 0xEE);
        bool firstDecoded = false;
        bool secondDecoded = false;
        TBWTDecode::DecodeTwoBlocks(FDecoder, c.First.data(), firstOut.data(), static_cast<int>(c.First.size()),
                                    firstDecoded, second, c.Second.data(), secondOut.data(),
                                    static_cast<int>(c.Second.size()), secondDecoded);
        for (const auto& [transformed, out, decoded] :
             {std::tie(c.First, firstOut, firstDecoded), std::tie(c.Second, secondOut, secondDecoded)}) {
            if (transformed == refused) {
                EXPECT_FALSE(decoded);
                EXPECT_EQ(out, Bytes(out.size(), 0xEE));
            } else {
                EXPECT_TRUE(decoded);
                // Each block decoded jointly must equal FDecoder's decode of that block alone.
                EXPECT_EQ(out, Decode(transformed)) << "n = " << out.size();
            }
        }
    }
}

TEST_F(BlockSort, RefusesBadArguments) {
    Bytes block(bwt::kMaxBlock + 1, 1);
    Bytes out(bwt::TransformedSize(bwt::kMaxBlock + 1), 0xEE);
    // A length of 0 and a length one above kMaxBlock are refused and leave out unwritten.
    EXPECT_FALSE(FEncoder.EncodeBlock(block.data(), out.data(), 0));
    EXPECT_FALSE(FEncoder.EncodeBlock(block.data(), out.data(), bwt::kMaxBlock + 1));
    EXPECT_EQ(out, Bytes(out.size(), 0xEE));
    TBWTEncode idle;
    // An encoder whose work was never allocated refuses even one byte.
    EXPECT_FALSE(idle.EncodeBlock(block.data(), out.data(), 1));
    TBWTEncode small;
    // Work allocated for 8 bytes takes blocks of up to 8 bytes only.
    ASSERT_TRUE(small.AllocWork(8));
    EXPECT_FALSE(small.EncodeBlock(block.data(), out.data(), 9));
    EXPECT_TRUE(small.EncodeBlock(block.data(), out.data(), 8));

    const Bytes indexPastEnd{0x03, 0x00, 'a', 'b', 'c'};
    Bytes decoded(3, 0xEE);
    EXPECT_FALSE(FDecoder.DecodeBlock(indexPastEnd.data(), decoded.data(), 5));
    // Two bytes are only an index with no data, and are refused too.
    EXPECT_FALSE(FDecoder.DecodeBlock(indexPastEnd.data(), decoded.data(), 2));
    EXPECT_EQ(decoded, Bytes(3, 0xEE));
    // A transformed size one above that of the largest block is refused.
    EXPECT_FALSE(FDecoder.DecodeBlock(block.data(), out.data(), bwt::TransformedSize(bwt::kMaxBlock) + 1));
    TBWTDecode idleDecoder;
    EXPECT_FALSE(idleDecoder.DecodeBlock(indexPastEnd.data(), decoded.data(), 3));
}

}  // namespace
}  // namespace vorlane
