/*
 * Tests the 16-bit CRC for both polynomial types: fixed check values and table entries, the sliced
 * update against a bit-by-bit reference, the folding path against the table path where the
 * processor allows it, and CrcStream over a stream read in blocks. The random tests print their
 * seed through SCOPED_TRACE, so a failing run names the seed to repeat it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "pack/crc.h"
#include "pack/crc_paths.h"
#include "platform/memory_stream.h"
#include "tests/pack/faulty_stream.h"
#include "tests/pack/pack_writer.h"

namespace vorlane {
namespace {

using testing::BitwiseCrc;

struct TCheckValue {
    TCrcType Type;
    std::string Input;
    uint16_t Expected;
};

TEST(Crc, CheckValuesOfBothPolynomials) {
    const TCheckValue cases[] = {
        {ct8408, "123456789", 0x6F91}, {ct8408, "abc", 0x61DA}, {ct8408, "", 0xFFFF},
        {ctC001, "123456789", 0x7ABB}, {ctC001, "abc", 0x564E}, {ctC001, "", 0xFFFF},
    };
    // A fresh TCrcCheck per case, so a type set in one case cannot leak into the next.
    for (const auto& c : cases) {
        TCrcCheck check;
        check.SetCrcType(c.Type);
        EXPECT_EQ(check.GetCrcType(), c.Type);
        EXPECT_EQ(check.Crc(c.Input.data(), static_cast<int64_t>(c.Input.size())), c.Expected)
            << "type " << c.Type << " input \"" << c.Input << "\"";
    }
}

TEST(Crc, TableEndsAndTypeSwitching) {
    // A new TCrcCheck starts with ct8408, as the type check below asserts.
    TCrcCheck check;
    const TCrcTable& t8408 = check.GetCrcTable();
    EXPECT_EQ(check.GetCrcType(), ct8408);
    EXPECT_EQ((std::vector<uint16_t>{t8408[0], t8408[1], t8408[2], t8408[3], t8408[255]}),
              (std::vector<uint16_t>{0x0000, 0x1189, 0x2312, 0x329B, 0x0F78}));
    check.SetCrcType(ctC001);
    const TCrcTable& tC001 = check.GetCrcTable();
    EXPECT_EQ((std::vector<uint16_t>{tC001[0], tC001[1], tC001[2], tC001[3], tC001[255]}),
              (std::vector<uint16_t>{0x0000, 0x8081, 0x8101, 0x0180, 0x7F80}));
    // Any value other than ctC001 means the default polynomial.
    check.SetCrcType(static_cast<TCrcType>(7));
    EXPECT_EQ(check.GetCrcTable()[255], 0x0F78);
}

TEST(Crc, NonPositiveLengthLeavesTheValue) {
    const TCrcCheck check;
    // With a length of 0 or less the pointer is never read, so nullptr is passed and the register
    // comes back unchanged.
    EXPECT_EQ(check.UpDateCrc(0x1234, nullptr, 0), 0x1234);
    EXPECT_EQ(check.UpDateCrc(0x1234, nullptr, -5), 0x1234);
}

// The sliced update against the bit-by-bit reference: every length up to a
// few strides at every alignment, then long random buffers fed in random
// pieces, for both polynomials.
TEST(Crc, MatchesTheBytewiseReferenceOverRandomBuffersAndSplits) {
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(70000);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());

    for (const auto& [type, polynomial] : {std::pair{ct8408, uint16_t{0x8408}}, std::pair{ctC001, uint16_t{0xC001}}}) {
        TCrcCheck check;
        check.SetCrcType(type);
        // 16 starts times 81 lengths, all from the register 0x5A3C, compare with the reference for
        // every alignment and short length.
        for (size_t start = 0; start < 16; ++start)
            for (size_t length = 0; length <= 80; ++length) {
                const std::span<const uint8_t> piece(bytes.data() + start, length);
                ASSERT_EQ(check.UpDateCrc(0x5A3C, piece.data(), static_cast<int64_t>(length)),
                          BitwiseCrc(0x5A3C, piece, polynomial))
                    << "type " << type << " start " << start << " length " << length;
            }
        for (int round = 0; round < 50; ++round) {
            const size_t length = random() % bytes.size();
            const uint16_t whole = BitwiseCrc(0xFFFF, std::span(bytes.data(), length), polynomial);
            // Crc over the whole buffer must equal the reference started from 0xFFFF.
            ASSERT_EQ(check.Crc(bytes.data(), static_cast<int64_t>(length)), whole) << "round " << round;
            uint16_t fed = kCrcStart;
            for (size_t at = 0; at < length;) {
                // Pieces are up to 2999 bytes and may be 0, so a zero-length update between real
                // ones must leave the register alone.
                const size_t piece = std::min<size_t>(length - at, random() % 3000);
                fed = check.UpDateCrc(fed, bytes.data() + at, static_cast<int64_t>(piece));
                at += piece;
            }
            ASSERT_EQ(fed, whole) << "round " << round << " length " << length;
        }
    }
}

// The folding path against the table path it stands in for: every length
// up to 512 (the four-way stride, the single chunks and the tail in every
// mix) at unaligned starts from random registers, then large buffers whole
// and fed block by block. Skipped where the processor cannot fold.
TEST(Crc, FoldingMatchesTheTables) {
    if (!crc_paths::CanFold()) GTEST_SKIP() << "no carry-less multiplication here";
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(1 << 20);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());

    for (const TCrcType type : {ct8408, ctC001}) {
        // Five starts, aligned and not, times lengths 0 to 512, each from a random register, so
        // every mix of stride, chunk and tail meets a nonzero start.
        for (const size_t start : {0, 1, 3, 8, 15})
            for (size_t length = 0; length <= 512; ++length) {
                const auto crc = static_cast<uint16_t>(random());
                const uint8_t* p = bytes.data() + start;
                ASSERT_EQ(crc_paths::UpDateByFolding(type, crc, p, length),
                          crc_paths::UpDateByTables(type, crc, p, length))
                    << "type " << type << " start " << start << " length " << length << " crc " << crc;
            }
        TCrcCheck check;
        check.SetCrcType(type);
        // Lengths of 1 MiB, 1 MiB less one and 100003 compare folding with the tables over the
        // whole buffer.
        for (const size_t length : {bytes.size(), bytes.size() - 1, size_t{100003}}) {
            const uint16_t whole = crc_paths::UpDateByTables(type, kCrcStart, bytes.data(), length);
            ASSERT_EQ(crc_paths::UpDateByFolding(type, kCrcStart, bytes.data(), length), whole) << "length " << length;
            uint16_t chained = kCrcStart;
            // Blocks of 1 to 70000 bytes chained through TCrcCheck::UpDateCrc must reach the same
            // value as the whole-buffer table result.
            for (size_t at = 0; at < length;) {
                const size_t block = std::min<size_t>(length - at, 1 + random() % 70000);
                chained = check.UpDateCrc(chained, bytes.data() + at, static_cast<int64_t>(block));
                at += block;
            }
            ASSERT_EQ(chained, whole) << "type " << type << " length " << length;
        }
    }
}

TEST(CrcStream, ReadsCountBytesFromTheCurrentPosition) {
    std::vector<uint8_t> bytes(0x8000 * 2 + 100);
    // i * 7 alone would repeat every 256 bytes; adding i >> 9 changes the pattern every 512 bytes,
    // so blocks differ.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Counts 0, 1, one block and two blocks plus 50; from position 50 the last reads 0x8000 * 2 +
    // 50 bytes and ends exactly at the buffer's end, 0x8000 * 2 + 100.
    for (const int64_t count : {int64_t{0}, int64_t{1}, int64_t{0x8000}, int64_t{0x8000 * 2 + 50}}) {
        SCOPED_TRACE("count " + std::to_string(count));
        stream.Seek(50, soBeginning);
        // crc starts at 0 yet must equal the reference from 0xFFFF, so CrcStream sets its result
        // rather than continuing from it.
        uint16_t crc = 0;
        ASSERT_TRUE(CrcStream(stream, count, crc));
        EXPECT_EQ(crc, BitwiseCrc(0xFFFF, std::span(bytes.data() + 50, static_cast<size_t>(count))));
        EXPECT_EQ(stream.GetPosition(), 50 + count);
    }
}

TEST(CrcStream, FailureLeavesTheResultUntouched) {
    const std::vector<uint8_t> bytes(0x9000, 0x42);
    testing::TFaultyStream stream(bytes);
    uint16_t crc = 0x1357;
    // From 0 the first 0x8000 bytes read fully, then the last block asks for 0x1001 and only
    // 0x1000 remain.
    EXPECT_FALSE(CrcStream(stream, 0x9001, crc));  // the last short block ends early
    EXPECT_EQ(crc, 0x1357);
    stream.Seek(0x2000, soBeginning);
    // From 0x2000 only 0x7000 bytes remain for a block of 0x8000.
    EXPECT_FALSE(CrcStream(stream, 0x8000, crc));  // a full block ends early
    EXPECT_EQ(crc, 0x1357);
    stream.Seek(0, soBeginning);
    stream.ReadsBeforeFailure = 1;  // the stream raises in the second block
    EXPECT_FALSE(CrcStream(stream, 0x9000, crc));
    EXPECT_EQ(crc, 0x1357);
}

}  // namespace
}  // namespace vorlane
