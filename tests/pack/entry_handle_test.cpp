/*
 * Checks the pack's entry handles, whole-entry streams and current entry on packs built in memory,
 * mostly the one MethodPack makes with an entry for each method code. The fixture turns a built
 * pack into a memory stream it keeps alive, sets the CRC mode before loading it, and records every
 * message the pack shows, so tests can require none or exactly the CRC one. Handles come from
 * Vofopen, which decodes, or from VofopenComp with false, which gives the stored bytes; each is
 * closed through the pack that opened it. Failure cases check both the null result and the text of
 * GetLastError.
 */
#include <gtest/gtest.h>

#include <climits>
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

namespace vorlane {
namespace {

using testing::Bytes;
using testing::Encoded;
using testing::Entry;
using testing::Inverted;
using testing::TextBytes;
using testing::TTestEntry;
using testing::TTestPack;

// The one message expected when a CRC check refuses an entry, compared field by field with what
// the recorder caught.
const TRecordedMessage kCrcMessage{"Packﾌｧｲﾙが壊れています。", "CRCｴﾗｰ", MB_OK | MB_ICONSTOP};

// Every method code over the same 3000 bytes of text.
TTestPack MethodPack() {
    // Method codes 0 to 3 hold the same text: plain, encoded with Encoded's selectors 0 and 1, and
    // inverted; the ten-byte pair and the empty entry probe the limits.
    const std::vector<uint8_t> text = TextBytes(3000);
    TTestPack pack;
    pack.Entries = {Entry("plain", "txt", text), Entry("mariel", "txt", *Encoded(0, text), 1),
                    Entry("cocotte", "txt", *Encoded(1, text), 2), Entry("inverted", "txt", Inverted(text), 3),
                    Entry("ten", "", Bytes("0123456789")), Entry("inv10", "", Inverted(Bytes("0123456789")), 3),
                    Entry("empty", "", {})};
    // Size is the length an entry decodes to, which Vofsize reports, while Vodsize reports the
    // stored byte count; the two encoded entries store their compressed stream, so their Size is
    // set to the text's 3000 by hand.
    for (size_t i = 1; i <= 2; ++i) pack.Entries[i].Size = 3000;
    return pack;
}

class EntryHandle : public ::testing::Test {
protected:
    // The built bytes go into a memory stream held in FStream, because the pack reads through it
    // for as long as it is loaded; the CRC mode is set before LoadPackStream.
    void Open(const TTestPack& pack, TCrcMode mode = cmNon) {
        FStream = testing::StreamOf(pack.Build());
        FPack.SetCrcMode(mode);
        ASSERT_TRUE(FPack.LoadPackStream(FStream.get()));
    }
    // The whole entry read through a handle in blocks of 700 bytes.
    std::vector<uint8_t> ReadAll(VoFILE* handle) {
        // Reads until Vofread returns 0; 3000 bytes come as four full blocks of 700 and a last one
        // of 200, so every call also covers a short final read.
        std::vector<uint8_t> out;
        uint8_t block[700];
        for (size_t n; (n = FPack.Vofread(block, 1, sizeof block, handle)) > 0;) out.insert(out.end(), block, block + n);
        return out;
    }

