// TMarielDecode against the format: hand-built streams (including forms our
// encoder never writes), corrupt streams, truncations and callback failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codecs/mariel_decode.h"
#include "mariel_test_support.h"

namespace vorlane::test {
namespace {

TEST(MarielDecode, DecodesTheKnownSmallStreams) {
    struct TCase {
        std::string Name;
        TBytes Stream;
        int OutputSize;
        TBytes Output;
    } const cases[] = {
        {"one literal", {0, 0, 0, 0, 'x'}, 1, BytesOf("x")},
        {"aaaa", {0x00, 0x00, 0x00, 0x40, 'a', 0x20}, 4, BytesOf("aaaa")},
        // "a", then length 10 offset 1 (H = 9, L = 0): a run by overlap.
        {"run by overlap", {0x00, 0x00, 0x00, 0x40, 'a', 0x90}, 11, TBytes(11, 'a')},
        // "a", then H = 14 with length byte 0 (nothing copied), then literal "b":
        // the empty match still takes its flag bit.
        {"length 0", {0x00, 0x00, 0x00, 0x40, 'a', 0xE0, 0x00, 'b'}, 2, BytesOf("ab")},
        // The last token makes 4 bytes where only 2 are wanted.
        {"last token cut", {0x00, 0x00, 0x00, 0x40, 'a', 0x20}, 2, BytesOf("aa")},
        // Stream bytes after the token that completes the output are ignored.
        {"trailing bytes", {0x00, 0x00, 0x00, 0x00, 'x', 0xFF, 0xFF}, 1, BytesOf("x")},
    };
    for (const TCase& c : cases) {
        const TCodecRun run = RunMarielDecode(c.Stream, c.OutputSize);
        EXPECT_TRUE(run.Ok) << c.Name;
        EXPECT_EQ(run.Output, c.Output) << c.Name;
        EXPECT_EQ(run.WriteSizes.size(), 1u) << c.Name;
    }
}

TEST(MarielDecode, OutputSizeZeroDecodesOneTokenAndWritesNothing) {
    const TCodecRun run = RunMarielDecode({0, 0, 0, 0, 'x', 'y'}, 0);
    EXPECT_TRUE(run.Ok);
    EXPECT_EQ(run.WriteSizes, std::vector<int>{0});
    EXPECT_EQ(run.Progress, std::vector<int>{83});  // 5 of 6 stream bytes
    // Even then the token must be sound.
    EXPECT_FALSE(RunMarielDecode({0x00, 0x00, 0x00, 0x80, 0x20}, 0).Ok);
}

TEST(MarielDecode, The33rdTokenTakesItsFlagFromANewFlagWord) {
    TMarielStreamWriter writer;
    for (int i = 0; i < 32; ++i) writer.Literal(static_cast<uint8_t>('a' + i % 3));
    writer.Match(5, 3);  // first token of the second group
    writer.Literal('z');
    const TBytes& stream = writer.Stream();
    ASSERT_EQ(stream.size(), 4u + 32 + 4 + 1 + 1);
    EXPECT_EQ(TBytes(stream.begin() + 36, stream.begin() + 40), (TBytes{0, 0, 0, 0x80}));
    const TCodecRun run = RunMarielDecode(stream, static_cast<int>(writer.Expected().size()));
    EXPECT_TRUE(run.Ok);
    EXPECT_EQ(run.Output, writer.Expected());
}

// Streams our encoder never writes but the format allows: every short offset
// with overlapping lengths, long forms for small values, the longest length
// the decoder accepts at the farthest offset, and runs of such tokens across
// buffer refills and writes.
TEST(MarielDecode, DecodesEveryFormTheFormatAllows) {
    std::mt19937 random(21);
    TMarielStreamWriter writer;
    writer.Literals(RandomBytes(random, 1600));
    for (int offset = 1; offset <= 40; ++offset) {
        for (int length = 0; length <= 70; length += 1 + length / 8) writer.Match(length, offset);
    }
    writer.RawMatch(14, 3, 0, 0);     // length 3 in the one-byte form
    writer.RawMatch(15, 2, 0, 0);     // length 2 in the two-byte form
    writer.RawMatch(15, 300, 10, 7);  // offset 7 in the long form
    writer.RawMatch(3, 0, 15, 255);   // offset 1535, short length
    for (int i = 0; i < 5; ++i) {
        writer.RawMatch(15, 16384, 15, 255);  // 16384 bytes from 1535 back
        writer.Literals(RandomBytes(random, 1 + random() % 3000));
        writer.Match(1 + static_cast<int>(random() % 16384), 1 + static_cast<int>(random() % 1535));
    }
    ASSERT_TRUE(writer.Valid());
    const TCodecRun run = RunMarielDecode(writer.Stream(), static_cast<int>(writer.Expected().size()));
    ASSERT_TRUE(run.Ok);
    EXPECT_EQ(run.Output, writer.Expected());
    // Writes come in chunks of more than 16384 bytes, then the rest at once.
    for (size_t i = 0; i + 1 < run.WriteSizes.size(); ++i) EXPECT_GT(run.WriteSizes[i], 16384);
}

TEST(MarielDecode, RandomTokenStreamsDecodeToWhatTheFormatSays) {
    const uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int round = 0; round < 40; ++round) {
        TMarielStreamWriter writer;
        const int tokens = 1 + static_cast<int>(random() % 3000);
        for (int i = 0; i < tokens; ++i) {
            const int produced = static_cast<int>(writer.Expected().size());
            if (produced == 0 || random() % 3 == 0) {
                writer.Literal(static_cast<uint8_t>(random()));
                continue;
            }
            const int offset = 1 + static_cast<int>(random() % std::min(produced, 1535));
            const int length = random() % 8 == 0 ? static_cast<int>(random() % 16385) : static_cast<int>(random() % 40);
            writer.Match(length, offset);
        }
        const TBytes& expected = writer.Expected();
        const TCodecRun run = RunMarielDecode(writer.Stream(), static_cast<int>(expected.size()));
        ASSERT_TRUE(run.Ok) << "round " << round << " seed " << seed;
        ASSERT_EQ(run.Output, expected) << "round " << round << " seed " << seed;
    }
}

TEST(MarielDecode, RejectsCorruptStreams) {
    struct TCase {
        std::string Name;
        TBytes Stream;
        int OutputSize;
    } const cases[] = {
        {"offset 0",
         {0x00, 0x00, 0x00, 0x40,  // flag word: literal, match
          'a',                     // literal
          0x2A, 0x00},             // H = 2, L = 10, offset byte 0: offset 0
         4},
        {"offset past the output",
         {0x00, 0x00, 0x00, 0x40,  // literal, match
          'a',                     // 1 byte produced
          0x21},                   // length 3, offset 2
         4},
        {"match before any output",
         {0x00, 0x00, 0x00, 0x80,  // match first
          0x20},                   // length 3, offset 1
         3},
        {"length above 16384",
         {0x00, 0x00, 0x00, 0x40,  // literal, match
          'a',                     //
          0xF0, 0x01, 0x40},       // H = 15, length 0x4001 = 16385, offset 1
         16386},
        {"stream ends before the output is complete",
         {0x00, 0x00, 0x00, 0x00,  // literals
          'a', 'b'},               // 2 of 3 bytes
         3},
        {"flag word cut short",
         {0x00, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
          'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5',  // 32 literals
          0x00, 0x00},  // half a flag word
         33},
        {"length byte past the end",
         {0x00, 0x00, 0x00, 0x40,  // literal, match
          'a',                     //
          0xE0},                   // H = 14 needs a length byte
         5},
        {"offset byte past the end, though the output would be complete",
         {0x00, 0x00, 0x00, 0x40,  // literal, match
          'a',                     //
          0x2A},                   // L = 10 needs an offset byte
         4},
        {"u16 length past the end",
         {0x00, 0x00, 0x00, 0x40,  // literal, match
          'a',                     //
          0xF0, 0x05},             // H = 15 needs two length bytes
         6},
    };
    for (const TCase& c : cases) {
        const TCodecRun run = RunMarielDecode(c.Stream, c.OutputSize);
        EXPECT_FALSE(run.Ok) << c.Name;
    }
}

// The same faults where whole groups are decoded at a time (enough stream
// buffered), at every place in a group: each kind of match token is sized
// and read there on its own path. Once a whole history (1535 bytes) lies
// behind, groups of text matches take a path that checks only what can still
// be wrong: the faults there follow text matches in their group.
TEST(MarielDecode, RejectsCorruptMatchesInWholeGroups) {
    struct TCase {
        const char* Name;
        int LengthCode, LengthValue, OffsetCode, OffsetByte;
        bool CorruptAfterHistory;
    } const cases[] = {
        {"offset 0 with an offset byte", 2, 0, 10, 0, true},
        {"offset 0 with a length byte", 14, 20, 10, 0, true},
        {"offset past the output", 2, 0, 15, 255, false},  // 1535 after at most 71 bytes
        {"offset past the output, short form", 0, 0, 9, 0, false},  // offset 10
        {"length above 16384", 15, 16385, 0, 0, true},
        {"length above 16384 with an offset byte", 15, 16385, 10, 20, true},
    };
    for (const TCase& c : cases) {
        for (const int history : {0, 2048}) {
            if (history != 0 && !c.CorruptAfterHistory) continue;
            for (int lead = 0; lead < 64; ++lead) {
                if (c.OffsetCode == 9 && lead >= 10) continue;  // offset 10 is then valid
                TMarielStreamWriter writer;
                for (int i = 0; i < history; ++i) writer.Literal(static_cast<uint8_t>(i * 7));  // whole groups
                for (int i = 0; i < lead; ++i) {
                    if (history != 0 && i % 2 == 0) {
                        writer.Match(3 + i % 12, 700);
                    } else {
                        writer.Literal(static_cast<uint8_t>('a' + i % 26));
                    }
                }
                // The size a decoder that let the match through would produce,
                // so that only the check can make the run fail.
                const int length = c.LengthCode < 14 ? c.LengthCode + 1 : c.LengthValue;
                const int outputSize = static_cast<int>(writer.Expected().size()) + length + 1000;
                writer.RawMatch(c.LengthCode, c.LengthValue, c.OffsetCode, c.OffsetByte);
                for (int i = 0; i < 1000; ++i) writer.Literal('z');  // the group is far from the end
                const TCodecRun run = RunMarielDecode(writer.Stream(), outputSize);
                EXPECT_FALSE(run.Ok) << c.Name << ", " << history << " bytes of history, " << lead
                                     << " tokens before";
            }
        }
    }
}

TEST(MarielDecode, EveryTruncationFailsAndExtraBytesAreIgnored) {
    std::mt19937 random(8);
    TMarielStreamWriter writer;
    for (int i = 0; i < 300; ++i) {
        if (i < 4 || random() % 2) {
            writer.Literal(static_cast<uint8_t>(random()));
        } else {
            writer.Match(static_cast<int>(random() % 300), 1 + static_cast<int>(random() % 4));
        }
    }
    // The last token must produce output, or a cut before it still decodes.
    writer.Literal('!');
    const TBytes& stream = writer.Stream();
    const int outputSize = static_cast<int>(writer.Expected().size());
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        const TBytes truncated(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut));
        ASSERT_FALSE(RunMarielDecode(truncated, outputSize).Ok) << "cut at " << cut;
    }
    TBytes longer = stream;
    longer.insert(longer.end(), {1, 2, 3, 4, 5});
    const TCodecRun run = RunMarielDecode(longer, outputSize);
    EXPECT_TRUE(run.Ok);
    EXPECT_EQ(run.Output, writer.Expected());
}

