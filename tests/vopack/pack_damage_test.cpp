// Damaged, truncated and hostile packs: vopack reports them, exits 1, never
// crashes, and never writes what it could not check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pack/vopack.h"
#include "platform/message_recorder.h"
#include "tests/pack/pack_writer.h"
#include "tests/vopack/pack_cli_support.h"

namespace vorlane::testing {
namespace {

// The two entry names of the pack SetUp builds, in table order.
constexpr char kText[] = "text.txt";    // Mariel-compressed
constexpr char kPlain[] = "plain.txt";  // does not shrink: stored inverted

// A pack of a Mariel entry and an inverted one, made by the tool.
class DamagedPack : public ::testing::Test {
protected:
    // Builds the pack through the tool and checks the methods it chose. Index 0 must be Mariel (1)
    // and index 1 inverted (3), because the cases below rely on that order. TextStored records the
    // byte count of the first entry's stored data.
    void SetUp() override {
        MakeFile(Dir.Path(kText), CompressibleText(300));
        MakeFile(Dir.Path(kPlain), "plain entry of bytes");
        const TToolRun run = RunVopack({"create", "-m", "mariel", Pack, Dir.Path(kText), Dir.Path(kPlain)});
        ASSERT_EQ(run.Status, 0) << run.Err;
        std::filesystem::create_directory(Out);
        const nlohmann::json listing = ListJson(Pack);
        ASSERT_EQ(listing[0]["method"], 1);
        ASSERT_EQ(listing[1]["method"], 3);
        TextStored = listing[0]["stored_size"];
    }

    // Flips the lowest bit of one byte in place; the position must lie inside the file.
    void FlipByte(size_t position) {
        std::string bytes = ReadWhole(Pack);
        ASSERT_LT(position, bytes.size());
        bytes[position] = static_cast<char>(bytes[position] ^ 0x01);
        WriteWhole(Pack, bytes);
    }

    // extract and cat refuse the whole pack: nothing written, status 1.
    void ExpectPackRefused() {
        const TToolRun extract = RunVopack({"extract", "-C", Out, Pack});
        EXPECT_EQ(extract.Status, 1);
        EXPECT_EQ(CountFiles(Out), 0u);
        const TToolRun cat = RunVopack({"cat", Pack, kText});
        EXPECT_EQ(cat.Status, 1);
        EXPECT_EQ(cat.Out, "");
    }