    // Collects the messages the pack shows, so tests can require that none or exactly kCrcMessage
    // appeared.
    TScopedMessageRecorder FMessages;
    std::unique_ptr<TMemoryStream> FStream;
    TVoPack FPack{nullptr};
};

// Read limit 10, reached in place (plain) and from a memory copy (inverted).
TEST_F(EntryHandle, ReadsWholeItemsBelowTheLimit) {
    // "ten" is plain and read in place from the pack stream; "inv10" is inverted and copied into
    // memory when opened, which the Memory check tells apart.
    Open(MethodPack());
    for (const char* name : {"ten", "inv10"}) {
        SCOPED_TRACE(name);
        VoFILE* handle = FPack.Vofopen(name);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->Memory != nullptr, std::string(name) == "inv10");
        char buffer[16] = {};
        int32_t pos = -1;
        // Three items of 4 ask for 12 of the 10 bytes; only whole items count, so 2 items (8
        // bytes) come back and the position is 8.
        EXPECT_EQ(FPack.Vofread(buffer, 4, 3, handle), 2u);
        EXPECT_EQ(std::string(buffer, 8), "01234567");
        EXPECT_TRUE(FPack.Vofgetpos(handle, &pos));
        EXPECT_EQ(pos, 8);
        buffer[0] = 'x';
        // At 8 only 2 bytes remain, less than one item of 4, so the count is 0; the unchanged 'x'
        // shows no partial item lands in the buffer.
        EXPECT_EQ(FPack.Vofread(buffer, 4, 1, handle), 0u);
        EXPECT_EQ(buffer[0], 'x');  // nothing read
        EXPECT_EQ(FPack.Vofread(buffer, 1, 5, handle), 2u);
        EXPECT_EQ(std::string(buffer, 2), "89");
        // At the end nothing more comes; an item size of 0 reads nothing, and SIZE_MAX times
        // SIZE_MAX, a product that does not fit in size_t, still returns 0.
        EXPECT_EQ(FPack.Vofread(buffer, 1, 1, handle), 0u);
        EXPECT_EQ(FPack.Vofread(buffer, 0, 1, handle), 0u);
        EXPECT_EQ(FPack.Vofread(buffer, SIZE_MAX, SIZE_MAX, handle), 0u);

        struct TSeek {
            int32_t Offset;
            int Origin;
            int32_t Pos;
        };
        // Origin 0 counts from the start, 1 from the current place and 2 from the end, and the
        // result is held in 0..10: -9 from 7 gives 0, 5 from the end gives 10, the unknown origin
        // 7 leaves 6 and still succeeds, INT32_MIN from the end gives 0, and INT32_MAX from 0
        // gives 10.
        for (const TSeek& seek : {TSeek{-5, 0, 0}, TSeek{3, 0, 3}, TSeek{4, 1, 7}, TSeek{-9, 1, 0}, TSeek{5, 2, 10},
                                  TSeek{-4, 2, 6}, TSeek{99, 7, 6}, TSeek{INT32_MIN, 2, 0}, TSeek{INT32_MAX, 1, 10}}) {
            EXPECT_TRUE(FPack.Vofseek(handle, seek.Offset, seek.Origin));
            EXPECT_TRUE(FPack.Vofgetpos(handle, &pos));
            EXPECT_EQ(pos, seek.Pos) << seek.Offset << " from " << seek.Origin;
        }
        const int32_t far = 99, back = 6;
        // Vofsetpos clamps as Vofseek does: 99 becomes 10, while 6 stays and leaves exactly the
        // item "6789" to read.
        EXPECT_TRUE(FPack.Vofsetpos(handle, &far));
        EXPECT_TRUE(FPack.Vofgetpos(handle, &pos));
        EXPECT_EQ(pos, 10);
        EXPECT_TRUE(FPack.Vofsetpos(handle, &back));
        EXPECT_EQ(FPack.Vofread(buffer, 4, 1, handle), 1u);
        EXPECT_EQ(std::string(buffer, 4), "6789");
        EXPECT_TRUE(FPack.Vofclose(handle));
    }
    // Null handles are refused by close and seek, and a null handle reads nothing even with a null
    // buffer.
    EXPECT_FALSE(FPack.Vofclose(nullptr));
    EXPECT_FALSE(FPack.Vofseek(nullptr, 0, 0));
    EXPECT_EQ(FPack.Vofread(nullptr, 1, 1, nullptr), 0u);
}

TEST_F(EntryHandle, EveryMethodDecodedAndRaw) {
    const TTestPack source = MethodPack();
    Open(source);
    const std::vector<uint8_t> text = TextBytes(3000);
    // The first four entries hold the same 3000-byte text, one per method code, so every decoded
    // read must equal it while the stored forms differ.
    for (size_t i = 0; i < 4; ++i) {
        const TTestEntry& entry = source.Entries[i];
        SCOPED_TRACE(entry.Name);
        const int32_t stored = static_cast<int32_t>(entry.Stored.size());

        // The upper-case extension still finds the entry, since the name lookup ignores case.
        VoFILE* decoded = FPack.Vofopen(entry.Name + ".TXT");
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(FPack.Vofsize(decoded), 3000);
        EXPECT_EQ(FPack.Vodsize(decoded), stored);
        EXPECT_EQ(FPack.VoIsComp(decoded), entry.Comp);
        EXPECT_TRUE(FPack.VoIsCrc(decoded));
        // The CRC is the bitwise CRC seeded with 0xFFFF over the stored bytes, not over the
        // decoded text.
        EXPECT_EQ(FPack.VoGetCrc(decoded), testing::BitwiseCrc(0xFFFF, entry.Stored));
        uint64_t time = 0;
        EXPECT_TRUE(FPack.VoGetFileTime(decoded, &time));
        EXPECT_EQ(time, entry.FileTime);
        EXPECT_EQ(ReadAll(decoded), text);
        FPack.Vofclose(decoded);

        // The stored form: reads stop at DSize while Vofsize still says Size.
        VoFILE* raw = FPack.VofopenComp(entry.Name + ".txt", false);
        ASSERT_NE(raw, nullptr);
        // A stored-form handle reads straight from the pack stream; even the inverted entry gets
        // no memory copy.
        EXPECT_EQ(raw->Memory, nullptr);
        EXPECT_EQ(FPack.Vofsize(raw), 3000);
        EXPECT_EQ(FPack.VoIsComp(raw), entry.Comp);
        EXPECT_EQ(ReadAll(raw), entry.Stored);
        FPack.Vofclose(raw);

        // VoMakeStream decodes the whole entry into a memory stream of exactly Size bytes,
        // positioned at its start.
        const std::unique_ptr<TMemoryStream> whole = FPack.VoMakeStream(entry.Name + ".txt");
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->GetPosition(), 0);
        ASSERT_EQ(whole->GetSize(), 3000);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), whole->Memory()));
    }

    // An empty entry opens, reports size 0 and reads nothing, and VoMakeStream still makes a
    // stream of size 0 for it rather than null.
    VoFILE* empty = FPack.Vofopen("empty");
    ASSERT_NE(empty, nullptr);
    uint8_t byte = 0;
    EXPECT_EQ(FPack.Vofsize(empty), 0);
    EXPECT_EQ(FPack.Vofread(&byte, 1, 1, empty), 0u);
    FPack.Vofclose(empty);
    const std::unique_ptr<TMemoryStream> none = FPack.VoMakeStream("empty");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetSize(), 0);
    // None of these opens may show a message.
    EXPECT_TRUE(FMessages->Messages.empty());
}

