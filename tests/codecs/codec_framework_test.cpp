// The entry point shared by every codec, exercised through a tiny copy codec,
// and the progress rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/codec.h"
#include "platform/exception.h"

namespace vorlane {
namespace {

// Copies its input to its output in chunks of 4 bytes, reporting progress
// after each chunk. Its buffer shows whether Finish ran.
class TCopyCodec : public TCodecEncoder<TCopyCodec> {
public:
    // When set, Initialize returns false, to exercise the failed-initialize path.
    bool FailInitialize = false;
    // Lets tests see whether Finish released the buffer.
    bool HasBuffers() const { return FBuffer != nullptr; }

private:
    // Gives TCodecBase access to the private hooks below.
    friend class TCodecBase;
    static constexpr int kChunk = 4;

    // Allocates the 4-byte chunk buffer and clears FWrittenSize; a failed allocation makes the run
    // fail.
    bool Initialize() {
        if (FailInitialize) return false;
        FBuffer = AllocateCodecBuffer(kChunk);
        FWrittenSize = 0;
        return FBuffer != nullptr;
    }
    // The tests show the buffer gone after both successful and failed runs.
    void Finish() noexcept { FBuffer.reset(); }
    // Copies chunks of up to 4 bytes and reports progress after each one. If the next chunk would
    // pass FOutputSize, the loop returns without setting FDone, so the run ends false.
    void CodingLoop() {
        for (int done = 0; done < FInputSize;) {
            const int n = std::min(kChunk, FInputSize - done);
            // Nothing is checked here; the refused-read tests show a refusal still ends the run
            // with false.
            ReadInput(FBuffer.get(), n);
            if (FWrittenSize + n > FOutputSize) return;
            WriteOutput(FBuffer.get(), n);
            FWrittenSize += n;
            done += n;
            ReportProgress(done);
        }
        // Without FDone the framework reports the run as failed.
        FDone = true;
    }

    std::unique_ptr<uint8_t[]> FBuffer;
};

// A decoder that reads its whole input and writes nothing.
class TDrainDecoder : public TCodecDecoder<TDrainDecoder> {
private:
    friend class TCodecBase;
    bool Initialize() { return true; }
    void Finish() noexcept {}
    void CodingLoop() {
        uint8_t byte = 0;
        for (int i = 0; i < FInputSize; ++i) ReadInput(&byte, 1);
        // Succeeds only when no output is expected, so an empty stream decodes to nothing and
        // fails for any positive output size.
        FDone = FOutputSize == 0;
    }
};

// Records every read, write and progress value; the reader refuses any read past the end of Input.
struct TCallLog {
    std::vector<uint8_t> Input;
    size_t ReadPos = 0;
    std::vector<uint8_t> Output;
    std::vector<int> Progress;
    int Reads = 0;
    int Writes = 0;

