#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "codecs/bwt_encode.h"
#include "codecs/cocotte_decode.h"
#include "codecs/cocotte_encode.h"
#include "codecs/mtf_encode.h"
#include "codecs/range_encode.h"
#include "tests/codecs/cocotte_test_blocks.h"
#include "tests/codecs/cocotte_test_io.h"

namespace vorlane {
namespace {

using namespace testing_support;

// Builds Cocotte streams from the stages, storing whichever blocks the test
// says: streams that TCocotteEncode never writes but a reader must take.
class TStreamWriter {
public:
    TStreamWriter() {
        EXPECT_TRUE(FBlockSort.AllocWork());
        EXPECT_TRUE(FRangeCoder.OpenModel());
    }

    // resetModel false leaves the model as it is after a stored block: a
    // stream no reader can follow.
    void Add(const Bytes& block, bool store, bool resetModel = true) {
        const int n = static_cast<int>(block.size());
        Bytes transformed(n + 2);
        ASSERT_TRUE(FBlockSort.EncodeBlock(block.data(), transformed.data(), n));
        ASSERT_TRUE(FMoveToFront.EncodeBlock(transformed.data(), n + 2));
        Bytes payload = transformed;
        if (store) {
            if (resetModel) {
                ASSERT_TRUE(FRangeCoder.ResetModel());
            }
        } else {
            payload.resize(RangeEncodeBound(n + 2));
            ASSERT_TRUE(FRangeCoder.EncodeBlock(transformed.data(), payload.data(), n + 2,
                                                static_cast<int>(payload.size())));
            payload.resize(FRangeCoder.OutputCount());
            ASSERT_LT(payload.size(), transformed.size());
        }
        const int r = static_cast<int>(payload.size()) + 4;
        Stream.insert(Stream.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(n),
                                     static_cast<uint8_t>(n >> 8)});
        Stream.insert(Stream.end(), payload.begin(), payload.end());
    }

    Bytes Stream;

private:
    TBWTEncode FBlockSort;
    TMTFEncode FMoveToFront;
    TRangeEncode FRangeCoder;
};

// A stored record resets the model: the coded record after it decodes only
// because the reader resets too.
TEST(CocotteStream, StoredRecordBetweenCodedRecordsResetsTheModel) {
    std::mt19937 random(41);
    const Bytes blocks[] = {TextBytes(random, 5000), TextBytes(random, 5000), TextBytes(random, 5000)};
    Bytes whole;
    for (const Bytes& block : blocks) whole.insert(whole.end(), block.begin(), block.end());

    for (const bool writerResets : {true, false}) {
        TStreamWriter writer;
        writer.Add(blocks[0], false);
        writer.Add(blocks[1], true, writerResets);
        writer.Add(blocks[2], false);
        ASSERT_EQ(RecordHeaders(writer.Stream)[1], (TRecordHeader{5006, 5000}));
        const TCodecRun run = DecodeAll<TCocotteDecode>(writer.Stream, 15000);
        EXPECT_EQ(run.Ok && run.Output == whole, writerResets);
    }
}

// One coded record of a 3000-byte text block, and its (R, n) header.
Bytes CodedRecord() {
    std::mt19937 random(42);
    TStreamWriter writer;
    writer.Add(TextBytes(random, 3000), false);
    return writer.Stream;
}

Bytes WithHeader(Bytes record, int r, int n) {
    record[0] = static_cast<uint8_t>(r);
    record[1] = static_cast<uint8_t>(r >> 8);
    record[2] = static_cast<uint8_t>(n);
    record[3] = static_cast<uint8_t>(n >> 8);
    return record;
}

TEST(CocotteStream, CorruptRecordsFail) {
    const Bytes coded = CodedRecord();
    const int r = static_cast<int>(coded.size());
    const Bytes aaaa{0x0A, 0x00, 0x04, 0x00, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00};
    Bytes aaaaThenStray = aaaa;
    aaaaThenStray.push_back(0x00);
    const struct {
        const char* What;
        Bytes Stream;
        int OutputSize;
    } kCases[] = {
        {"record length 5", {0x05, 0x00, /*n*/ 0x01, 0x00, /*payload*/ 0x00}, 1},
        {"block length 0", {0x06, 0x00, /*n*/ 0x00, 0x00, /*payload*/ 0x00, 0x00}, 1},
        {"block length 32769", {0x06, 0x00, /*n*/ 0x01, 0x80, /*payload*/ 0x00, 0x00}, 1},
        {"record longer than the stream", {0x10, 0x00, /*n*/ 0x04, 0x00, 0x00, 0x00, 0x61, 0x00}, 4},
        {"record longer than its stored form", {0x0B, 0x00, /*n*/ 0x01, 0x00, 0x00, 0x00, 0x61, 0, 0, 0, 0}, 1},
        {"primary index 4 of 4 (ranks 04 01 decode to 04 00)",
         {0x0A, 0x00, /*n*/ 0x04, 0x00, /*index*/ 0x04, 0x01, /*last column*/ 0x61, 0x00, 0x00, 0x00}, 4},
        {"stream ends before the output size", aaaa, 5},
        {"a stray byte after the last record", aaaaThenStray, 5},
        {"coded payload decodes one byte short", WithHeader(coded, r, 3001), 3001},
        {"coded payload cut by 4 bytes", WithHeader(Bytes(coded.begin(), coded.end() - 4), r - 4, 3000), 3000},
    };
    for (const auto& c : kCases) {
        const TCodecRun run = DecodeAll<TCocotteDecode>(c.Stream, c.OutputSize);
        EXPECT_FALSE(run.Ok) << c.What;
        EXPECT_LE(run.Output.size(), static_cast<size_t>(c.OutputSize)) << c.What;
    }
    EXPECT_TRUE(DecodeAll<TCocotteDecode>(coded, 3000).Ok);

    TSource source(Bytes{0x10, 0x00, 0x04, 0x00, 0x00, 0x00, 0x61, 0x00});
    TSink sink;
    TCocotteDecode decoder;
    EXPECT_FALSE(decoder.Decode(8, 4, source.Callback(), sink.Callback()));
    EXPECT_EQ(source.Requests, std::vector<int>{2});  // nothing read past the stream
}

// The blocks before a corrupt record are written, whether the record is the
// first or the second of the two that a decoder without threads reads
// together; so are those before a block whose inverse sort refuses it.
TEST(CocotteStream, BlocksBeforeACorruptRecordAreWritten) {
    std::mt19937 random(44);
    std::vector<Bytes> blocks;
    TStreamWriter writer;
    std::vector<size_t> recordStarts;
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(TextBytes(random, 2000 + 100 * i));
        recordStarts.push_back(writer.Stream.size());
        writer.Add(blocks.back(), i == 2);
    }
    Bytes whole;
    for (const Bytes& block : blocks) whole.insert(whole.end(), block.begin(), block.end());
    const struct {
        size_t Record;
        size_t Offset;  // of the two bytes set to Value, from the record's start
        uint8_t Value;
    } kCases[] = {
        {0, 2, 0x00}, {1, 2, 0x00}, {2, 2, 0x00}, {3, 2, 0x00},  // n = 0
        {2, 4, 0xFF},  // the stored record's primary index past its end
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "record " << c.Record << ", offset " << c.Offset);
        Bytes stream = writer.Stream;
        stream[recordStarts[c.Record] + c.Offset] = c.Value;
        stream[recordStarts[c.Record] + c.Offset + 1] = c.Value;
        size_t before = 0;
        for (size_t i = 0; i < c.Record; ++i) before += blocks[i].size();
        const TCodecRun run = DecodeAll<TCocotteDecode>(stream, static_cast<int>(whole.size()));
        EXPECT_FALSE(run.Ok);
        EXPECT_EQ(run.Output, Bytes(whole.begin(), whole.begin() + before));
    }
}