// Reads of two plain handles interleaved each find their own place.
TEST_F(EntryHandle, InterleavedHandlesShareTheStream) {
    Open(MethodPack());
    VoFILE* a = FPack.Vofopen("plain.txt");
    VoFILE* b = FPack.VofopenComp("inverted.txt", false);
    const std::vector<uint8_t> text = TextBytes(3000);
    std::vector<uint8_t> readA, readB;
    uint8_t block[1000];
    // Alternating 1000-byte reads go through the one pack stream, so each handle must keep its own
    // position in it; three rounds cover all 3000 bytes.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(FPack.Vofread(block, 1000, 1, a), 1u);
        readA.insert(readA.end(), block, block + 1000);
        ASSERT_EQ(FPack.Vofread(block, 1000, 1, b), 1u);
        readB.insert(readB.end(), block, block + 1000);
    }
    EXPECT_EQ(readA, text);
    // The stored form of the inverted entry is the inverted text, read as it is.
    EXPECT_EQ(readB, Inverted(text));
    FPack.Vofclose(a);
    FPack.Vofclose(b);
}

TEST_F(EntryHandle, EachFileModeRefusesAnAlteredEntry) {
    TTestPack pack = MethodPack();
    pack.Entries[1].Crc = 0x1234;        // mariel.txt: stored bytes "altered"
    pack.Entries[0].IsCrc = 0;           // plain.txt: no CRC to check
    pack.Entries[0].Crc = 0x1234;
    // The pack loads in each mode; only cmEachFile checks the stored bytes against the record's
    // CRC when an entry is opened.
    for (const TCrcMode mode : {cmNon, cmPackAll, cmEachFile}) {
        SCOPED_TRACE(mode);
        FMessages->Messages.clear();
        Open(pack, mode);
        VoFILE* altered = FPack.VofopenComp("mariel.txt", false);
        VoFILE* unchecked = FPack.Vofopen("plain.txt");
        EXPECT_NE(unchecked, nullptr);
        // Under cmEachFile the altered entry fails even in its stored form, with one kCrcMessage,
        // and VoMakeStream refuses it too; plain.txt opens because its IsCrc is 0.
        if (mode == cmEachFile) {
            EXPECT_EQ(altered, nullptr);
            EXPECT_EQ(FPack.GetLastError(), "entry CRC mismatch");
            EXPECT_EQ(FMessages->Messages, std::vector<TRecordedMessage>{kCrcMessage});
            EXPECT_EQ(FPack.VoMakeStream("mariel.txt"), nullptr);
        } else {
            EXPECT_NE(altered, nullptr);
            EXPECT_TRUE(FMessages->Messages.empty());
        }
        // In the cmEachFile round altered is null, and closing null just returns false.
        FPack.Vofclose(altered);
        FPack.Vofclose(unchecked);
    }
}

