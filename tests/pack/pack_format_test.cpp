/*
 * Checks the on-disk format helpers byte by byte. The header is encoded and decoded little-endian.
 * Table records of four versions decode into the widened TVoFileTable3, with older versions
 * reading as prefixes of the 48-byte 0x0300 record. Names split into a 21-byte base and a 3-byte
 * extension. The remaining cases cover deleted-record detection, NotCoding byte inversion and the
 * CodecProgress percentage, including its scaled form for large totals.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pack/pack_format.h"
#include "codecs/codec.h"

namespace vorlane {
namespace {

TEST(PackFormat, HeaderBytes) {
    // Each field is little-endian; a DataSize with its top bit set must round-trip as a negative
    // int32 without being refused.
    const std::array<uint8_t, kHeaderSize> expected = {
        'V', 'o', 'P', 'a', 'c', 'k',  // Magic
        0x01, 0x03,                    // Version 0x0301
        0x30, 0x12, 0x00, 0x80,        // DataSize 0x80001230 (negative)
        0x05, 0x00, 0x00, 0x00,        // FileNum 5
    };
    TVoPackHeader header;
    header.Version = kVersion301;
    header.DataSize = static_cast<int32_t>(0x80001230u);
    header.FileNum = 5;
    // Zero-filled, so any byte EncodeHeader skipped would show in the comparison.
    std::array<uint8_t, kHeaderSize> bytes{};
    EncodeHeader(header, bytes);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(DecodeHeader(bytes), header);
}

TEST(PackFormat, RecordBytesOfEveryVersion) {
    // A 21-byte base fills Name exactly, and a 3-byte extension fills Ext with no terminating
    // zero.
    const std::vector<uint8_t> record300 = {
        'l', 'o', 'n', 'g', 'e', 's', 't', '-', 'b', 'a', 's', 'e', '-', 'n', 'a', 'm', 'e', '-', '2', '1', '!',
        'e', 'x', 't',                  // Ext, no zero
        0x10, 0x00, 0x00, 0x00,         // Offset 16
        0x78, 0x56, 0x34, 0x12,         // Size 0x12345678
        0xFF, 0xFF, 0xFF, 0xFF,         // DSize -1
        0xFE,                           // Comp -2
        0x01,                           // IsCrc
        0x91, 0x6F,                     // Crc 0x6F91
        0x00, 0x98, 0xEE, 0xA8, 0xDE, 0x1D, 0xB4, 0x01,  // FileTime 0x01B41DDEA8EE9800
    };
    TVoFileTable3 expected;
    MakeFTName(expected, "longest-base-name-21!.ext");
    expected.Offset = 16;
    expected.Size = 0x12345678;
    expected.DSize = -1;
    expected.Comp = -2;
    expected.IsCrc = 1;
    expected.Crc = 0x6F91;
    expected.FileTime = kDefaultFileTime;
    ASSERT_EQ(record300.size(), size_t{kRecordSize});
    EXPECT_EQ(EncodeTable(std::vector{expected}), record300);
    EXPECT_EQ(DecodeTable(kVersion300, record300), std::vector{expected});
    // 0x0300 and 0x0301 share one record layout.
    EXPECT_EQ(DecodeTable(kVersion301, record300), std::vector{expected});

    // 0x0200: the first 37 bytes and 3 bytes never read; no CRC, default time.
    std::vector<uint8_t> record200(record300.begin(), record300.begin() + 37);
    record200.insert(record200.end(), {0xAA, 0xBB, 0xCC});
    TVoFileTable3 widened200 = expected;
    widened200.IsCrc = 0;
    widened200.Crc = 0;
    EXPECT_EQ(DecodeTable(kVersion200, record200), std::vector{widened200});

    // 0x0100: the first 32 bytes; stored, DSize = Size.
    const std::vector<uint8_t> record100(record300.begin(), record300.begin() + 32);
    TVoFileTable3 widened100 = widened200;
    widened100.Comp = 0;
    // With no DSize field, the stored length equals Size, and with no Comp field the entry reads
    // as method 0.
    widened100.DSize = widened100.Size;
    EXPECT_EQ(DecodeTable(kVersion100, record100), std::vector{widened100});
}

TEST(PackFormat, RecordSizesAndPartialTail) {
    EXPECT_EQ(RecordSizeOf(kVersion100), 32);
    EXPECT_EQ(RecordSizeOf(kVersion200), 40);
    EXPECT_EQ(RecordSizeOf(kVersion300), 48);
    EXPECT_EQ(RecordSizeOf(kVersion301), 48);
    // Any version outside the four known ones gives record size 0.
    for (const uint16_t refused : {0x0000, 0x0101, 0x0201, 0x0302, 0x0400, 0xFFFF})
        EXPECT_EQ(RecordSizeOf(refused), 0) << std::hex << refused;
    // 2 * 48 + 47 bytes decode as 2 records: a partial last record is dropped.
    EXPECT_EQ(DecodeTable(kVersion300, std::vector<uint8_t>(2 * kRecordSize + 47)).size(), 2u);
}

struct TNameCase {
    std::string Given;
    std::string Name;     // stored Name field, before zero padding
    std::string Ext;      // stored Ext field
    std::string ReadBack; // what ComposeFTName gives
};

// MakeFTName splits at the last dot unless that dot is the first byte. It cuts the base to 21
// bytes and the extension to 3, counting bytes rather than characters. ComposeFTName adds the dot
// back only when Ext is non-empty.
TEST(PackFormat, NamesSplitAtTheLastDotAndCutByBytes) {
    const std::string base21 = "abcdefghijklmnopqrstu";
    const TNameCase cases[] = {
        {"readme.txt", "readme", "txt", "readme.txt"},
        {"archive.tar.gz", "archive.tar", "gz", "archive.tar.gz"},
        {"page.html", "page", "htm", "page.htm"},            // extension cut to 3
        {"name.", "name", "", "name"},                       // trailing dot lost
        {".profile", ".profile", "", ".profile"},            // first-byte dot stays in Name
        {"noext", "noext", "", "noext"},
        {base21 + "vwxyz", base21, "", base21},               // no dot: cut to 21
        {base21 + "vw.c", base21, "c", base21 + ".c"},        // base cut to 21
        {base21 + ".txt", base21, "txt", base21 + ".txt"},    // the longest name, 25 bytes
        {"\x83\x65\x83\x58\x83\x67.\x83\x65", "\x83\x65\x83\x58\x83\x67", "\x83\x65", "\x83\x65\x83\x58\x83\x67.\x83\x65"},
        {std::string("ab\0cd.ef", 8), "ab", "", "ab"},         // a name ends at its zero byte
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.Given + "\"");
        TVoFileTable3 record;
        // Both fields are pre-filled with '#', so the test proves MakeFTName zero-pads the unused
        // bytes.
        record.Name.fill('#');
        record.Ext.fill('#');
        MakeFTName(record, c.Given);
        std::array<char, kNameSize> name{};
        std::array<char, kExtSize> ext{};
        std::copy(c.Name.begin(), c.Name.end(), name.begin());
        std::copy(c.Ext.begin(), c.Ext.end(), ext.begin());
        EXPECT_EQ(record.Name, name);
        EXPECT_EQ(record.Ext, ext);
        EXPECT_EQ(ComposeFTName(record), c.ReadBack);
    }
}

TEST(PackFormat, DeletedRecordHasNoName) {
    // A record whose Name is left at its default counts as deleted, even with an Ext set.
    TVoFileTable3 record;
    record.Ext = {'t', 'x', 't'};
    EXPECT_TRUE(IsDeleted(record));
    EXPECT_EQ(ComposeFTName(record), "");
}

TEST(PackFormat, NotCodingInvertsEveryByteAndUndoesItself) {
    std::vector<uint8_t> original(11);
    // Steps of 0x31 give distinct bytes, so an inversion at the wrong index would show.
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(0x31 * i + 5);
    // Every length from 0 to 11 is tried: exactly the first length bytes flip, and a second call
    // restores the original.
    for (size_t length = 0; length <= original.size(); ++length) {
        std::vector<uint8_t> bytes = original;
        NotCoding(bytes.data(), static_cast<int64_t>(length));
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], i < length ? static_cast<uint8_t>(~original[i]) : original[i]) << length << " " << i;
        NotCoding(bytes.data(), static_cast<int64_t>(length));
        ASSERT_EQ(bytes, original);
    }
}

TEST(PackFormat, ProgressScalesAbove64MiB) {
    // Below 64 MiB the result is done * 100 / total, rounded down: 0x100000 * 100 / 0x200010 is
    // about 49.99, which gives 49.
    EXPECT_EQ(CodecProgress(0x100000, 0x200010), 49);
    EXPECT_EQ(CodecProgress(0x200000, 0x200010), 99);
    EXPECT_EQ(CodecProgress(0x4000000, 0x4000000), 100);
    // 0x4000001 is scaled: (0x2000000 / 32768) * 100 / (0x4000001 / 32768) = 50.
    EXPECT_EQ(CodecProgress(0x2000000, 0x4000001), 50);
    // Near 2 GiB the scaled form still gives the plain answer's floor.
    EXPECT_EQ(CodecProgress(0x7FF00000, 0x7FFFFFFF), 99);
}

}  // namespace
}  // namespace vorlane
