/*
 * Tests for copying one pack's entry into another with AddPack. The fixture loads an in-memory
 * source pack that holds a 70000-byte text in four stored forms, plus a 40-byte entry. It also
 * opens an empty, writable destination pack on disk. Most tests add copies, finish the destination
 * with EndPack and reload it from the file under a CRC mode, then compare decoded contents with
 * the source. Refused copies, source CRC failures and failed reads or writes are each checked to
 * leave the destination header untouched. TVoPackEntryTestPeer reads records and the header and
 * swaps the destination's stream so that writes can be made to fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/vopack.h"
#include "platform/message_recorder.h"
#include "tests/pack/entry_fixture.h"
#include "tests/pack/faulty_stream.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using testing::Bytes;
using testing::Encoded;
using testing::Entry;
using testing::Inverted;
using testing::TextBytes;
using testing::TTestPack;

// The one message box expected when a CRC check fails: its text, its caption and the OK plus
// stop-icon flags, compared with what TScopedMessageRecorder captured.
const TRecordedMessage kCrcMessage{"Packﾌｧｲﾙが壊れています。", "CRCｴﾗｰ", MB_OK | MB_ICONSTOP};

// A source pack in memory with every method and a 40-byte entry, and an
// empty writable destination pack on disk.
class PackCopy : public ::testing::Test {
protected:
    // The destination must be made writable before NewPack, because NewPack refuses on a read-only
    // pack.
    void SetUp() override {
        const std::vector<uint8_t> text = TextBytes(70000);
        FSource.Entries = {Entry("plain", "txt", text), Entry("mariel", "txt", *Encoded(0, text), 1),
                           Entry("cocotte", "txt", *Encoded(1, text), 2), Entry("inverted", "txt", Inverted(text), 3),
                           Entry("forty", "", TextBytes(40))};
        // The first four entries hold the same 70000 bytes in different stored forms, so Size is
        // set to 70000 for each. Each also gets its own FileTime, so a copied record's time shows
        // it came from the right source record.
        for (size_t i = 0; i < 4; ++i) {
            FSource.Entries[i].Size = 70000;
            FSource.Entries[i].FileTime = 0x01D0000000000000ULL + i;
        }
        // LoadPackStream reads from this caller-owned stream, so the stream has to stay alive for
        // as long as FSourcePack uses it.
        FSourceStream = testing::StreamOf(FSource.Build());
        ASSERT_TRUE(FSourcePack.LoadPackStream(FSourceStream.get()));
        FPack.SetReadOnly(false);
        ASSERT_TRUE(FPack.NewPack(FPath));
    }
    // Reads an entry whole through VoMakeStream; an entry that cannot be opened gives an empty
    // vector, so a missing copy compares unequal to real content.
    std::vector<uint8_t> Contents(TVoPack& pack, const std::string& name) {
        const std::unique_ptr<TMemoryStream> stream = pack.VoMakeStream(name);
        if (!stream) return {};
        return {stream->Memory(), stream->Memory() + stream->GetSize()};
    }

    // FDir is declared before FPath because FPath is initialized from it in member order.
    TTempDir FDir;
    const std::string FPath = FDir.Path("dest.VoPack");
    TScopedMessageRecorder FMessages;
    TTestPack FSource;
    // Members are destroyed in reverse order, so FPack and FSourcePack go before FSourceStream and
    // the source never outlives its stream.
    std::unique_ptr<TMemoryStream> FSourceStream;
    TVoPack FSourcePack{nullptr};
    TVoPack FPack{nullptr};
};

// The destination starts empty, so the copy of source record i becomes destination record i.
TEST_F(PackCopy, KeepsTheStoredFormAndItsRecord) {
    for (int32_t i = 0; i < 5; ++i) {
        const std::string name = *FSourcePack.GetFileName(i);
        SCOPED_TRACE(name);
        // DataSize before the add is the offset where the copied stored bytes must begin.
        const int32_t dataSize = TVoPackEntryTestPeer::Header(FPack).DataSize;
        ASSERT_TRUE(FPack.AddPack("copy-" + name, FSourcePack, name));
        const TVoFileTable3& copy = TVoPackEntryTestPeer::Record(FPack, i);
        const TVoFileTable3& original = TVoPackEntryTestPeer::Record(FSourcePack, i);
        EXPECT_EQ(copy.Offset, dataSize);
        EXPECT_EQ(copy.Size, original.Size);
        EXPECT_EQ(copy.DSize, original.DSize);
        EXPECT_EQ(copy.Comp, original.Comp);
        EXPECT_EQ(copy.Crc, original.Crc);
        EXPECT_EQ(copy.FileTime, original.FileTime);
        EXPECT_EQ(copy.IsCrc, 1);
        // The stored bytes and their zero fill: 40 bytes ("forty") take 48.
        const int32_t grown = TVoPackEntryTestPeer::Header(FPack).DataSize - dataSize;
        // Growth is DSize rounded up to 16 bytes; for example DSize 40 gives (40 + 15) / 16 * 16 =
        // 48.
        EXPECT_EQ(grown, name == "forty" ? 48 : (original.DSize + 15) / 16 * 16);
    }
    ASSERT_TRUE(FPack.EndPack());

    TVoPack loaded(nullptr);
    // cmPackAll checks the whole-pack CRC written by EndPack, and the empty message list at the
    // end shows that it matched.
    loaded.SetCrcMode(cmPackAll);
    ASSERT_TRUE(loaded.LoadPack(FPath));
    for (int32_t i = 0; i < 5; ++i) {
        const std::string name = *FSourcePack.GetFileName(i);
        // Contents compares decoded bytes, so each stored form must decode to the same text as the
        // source entry.
        EXPECT_EQ(Contents(loaded, "copy-" + name), Contents(FSourcePack, name)) << name;
    }
    EXPECT_TRUE(FMessages->Messages.empty());
}

// Within one pack object the reads and writes share a stream.
TEST_F(PackCopy, CopiesWithinOnePack) {
    // These two copies give FPack entries of its own to read from in the loop below.
    ASSERT_TRUE(FPack.AddPack("mariel.txt", FSourcePack, "mariel.txt"));
    ASSERT_TRUE(FPack.AddPack("plain.txt", FSourcePack, "plain.txt"));
    // Source and destination are the same object here, so each copy reads an existing entry from
    // the stream it is appending to.
    for (const char* name : {"mariel.txt", "plain.txt"})
        ASSERT_TRUE(FPack.AddPack(std::string("again-") + name, FPack, name)) << name;
    ASSERT_TRUE(FPack.EndPack());
    TVoPack loaded(nullptr);
    loaded.SetCrcMode(cmEachFile);
    ASSERT_TRUE(loaded.LoadPack(FPath));
    ASSERT_EQ(loaded.GetFileNum(), 4);
    // Under cmEachFile, VerifyFileCrc checks each of the four records' CRCs against its stored
    // bytes.
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(loaded.VerifyFileCrc(i));
    EXPECT_EQ(Contents(loaded, "again-mariel.txt"), TextBytes(70000));
    EXPECT_EQ(Contents(loaded, "again-plain.txt"), TextBytes(70000));
    EXPECT_TRUE(FMessages->Messages.empty());
}

// Each row gives a destination, a new name, a source pack, a source entry and the expected
// GetLastError text. "TAKEN" clashes with "taken", which shows names compare without case. The
// 26-byte name is too long, because a base may have at most 21 bytes and an extension 3. The last
// row uses the source pack as the destination, and that pack is read-only by default.
TEST_F(PackCopy, RefusalsChangeNothingAndShowNothing) {
    ASSERT_TRUE(FPack.AddPack("taken", FSourcePack, "forty"));
    const TVoPackHeader before = TVoPackEntryTestPeer::Header(FPack);
    const std::string badName = "bad entry name: empty, too long or in the pack already";
    const struct {
        TVoPack& Dest;
        const char* Name;
        TVoPack& Source;
        const char* SourceName;
        std::string Reason;
    } refusals[] = {
        {FPack, "TAKEN", FSourcePack, "plain.txt", badName},
        {FPack, "new", FSourcePack, "missing", "source entry: no such entry"},
        {FPack, "abcdefghijklmnopqrstu.txtx", FSourcePack, "plain.txt", badName},
        {FPack, "", FSourcePack, "plain.txt", badName},
        {FSourcePack, "new", FPack, "taken", "no pack open for writing"},  // read-only destination
    };
    for (const auto& r : refusals) {
        EXPECT_FALSE(r.Dest.AddPack(r.Name, r.Source, r.SourceName)) << r.Name;
        EXPECT_EQ(r.Dest.GetLastError(), r.Reason) << r.Name;
    }
    // The header is compared whole, so no refusal may move DataSize or FileNum.
    EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack), before);
    EXPECT_TRUE(FMessages->Messages.empty());
}

TEST_F(PackCopy, SourceCrcIsCheckedUnderEachFile) {
    // Spoils the stored CRC of record 1, the "mariel" entry; the pack is rebuilt and reloaded
    // because FSource only describes the bytes.
    FSource.Entries[1].Crc = 0x4321;
    FSourceStream = testing::StreamOf(FSource.Build());
    FSourcePack.SetCrcMode(cmEachFile);
    ASSERT_TRUE(FSourcePack.LoadPackStream(FSourceStream.get()));
    // AddPack checks the source entry's CRC under cmEachFile, shows the CRC box once and adds no
    // record.
    EXPECT_FALSE(FPack.AddPack("copy", FSourcePack, "mariel.txt"));
    EXPECT_EQ(FMessages->Messages, std::vector<TRecordedMessage>{kCrcMessage});
    EXPECT_EQ(FPack.GetFileNum(), 0);
}

TEST_F(PackCopy, ShortReadsAndFailedWritesFail) {
    ASSERT_TRUE(FPack.AddPack("first", FSourcePack, "forty"));
    const TVoPackHeader before = TVoPackEntryTestPeer::Header(FPack);

    // SwapStream returns the destination's current stream; it is kept so it can be wrapped and
    // then put back.
    TStream* const real = TVoPackEntryTestPeer::SwapStream(FPack, nullptr);
    struct TCase {
        const char* Entry;
        int64_t Writable;
    };
    // The first block, a later one, the last byte, the zero fill.
    for (const TCase c : {TCase{"plain.txt", 0}, TCase{"plain.txt", 40000}, TCase{"plain.txt", 69999}, TCase{"forty", 40}}) {
        // The write limit lets c.Writable bytes reach the real stream and then fails. With 0 the
        // first block fails, 40000 fails a later block, 69999 fails the last byte of the plain
        // entry, and 40 fails the 8 bytes of zero fill after "forty".
        testing::TWriteLimitStream full(*real, c.Writable);
        TVoPackEntryTestPeer::SwapStream(FPack, &full);
        EXPECT_FALSE(FPack.AddPack("second", FSourcePack, c.Entry)) << c.Entry << " " << c.Writable;
        EXPECT_EQ(FPack.GetLastError(), "cannot write to the pack");
        EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack), before);
    }
    // The real stream is restored before the read-failure case and EndPack.
    TVoPackEntryTestPeer::SwapStream(FPack, real);

    testing::TFaultyStream failing(FSource.Build());
    TVoPack source(nullptr);
    ASSERT_TRUE(source.LoadPackStream(&failing));
    // This is set after the load, so it counts only the reads made by the copy.
    failing.ReadsBeforeFailure = 1;  // the first block arrives, the second does not
    EXPECT_FALSE(FPack.AddPack("second", source, "plain.txt"));
    EXPECT_EQ(FPack.GetLastError(), "source entry: its stored bytes cannot be read");
    EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack), before);

    // The failed attempts must leave nothing in the finished file: only "first" reloads.
    ASSERT_TRUE(FPack.EndPack());
    TVoPack loaded(nullptr);
    loaded.SetCrcMode(cmPackAll);
    ASSERT_TRUE(loaded.LoadPack(FPath));
    EXPECT_EQ(loaded.GetFileNum(), 1);
    EXPECT_EQ(Contents(loaded, "first"), TextBytes(40));
    EXPECT_TRUE(FMessages->Messages.empty());
}

TEST_F(PackCopy, DeleteThenAddTheNameAgain) {
    const std::string file = FDir.Path("file");
    testing::WriteFileBytes(file, Bytes("new contents"));
    ASSERT_TRUE(FPack.AddPack("entry.txt", FSourcePack, "mariel.txt"));
    ASSERT_TRUE(FPack.AddPack("other", FSourcePack, "forty"));
    const int32_t dataSize = TVoPackEntryTestPeer::Header(FPack).DataSize;

    // Deleting matches the name without case, keeps the record slot (FileNum stays 2) and keeps
    // its stored bytes (DataSize stays), and blanks only the name.
    EXPECT_TRUE(FPack.DelFile("ENTRY.txt"));
    EXPECT_EQ(FPack.GetFileNum(), 2);
    EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack).DataSize, dataSize);
    EXPECT_EQ(FPack.GetFileName(0), "");
    EXPECT_EQ(FPack.Vofopen("entry.txt"), nullptr);
    EXPECT_FALSE(FPack.DelFile("entry.txt"));
    // The blanked name does not match the deleted record, so an empty name finds nothing to
    // delete.
    EXPECT_FALSE(FPack.DelFile(""));  // the deleted entry is not deleted again
    EXPECT_FALSE(FSourcePack.DelFile("forty"));  // read-only
    EXPECT_EQ(FSourcePack.GetFileName(4), "forty");

    // The deleted name is free again, so the same name can be added.
    ASSERT_TRUE(FPack.AddFile("entry.txt", file, false));
    ASSERT_TRUE(FPack.AddPack("other.2", FSourcePack, "forty"));
    ASSERT_TRUE(FPack.EndPack());
    TVoPack loaded(nullptr);
    loaded.SetCrcMode(cmPackAll);
    ASSERT_TRUE(loaded.LoadPack(FPath));
    // The blanked record, "other", the new "entry.txt" and "other.2".
    EXPECT_EQ(loaded.GetFileNum(), 4);
    EXPECT_EQ(Contents(loaded, "entry.txt"), Bytes("new contents"));
    EXPECT_TRUE(FMessages->Messages.empty());
}

}  // namespace
}  // namespace vorlane