    ReadCallback Reader() {
        return [this](uint8_t* buffer, int count) {
            ++Reads;
            if (ReadPos + count > Input.size()) return false;
            std::copy_n(Input.begin() + ReadPos, count, buffer);
            ReadPos += count;
            return true;
        };
    }
    WriteCallback Writer() {
        return [this](const uint8_t* buffer, int count) {
            ++Writes;
            Output.insert(Output.end(), buffer, buffer + count);
            return true;
        };
    }
    ProgressCallback Reporter() {
        return [this](int percent) { Progress.push_back(percent); };
    }
};

TEST(CodecFramework, RunsTheCodingLoopAndReportsProgress) {
    TCallLog log;
    log.Input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    TCopyCodec codec;
    ASSERT_TRUE(codec.Encode(10, 100, log.Reader(), log.Writer(), log.Reporter()));
    EXPECT_EQ(log.Output, log.Input);
    EXPECT_EQ(codec.WrittenSize(), 10);
    // 10 bytes in chunks of 4 give 4, 8 and 10 done: 40, 80 and 100 percent.
    EXPECT_EQ(log.Progress, (std::vector<int>{40, 80, 100}));
    EXPECT_FALSE(codec.HasBuffers());
}

TEST(CodecFramework, InputSizeZeroCallsNothingAndKeepsWrittenSize) {
    TCallLog log;
    log.Input = {1, 2, 3};
    TCopyCodec codec;
    ASSERT_TRUE(codec.Encode(3, 100, log.Reader(), log.Writer()));
    ASSERT_TRUE(codec.Encode(0, 100, log.Reader(), log.Writer(), log.Reporter()));
    EXPECT_EQ(log.Reads, 1);
    EXPECT_EQ(log.Writes, 1);
    EXPECT_TRUE(log.Progress.empty());
    // WrittenSize still holds the 3 bytes from the earlier run, because a zero-size run never
    // reaches Initialize.
    EXPECT_EQ(codec.WrittenSize(), 3);
}

TEST(CodecFramework, AnEmptyStreamDecodesOnlyToNothing) {
    TCallLog log;
    TDrainDecoder decoder;
    EXPECT_TRUE(decoder.Decode(0, 0, log.Reader(), log.Writer(), log.Reporter()));
    EXPECT_FALSE(decoder.Decode(0, 5, log.Reader(), log.Writer(), log.Reporter()));
    EXPECT_EQ(log.Reads + log.Writes, 0);
    EXPECT_TRUE(log.Progress.empty());
}

TEST(CodecFramework, RefusedCallbacksGiveFalseAndReleaseBuffers) {
    TCopyCodec codec;
    TCallLog log;
    log.Input = {1, 2, 3, 4, 5};
    const ReadCallback refuse = [](uint8_t*, int) { return false; };
    EXPECT_FALSE(codec.Encode(5, 100, refuse, log.Writer()));
    EXPECT_EQ(log.Writes, 0);
    EXPECT_FALSE(codec.HasBuffers());

    const WriteCallback refuseWrite = [&](const uint8_t*, int) {
        // The buffer must still be held while the run is inside a callback.
        EXPECT_TRUE(codec.HasBuffers());
        return false;
    };
    EXPECT_FALSE(codec.Encode(5, 100, log.Reader(), refuseWrite));
    EXPECT_FALSE(codec.HasBuffers());

    // The object is usable again after a failed run.
    log.ReadPos = 0;
    // The refused-write run read one 4-byte chunk, so ReadPos had to be rewound for this run.
    EXPECT_TRUE(codec.Encode(5, 100, log.Reader(), log.Writer()));
    EXPECT_EQ(log.Output, log.Input);
}

TEST(CodecFramework, ExceptionsFromCallbacksEndAsFalse) {
    TCallLog log;
    log.Input = {1, 2, 3, 4, 5};
    TCopyCodec codec;
    const WriteCallback throwing = [](const uint8_t*, int) -> bool { throw std::runtime_error("x"); };
    // Both the standard exception and the framework's Exception end as false.
    EXPECT_FALSE(codec.Encode(5, 100, log.Reader(), throwing));
    const ProgressCallback throwingProgress = [](int) { throw Exception("stop"); };
    // The throwing-write run consumed 4 bytes, so the reader is rewound.
    log.ReadPos = 0;
    EXPECT_FALSE(codec.Encode(5, 100, log.Reader(), log.Writer(), throwingProgress));
    EXPECT_FALSE(codec.HasBuffers());
}

TEST(CodecFramework, ReentrantCallIsRefusedWhileBusy) {
    TCallLog log;
    log.Input = {1, 2, 3, 4, 5};
    TCopyCodec codec;
    int nested = -1;
    const WriteCallback reentering = [&](const uint8_t*, int) {
        TCallLog inner;
        inner.Input = {9};
        // The nested call during the outer write must return false.
        nested = codec.Encode(1, 100, inner.Reader(), inner.Writer()) ? 1 : 0;
        return true;
    };
    EXPECT_TRUE(codec.Encode(5, 100, log.Reader(), reentering));
    EXPECT_EQ(nested, 0);
}

TEST(CodecFramework, RefusesBadArgumentsAndFailedInitializeWithoutCallingBack) {
    TCallLog log;
    log.Input = {1, 2, 3};
    TCopyCodec codec;
    EXPECT_FALSE(codec.Encode(-1, 100, log.Reader(), log.Writer()));
    EXPECT_FALSE(codec.Encode(3, -1, log.Reader(), log.Writer()));
    EXPECT_FALSE(codec.Encode(3, 100, nullptr, log.Writer()));
    EXPECT_FALSE(codec.Encode(3, 100, log.Reader(), nullptr));
    codec.FailInitialize = true;
    EXPECT_FALSE(codec.Encode(3, 100, log.Reader(), log.Writer()));
    // None of the refused runs reached a callback.
    EXPECT_EQ(log.Reads + log.Writes, 0);
    // A failed Initialize leaves the object idle, not stuck busy.
    codec.FailInitialize = false;
    EXPECT_TRUE(codec.Encode(3, 100, log.Reader(), log.Writer()));
}

TEST(CodecFramework, OutputLimitEndsTheRunWithFalse) {
    TCallLog log;
    log.Input = {1, 2, 3, 4, 5, 6};
    TCopyCodec codec;
    EXPECT_FALSE(codec.Encode(6, 5, log.Reader(), log.Writer()));
    // The first 4-byte chunk fits, but 4 + 2 > 5 stops the loop before the second.
    EXPECT_EQ(log.Output.size(), 4u);
}

// Up to 64 MiB the percent is pos * 100 / total. Above that, positions count in 32768-byte blocks:
// 100 MiB is 3200 blocks, so 100 MiB - 1 gives 3199 * 100 / 3200 = 99. A total of 0 or below gives
// 100.
TEST(CodecProgress, FollowsTheScaledRuleAboveSixtyFourMiB) {
    constexpr int64_t k64MiB = 0x4000000;
    constexpr int64_t k100MiB = 100 * 1024 * 1024;
    struct TCase {
        int64_t Pos, Total;
        int Percent;
    } const cases[] = {
        {0, 10, 0},
        {5, 10, 50},
        {10, 10, 100},
        {1, 3, 33},
        {0, 0, 100},
        {7, -1, 100},
        {k64MiB - 1, k64MiB, 99},  // unscaled: (2^26 - 1) * 100 / 2^26
        {k64MiB, k64MiB, 100},
        // Scaled: 32767 rounds down to 0 blocks of 32768.
        {32767, k64MiB + 32768, 0},
        {k100MiB / 2, k100MiB, 50},
        {k100MiB - 1, k100MiB, 99},  // (3199 * 100) / 3200
        {k100MiB, k100MiB, 100},
        {int64_t{0x7FFFFFFF}, int64_t{0x7FFFFFFF}, 100},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CodecProgress(c.Pos, c.Total), c.Percent) << c.Pos << " / " << c.Total;
    }
}

TEST(CodecErrors, CarryTheirMessagesExactly) {
    // Returns the caught Exception's message; a sentinel string shows up in the failure output if
    // nothing is thrown.
    const auto messageOf = [](auto raise) {
        try {
            raise();
        } catch (const Exception& e) {
            return e.Message();
        }
        return std::string("(nothing thrown)");
    };
    EXPECT_EQ(messageOf([] { RaiseCodecError(kReadBufferError); }), "ReadBuffer Error");
    EXPECT_EQ(messageOf([] { RaiseCodecError(kWriteBufferError); }), "WriteBuffer Error");
    EXPECT_EQ(messageOf([] { RaiseCodecError(kMemoryError); }), "Memory Error");
    EXPECT_EQ(messageOf([] { RaiseCodecError(kRangeIsZero); }), "Range Is Zero");
    // The count is written into the message with its sign.
    EXPECT_EQ(messageOf([] { RaiseRescalingLeft(-12); }), "rescaling left -12 total frequency");
}

}  // namespace
}  // namespace vorlane
