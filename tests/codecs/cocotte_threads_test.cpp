// The Cocotte pipelines with worker threads must be the plain pipelines run
// faster: the same stream, the same output and the same callback calls for
// every thread count, on success and on every failure path.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "tests/codecs/cocotte_test_blocks.h"
#include "tests/codecs/cocotte_test_io.h"

namespace vorlane {
namespace {

using namespace testing_support;

struct TThreadedRun {
    bool Ok;
    Bytes Output;
    std::vector<int> WriteCalls;
    std::vector<int> Progress;
    bool operator==(const TThreadedRun&) const = default;
};

template <typename Encoder>
TThreadedRun Encode(const Bytes& input, int threads, int limit, int refuseWrite = 0) {
    Encoder encoder;
    encoder.SetThreads(threads);
    TSource source(input);
    TSink sink;
    sink.RefuseCall = refuseWrite;
    std::vector<int> progress;
    const bool ok = encoder.Encode(static_cast<int>(input.size()), limit, source.Callback(), sink.Callback(),
                                   [&](int percent) { progress.push_back(percent); });
    return {ok, sink.Data, sink.Calls, progress};
}

TThreadedRun Decode(const Bytes& stream, int outputSize, int threads, int refuseWrite = 0) {
    TCocotteDecode decoder;
    decoder.SetThreads(threads);
    TSource source(stream);
    TSink sink;
    sink.RefuseCall = refuseWrite;
    std::vector<int> progress;
    const bool ok = decoder.Decode(static_cast<int>(stream.size()), outputSize, source.Callback(), sink.Callback(),
                                   [&](int percent) { progress.push_back(percent); });
    return {ok, sink.Data, sink.Calls, progress};
}

// Text, then random bytes (stored records, model reset), then runs: every
// path of the pipelines, over many blocks of both sizes.
Bytes MixedInput() {
    std::mt19937 random(4242);
    Bytes input = TextBytes(random, 150000);
    const Bytes noise = RandomBytes(random, 70000);
    const Bytes runs = RunBytes(random, 90000, 4, 40.0);
    input.insert(input.end(), noise.begin(), noise.end());
    input.insert(input.end(), runs.begin(), runs.end());
    return input;
}

constexpr int kThreadCounts[] = {1, 2, 3, 5};

template <typename Encoder>
void ExpectSameStreamForEveryThreadCount() {
    const Bytes input = MixedInput();
    const int limit = 2 * static_cast<int>(input.size());
    const TThreadedRun plain = Encode<Encoder>(input, 0, limit);
    ASSERT_TRUE(plain.Ok);
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        EXPECT_EQ(Encode<Encoder>(input, threads, limit), plain);
        const TThreadedRun decoded = Decode(plain.Output, static_cast<int>(input.size()), threads);
        EXPECT_EQ(decoded, Decode(plain.Output, static_cast<int>(input.size()), 0));
        EXPECT_TRUE(decoded.Ok);
        EXPECT_EQ(decoded.Output, input);
    }
}

TEST(CocotteThreads, SameStreamAndOutputForEveryThreadCount) {
    ExpectSameStreamForEveryThreadCount<TCocotteEncode>();
    ExpectSameStreamForEveryThreadCount<TCocotteLEEncode>();
}

// Stored records from the identity move-to-front order: one byte 0, then a
// block whose index ranks 00 80 decode to 0x8000 (above its n of 4), then
// valid one-byte blocks (ranks 01 00 00 bring 0 back to the front).
Bytes BadIndexInSecondRecord() {
    Bytes stream = {0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,                     // 00
                    0x0A, 0x00, 0x04, 0x00, 0x00, 0x80, 0x61, 0x62, 0x63, 0x64,   // index 0x8000
                    0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};                    // 00
    for (int i = 0; i < 6; ++i) stream.insert(stream.end(), {0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    return stream;
}

// Each failure ends the same way with threads as without: the same result,
// the same bytes passed on before it, and no sort left writing into freed
// slots (the sanitizer builds would see that).
TEST(CocotteThreads, FailuresEndAsWithoutThreads) {
    const Bytes input = MixedInput();
    const int size = static_cast<int>(input.size());
    const Bytes stream = Encode<TCocotteEncode>(input, 0, 2 * size).Output;
    const std::vector<TRecordHeader> headers = RecordHeaders(stream);
    ASSERT_GT(headers.size(), 6u);
    const int thirdRecord = headers[0].RecordLength + headers[1].RecordLength;

    Bytes damaged = stream;
    damaged[thirdRecord + 2] = 0;  // n = 0 in the third record
    damaged[thirdRecord + 3] = 0;
    Bytes shortRecord = stream;
    shortRecord[thirdRecord] = 5;  // R = 5 in the third record
    shortRecord[thirdRecord + 1] = 0;
    Bytes cut(stream.begin(), stream.begin() + thirdRecord + 3);

    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        EXPECT_EQ(Encode<TCocotteEncode>(input, threads, size / 3), Encode<TCocotteEncode>(input, 0, size / 3));
        EXPECT_EQ(Encode<TCocotteEncode>(input, threads, 2 * size, 3), Encode<TCocotteEncode>(input, 0, 2 * size, 3));
        for (const Bytes* bad : {&damaged, &shortRecord, &cut}) {
            const TThreadedRun run = Decode(*bad, size, threads);
            EXPECT_FALSE(run.Ok);
            EXPECT_EQ(run, Decode(*bad, size, 0));
        }
        EXPECT_EQ(Decode(stream, size, threads, 2), Decode(stream, size, 0, 2));
        // A failure on a worker (an inverse sort refusing its index) with
        // records queued behind it: still reported in block order.
        const TThreadedRun badIndex = Decode(BadIndexInSecondRecord(), 12, threads);
        EXPECT_FALSE(badIndex.Ok);
        EXPECT_EQ(badIndex.Output, Bytes{0});
        EXPECT_EQ(badIndex, Decode(BadIndexInSecondRecord(), 12, 0));
        // An output size inside the stream stops the run there, with true.
        EXPECT_EQ(Decode(stream, 50000, threads), Decode(stream, 50000, 0));
    }
}

}  // namespace
}  // namespace vorlane