// Every cut of a stream fails cleanly, and what was written is a prefix of
// the input; random damage never breaks the buffers (run under the
// sanitizers) and a success still writes exactly the output size.
TEST(CocotteStream, TruncatedAndDamagedStreamsStayInBounds) {
    const unsigned seed = 43;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    Bytes input = TextBytes(random, 8192);  // a coded record
    const Bytes noise = RandomBytes(random, 600);  // a stored one
    input.insert(input.end(), noise.begin(), noise.end());
    const Bytes stream = EncodeAll<TCocotteLEEncode>(input).Output;
    const int size = static_cast<int>(input.size());
    const std::vector<TRecordHeader> headers = RecordHeaders(stream);
    ASSERT_EQ(headers.size(), 2u);
    ASSERT_EQ(headers[0].BlockLength, 8192);
    ASSERT_EQ(headers[1], (TRecordHeader{606, 600}));

    for (size_t cut = 0; cut < stream.size(); ++cut) {
        const TCodecRun run = DecodeAll<TCocotteDecode>(Bytes(stream.begin(), stream.begin() + cut), size);
        ASSERT_FALSE(run.Ok) << "cut at " << cut;
        ASSERT_EQ(run.Output, Bytes(input.begin(), input.begin() + run.Output.size())) << "cut at " << cut;
    }
    for (int trial = 0; trial < 300; ++trial) {
        const Bytes damaged = WithChanges(random, stream, 1 + trial % 4);
        const TCodecRun run = DecodeAll<TCocotteDecode>(damaged, size);
        if (run.Ok) {
            ASSERT_EQ(run.Output.size(), input.size()) << "trial " << trial;
        }
    }
}

TEST(CocotteStream, CorpusFilesRoundTrip) {
    const char* corpus = std::getenv("VORLANE_CORPUS");
    if (corpus == nullptr || !std::filesystem::is_directory(corpus)) GTEST_SKIP() << "VORLANE_CORPUS not set";
    const char* const kFiles[] = {"canterbury/alice29.txt", "canterbury/kennedy.xls", "canterbury/ptt5",
                                  "canterbury/sum",         "calgary/geo",            "calgary/obj2",
                                  "artificial/aaa.txt",     "artificial/random.txt"};
    for (const char* name : kFiles) {
        std::ifstream file(std::filesystem::path(corpus) / name, std::ios::binary);
        if (!file) continue;
        const Bytes input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (const bool little : {false, true}) {
            const TCodecRun encoded = little ? EncodeAll<TCocotteLEEncode>(input) : EncodeAll<TCocotteEncode>(input);
            ASSERT_TRUE(encoded.Ok) << name;
            EXPECT_EQ(DecodeAll<TCocotteDecode>(encoded.Output, static_cast<int>(input.size())).Output, input)
                << name << (little ? " (8192-byte blocks)" : "");
        }
    }
}

}  // namespace
}  // namespace vorlane
