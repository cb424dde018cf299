// TMarielEncode with worker threads: the very stream, writes and progress
// reports of the encoder without threads, whatever the input does where the
// chunks meet, and the same failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/mariel_encode.h"
#include "mariel_test_support.h"

namespace vorlane::test {
namespace {

constexpr int kThreadCounts[] = {1, 2, 4};
constexpr int kSmallChunk = TMarielChunkParse::kMinChunkSize;

// Everything but the read sizes, which are per chunk with threads.
void ExpectSameRun(const TCodecRun& threaded, const TCodecRun& plain) {
    EXPECT_EQ(threaded.Ok, plain.Ok);
    EXPECT_TRUE(threaded.Output == plain.Output);
    EXPECT_EQ(threaded.WriteSizes, plain.WriteSizes);
    EXPECT_EQ(threaded.Progress, plain.Progress);
    EXPECT_EQ(threaded.WrittenSize, plain.WrittenSize);
}

void Append(TBytes& to, const TBytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Words from a small vocabulary: matches of every length and offset.
TBytes Text(std::mt19937& random, size_t size) {
    static const char* const kWords[] = {"the ", "chunk ", "parse ", "joins ", "of ", "a ", "stream\n",
                                         "encoder ", "tokens, ", "same "};
    std::uniform_int_distribution<int> word(0, 9);
    TBytes text;
    while (text.size() < size) Append(text, BytesOf(kWords[word(random)]));
    text.resize(size);
    return text;
}

// A period of the given length repeated: one match after the first period,
// cut at 8192 bytes; the cuts fall elsewhere when the parse starts elsewhere.
TBytes Periodic(std::mt19937& random, int period, size_t size) {
    TBytes bytes = RandomBytes(random, static_cast<size_t>(period));
    while (bytes.size() < size) bytes.push_back(bytes[bytes.size() - static_cast<size_t>(period)]);
    return bytes;
}

struct TInput {
    std::string Name;
    TBytes Bytes;
    int ChunkSize;
};

std::vector<TInput> JoinInputs() {
    std::mt19937 random(16);
    const int chunk = TMarielChunkParse::kDefaultChunkSize;
    std::vector<TInput> inputs;
    // A run of one byte over three chunks, starting where the parse of the
    // run is out of step with the chunks' own: the caller's thread parses it
    // by itself up to its end.
    TBytes run = RandomBytes(random, static_cast<size_t>(chunk - 5001));
    run.insert(run.end(), static_cast<size_t>(3 * chunk + 777), 'z');
    Append(run, Text(random, 20000));
    inputs.push_back({"run over three chunks", run, chunk});
    // Matches longer than 8192 bytes across a join, out of step with it.
    TBytes periodic = RandomBytes(random, static_cast<size_t>(chunk - 3000));
    Append(periodic, Periodic(random, 1201, 30000));
    Append(periodic, RandomBytes(random, 5000, 4));
    inputs.push_back({"long matches across a join", periodic, chunk});
    for (const int size : {chunk - 1, chunk, chunk + 1, 2 * chunk, 2 * chunk + 1}) {
        inputs.push_back({"size " + std::to_string(size), RandomBytes(random, static_cast<size_t>(size), 4), chunk});
    }
    inputs.push_back({"random", RandomBytes(random, static_cast<size_t>(chunk + 40000)), chunk});
    inputs.push_back({"text", Text(random, static_cast<size_t>(2 * chunk + 12345)), chunk});
    // Small chunks: many joins, each kind of content across some of them.
    TBytes mixed;
    for (int i = 0; i < 12; ++i) {
        Append(mixed, Text(random, 9000 + 1000 * static_cast<size_t>(i)));
        mixed.insert(mixed.end(), 3000 + 4000 * static_cast<size_t>(i % 5), static_cast<uint8_t>(i));
        Append(mixed, Periodic(random, 3 + 97 * i, 12000));
        Append(mixed, RandomBytes(random, 2000 * static_cast<size_t>(i % 3), 1 + 85 * (i % 4)));
    }
    inputs.push_back({"mixed, small chunks", mixed, kSmallChunk});
    inputs.push_back({"one small chunk and a byte", RandomBytes(random, kSmallChunk + 1, 3), kSmallChunk});
    return inputs;
}

TEST(MarielThreads, SameStreamWritesAndProgressForEveryThreadCount) {
    for (const TInput& input : JoinInputs()) {
        const int limit = static_cast<int>(MarielEncodeBound(static_cast<int64_t>(input.Bytes.size())));
        const TCodecRun plain = RunMarielEncode(input.Bytes, limit);
        ASSERT_TRUE(plain.Ok) << input.Name;
        for (const int threads : kThreadCounts) {
            SCOPED_TRACE(testing::Message() << input.Name << ", threads " << threads);
            ExpectSameRun(RunMarielEncode(input.Bytes, limit, threads, input.ChunkSize), plain);
        }
    }
}

TEST(MarielThreads, ReadsAChunkAtATime) {
    std::mt19937 random(5);
    const TBytes input = RandomBytes(random, 2 * kSmallChunk + 100, 8);
    const TCodecRun run = RunMarielEncode(input, 2 * static_cast<int>(input.size()), 2, kSmallChunk);
    ASSERT_TRUE(run.Ok);
    EXPECT_EQ(run.ReadSizes, (std::vector<int>{kSmallChunk, kSmallChunk, 100}));
}

// Each failure ends the same way with threads as without: the same result,
// the same bytes passed on before it, and no parse left writing into freed
// slots (the sanitizer builds would see that).
TEST(MarielThreads, FailuresEndAsWithoutThreads) {
    std::mt19937 random(12);
    TBytes input = Text(random, 150000);
    Append(input, RandomBytes(random, 50000));
    const int size = static_cast<int>(input.size());
    const int full = static_cast<int>(RunMarielEncode(input).Output.size());
    for (const int threads : kThreadCounts) {
        SCOPED_TRACE(testing::Message() << "threads " << threads);
        for (const int limit : {full - 1, full / 2, 3}) {
            ExpectSameRun(RunMarielEncode(input, limit, threads, kSmallChunk), RunMarielEncode(input, limit));
        }
        // Refused writes: the second one, then every one.
        for (const int refusedWrite : {2, 1}) {
            auto encode = [&](int workers) {
                TMarielEncode encoder;
                encoder.SetThreads(workers, kSmallChunk);
                TBytes passed;
                int writes = 0;
                size_t position = 0;
                const bool ok = encoder.Encode(
                    size, 2 * size,
                    [&](uint8_t* buffer, int count) {
                        std::copy_n(input.begin() + static_cast<ptrdiff_t>(position), count, buffer);
                        position += static_cast<size_t>(count);
                        return true;
                    },
                    [&](const uint8_t* buffer, int count) {
                        if (++writes >= refusedWrite) return false;
                        passed.insert(passed.end(), buffer, buffer + count);
                        return true;
                    });
                EXPECT_FALSE(encoder.HasBuffers());
                return std::make_pair(ok, passed);
            };
            EXPECT_EQ(encode(threads), encode(0));
        }
        // A refused read, before and after chunks are on their way.
        for (const int refusedRead : {1, 3}) {
            TMarielEncode encoder;
            encoder.SetThreads(threads, kSmallChunk);
            int reads = 0;
            EXPECT_FALSE(encoder.Encode(
                size, 2 * size, [&](uint8_t*, int) { return ++reads < refusedRead; },
                [](const uint8_t*, int) { return true; }));
            EXPECT_EQ(reads, refusedRead);
            EXPECT_FALSE(encoder.HasBuffers());
        }
    }
}

}  // namespace
}  // namespace vorlane::test