// Long streams are decoded a group at a time; the output may complete on a
// literal in the middle of a run, with a corrupt match later in the group
// that must never be decoded. Every place in the group is tried.
TEST(MarielDecode, AGroupEndsAtTheLiteralThatCompletesTheOutput) {
    for (int lead = 0; lead < 31; ++lead) {
        for (int tail = 0; tail + lead < 31; ++tail) {
            TMarielStreamWriter writer;
            for (int i = 0; i < 64; ++i) writer.Literal(static_cast<uint8_t>('a' + i % 26));  // two full groups
            for (int i = 0; i < lead; ++i) writer.Literal('x');
            const TBytes wanted = writer.Expected();
            for (int i = 0; i <= tail; ++i) writer.Literal('y');
            writer.RawMatch(2, 0, 10, 0);  // offset 0: corrupt
            for (int i = 0; i < 200; ++i) writer.Literal('z');  // enough stream for whole-group decoding
            const TCodecRun run = RunMarielDecode(writer.Stream(), static_cast<int>(wanted.size()) + 1);
            ASSERT_TRUE(run.Ok) << "lead " << lead << " tail " << tail;
            TBytes expected = wanted;
            expected.push_back('y');
            ASSERT_EQ(run.Output, expected) << "lead " << lead << " tail " << tail;
        }
    }
}

