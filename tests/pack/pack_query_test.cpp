#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/vopack.h"
#include "platform/message_recorder.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"

namespace vorlane {
namespace {

using testing::Bytes;
using testing::Entry;
using testing::TTestPack;

class PackQuery : public ::testing::Test {
protected:
    void Open(const TTestPack& pack) {
        FBytes = pack.Build();
        FStream = testing::StreamOf(FBytes);
        ASSERT_TRUE(FPack.LoadPackStream(FStream.get()));
    }

    TScopedMessageRecorder FMessages;
    std::vector<uint8_t> FBytes;
    std::unique_ptr<TMemoryStream> FStream;
    TVoPack FPack{nullptr};
};

TEST_F(PackQuery, EntriesDeletedEntriesAndBadIndices) {
    TTestPack source = testing::SmallPack();
    source.Entries.push_back(Entry("signed", "", Bytes("x"), 0xFE));
    source.Entries.back().Size = 1000;
    Open(source);
    ASSERT_EQ(FPack.GetFileNum(), 6);
    const std::vector<std::string> names = {"readme.txt", "data.bin", "inv", "", "empty.dat", "signed"};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(FPack.GetFileName(i), names[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(FPack.GetFileSize(0), 5);
    EXPECT_EQ(FPack.GetFileSize(5), 1000);
    EXPECT_EQ(FPack.GetFileComp(2), 3);
    EXPECT_EQ(FPack.GetFileComp(5), -2);  // sign-extended
    EXPECT_EQ(FPack.GetFileTime(0), 0x01D5A0B0C0D0E0F0ULL);

    // The deleted entry: an empty name, nothing else.
    EXPECT_EQ(FPack.GetFileSize(3), 0);
    EXPECT_EQ(FPack.GetFileComp(3), 0);
    EXPECT_EQ(FPack.GetFileTime(3), std::nullopt);

    for (const int32_t bad : {-1, 6, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(FPack.GetFileName(bad), std::nullopt) << bad;
        EXPECT_EQ(FPack.GetFileSize(bad), 0) << bad;
        EXPECT_EQ(FPack.GetFileComp(bad), 0) << bad;
        EXPECT_EQ(FPack.GetFileTime(bad), std::nullopt) << bad;
        EXPECT_TRUE(FPack.VerifyFileCrc(bad)) << bad;
    }
    FPack.EndPack();
    EXPECT_EQ(FPack.GetFileNum(), 0);
    EXPECT_EQ(FPack.GetFileName(0), std::nullopt);
    EXPECT_EQ(FPack.GetFileSize(0), 0);
    EXPECT_EQ(FPack.CheckFileName("readme.txt"), -1);
    EXPECT_TRUE(FPack.VerifyFileCrc(0));
}

struct TLookup {
    std::string Name;
    int32_t Index;
};

// Single-byte letters match in any case; a double-byte character (lead byte
// 0x81-0x9F or 0xE0-0xFC and the byte after it) matches only exactly, even
// when its trail byte is a letter.
TEST_F(PackQuery, CheckFileNameIgnoresCaseOfSingleByteLettersOnly) {
    TTestPack source;
    source.Entries = {
        Entry("ReadMe", "Txt", {}),        // 0
        Entry("\x82\x61", "", {}),         // 1: lead 0x82, trail 'a'
        Entry("\xE0\x41z", "", {}),        // 2: lead 0xE0, trail 'A'
        Entry("", "", {}),                 // 3: deleted
        Entry("\xA0q\xFDq\x80q", "", {}),  // 4: 0xA0, 0xFD, 0x80 lead nothing
        Entry("\xB1x", "", {}),            // 5: half-width katakana, single byte
        Entry("abcdefghijklmnopqrstu", "txt", {}),  // 6: the longest name
    };
    Open(source);
    const TLookup lookups[] = {
        {"readme.txt", 0},
        {"README.TXT", 0},
        {"rEaDmE.tXt", 0},
        {"readme", -1},
        {"\x82\x61", 1},
        {"\x82\x41", -1},  // the trail byte is not a letter to fold
        {"\xE0\x41Z", 2},
        {"\xE0\x61z", -1},
        {"\xA0Q\xFDQ\x80Q", 4},
        {"\xB1X", 5},
        {"ABCDEFGHIJKLMNOPQRSTU.TXT", 6},
        {"abcdefghijklmnopqrstuv.txt", -1},  // 26 bytes: never found
        {"", 3},                             // finds the first deleted entry
        {"\x82", -1},                        // a lead byte with nothing after it
        {std::string("readme.txt\0junk", 15), 0},
    };
    for (const auto& lookup : lookups) EXPECT_EQ(FPack.CheckFileName(lookup.Name), lookup.Index) << lookup.Name;
}

TEST_F(PackQuery, EmptyNameWithoutDeletedEntriesFindsNothing) {
    TTestPack source;
    source.Entries = {Entry("a", "", {})};
    Open(source);
    EXPECT_EQ(FPack.CheckFileName(""), -1);
    EXPECT_EQ(FPack.CheckFileName("A"), 0);
}

TEST_F(PackQuery, VerifyFileCrc) {
    TTestPack source;
    std::vector<uint8_t> large(0x8000 * 2 + 7);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i % 251);
    source.Entries = {
        Entry("good", "", Bytes("stored bytes")),
        Entry("large", "", large),
        Entry("wrong", "", Bytes("abc")),
        Entry("unchecked", "", Bytes("abc")),
        Entry("outside", "", Bytes("abc")),
        Entry("negative", "", Bytes("abc")),
        Entry("", "", Bytes("abc")),
        Entry("nothing", "", {}),
    };
    source.Entries[2].Crc = 0x1234;
    source.Entries[3].Crc = 0x1234;
    source.Entries[3].IsCrc = 0;
    source.Entries[4].Offset = 0x7FFFFFF0;  // beyond the data area
    source.Entries[5].DSize = -3;
    source.Entries[6].Crc = 0x1234;         // deleted: not looked at
    Open(source);
    const std::vector<bool> expected = {true, true, false, true, false, false, true, true};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(FPack.VerifyFileCrc(i), expected[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(FMessages->Messages.empty());

    // One changed stored byte is found; the pack itself still loads (cmNon).
    FBytes[kHeaderSize + 3] ^= 1;
    FStream = testing::StreamOf(FBytes);
    ASSERT_TRUE(FPack.LoadPackStream(FStream.get()));
    EXPECT_FALSE(FPack.VerifyFileCrc(0));
    EXPECT_TRUE(FPack.VerifyFileCrc(1));
}

}  // namespace
}  // namespace vorlane
