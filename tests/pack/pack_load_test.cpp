#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/vopack.h"
#include "platform/message_recorder.h"
#include "tests/pack/faulty_stream.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"

namespace vorlane {
namespace {

using testing::SmallPack;
using testing::StreamOf;
using testing::TTestPack;

const TRecordedMessage kCrcMessage{"Packﾌｧｲﾙが壊れています。", "CRCｴﾗｰ", MB_OK | MB_ICONSTOP};

// Loads bytes through LoadPackStream with a CRC mode; keeps the stream alive
// for as long as the pack may use it.
class PackLoad : public ::testing::Test {
protected:
    bool Load(const std::vector<uint8_t>& bytes, TCrcMode mode) {
        FStream = StreamOf(bytes);
        FPack.SetCrcMode(mode);
        return FPack.LoadPackStream(FStream.get());
    }

    TScopedMessageRecorder FMessages;
    std::unique_ptr<TMemoryStream> FStream;
    TVoPack FPack{nullptr};
};

TEST_F(PackLoad, EveryVersionLoadsWidenedAndBecomes0301) {
    for (const uint16_t version : {0x0100, 0x0200, 0x0300, 0x0301}) {
        SCOPED_TRACE("version " + std::to_string(version));
        ASSERT_TRUE(Load(SmallPack(version).Build(), cmPackAll));
        EXPECT_EQ(TVoPackTestPeer::Header(FPack).Version, kVersion301);
        ASSERT_EQ(FPack.GetFileNum(), 5);
        EXPECT_EQ(FPack.GetFileName(0), "readme.txt");
        EXPECT_EQ(FPack.GetFileSize(1), 20);
        // 0x0100 records have no method: every entry reads as stored.
        EXPECT_EQ(FPack.GetFileComp(2), version == 0x0100 ? 0 : 3);
        const bool old = version < 0x0300;
        EXPECT_EQ(FPack.GetFileTime(0), old ? kDefaultFileTime : 0x01D5A0B0C0D0E0F0ULL);
        EXPECT_EQ(FPack.GetFileTime(4), old ? kDefaultFileTime : 0x01D0000000000000ULL);
        EXPECT_TRUE(FPack.GetPackOpen());
        EXPECT_EQ(FPack.GetPackName(), "");
    }
    EXPECT_TRUE(FMessages->Messages.empty());
}

TEST_F(PackLoad, VersionDecidesAndMagicIsIgnored) {
    TTestPack pack = SmallPack();
    pack.Magic = "NoPack";
    EXPECT_TRUE(Load(pack.Build(), cmPackAll));
    for (const uint16_t version : {0x0000, 0x0101, 0x0201, 0x0302, 0x0400, 0xFFFF}) {
        pack.Version = version;
        EXPECT_FALSE(Load(pack.Build(), cmNon)) << std::hex << version;
        EXPECT_FALSE(FPack.GetPackOpen());
        EXPECT_EQ(FPack.GetFileNum(), 0);
    }
    EXPECT_TRUE(FMessages->Messages.empty());
}

// One changed byte anywhere from the header to the pack CRC fails a 0x0300
// load under cmPackAll; the CRC message comes for every byte whose change
// leaves the structure readable (Magic, data, zero fill, table, CRC). Bytes
// after the CRC are not part of the pack.
TEST_F(PackLoad, PackAllDetectsEveryChangedByteUpToTheCrc) {
    TTestPack pack = SmallPack();
    pack.Trailer = {0x00, 0x11};
    const std::vector<uint8_t> good = pack.Build();
    const size_t packEnd = good.size() - pack.Trailer.size();
    for (size_t at = 0; at < good.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0xFF;
        FMessages->Messages.clear();
        const bool loaded = Load(bytes, cmPackAll);
        if (at >= packEnd) {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(FMessages->Messages.empty());
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(FPack.GetPackOpen());
        const bool structural = at >= 6 && at < kHeaderSize;  // Version, DataSize, FileNum
        if (!structural) {
            EXPECT_EQ(FMessages->Messages, std::vector{kCrcMessage});
        }
    }
}

TEST_F(PackLoad, OnlyPackAllVerifiesAndOnlyNewVersionsHaveACrc) {
    std::vector<uint8_t> bytes = SmallPack().Build();
    bytes[kHeaderSize + 1] ^= 0x20;  // inside the first entry
    EXPECT_TRUE(Load(bytes, cmNon));
    EXPECT_TRUE(Load(bytes, cmEachFile));
    std::vector<uint8_t> old = SmallPack(0x0200).Build();
    old[kHeaderSize + 1] ^= 0x20;
    EXPECT_TRUE(Load(old, cmPackAll));
    EXPECT_TRUE(FMessages->Messages.empty());
}

// A pack cut at any length never loads whole: without its table it is refused
// in every mode; cut inside its CRC it fails only where the CRC is checked,
// and then as a broken pack.
TEST_F(PackLoad, TruncationSweep) {
    for (const uint16_t version : {0x0100, 0x0200, 0x0300}) {
        const std::vector<uint8_t> whole = SmallPack(version).Build();
        const size_t tableEnd = version >= 0x0300 ? whole.size() - kPackCrcSize : whole.size();
        for (const TCrcMode mode : {cmNon, cmPackAll, cmEachFile}) {
            FMessages->Messages.clear();
            for (size_t cut = 0; cut < whole.size(); ++cut) {
                const bool loaded = Load(std::vector<uint8_t>(whole.begin(), whole.begin() + cut), mode);
                const bool expected = cut >= tableEnd && mode != cmPackAll;
                ASSERT_EQ(loaded, expected) << "version " << version << " mode " << mode << " cut " << cut;
            }
            const size_t crcBoxes = version >= 0x0300 && mode == cmPackAll ? kPackCrcSize : 0;
            EXPECT_EQ(FMessages->Messages.size(), crcBoxes) << "version " << version << " mode " << mode;
        }
    }
}

struct THeaderLie {
    const char* What;
    int32_t DataSize;
    int32_t FileNum;
};

// Headers that would make a loader allocate or seek wildly are refused before
// anything is allocated, in every mode and for every version.
TEST_F(PackLoad, LyingHeadersAreRefused) {
    const std::vector<uint8_t> honest = SmallPack().Build();
    const int32_t dataSize = static_cast<int32_t>(honest[8] | honest[9] << 8);
    const THeaderLie lies[] = {
        {"negative DataSize", -16, 5},
        {"negative FileNum", dataSize, -1},
        {"most negative FileNum", dataSize, INT32_MIN},
        {"huge FileNum", dataSize, INT32_MAX},
        {"one record too many", dataSize, 6},
        {"table beyond the end", INT32_MAX - 15, 5},
    };
    for (const uint16_t version : {0x0100, 0x0200, 0x0300}) {
        std::vector<uint8_t> bytes = SmallPack(version).Build();
        for (const auto& lie : lies) {
            for (int i = 0; i < 4; ++i) {
                bytes[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(lie.DataSize) >> (8 * i));
                bytes[12 + i] = static_cast<uint8_t>(static_cast<uint32_t>(lie.FileNum) >> (8 * i));
            }
            for (const TCrcMode mode : {cmNon, cmPackAll})
                EXPECT_FALSE(Load(bytes, mode)) << lie.What << ", version " << version << ", mode " << mode;
        }
    }
    EXPECT_TRUE(FMessages->Messages.empty());
}

// A stream that claims more than it holds, or raises while the table or the
// CRC pass is read: the load fails instead of using a partial table.
TEST_F(PackLoad, TableThatCannotBeReadWholeFailsTheLoad) {
    const std::vector<uint8_t> whole = SmallPack().Build();
    const int64_t tableStart = static_cast<int64_t>(whole.size()) - kPackCrcSize - 5 * kRecordSize;
    for (const TCrcMode mode : {cmNon, cmPackAll, cmEachFile}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        testing::TFaultyStream cut(std::span(whole.data(), static_cast<size_t>(tableStart + 100)));
        cut.ExtraReportedSize = 1000;
        FPack.SetCrcMode(mode);
        EXPECT_FALSE(FPack.LoadPackStream(&cut));

        for (const int goodReads : {0, 1}) {  // the header, the table
            testing::TFaultyStream raising(whole);
            raising.ReadsBeforeFailure = goodReads;
            EXPECT_FALSE(FPack.LoadPackStream(&raising)) << goodReads;
            EXPECT_FALSE(FPack.GetPackOpen());
        }
    }
    testing::TFaultyStream crcPass(whole);
    crcPass.ReadsBeforeFailure = 2;  // header and table read, the CRC pass does not
    FPack.SetCrcMode(cmPackAll);
    EXPECT_FALSE(FPack.LoadPackStream(&crcPass));
    crcPass.ReadsBeforeFailure = 2;
    FPack.SetCrcMode(cmNon);
    EXPECT_TRUE(FPack.LoadPackStream(&crcPass));
    EXPECT_TRUE(FMessages->Messages.empty());
}

TEST_F(PackLoad, FailedLoadLeavesNoPackOpen) {
    ASSERT_TRUE(Load(SmallPack().Build(), cmNon));
    EXPECT_FALSE(Load(std::vector<uint8_t>(15, 0), cmNon));  // header cut short
    EXPECT_FALSE(FPack.GetPackOpen());
    EXPECT_EQ(FPack.GetFileNum(), 0);
    EXPECT_EQ(FPack.GetFileName(0), std::nullopt);
}

// Header, data and table of 2 MiB + 16 bytes: one full 1 MiB block at 49 %,
// a second at 99 %, then the 16-byte rest at 100 %.
TEST_F(PackLoad, PackCrcPassReportsProgress) {
    TTestPack pack;
    pack.Entries = {testing::Entry("big", "bin", std::vector<uint8_t>(0x200000 - kRecordSize, 0x5A))};
    const std::vector<uint8_t> bytes = pack.Build();
    ASSERT_EQ(bytes.size(), size_t{0x200000 + 16 + kPackCrcSize});
    std::vector<int32_t> reported;
    FPack.SetOnProgress([&reported](TVoPack* sender) { reported.push_back(sender->GetProgress()); });
    EXPECT_TRUE(Load(bytes, cmPackAll));
    EXPECT_EQ(reported, (std::vector<int32_t>{0, 49, 99, 100}));
    reported.clear();
    EXPECT_TRUE(Load(bytes, cmNon));
    EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace vorlane