TEST_F(EntryHandle, HandlesOutliveTheirPack) {
    Open(MethodPack());
    VoFILE* plain = FPack.Vofopen("plain.txt");
    VoFILE* decoded = FPack.Vofopen("cocotte.txt");
    ASSERT_TRUE(plain && decoded);
    // After EndPack the open handles give no data, size, position or CRC, yet Vofclose still
    // returns true for each of them.
    FPack.EndPack();
    uint8_t byte = 0;
    int32_t pos = 0;
    for (VoFILE* handle : {plain, decoded}) {
        EXPECT_EQ(FPack.Vofread(&byte, 1, 1, handle), 0u);
        EXPECT_EQ(FPack.Vofsize(handle), 0);
        EXPECT_FALSE(FPack.Vofseek(handle, 0, 0));
        EXPECT_FALSE(FPack.Vofgetpos(handle, &pos));
        EXPECT_FALSE(FPack.VoIsCrc(handle));
        EXPECT_TRUE(FPack.Vofclose(handle));
    }
}

// A record must not send an open outside the data area or into a huge
// allocation; the entry fails, the rest of the pack stays readable.
TEST_F(EntryHandle, LyingRecordsDoNotOpen) {
    // An empty optional keeps the value the builder gives that field; Size falls back to 16, the
    // stored length. Decodes marks records that pass the range check and fail only in decoding.
    struct TCase {
        const char* What;
        std::optional<int32_t> Offset, Size, DSize;
        uint8_t Comp;
        bool Decodes;  // the record passes, the decoding fails
    };
    // Plain and inverted entries read Size bytes from Offset, so Size 100 reaches beyond the area;
    // an encoded entry reads DSize stored bytes, so DSize 100 does. Offset INT32_MAX plus 16 goes
    // past int32. Size INT32_MAX on an encoded entry passes the range check but decodes to only 16
    // bytes.
    const TCase cases[] = {
        {"negative Size", {}, -1, {}, 0, false},
        {"negative DSize", {}, {}, -1, 0, false},
        {"negative Offset", -16, {}, {}, 0, false},
        {"stored bytes past the data area", {}, {}, 100, 1, false},
        {"plain Size past the data area", {}, 100, {}, 0, false},
        {"inverted Size past the data area", {}, 100, {}, 3, false},
        {"Offset at the end of int32", INT32_MAX, {}, {}, 0, false},
        {"compressed Size beyond what it decodes to", {}, INT32_MAX, {}, 1, true},
        {"Cocotte Size beyond what it decodes to", {}, INT32_MAX, {}, 2, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTestPack pack;
        // Methods 1 and 2 store the 16 bytes encoded with selector Comp - 1; methods 0 and 3 store
        // them as they are.
        pack.Entries = {Entry("liar", "", c.Comp == 0 || c.Comp == 3 ? Bytes("0123456789abcdef") : *Encoded(c.Comp - 1, Bytes("0123456789abcdef")), c.Comp),
                        Entry("good", "", Bytes("fine"))};
        pack.Entries[0].Offset = c.Offset;
        pack.Entries[0].Size = c.Size.value_or(16);
        pack.Entries[0].DSize = c.DSize;
        Open(pack);  // a data area of less than 100 bytes
        // The liar is refused alike by Vofopen, VoMakeStream and OpenFile, while "good" beside it
        // still yields its 4 bytes.
        EXPECT_EQ(FPack.Vofopen("liar"), nullptr);
        EXPECT_EQ(FPack.GetLastError(), c.Decodes ? "the entry cannot be decoded to its size"
                                                  : "damaged entry record: its bytes do not lie inside the data area");
        EXPECT_EQ(FPack.VoMakeStream("liar"), nullptr);
        EXPECT_FALSE(FPack.OpenFile("liar"));
        const std::unique_ptr<TMemoryStream> good = FPack.VoMakeStream("good");
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->GetSize(), 4);
    }

    // An unknown method reads its stored bytes; a Size it cannot deliver
    // makes no whole-entry stream.
    TTestPack pack;
    // Method 9 has no decoder, so its stored bytes open as they are: Vofopen accepts Size 1000
    // over 3 stored bytes and reads the 3, but VoMakeStream cannot fill 1000 bytes and refuses.
    pack.Entries = {Entry("odd", "", Bytes("raw"), 9)};
    pack.Entries[0].Size = 1000;
    Open(pack);
    VoFILE* odd = FPack.Vofopen("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(ReadAll(odd), Bytes("raw"));
    FPack.Vofclose(odd);
    EXPECT_EQ(FPack.VoMakeStream("odd"), nullptr);
    EXPECT_EQ(FPack.GetLastError(), "damaged entry record: its size passes its stored bytes");
}

TEST_F(EntryHandle, FailedDecodingOpensNothing) {
    const std::vector<uint8_t> text = TextBytes(3000);
    // Half of mariel's encoded stream still claims Size 3000, and the garbage bytes are no valid
    // cocotte stream; both fail to decode, so Vofopen and VoMakeStream give null while
    // VofopenComp, which does not decode, opens them.
    std::vector<uint8_t> cut = *Encoded(0, text);
    cut.resize(cut.size() / 2);
    TTestPack pack;
    pack.Entries = {Entry("cut", "", cut, 1), Entry("garbage", "", Bytes("\xff\xff\x01\x00garbage"), 2),
                    Entry("deleted", "", Bytes("x"))};
    pack.Entries[0].Size = 3000;
    pack.Entries[1].Size = 3000;
    // An empty name marks the entry as deleted.
    pack.Entries[2].Name = "";
    Open(pack);
    for (const char* name : {"cut", "garbage"}) {
        EXPECT_EQ(FPack.Vofopen(name), nullptr) << name;
        EXPECT_EQ(FPack.VoMakeStream(name), nullptr) << name;
        VoFILE* raw = FPack.VofopenComp(name, false);  // the stored form still opens
        EXPECT_NE(raw, nullptr) << name;
        FPack.Vofclose(raw);
    }
    EXPECT_EQ(FPack.Vofopen(""), nullptr);  // a deleted entry is gone
    EXPECT_EQ(FPack.GetLastError(), "no such entry");
}

// The stream ends while an inverted entry is copied into memory.
TEST_F(EntryHandle, ShortReadFailsAnInvertedOpen) {
    // The faulty stream serves the load normally; only afterwards does ReadsBeforeFailure 0 make
    // every read raise EStreamError.
    testing::TFaultyStream stream(MethodPack().Build());
    ASSERT_TRUE(FPack.LoadPackStream(&stream));
    stream.ReadsBeforeFailure = 0;
    // The inverted open reads the entry into memory, so the error has to end as a null result, not
    // an escaping exception.
    EXPECT_EQ(FPack.Vofopen("inverted.txt"), nullptr);
    // A plain open reads nothing yet, so it still succeeds; only its first read meets the error.
    VoFILE* plain = FPack.Vofopen("plain.txt");
    ASSERT_NE(plain, nullptr);
    uint8_t byte = 0;
    EXPECT_EQ(FPack.Vofread(&byte, 1, 1, plain), 0u);
    int32_t pos = 0;
    FPack.Vofgetpos(plain, &pos);
    EXPECT_EQ(pos, 1);  // a failed read still moves on
    FPack.Vofclose(plain);
}

TEST_F(EntryHandle, OpeningReportsProgress) {
    Open(MethodPack());
    std::vector<int32_t> reported;
    // The callback reads GetProgress on each report.
    FPack.SetOnProgress([&reported](TVoPack* sender) { reported.push_back(sender->GetProgress()); });
    // Copying an inverted entry into memory reports exactly 0 and 100; decoding mariel may report
    // steps between but starts at 0 and ends at 100; opens in place or in stored form report
    // nothing.
    FPack.Vofclose(FPack.Vofopen("inverted.txt"));
    EXPECT_EQ(reported, (std::vector<int32_t>{0, 100}));
    reported.clear();
    FPack.Vofclose(FPack.Vofopen("mariel.txt"));
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported.front(), 0);
    EXPECT_EQ(reported.back(), 100);
    reported.clear();
    FPack.Vofclose(FPack.Vofopen("plain.txt"));
    FPack.Vofclose(FPack.VofopenComp("cocotte.txt", false));
    EXPECT_TRUE(reported.empty());
}

