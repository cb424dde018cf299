// TMarielEncode: exact streams for small inputs, the match-finding rules, the
// fast encoder against the plain reference, callbacks and failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/mariel_encode.h"
#include "mariel_test_support.h"

namespace vorlane::test {
namespace {

TEST(MarielEncode, WritesTheKnownStreamsOfSmallInputs) {
    struct TCase {
        std::string Name;
        TBytes Input;
        TBytes Stream;
    };
    TBytes distinct32(32), distinct33(33);
    for (int i = 0; i < 33; ++i) (i < 32 ? distinct32[i] : distinct33[i]) = static_cast<uint8_t>('A' + i);
    std::copy(distinct32.begin(), distinct32.end(), distinct33.begin());
    TBytes group32 = {0, 0, 0, 0};
    group32.insert(group32.end(), distinct32.begin(), distinct32.end());
    TBytes group33 = group32;
    group33.insert(group33.end(), {0, 0, 0, 0, distinct33[32]});

    const TCase cases[] = {
        // Flag word 0x40000000: a literal "a", then length 3 offset 1 (code 0x20).
        {"aaaa", BytesOf("aaaa"), {0x00, 0x00, 0x00, 0x40, 0x61, 0x20}},
        {"x", BytesOf("x"), {0x00, 0x00, 0x00, 0x00, 0x78}},
        {"32 literals, one group", distinct32, group32},
        // The 33rd token opens a second group; no empty flag word ends a stream.
        {"33 literals, two groups", distinct33, group33},
        // "ab" then a match of 6 at offset 2: H = 5, L = 1.
        {"abababab", BytesOf("abababab"), {0x00, 0x00, 0x00, 0x20, 'a', 'b', 0x51}},
    };
    for (const TCase& c : cases) {
        const TCodecRun run = RunMarielEncode(c.Input);
        ASSERT_TRUE(run.Ok) << c.Name;
        EXPECT_EQ(run.Output, c.Stream) << c.Name;
        EXPECT_EQ(run.WrittenSize, static_cast<int>(c.Stream.size())) << c.Name;
    }
}

TEST(MarielEncode, CodesEveryLengthAndOffsetFormLikeTheReference) {
    // One match per form boundary: lengths 14/15, 255/256 and offsets 10/11,
    // 255/256 ... 1279/1280. Each input is random bytes then a copy of its
    // start at the given distance.
    const int lengths[] = {2, 14, 15, 255, 256, 1024, 1025};
    const int offsets[] = {1, 10, 11, 255, 256, 511, 512, 1279, 1280, 1535};
    std::mt19937 random(7);
    for (const int length : lengths) {
        for (const int offset : offsets) {
            TBytes input = RandomBytes(random, static_cast<size_t>(offset));
            for (int i = 0; i < length; ++i) input.push_back(input[input.size() - offset]);
            const TCodecRun run = RunMarielEncode(input);
            ASSERT_TRUE(run.Ok);
            const std::vector<TMarielToken> tokens = ParseMarielTokens(run.Output);
            ASSERT_FALSE(tokens.empty());
            const TMarielToken last = tokens.back();
            EXPECT_TRUE(last.IsMatch && last.OutputPosition + last.Length == input.size())
                << "length " << length << " offset " << offset;
            EXPECT_EQ(run.Output, ReferenceMarielEncode(input)) << "length " << length << " offset " << offset;
        }
    }
}

TEST(MarielEncode, FindsRepeatsAtDistance1535ButNot1536) {
    std::mt19937 random(11);
    for (const int distance : {1534, 1535, 1536}) {
        TBytes input = RandomBytes(random, static_cast<size_t>(distance));
        input.insert(input.end(), input.begin(), input.begin() + 20);
        const std::vector<TMarielToken> tokens = ParseMarielTokens(RunMarielEncode(input).Output);
        const auto at = std::find_if(tokens.begin(), tokens.end(), [&](const TMarielToken& t) {
            return t.OutputPosition == static_cast<size_t>(distance);
        });
        ASSERT_NE(at, tokens.end());
        if (distance <= 1535) {
            EXPECT_EQ(*at, (TMarielToken{true, 20, distance, 0, static_cast<size_t>(distance)}));
        } else {
            EXPECT_FALSE(at->IsMatch);
        }
        for (const TMarielToken& t : tokens) EXPECT_LE(t.Offset, 1535);
    }
}

TEST(MarielEncode, LongRunsAreCutAt8192) {
    const TBytes input(20000, 'z');
    const TCodecRun run = RunMarielEncode(input);
    ASSERT_TRUE(run.Ok);
    const std::vector<TMarielToken> expected = {
        {false, 1, 0, 'z', 0},
        {true, 8192, 1, 0, 1},
        {true, 8192, 1, 0, 8193},
        {true, 20000 - 8193 - 8192, 1, 0, 16385},
    };
    EXPECT_EQ(ParseMarielTokens(run.Output), expected);
}

// The search takes the nearest match of equal length and stops at the first
// one longer than 1024. The input places, for the position 1500, candidates
// at distances 300, 700 and 1100 with matches of aLength - 800,
// aLength - 400 and aLength bytes, and one at 1500 with 1100 bytes.
TEST(MarielEncode, StopsSearchingAtTheFirstMatchLongerThan1024) {
    struct TCase {
        int ALength;
        TMarielToken Expected;
    } const cases[] = {
        {1024, {true, 1100, 1500, 0, 1500}},  // 1024 is not enough to stop
        {1025, {true, 1025, 1100, 0, 1500}},  // the farther, longer one is never seen
    };
    for (const TCase& c : cases) {
        std::mt19937 random(5);
        const TBytes base = RandomBytes(random, 400);
        TBytes input;
        for (int x = 0; x < 400 + c.ALength; ++x) input.push_back(base[x % 400]);
        while (input.size() < 1500) input.push_back(static_cast<uint8_t>(random()));
        for (int k = 0; k < 1100; ++k) input.push_back(input[static_cast<size_t>(k)]);
        input.push_back(static_cast<uint8_t>(input[1100] + 1));
        ASSERT_NE(input[400 + c.ALength], input[1500 + c.ALength]);

        const TCodecRun run = RunMarielEncode(input);
        ASSERT_TRUE(run.Ok);
        const std::vector<TMarielToken> tokens = ParseMarielTokens(run.Output);
        const auto at = std::find_if(tokens.begin(), tokens.end(),
                                     [](const TMarielToken& t) { return t.OutputPosition == 1500; });
        ASSERT_NE(at, tokens.end());
        EXPECT_EQ(*at, c.Expected) << "a length " << c.ALength;
        EXPECT_EQ(run.Output, ReferenceMarielEncode(input));
    }
}

// Inputs that keep the search busy in different ways; the fast encoder must
// write exactly what the reference writes.
TEST(MarielEncode, MatchesTheReferenceByteForByte) {
    const uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    const auto text = [&](size_t size) {
        static const char* const words[] = {"the ", "of ", "pack ", "entry ", "name ", "and ",
                                            "ring ", "window ", "\n", "offset ", "token "};
        TBytes bytes;
        while (bytes.size() < size) {
            const std::string word = words[random() % std::size(words)];
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
        bytes.resize(size);
        return bytes;
    };
    const auto periodic = [&](size_t size, size_t period, int mutations) {
        const TBytes unit = RandomBytes(random, period);
        TBytes bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = unit[i % period];
        for (int i = 0; i < mutations; ++i) bytes[random() % size] = static_cast<uint8_t>(random());
        return bytes;
    };
    // Runs of one byte value, of lengths up to a few thousand, between short
    // stretches of other bytes: the cases where long runs meet the window's
    // edge, the 1024 stop and the limit.
    const auto runs = [&](size_t size) {
        const uint32_t longest = 1 + random() % 3000;
        TBytes bytes;
        while (bytes.size() < size) {
            const uint32_t length = 1 + random() % longest;
            if (random() % 4 == 0) {
                for (uint32_t i = 0; i < length % 50; ++i) bytes.push_back(static_cast<uint8_t>(random() % 4));
            } else {
                bytes.insert(bytes.end(), length, static_cast<uint8_t>(random() % 3));
            }
        }
        bytes.resize(size);
        return bytes;
    };
    for (int round = 0; round < 6; ++round) {
        const size_t size = 1 + random() % 70000;
        std::vector<std::pair<std::string, TBytes>> inputs = {
            {"random", RandomBytes(random, size)},
            {"small alphabet", RandomBytes(random, size, 2 + round)},
            {"text", text(size)},
            {"periodic", periodic(size, 1 + random() % 1600, round * 3)},
            {"short periods", periodic(size, 1 + random() % 9, 50)},
            {"runs", runs(size)},
        };
        // Mixed: pieces of all of the above.
        TBytes mixed;
        for (const auto& [name, bytes] : inputs) {
            mixed.insert(mixed.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 5));
        }
        inputs.emplace_back("mixed", mixed);
        for (const auto& [name, input] : inputs) {
            const TCodecRun run = RunMarielEncode(input);
            ASSERT_TRUE(run.Ok) << name << " seed " << seed;
            ASSERT_EQ(run.Output, ReferenceMarielEncode(input))
                << name << " of " << input.size() << " bytes, round " << round << ", seed " << seed;
        }
    }
}

TEST(MarielEncode, ReadsWritesAndReportsInSteps) {
    std::mt19937 random(3);
    const TBytes input = RandomBytes(random, 100000, 16);
    const TCodecRun run = RunMarielEncode(input);
    ASSERT_TRUE(run.Ok);
    EXPECT_EQ(run.ReadSizes, (std::vector<int>{32768, 16384, 16384, 16384, 16384, 1696}));
    // One write per 16384-byte step (6 full steps) and one at the end.
    EXPECT_EQ(run.WriteSizes.size(), 7u);
    EXPECT_EQ(run.Progress.size(), 7u);
    EXPECT_TRUE(std::is_sorted(run.Progress.begin(), run.Progress.end()));
    EXPECT_EQ(run.Progress.back(), 100);
    EXPECT_EQ(run.WrittenSize, static_cast<int>(run.Output.size()));
}

TEST(MarielEncode, FailsWhenTheStreamPassesTheOutputLimit) {
    std::mt19937 random(9);
    for (const size_t size : {size_t{5}, size_t{40000}}) {
        const TBytes input = RandomBytes(random, size, 4);
        const TCodecRun full = RunMarielEncode(input);
        ASSERT_TRUE(full.Ok);
        const int length = static_cast<int>(full.Output.size());
        EXPECT_TRUE(RunMarielEncode(input, length).Ok);
        const TCodecRun cut = RunMarielEncode(input, length - 1);
        EXPECT_FALSE(cut.Ok);
        // What did reach the writer is a prefix of the stream.
        EXPECT_EQ(cut.WrittenSize, static_cast<int>(cut.Output.size()));
        EXPECT_TRUE(std::equal(cut.Output.begin(), cut.Output.end(), full.Output.begin()));
    }
}

TEST(MarielEncode, FailedCallbacksGiveFalseWithBuffersReleased) {
    const TBytes input(50000, 'q');
    TMarielEncode encoder;
    int writes = 0;
    const WriteCallback count = [&](const uint8_t*, int) { return ++writes, true; };
    EXPECT_FALSE(encoder.Encode(50000, 100000, [](uint8_t*, int) { return false; }, count));
    EXPECT_EQ(writes, 0);

    size_t position = 0;
    const ReadCallback read = [&](uint8_t* buffer, int n) {
        std::copy_n(input.begin() + static_cast<ptrdiff_t>(position), n, buffer);
        position += static_cast<size_t>(n);
        return true;
    };
    bool hadBuffers = false;
    EXPECT_FALSE(encoder.Encode(50000, 100000, read, [&](const uint8_t*, int) {
        hadBuffers = encoder.HasBuffers();
        return false;
    }));
    EXPECT_TRUE(hadBuffers);
    EXPECT_FALSE(encoder.HasBuffers());

    // Nested calls on a busy encoder are refused; the outer run goes on.
    position = 0;
    int nested = -1;
    EXPECT_TRUE(encoder.Encode(50000, 100000, read, [&](const uint8_t*, int) {
        nested = encoder.Encode(1, 10, [](uint8_t*, int) { return true; },
                                [](const uint8_t*, int) { return true; });
        return true;
    }));
    EXPECT_EQ(nested, 0);
}

}  // namespace
}  // namespace vorlane::test
