#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codecs/mtf_decode.h"
#include "codecs/mtf_encode.h"

namespace vorlane {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(MTFCoder, EncodesBbbaFromIdentityOrder) {
    TMTFEncode encoder;
    Bytes buffer{'b', 'b', 'b', 'a'};
    ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), 4));
    EXPECT_EQ(buffer, (Bytes{98, 0, 0, 98}));

    encoder.ResetTable();
    Bytes again{'a'};
    ASSERT_TRUE(encoder.EncodeBlock(again.data(), 1));
    EXPECT_EQ(again, Bytes{'a'});
}

TEST(MTFCoder, CountZeroChangesNothing) {
    TMTFEncode encoder;
    TMTFDecode decoder;
    Bytes buffer{7};
    EXPECT_TRUE(encoder.EncodeBlock(buffer.data(), 0));
    EXPECT_TRUE(decoder.DecodeBlock(buffer.data(), -1));
    EXPECT_EQ(buffer, Bytes{7});
    ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), 1));
    EXPECT_EQ(buffer, Bytes{7});  // the order was still the identity
}

// The order runs on from block to block: buffers decode only in turn, with
// the decoder that saw the ones before.
TEST(MTFCoder, SuccessiveBuffersRoundTripThroughOneDecoder) {
    const unsigned seed = 77;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    TMTFEncode encoder;
    TMTFDecode decoder;
    for (int round = 0; round < 20; ++round) {
        const int alphabet = round % 2 == 0 ? 256 : 4 + round;
        Bytes original(1 + random() % 3000);
        for (uint8_t& byte : original) byte = static_cast<uint8_t>(255 - random() % alphabet);
        Bytes buffer = original;
        ASSERT_TRUE(encoder.EncodeBlock(buffer.data(), static_cast<int>(buffer.size())));
        if (round > 0) {
            Bytes fresh = buffer;
            TMTFDecode().DecodeBlock(fresh.data(), static_cast<int>(fresh.size()));
            EXPECT_NE(fresh, original) << "round " << round;
        }
        ASSERT_TRUE(decoder.DecodeBlock(buffer.data(), static_cast<int>(buffer.size())));
        ASSERT_EQ(buffer, original) << "round " << round;
    }
}

}  // namespace
}  // namespace vorlane
