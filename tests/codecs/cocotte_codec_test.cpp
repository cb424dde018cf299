/*
 * Runs TCocotteEncode and TCocotteLEEncode against TCocotteDecode through the vector-backed
 * TSource and TSink callbacks, then checks the streams they produce. Each record starts with a
 * little-endian record length R and block length n, which RecordHeaders reads back to check block
 * splitting, stored records and output limits. The source's request list and the sink's call list
 * show how much each run read and wrote. Failure cases cover zero input, refused reads and writes,
 * and a callback that re-enters the running encoder.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "tests/codecs/cocotte_test_blocks.h"
#include "tests/codecs/cocotte_test_io.h"

namespace vorlane {
namespace {

using namespace testing_support;

// "aaaa" sorts to 00 00 61 61 61 61, which move-to-front makes
// 00 00 61 00 00 00; range coded that is 8 bytes, not smaller, so stored.
TEST(CocotteCodec, StoresAaaaAsOneRecord) {
    const Bytes input{'a', 'a', 'a', 'a'};
    const TCodecRun run = EncodeAll<TCocotteEncode>(input);
    ASSERT_TRUE(run.Ok);
    // R = 0x000A = 10 is the 4-byte header plus the 6 stored bytes, and n = 4; a stored payload is
    // the n + 2 move-to-front bytes as they are.
    EXPECT_EQ(run.Output, (Bytes{0x0A, 0x00, 0x04, 0x00, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00}));
    EXPECT_EQ(DecodeAll<TCocotteDecode>(run.Output, 4).Output, input);
}

template <typename Encoder>
void ExpectBlockSplit(int blockSize) {
    // Seeding with the block size keeps each encoder's text reproducible.
    std::mt19937 random(blockSize);
    const Bytes input = TextBytes(random, blockSize + 1);
    Encoder encoder;
    TSource source(input);
    TSink sink;
    std::vector<int> progress;
    ASSERT_TRUE(encoder.Encode(blockSize + 1, 1 << 20, source.Callback(), sink.Callback(),
                               [&](int percent) { progress.push_back(percent); }));
    EXPECT_EQ(source.Requests, (std::vector<int>{blockSize, 1}));
    const std::vector<TRecordHeader> headers = RecordHeaders(sink.Data);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].BlockLength, blockSize);
    // 7 = 4 header bytes + 1 data byte + the 2 extra stored bytes.
    EXPECT_EQ(headers[1], (TRecordHeader{7, 1}));  // one byte is always stored
    // The sink gets one call per record, each exactly its record length.
    EXPECT_EQ(sink.Calls, (std::vector<int>{headers[0].RecordLength, 7}));
    EXPECT_EQ(encoder.WrittenSize(), static_cast<int>(sink.Data.size()));
    // Progress is the percent of input consumed after each block: 32768 * 100 / 32769 = 99 and
    // 8192 * 100 / 8193 = 99, then 100.
    EXPECT_EQ(progress, (std::vector<int>{blockSize * 100 / (blockSize + 1), 100}));
    EXPECT_EQ(DecodeAll<TCocotteDecode>(sink.Data, blockSize + 1).Output, input);
}

TEST(CocotteCodec, SplitsIntoBlocksOfItsSize) {
    // The source requests show the block sizes: 32768 for TCocotteEncode and 8192 for
    // TCocotteLEEncode.
    ExpectBlockSplit<TCocotteEncode>(32768);
    ExpectBlockSplit<TCocotteLEEncode>(8192);
}

// Both encoders over the kinds of data that take different paths, at sizes
// around the block boundaries; TCocotteDecode reads both.
TEST(CocotteCodec, RoundTripsEveryKindOfData) {
    const unsigned seed = 31337;
    // Printing the fixed seed makes any failure reproducible.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Sizes straddle both block sizes, and the largest spans several blocks.
    const size_t kSizes[] = {1, 2, 100, 8191, 8193, 32767, 32768, 32769, 65536, 200000};
    for (const size_t size : kSizes) {
        // For size 100 the thirds are 33 text, 33 random and 34 run bytes; the runs take the
        // remainder so the total is exactly size.
        Bytes mixed = TextBytes(random, size / 3);
        const Bytes noise = RandomBytes(random, size / 3);
        const Bytes runs = RunBytes(random, size - 2 * (size / 3), 5, 30.0);
        mixed.insert(mixed.end(), noise.begin(), noise.end());
        mixed.insert(mixed.end(), runs.begin(), runs.end());
        const std::pair<const char*, Bytes> kInputs[] = {
            {"random", RandomBytes(random, size)},
            {"constant", Bytes(size, 0x5A)},
            {"periodic", PeriodicBytes(random, 1 + random() % 700, size)},
            {"text", TextBytes(random, size)},
            {"mixed", mixed},
        };
        for (const auto& [kind, input] : kInputs) {
            SCOPED_TRACE(testing::Message() << kind << ", " << size << " bytes");
            for (const bool little : {false, true}) {
                const TCodecRun encoded =
                    little ? EncodeAll<TCocotteLEEncode>(input) : EncodeAll<TCocotteEncode>(input);
                ASSERT_TRUE(encoded.Ok);
                // The stream must stay within CocotteEncodeBound for the encoder's block size.
                ASSERT_LE(static_cast<int64_t>(encoded.Output.size()),
                          CocotteEncodeBound(static_cast<int64_t>(size), little ? 8192 : 32768));
                const TCodecRun decoded = DecodeAll<TCocotteDecode>(encoded.Output, static_cast<int>(size));
                ASSERT_TRUE(decoded.Ok);
                ASSERT_EQ(decoded.Output, input);
            }
        }
    }
}

TEST(CocotteCodec, RandomDataIsStoredBlockByBlock) {
    std::mt19937 random(6);
    // 70000 = 32768 + 32768 + 4464.
    const Bytes input = RandomBytes(random, 70000);
    const TCodecRun run = EncodeAll<TCocotteEncode>(input);
    ASSERT_TRUE(run.Ok);
    EXPECT_EQ(RecordHeaders(run.Output),
              (std::vector<TRecordHeader>{{32774, 32768}, {32774, 32768}, {4470, 4464}}));
    EXPECT_EQ(run.Output.size(), 70000u + 3 * 6);
}

TEST(CocotteCodec, OutputLimitStopsBeforeTheRecordThatPassesIt) {
    std::mt19937 random(12);
    const Bytes input = TextBytes(random, 40000);
    const Bytes stream = EncodeAll<TCocotteEncode>(input).Output;
    const int firstRecord = RecordHeaders(stream).front().RecordLength;

    // A limit equal to the full stream size is enough.
    const TCodecRun exact = EncodeAll<TCocotteEncode>(input, static_cast<int64_t>(stream.size()));
    EXPECT_TRUE(exact.Ok);
    TCocotteEncode encoder;
    TSource source(input);
    TSink sink;
    // 40000 bytes make two records, so one byte under the stream size rejects the second record
    // while the first has already been written.
    EXPECT_FALSE(encoder.Encode(40000, static_cast<int>(stream.size()) - 1, source.Callback(), sink.Callback()));
    EXPECT_EQ(sink.Data, Bytes(stream.begin(), stream.begin() + firstRecord));

    TSource early(input);
    TSink none;
    // A limit below the first record fails after the first block is read, before any write.
    EXPECT_FALSE(encoder.Encode(40000, firstRecord - 1, early.Callback(), none.Callback()));
    EXPECT_EQ(early.Requests, std::vector<int>{32768});  // the rest of the input is never read
    EXPECT_TRUE(none.Calls.empty());
}

TEST(CocotteCodec, OutputSizeBelowTheStreamCutsTheLastBlock) {
    std::mt19937 random(13);
    const Bytes input = TextBytes(random, 20000);
    const Bytes stream = EncodeAll<TCocotteLEEncode>(input).Output;
    TSource source(stream);
    TSink sink;
    TCocotteDecode decoder;
    // With 8192-byte blocks, an output size of 9000 takes the first block whole and 808 bytes of
    // the second, and still returns true.
    ASSERT_TRUE(decoder.Decode(static_cast<int>(stream.size()), 9000, source.Callback(), sink.Callback()));
    EXPECT_EQ(sink.Data, Bytes(input.begin(), input.begin() + 9000));
    EXPECT_EQ(sink.Calls, (std::vector<int>{8192, 808}));
    EXPECT_EQ(source.Requests.size(), 4u);  // two records read, the third never
}

// The entry-point rules of every codec, seen on the Cocotte classes.
TEST(CocotteCodec, FailurePaths) {
    std::mt19937 random(14);
    const Bytes input = TextBytes(random, 50000);
    const Bytes stream = EncodeAll<TCocotteEncode>(input).Output;

    TCocotteEncode encoder;
    TSource quiet(input);
    TSink untouched;
    // A zero input size succeeds without touching either callback.
    EXPECT_TRUE(encoder.Encode(0, 100, quiet.Callback(), untouched.Callback()));
    EXPECT_TRUE(quiet.Requests.empty());
    EXPECT_TRUE(untouched.Calls.empty());
    EXPECT_EQ(encoder.WrittenSize(), 0);

    TSource refusing(input);
    // Refusing the first read fails both runs before any write.
    refusing.RefuseCall = 1;
    TSink sink;
    EXPECT_FALSE(encoder.Encode(50000, 1 << 20, refusing.Callback(), sink.Callback()));
    EXPECT_TRUE(sink.Calls.empty());
    TCocotteDecode decoder;
    TSource refusingStream(stream);
    refusingStream.RefuseCall = 1;
    EXPECT_FALSE(decoder.Decode(static_cast<int>(stream.size()), 50000, refusingStream.Callback(), sink.Callback()));
    EXPECT_TRUE(sink.Calls.empty());

    // 50000 bytes make two records, so both the first and the second write can be refused, for the
    // encoder and for the decoder.
    for (const int refuse : {1, 2}) {
        TSource source(input);
        TSink refusingSink;
        refusingSink.RefuseCall = refuse;
        EXPECT_FALSE(encoder.Encode(50000, 1 << 20, source.Callback(), refusingSink.Callback()));
        TSource streamSource(stream);
        TSink refusingOutput;
        refusingOutput.RefuseCall = refuse;
        EXPECT_FALSE(decoder.Decode(static_cast<int>(stream.size()), 50000, streamSource.Callback(),
                                    refusingOutput.Callback()));
    }

    // A callback that calls back into the running object is turned away.
    TSource outer(input);
    TSink outerSink;
    bool inner = true;
    ReadCallback read = outer.Callback();
    // The read callback starts a nested Encode on the same encoder, then serves the outer read as
    // usual.
    const auto reentering = [&](uint8_t* buffer, int count) {
        TSource again(input);
        TSink ignored;
        inner = encoder.Encode(50000, 1 << 20, again.Callback(), ignored.Callback());
        return read(buffer, count);
    };
    EXPECT_TRUE(encoder.Encode(50000, 1 << 20, reentering, outerSink.Callback()));
    EXPECT_FALSE(inner);
    // The outer run still produces the same stream as an undisturbed encode.
    EXPECT_EQ(outerSink.Data, stream);
}

}  // namespace
}  // namespace vorlane