// The same with a match completing the output after a whole history, where
// groups of text matches are decoded without looking for the end at each
// token: the long match is the token that completes it, and the corrupt one
// after it in the group must not be read.
TEST(MarielDecode, AMatchThatCompletesTheOutputEndsItsGroup) {
    for (int lead = 0; lead < 31; ++lead) {
        for (const int length : {200, 1000}) {
            TMarielStreamWriter writer;
            for (int i = 0; i < 2048; ++i) writer.Literal(static_cast<uint8_t>(i * 7));  // whole groups
            for (int i = 0; i < lead; ++i) writer.Match(3, 100 + i);
            writer.Match(length, 900);
            const TBytes expected = writer.Expected();
            writer.RawMatch(2, 0, 10, 0);  // offset 0: corrupt
            for (int i = 0; i < 200; ++i) writer.Literal('z');
            const int outputSize = static_cast<int>(expected.size()) - length / 2;
            const TCodecRun run = RunMarielDecode(writer.Stream(), outputSize);
            ASSERT_TRUE(run.Ok) << "lead " << lead << " length " << length;
            ASSERT_EQ(run.Output, TBytes(expected.begin(), expected.begin() + outputSize))
                << "lead " << lead << " length " << length;
        }
    }
}

TEST(MarielDecode, ALyingOutputSizeFailsWithoutReadingPastTheStream) {
    const TBytes stream = {0x00, 0x00, 0x00, 0x40, 'a', 0xF0, 0xFF, 0x3F};  // 'a' + 16383 more
    const TCodecRun run = RunMarielDecode(stream, 0x7FFFFFFF);
    EXPECT_FALSE(run.Ok);
    EXPECT_EQ(run.ReadSizes, std::vector<int>{8});
}