    TTempDir Dir;
    // Depends on Dir being declared, and so constructed, before Pack and Out.
    std::string Pack = Dir.Path("test.pak");
    std::string Out = Dir.Path("out");
    size_t TextStored = 0;
};

TEST_F(DamagedPack, VerifyCatchesAFlippedByteAnywhereThePackCrcCovers) {
    const size_t size = ReadWhole(Pack).size();
    // From the end, the pack holds two CRC bytes and, before them, the two table records, so this
    // is where the table starts.
    const size_t table = size - 2 - 2 * kRecordSize;
    // The zero fill case needs a byte between the first entry's data and the next 16-byte
    // boundary. A TextStored that is a multiple of 16 would leave none.
    ASSERT_NE(TextStored % 16, 0u);  // there is zero fill after the first entry
    const struct {
        const char* Where;
        size_t Position;
        bool EntryCrcToo;  // the flip also lies in an entry's stored bytes
    } cases[] = {
        {"entry data", kHeaderSize + 5, true},
        {"zero fill", kHeaderSize + TextStored, false},
        {"table: second record's Size", table + kRecordSize + 28, false},
        {"pack CRC", size - 1, false},
    };
    // Each flip must make the pack CRC fail. Only a flip inside text.txt's stored bytes must also
    // give that entry's own CRC mismatch. The good bytes are written back before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Where);
        const std::string good = ReadWhole(Pack);
        FlipByte(c.Position);
        const TToolRun verify = RunVopack({"verify", Pack});
        EXPECT_EQ(verify.Status, 1);
        EXPECT_EQ(verify.Out, "");
        EXPECT_NE(verify.Err.find(Pack + ": pack CRC mismatch: stored 0x"), std::string::npos) << verify.Err;
        EXPECT_EQ(verify.Err.find("text.txt: CRC mismatch") != std::string::npos, c.EntryCrcToo) << verify.Err;
        ExpectPackRefused();
        WriteWhole(Pack, good);
    }
    // Bytes after the pack CRC are not part of the pack.
    WriteWhole(Pack, ReadWhole(Pack) + "trailer");
    const TToolRun verify = RunVopack({"verify", Pack});
    EXPECT_EQ(verify.Status, 0) << verify.Err;
    EXPECT_EQ(verify.Out, Pack + ": ok, 2 entries\n");
}

TEST_F(DamagedPack, AnEntryWithABadCrcIsSkippedAndTheRestExtracted) {
    // The entry's bytes change, the pack CRC is made right again.
    RewritePack(Pack, [](TPackParts& parts) { parts.Data[3] ^= 0x40; });
    const TToolRun verify = RunVopack({"verify", Pack});
    EXPECT_EQ(verify.Status, 1);
    EXPECT_EQ(verify.Err, "vopack: " + Pack + ": text.txt: CRC mismatch (or its stored bytes lie outside the pack)\n");

    // A bad entry does not stop the others: plain.txt is still extracted, yet the exit status is
    // 1.
    const TToolRun extract = RunVopack({"extract", "-C", Out, Pack});
    EXPECT_EQ(extract.Status, 1);
    EXPECT_NE(extract.Err.find("text.txt: CRC mismatch"), std::string::npos) << extract.Err;
    EXPECT_EQ(ReadWhole(Out + "/" + kPlain), "plain entry of bytes");
    EXPECT_EQ(CountFiles(Out), 1u);

    const TToolRun cat = RunVopack({"cat", Pack, kText});
    EXPECT_EQ(cat.Status, 1);
    EXPECT_EQ(cat.Out, "");
}

// Every change keeps the entry CRCs and the pack CRC consistent, so the fault shows only when the
// entry is decoded or its record is checked. Each case starts from the good pack and a fresh
// output directory.
TEST_F(DamagedPack, RecordsThatLieAreFoundByDecodingNotTrusted) {
    // Each change keeps every CRC right, so only decoding shows the fault.
    const struct {
        const char* What;
        std::function<void(TPackParts&)> Change;
        const char* Message;
    } cases[] = {
        {"Mariel stream cut short",
         [](TPackParts& p) {
             // Dropping 8 stored bytes and recomputing the entry CRC over the shorter range gives
             // a valid CRC for a stream that ends too soon.
             p.Table[0].DSize -= 8;
             p.Table[0].Crc = StoredCrc(p, p.Table[0]);
         },
         "text.txt: cannot be decoded to its full size"},
        {"Size larger than the stream gives", [](TPackParts& p) { p.Table[0].Size += 1; },
         "text.txt: cannot be decoded to its full size"},
        {"unknown method", [](TPackParts& p) { p.Table[0].Comp = 7; }, "text.txt: unknown method code"},
        {"inverted entry longer than stored", [](TPackParts& p) { p.Table[1].Size += 1; },
         "plain.txt: its stored size differs from its size"},
        {"stored bytes beyond the data area", [](TPackParts& p) { p.Table[1].Offset = 0x7FFFFFF0; },
         "plain.txt: CRC mismatch (or its stored bytes lie outside the pack)"},
    };
    const std::string good = ReadWhole(Pack);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteWhole(Pack, good);
        RewritePack(Pack, c.Change);
        const TToolRun verify = RunVopack({"verify", Pack});
        EXPECT_EQ(verify.Status, 1);
        EXPECT_NE(verify.Err.find(c.Message), std::string::npos) << verify.Err;
        // Extract must report the same message and still write the other, undamaged entry.
        const TToolRun extract = RunVopack({"extract", "-C", Out, Pack});
        EXPECT_EQ(extract.Status, 1);
        EXPECT_NE(extract.Err.find(c.Message), std::string::npos) << extract.Err;
        EXPECT_EQ(CountFiles(Out), 1u);  // the other entry
        // Emptied so the next case's count of 1 counts only its own output.
        std::filesystem::remove_all(Out);
        std::filesystem::create_directory(Out);
    }
}