TEST_F(EntryHandle, CurrentEntry) {
    Open(MethodPack());
    // No entry is current before OpenFile.
    EXPECT_EQ(FPack.FileStream(), nullptr);
    // OpenFile makes an entry current: FileName holds its name and FileStream its decoded bytes,
    // 3000 for cocotte.
    EXPECT_TRUE(FPack.OpenFile("cocotte.txt"));
    EXPECT_EQ(FPack.FileName(), "cocotte.txt");
    ASSERT_NE(FPack.FileStream(), nullptr);
    EXPECT_EQ(FPack.FileStream()->GetSize(), 3000);

    // Naming an entry that is not in the pack clears both name and stream instead of keeping the
    // old entry.
    FPack.SetFileName("missing");
    EXPECT_EQ(FPack.FileName(), "");
    EXPECT_EQ(FPack.FileStream(), nullptr);

    EXPECT_TRUE(FPack.OpenFile("ten"));
    // OpenFile with the empty name still returns true but leaves no stream.
    EXPECT_TRUE(FPack.OpenFile(""));
    EXPECT_EQ(FPack.FileStream(), nullptr);

    EXPECT_TRUE(FPack.OpenFile("ten"));
    // CloseFile and EndPack each clear the current entry.
    FPack.CloseFile();
    EXPECT_EQ(FPack.FileName(), "");
    EXPECT_EQ(FPack.FileStream(), nullptr);

    EXPECT_TRUE(FPack.OpenFile("ten"));
    FPack.EndPack();
    EXPECT_EQ(FPack.FileName(), "");
    EXPECT_EQ(FPack.FileStream(), nullptr);
}

}  // namespace
}  // namespace vorlane
