/*
 * Tests TVoCompStream's EncodeBuffer and DecodeBuffer on memory streams: round trips for methods
 * 0, 1 and 5 over text, noise, one byte and short text; zero and negative sizes and a null size
 * pointer; and false results when input is cut short, output stops being accepted or a read fails.
 * Both calls read from the source's current position and leave each stream just past what they
 * moved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pack/comp_stream.h"
#include "tests/pack/entry_fixture.h"
#include "tests/pack/faulty_stream.h"
#include "tests/pack/pack_fixture.h"

namespace vorlane {
namespace {

using testing::RandomBytes;
using testing::StreamOf;
using testing::TextBytes;

std::vector<uint8_t> Contents(TMemoryStream& stream) { return {stream.Memory(), stream.Memory() + stream.GetSize()}; }

// Encoded after a prefix the codec must not touch, decoded back; the streams
// advance by exactly what each call moved. Method 5 stands for every value
// beyond 1 (the small-block Cocotte encoder).
TEST(CompStream, RoundTripsEveryMethod) {
    // Long text, incompressible noise, a single byte and 64 bytes of text cover large, poor,
    // impossible and small inputs.
    const std::vector<std::vector<uint8_t>> inputs = {TextBytes(100000), RandomBytes(40000, 21), {7}, TextBytes(64)};
    for (const int method : {0, 1, 5}) {
        for (const std::vector<uint8_t>& input : inputs) {
            SCOPED_TRACE(::testing::Message() << "method " << method << ", " << input.size() << " bytes");
            std::vector<uint8_t> prefixed = {0xAA, 0xBB};
            prefixed.insert(prefixed.end(), input.begin(), input.end());
            const std::unique_ptr<TMemoryStream> source = StreamOf(prefixed);
            source->Seek(2, soBeginning);
            TMemoryStream encoded;
            TVoCompStream comp;
            int32_t encodedSize = -1;
            const auto size = static_cast<int32_t>(input.size());
            const bool ok = comp.EncodeBuffer(*source, size, encoded, &encodedSize, method);
            // One byte always grows past twice its size.
            if (input.size() == 1) {
                EXPECT_FALSE(ok);
                EXPECT_EQ(encodedSize, 0);
                continue;
            }
            ASSERT_TRUE(ok);
            // The encoder must start at position 2 and stop just after the input, leaving the
            // prefix unread.
            EXPECT_EQ(source->GetPosition(), 2 + size);
            EXPECT_EQ(encoded.GetSize(), encodedSize);
            EXPECT_EQ(encoded.GetPosition(), encodedSize);

            encoded.Seek(0, soBeginning);
            TMemoryStream decoded;
            ASSERT_TRUE(comp.DecodeBuffer(encoded, encodedSize, decoded, size, method));
            EXPECT_EQ(Contents(decoded), input);
            EXPECT_EQ(encoded.GetPosition(), encodedSize);
        }
    }
}

TEST(CompStream, ZeroSizesAndNoSizePointer) {
    const std::unique_ptr<TMemoryStream> source = StreamOf(TextBytes(1000));
    TMemoryStream sink;
    TVoCompStream comp;
    int32_t encodedSize = 1234;
    // A size of 0 or below is refused before anything happens, and encodedSize keeps its 1234,
    // unlike a failure while encoding, which sets it to 0.
    EXPECT_FALSE(comp.EncodeBuffer(*source, 0, sink, &encodedSize, 0));
    EXPECT_EQ(encodedSize, 1234);
    EXPECT_FALSE(comp.EncodeBuffer(*source, -5, sink, &encodedSize, 0));
    EXPECT_EQ(encodedSize, 1234);
    // A null size pointer is accepted; only the sink shows the output.
    EXPECT_TRUE(comp.EncodeBuffer(*source, 1000, sink, nullptr, 1));
    EXPECT_GT(sink.GetSize(), 0);

    // Nothing is read when either size is 0.
    testing::TFaultyStream untouched(TextBytes(10));
    untouched.ReadsBeforeFailure = 0;
    EXPECT_FALSE(comp.DecodeBuffer(untouched, 10, sink, 0, 0));
    EXPECT_FALSE(comp.DecodeBuffer(untouched, 0, sink, 10, 1));
}

TEST(CompStream, FailuresAreFalse) {
    const std::vector<uint8_t> input = TextBytes(50000);
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        TVoCompStream comp;
        const std::unique_ptr<TMemoryStream> source = StreamOf(input);
        TMemoryStream encoded;
        int32_t encodedSize = 0;
        ASSERT_TRUE(comp.EncodeBuffer(*source, 50000, encoded, &encodedSize, method));

        // The encoded stream cut short, and a sink that stops accepting.
        TMemoryStream decoded;
        encoded.Seek(0, soBeginning);
        // Half the encoded bytes cannot yield all 50000 decoded bytes.
        EXPECT_FALSE(comp.DecodeBuffer(encoded, encodedSize / 2, decoded, 50000, method));
        TMemoryStream inner;
        // The sink accepts 100 bytes, far fewer than the 50000 to be decoded.
        testing::TWriteLimitStream full(inner, 100);
        encoded.Seek(0, soBeginning);
        EXPECT_FALSE(comp.DecodeBuffer(encoded, encodedSize, full, 50000, method));

        // A source that fails while the encoder reads.
        testing::TFaultyStream failing(input);
        failing.ReadsBeforeFailure = 1;
        encodedSize = -1;
        EXPECT_FALSE(comp.EncodeBuffer(failing, 50000, encoded, &encodedSize, method));
        // A failed encode sets encodedSize to 0 even though it was -1 before.
        EXPECT_EQ(encodedSize, 0);
    }
}

}  // namespace
}  // namespace vorlane