// Every strict prefix, from 0 bytes up to one byte short, must fail verify with a message that
// names the pack. list may load without the pack CRC check, so only its status is limited to 0 or
// 1. list and extract run at every eighth length only, to save time.
TEST_F(DamagedPack, EveryCutOfThePackIsAClearFailure) {
    const std::string whole = ReadWhole(Pack);
    const std::string cutPack = Dir.Path("cut.pak");
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        WriteWhole(cutPack, whole.substr(0, length));
        const TToolRun verify = RunVopack({"verify", cutPack});
        // ASSERT stops at the first bad cut, rather than repeating failures over hundreds of
        // lengths.
        ASSERT_EQ(verify.Status, 1);
        ASSERT_NE(verify.Err.find("vopack: " + cutPack + ": "), std::string::npos) << verify.Err;
        if (length % 8 != 0) continue;  // the costlier commands at every eighth cut
        const TToolRun list = RunVopack({"list", cutPack});
        ASSERT_TRUE(list.Status == 0 || list.Status == 1) << list.Status;
        ASSERT_EQ(RunVopack({"extract", "-C", Out, cutPack}).Status, 1);
        ASSERT_EQ(CountFiles(Out), 0u);
    }
}

// The pack is written with TVoPack directly, so the tool's own name checks never see these names.
// Extraction must then refuse every unsafe name and still write the two safe ones.
TEST(VopackHostilePack, NamesThatAreNotPlainFileNamesAreNeverWritten) {
    const TTempDir dir;
    MakeFile(dir.Path("source"), "payload");
    const std::string pack = dir.Path("hostile.pak");
    // ".." cannot be stored through a name (it would be read back as "."):
    // the record of "dotdot" gets it written into its Name field below.
    const std::vector<std::string> unsafe = {"../ev", "a/b", "c:d", ".", "x\\y", "/abs", "dotdot"};
    // The first entry is indexed after the seven unsafe ones, so "dotdot" is record 6.
    const std::vector<std::string> safe = {"ok.txt", std::string("\x83\x5C.txt")};  // "ソ.txt", trail byte 0x5C
    {
        TScopedMessageRecorder quiet;
        TVoPack writer(nullptr);
        writer.SetReadOnly(false);
        ASSERT_TRUE(writer.NewPack(pack));
        for (const std::string& name : unsafe) ASSERT_TRUE(writer.AddFile(name, dir.Path("source"), 0, true)) << name;
        for (const std::string& name : safe) ASSERT_TRUE(writer.AddFile(name, dir.Path("source"), 0, true)) << name;
        ASSERT_TRUE(writer.EndPack());
    }
    RewritePack(pack, [](TPackParts& p) {
        // Sets record 6's name to ".." with an empty extension, so the pack holds a name that
        // create could not store.
        p.Table[6].Name = {'.', '.'};
        p.Table[6].Ext = {};
    });
    // Extracting into out/inner means an escape by "../ev" would land in out, which the count of 1
    // below rules out.
    const std::string out = dir.Path("out/inner");
    std::filesystem::create_directories(out);

    const TToolRun extract = RunVopack({"extract", "-C", out, pack});
    EXPECT_EQ(extract.Status, 1);
    for (const char* name : {"../ev", "a/b", "c:d", ".", "x\\y", "/abs", ".."})
        EXPECT_NE(extract.Err.find(": " + std::string(name) + ": is not a plain file name, not written\n"),
                  std::string::npos)
            << name << "\n" << extract.Err;
    EXPECT_EQ(ReadWhole(out + "/ok.txt"), "payload");
    EXPECT_EQ(ReadWhole(out + "/ソ.txt"), "payload");
    EXPECT_EQ(CountFiles(out), 2u);
    EXPECT_EQ(CountFiles(dir.Path("out")), 1u);  // nothing beside the target directory
    // The temporary root must still hold only its three items, so nothing went above out either.
    EXPECT_EQ(CountFiles(dir.Root()), 3u);       // source, hostile.pak, out

    // Asking for an unsafe name explicitly is refused too and writes nothing.
    const TToolRun named = RunVopack({"extract", "-C", out, pack, "../ev"});
    EXPECT_EQ(named.Status, 1);
    EXPECT_EQ(CountFiles(dir.Path("out")), 1u);
}