TEST(MarielDecode, ReadsAndReportsInChunks) {
    std::mt19937 random(4);
    TMarielStreamWriter writer;
    writer.Literals(RandomBytes(random, 40000));
    const TCodecRun run = RunMarielDecode(writer.Stream(), 40000);
    ASSERT_TRUE(run.Ok);
    const int streamSize = static_cast<int>(writer.Stream().size());  // 45000
    EXPECT_EQ(run.ReadSizes, (std::vector<int>{16384, 16384, streamSize - 32768}));
    // After each refill within the loop, and at the end.
    ASSERT_EQ(run.Progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(run.Progress.begin(), run.Progress.end()));
    EXPECT_EQ(run.Progress.back(), 100);
}

TEST(MarielDecode, FailedCallbacksGiveFalseWithBuffersReleased) {
    TMarielStreamWriter writer;
    writer.Literal('a');
    for (int i = 0; i < 10; ++i) writer.Match(8192, 1);
    const TBytes& stream = writer.Stream();
    const int outputSize = static_cast<int>(writer.Expected().size());

    TMarielDecode decoder;
    int writes = 0;
    EXPECT_FALSE(decoder.Decode(static_cast<int>(stream.size()), outputSize,
                                [](uint8_t*, int) { return false; },
                                [&](const uint8_t*, int) { return ++writes, true; }));
    EXPECT_EQ(writes, 0);

    const ReadCallback read = [&](uint8_t* buffer, int count) {
        std::copy_n(stream.begin(), count, buffer);
        return true;
    };
    bool hadBuffers = false;
    EXPECT_FALSE(decoder.Decode(static_cast<int>(stream.size()), outputSize, read, [&](const uint8_t*, int) {
        hadBuffers = decoder.HasBuffers();
        return false;
    }));
    EXPECT_TRUE(hadBuffers);
    EXPECT_FALSE(decoder.HasBuffers());

    int nested = -1;
    EXPECT_TRUE(decoder.Decode(static_cast<int>(stream.size()), outputSize, read, [&](const uint8_t*, int) {
        nested = decoder.Decode(5, 1, read, [](const uint8_t*, int) { return true; });
        return true;
    }));
    EXPECT_EQ(nested, 0);
}

}  // namespace
}  // namespace vorlane::test
