/*
 * Tests a pack object's life from creation or load to finishing. NewPack plus EndPack writes the
 * empty pack, and the destructor or deleting the owner also finishes an open pack. Unchanged packs
 * are left byte-identical. A changed pack is rewritten as version 0x0301 with a new table and pack
 * CRC, and the file is never shortened. The remaining tests cover read-only rules, OpenPack and
 * SetPackName, callers' streams being left intact, and component registration. Files live in a
 * TTempDir and are compared byte-wise through ReadFileBytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/vopack.h"
#include "platform/message_recorder.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using testing::ReadFileBytes;
using testing::SmallPack;
using testing::WriteFileBytes;

// "VoPack", version 0x0300, DataSize 0, FileNum 0, then the CRC of those 16
// bytes.
const std::vector<uint8_t> kEmptyPack = {'V', 'o', 'P', 'a', 'c', 'k', 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x2A};

class PackLifecycle : public ::testing::Test {
protected:
    // FDir comes before FPath because FPath is built from it in member order.
    TTempDir FDir;
    const std::string FPath = FDir.Path("test.VoPack");
};

// An empty pack finished at once must equal kEmptyPack byte for byte. EndPack reports progress 0
// and then 100, closes the pack and clears its name.
TEST_F(PackLifecycle, NewPackFinishedIsTheEmptyPack) {
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    ASSERT_TRUE(pack.NewPack(FPath));
    EXPECT_TRUE(pack.GetPackOpen());
    EXPECT_EQ(pack.GetPackName(), FPath);
    EXPECT_EQ(pack.GetFileNum(), 0);
    std::vector<int32_t> reported;
    // The handler is set after NewPack, so only EndPack's reports are captured.
    pack.SetOnProgress([&reported](TVoPack* sender) { reported.push_back(sender->GetProgress()); });
    EXPECT_TRUE(pack.EndPack());
    EXPECT_EQ(ReadFileBytes(FPath), kEmptyPack);
    EXPECT_EQ(reported, (std::vector<int32_t>{0, 100}));
    EXPECT_FALSE(pack.GetPackOpen());
    EXPECT_EQ(pack.GetPackName(), "");

    TScopedMessageRecorder messages;
    // Reloading under cmPackAll with no message shows that the CRC EndPack wrote matches.
    pack.SetCrcMode(cmPackAll);
    EXPECT_TRUE(pack.LoadPack(FPath));
    EXPECT_TRUE(messages->Messages.empty());
}

// Whoever ends the pack, the owner or its own destructor, finishes it, and
// reports no progress to a handler whose owner may be half gone.
TEST_F(PackLifecycle, DestructionFinishesAnOpenPack) {
    // The counter proves the destructor finishes the file without calling the progress handler.
    int calls = 0;
    {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.NewPack(FPath));
        pack.SetOnProgress([&calls](TVoPack*) { ++calls; });
    }
    EXPECT_EQ(ReadFileBytes(FPath), kEmptyPack);
    EXPECT_EQ(calls, 0);

    const std::string owned = FDir.Path("owned.VoPack");
    // The pack is created with owner as its owner and is not deleted separately; deleting the
    // owner must still leave a finished file.
    auto* owner = new TComponent(nullptr);
    auto* pack = new TVoPack(owner);
    pack->SetReadOnly(false);
    ASSERT_TRUE(pack->NewPack(owned));
    delete owner;
    EXPECT_EQ(ReadFileBytes(owned), kEmptyPack);
}

TEST_F(PackLifecycle, LoadThenEndPackLeavesTheFileAsItWas) {
    for (const uint16_t version : {0x0100, 0x0200, 0x0300}) {
        testing::TTestPack source = SmallPack(version);
        // Bytes after the pack must survive an open and EndPack in both read-only and writable
        // modes.
        source.Trailer = {1, 2, 3};
        const std::vector<uint8_t> bytes = source.Build();
        WriteFileBytes(FPath, bytes);
        for (const bool readOnly : {true, false}) {
            TVoPack pack(nullptr);
            pack.SetReadOnly(readOnly);
            ASSERT_TRUE(pack.LoadPack(FPath));
            EXPECT_EQ(pack.GetPackName(), FPath);
            EXPECT_TRUE(pack.EndPack());
            EXPECT_EQ(ReadFileBytes(FPath), bytes) << "version " << version << " read-only " << readOnly;
        }
    }
}

// A changed old pack is rewritten as 0x0301: header, the table in 48-byte
// records at the same place and the pack CRC after it; the data area stays.
TEST_F(PackLifecycle, ChangedOldPackIsUpgraded) {
    const std::vector<uint8_t> before = SmallPack(0x0200).Build();
    WriteFileBytes(FPath, before);
    {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.LoadPack(FPath));
        // Blanking record 1 marks the pack changed, so EndPack has to rewrite it.
        TVoPackTestPeer::Delete(pack, 1);
        EXPECT_TRUE(pack.EndPack());
    }
    const std::vector<uint8_t> after = ReadFileBytes(FPath);
    // A 0x0200 pack ends with its table of five 40-byte records and has no CRC.
    const size_t dataEnd = before.size() - 5 * 40;
    // The table is rewritten at 48 bytes per record, followed by the pack CRC: 5 * 8 +
    // kPackCrcSize bytes longer.
    ASSERT_EQ(after.size(), dataEnd + 5 * kRecordSize + kPackCrcSize);
    EXPECT_EQ(after[6], 0x01);  // Version 0x0301
    EXPECT_EQ(after[7], 0x03);
    // Everything from DataSize through the end of the data area is unchanged.
    EXPECT_TRUE(std::equal(before.begin() + 8, before.begin() + static_cast<ptrdiff_t>(dataEnd), after.begin() + 8));

    TScopedMessageRecorder messages;
    TVoPack pack(nullptr);
    pack.SetCrcMode(cmPackAll);
    ASSERT_TRUE(pack.LoadPack(FPath));
    EXPECT_TRUE(messages->Messages.empty());
    ASSERT_EQ(pack.GetFileNum(), 5);
    EXPECT_EQ(pack.GetFileName(0), "readme.txt");
    EXPECT_EQ(pack.GetFileName(1), "");
    // Comp 3 survives the widening, while FileTime, absent in 0x0200, reads as kDefaultFileTime.
    EXPECT_EQ(pack.GetFileComp(2), 3);
    EXPECT_EQ(pack.GetFileTime(0), kDefaultFileTime);
}

// The file is never shortened: whatever followed the old CRC stays.
TEST_F(PackLifecycle, ChangedPackKeepsItsLengthAndGets0301) {
    testing::TTestPack source = SmallPack();
    source.Trailer = std::vector<uint8_t>(100, 0xEE);
    const std::vector<uint8_t> before = source.Build();
    WriteFileBytes(FPath, before);
    {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        ASSERT_TRUE(pack.LoadPack(FPath));
        // Marks the pack changed without touching any entry; the destructor then finishes it.
        TVoPackTestPeer::MarkChanged(pack);
    }
    std::vector<uint8_t> expected = before;
    expected[6] = 0x01;
    const size_t crcAt = before.size() - source.Trailer.size() - kPackCrcSize;
    // The expected CRC covers every byte before the CRC slot, including the new version byte, and
    // is stored low byte first; the 100 trailer bytes stay as they were.
    const uint16_t crc = testing::BitwiseCrc(0xFFFF, std::span(expected.data(), crcAt));
    expected[crcAt] = static_cast<uint8_t>(crc);
    expected[crcAt + 1] = static_cast<uint8_t>(crc >> 8);
    EXPECT_EQ(ReadFileBytes(FPath), expected);
}

TEST_F(PackLifecycle, ReadOnlyRules) {
    WriteFileBytes(FPath, SmallPack().Build());
    TVoPack pack(nullptr);
    // A new pack object is read-only by default.
    EXPECT_TRUE(pack.GetReadOnly());
    ASSERT_TRUE(pack.LoadPack(FPath));

    // NewPack refuses while read-only and leaves the open pack alone.
    const std::string fresh = FDir.Path("fresh.VoPack");
    EXPECT_FALSE(pack.NewPack(fresh));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(pack.GetFileNum(), 5);

    // Set while open: ignored and not remembered.
    pack.SetReadOnly(false);
    // SetReadOnly is ignored while a pack is open and is not applied after EndPack either.
    EXPECT_TRUE(pack.GetReadOnly());
    pack.EndPack();
    EXPECT_TRUE(pack.GetReadOnly());
    pack.SetReadOnly(false);
    EXPECT_FALSE(pack.GetReadOnly());

    // A caller's stream is only read: refused when writable, after closing
    // what was open.
    ASSERT_TRUE(pack.LoadPack(FPath));
    const std::vector<uint8_t> bytes = SmallPack().Build();
    auto stream = testing::StreamOf(bytes);
    // A writable pack refuses a caller's stream and closes the pack that was open first.
    EXPECT_FALSE(pack.LoadPackStream(stream.get()));
    EXPECT_FALSE(pack.GetPackOpen());
    pack.SetReadOnly(true);
    EXPECT_FALSE(pack.LoadPackStream(nullptr));
}

TEST_F(PackLifecycle, OpenPackAndPackName) {
    WriteFileBytes(FPath, SmallPack().Build());
    TVoPack pack(nullptr);
    pack.SetPackName(FPath);
    // Setting the name opens the file at once.
    EXPECT_TRUE(pack.GetPackOpen());
    EXPECT_EQ(pack.GetPackName(), FPath);
    // OpenPack with an empty name closes the pack and succeeds, even when nothing is open.
    EXPECT_TRUE(pack.OpenPack(""));
    EXPECT_FALSE(pack.GetPackOpen());
    EXPECT_EQ(pack.GetPackName(), "");
    EXPECT_TRUE(pack.OpenPack(""));  // nothing open: still fine
    EXPECT_FALSE(pack.OpenPack(FDir.Path("missing.VoPack")));
    EXPECT_TRUE(pack.OpenPack(FPath));
    EXPECT_TRUE(pack.ClosePack());
    EXPECT_FALSE(pack.GetPackOpen());
}

// The caller's stream outlives the pack and is left readable.
TEST_F(PackLifecycle, CallersStreamIsNeverDestroyed) {
    const std::vector<uint8_t> bytes = SmallPack().Build();
    auto stream = testing::StreamOf(bytes);
    {
        TVoPack pack(nullptr);
        ASSERT_TRUE(pack.LoadPackStream(stream.get()));
        EXPECT_EQ(pack.GetPackName(), "");
    }
    // Size and bytes are unchanged after the pack is destroyed.
    EXPECT_EQ(stream->GetSize(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(std::vector<uint8_t>(stream->Memory(), stream->Memory() + bytes.size()), bytes);
}

// A pack whose header cannot be written is not reported as created.
TEST_F(PackLifecycle, NewPackFailsWhenItCannotWrite) {
    TVoPack pack(nullptr);
    pack.SetReadOnly(false);
    // A missing directory makes creation fail.
    EXPECT_FALSE(pack.NewPack(FDir.Path("no/such/dir.VoPack")));
    // /dev/full opens but fails every write, so the header write fails; the check is skipped where
    // the device is absent.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(pack.NewPack("/dev/full"));
        EXPECT_EQ(pack.GetLastError(), "cannot write the pack header");
    }
    EXPECT_FALSE(pack.GetPackOpen());
}

// Register must place TVoPack on the "Vorlane" palette page.
TEST(PackRegister, PutsTheComponentOnItsPalettePage) {
    Register();
    const auto classes = RegisteredComponents("Vorlane");
    EXPECT_NE(std::find(classes.begin(), classes.end(), "TVoPack"), classes.end());
}

}  // namespace
}  // namespace vorlane