TEST(VopackHostilePack, RefusedPacksSayWhy) {
    TTestPack sample;
    sample.Entries = {Entry("a", "txt", Bytes("alpha"))};
    // The test pack's 82 bytes are the 16-byte header, 16 bytes of data, one 48-byte record and
    // the 2-byte pack CRC.
    const std::vector<uint8_t> good = sample.Build();  // 16 + 16 + 48 + 2 bytes
    // Copies the good bytes and applies one edit, so every case damages only what it names.
    const auto changed = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    TTestPack newer = sample;
    newer.Version = 0x0400;
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Command;  // list loads without the pack CRC check, extract with it
        std::string Reason;
    } cases[] = {
        {"cut in the header", {good.begin(), good.begin() + 10}, "list", "too short for a pack header: 10 of 16 bytes"},
        {"text", Bytes("just some text that is no pack at all"), "list", "not a pack (no \"VoPack\" magic)"},
        {"newer version", newer.Build(), "list", "unknown pack version 0x0400"},
        {"negative DataSize", changed([](auto& b) { b[11] = 0x80; }), "list", "damaged header: negative data size"},
        {"negative FileNum", changed([](auto& b) { b[15] = 0xFF; }), "list", "damaged header: negative entry count"},
        {"FileNum too large", changed([](auto& b) { b[12] = 2; }), "list",
         "file table past the end: 2 entries at 32 end at 128, the pack holds 82 bytes"},
        {"pack CRC flipped", changed([](auto& b) { b.back() ^= 0x01; }), "extract", "pack CRC mismatch: stored 0x"},
        {"pack CRC cut", {good.begin(), good.end() - 1}, "extract", "pack CRC missing: the pack ends after its table"},
    };
    const TTempDir dir;
    const std::string pack = dir.Path("p.pak");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteWhole(pack, std::string(c.Bytes.begin(), c.Bytes.end()));
        // delete must give the same reason as the listed command, so a pack that is refused for
        // reading is refused for changing as well.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{c.Command, pack}, {"delete", pack, "a.txt"}}) {
            const TToolRun run = RunVopack(args);
            EXPECT_EQ(run.Status, 1);
            EXPECT_NE(run.Err.find("vopack: " + pack + ": " + c.Reason), std::string::npos) << run.Err;
        }
    }
}

TEST(VopackHostilePack, MissingOrForeignFilesAreClearFailures) {
    const TTempDir dir;
    WriteWhole(dir.Path("not-a-pack"), "just some text that is no pack at all");
    // A missing path, a text file and a directory must each fail every command tried. The message
    // must start with "vopack: ", then the path: rfind at position 0 is a prefix test.
    for (const std::string& path : {dir.Path("missing.pak"), dir.Path("not-a-pack"), dir.Root().string()}) {
        for (const char* command : {"list", "verify", "extract"}) {
            SCOPED_TRACE(std::string(command) + " " + path);
            const TToolRun run = RunVopack({command, path});
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err.rfind("vopack: " + path + ": ", 0), 0u) << run.Err;
        }
    }
}

}  // namespace
}  // namespace vorlane::testing
