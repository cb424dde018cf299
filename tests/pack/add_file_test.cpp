/*
 * Tests TVoPack::AddFile and what is built on it against a fresh writable pack: what a method code
 * is recorded as and reads back as, which names are refused, how a failure leaves the in-memory
 * header and table as they were and leaves no temporary file, how progress is reported, that
 * AddPrepared yields the same pack bytes, and how MakeTempFile picks a name. The AddFile fixture
 * points the temporary-directory variable at its own tmp folder, so TempDirIsEmpty can see
 * leftovers, and records shown messages in FMessages. A failure test clears FMessages, snapshots
 * State, acts, then compares both with what it expects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pack/prepared_file.h"
#include "pack/vopack.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/message_recorder.h"
#include "tests/pack/entry_fixture.h"
#include "tests/pack/pack_fixture.h"
#include "tests/pack/pack_writer.h"
#include "tests/support/environment.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using testing::RandomBytes;
using testing::ReadFileBytes;
using testing::TextBytes;
using testing::WriteFileBytes;

// The record a failure leaves in FMessages: the text as ExceptionDisplayText renders it, under the
// application title, in an OK box with a stop icon. Tests compare whole vectors of these, so
// exactly one message per failure is expected.
TRecordedMessage Shown(const std::string& text) {
    return {ExceptionDisplayText(text), Application().GetTitle(), MB_OK | MB_ICONSTOP};
}

// A writable pack in a test directory, with the temporary directory pointed at a directory of
// its own so that temporary files can be watched.
class AddFile : public ::testing::Test {
protected:
    // The tmp folder must exist before the variable points at it, because the temporary-file tests
    // expect names to be created there. SetReadOnly(false) comes before NewPack, since a pack that
    // is only loaded refuses additions (see RefusalsWithoutAMessage).
    void SetUp() override {
        fs::create_directory(FTempDir);
        FTempDirVariable.emplace(testing_support::kTempDirectoryVariable, FTempDir);
        FPack.SetReadOnly(false);
        ASSERT_TRUE(FPack.NewPack(FPackPath));
    }
    // Puts the temporary-directory variable back as it was before the test.
    void TearDown() override { FTempDirVariable.reset(); }

    // Writes a source file into the test directory and returns its path, for AddFile to read.
    std::string Source(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = FDir.Path(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    bool TempDirIsEmpty() const { return fs::is_empty(FTempDir); }
    // The in-memory state a failed addition must leave alone.
    struct TState {
        TVoPackHeader Header;
        std::vector<TVoFileTable3> Table;
        bool operator==(const TState&) const = default;
    };
    // Copies the header and every table record through the test peer, so a later State() can be
    // compared field by field with this one.
    TState State() const {
        TState state{TVoPackEntryTestPeer::Header(FPack), {}};
        for (int32_t i = 0; i < FPack.GetFileNum(); ++i) state.Table.push_back(TVoPackEntryTestPeer::Record(FPack, i));
        return state;
    }
    // Everything an entry reads back as through a decoding open.
    std::vector<uint8_t> Contents(TVoPack& pack, const std::string& name) {
        // A null stream (no such entry) reads back as empty, which lets a deletion be checked
        // through the same helper.
        const std::unique_ptr<TMemoryStream> stream = pack.VoMakeStream(name);
        if (!stream) return {};
        return {stream->Memory(), stream->Memory() + stream->GetSize()};
    }

    TTempDir FDir;
    const std::string FPackPath = FDir.Path("test.VoPack");
    const std::string FTempDir = FDir.Path("tmp");
    // Optional so that SetUp can set it after the tmp folder exists and TearDown can restore it
    // before the fixture's members are destroyed.
    std::optional<testing_support::TScopedEnvironment> FTempDirVariable;
    TScopedMessageRecorder FMessages;
    TVoPack FPack{nullptr};
};

// What each method makes of compressible, incompressible and empty files,
// read back after the pack is finished and loaded again.
TEST_F(AddFile, EveryMethodRoundTrips) {
    // Comp is what the record must hold, which can differ from the Method asked for: noise that
    // does not shrink under method 1 or 2 is recorded as 3 when KeepSmaller is set, an empty file
    // is recorded as 0 whatever was asked, and 0x105 is recorded as 5.
    struct TCase {
        std::string Name;
        std::vector<uint8_t> Bytes;
        int32_t Method;
        bool KeepSmaller;
        int32_t Comp;  // what is recorded
    };
    const std::vector<uint8_t> text = TextBytes(100000), noise = RandomBytes(5000, 11);
    const std::vector<TCase> cases = {
        {"stored.txt", text, 0, true, 0},         {"mariel.txt", text, 1, true, 1},
        {"cocotte.txt", text, 2, true, 2},        {"inverted.txt", text, 3, true, 3},
        {"noise.m", noise, 1, true, 3},           {"noise.c", noise, 2, true, 3},
        {"noise.mk", noise, 1, false, 1},         {"noise.ck", noise, 2, false, 2},
        {"empty.m", {}, 1, false, 0},             {"empty.i", {}, 3, true, 0},
        {"odd", noise, 0x105, true, 5},           {"negative", text, -1, true, -1},
    };
    // Running total of padded data: an entry's Offset must equal the sum of the earlier entries'
    // DSize, each rounded up to 16, so offsets count from the start of the data area.
    int64_t dataSize = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(FPack.AddFile(c.Name, Source(c.Name, c.Bytes), c.Method, c.KeepSmaller));
        const TVoFileTable3& record = TVoPackEntryTestPeer::Record(FPack, FPack.GetFileNum() - 1);
        EXPECT_EQ(record.Offset, dataSize);
        EXPECT_EQ(record.Comp, c.Comp);
        EXPECT_EQ(record.Size, static_cast<int32_t>(c.Bytes.size()));
        // Only codes 1 and 2 store fewer or other bytes than the source; for 0, 3 and the unknown
        // codes DSize stays Size. A compressed entry kept only because it is smaller must be
        // strictly smaller.
        const bool compressed = c.Comp == 1 || c.Comp == 2;
        if (!compressed) {
            EXPECT_EQ(record.DSize, record.Size);
        } else if (c.KeepSmaller) {
            EXPECT_LT(record.DSize, record.Size);
        }
        EXPECT_EQ(record.IsCrc, 1);
        EXPECT_EQ(record.FileTime, GetFileLastWriteTime(FDir.Path(c.Name)));
        // Example: DSize 5000 adds (5000 + 15) / 16 * 16 = 5008, while DSize 100000, already a
        // multiple of 16, adds exactly 100000.
        dataSize += (record.DSize + 15) / 16 * 16;
        EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack).DataSize, dataSize);
    }
    EXPECT_TRUE(FMessages->Messages.empty());
    EXPECT_TRUE(TempDirIsEmpty());
    ASSERT_TRUE(FPack.EndPack());

    // Both CRC modes must accept the same finished pack: the whole-pack check on load, and the
    // per-file check through VerifyFileCrc.
    for (const TCrcMode mode : {cmPackAll, cmEachFile}) {
        TVoPack loaded(nullptr);
        loaded.SetCrcMode(mode);
        ASSERT_TRUE(loaded.LoadPack(FPackPath));
        for (int32_t i = 0; i < loaded.GetFileNum(); ++i) {
            const TCase& c = cases[static_cast<size_t>(i)];
            SCOPED_TRACE(c.Name);
            EXPECT_TRUE(loaded.VerifyFileCrc(i));
            EXPECT_EQ(loaded.GetFileComp(i), c.Comp);
            // Unknown codes read as their stored bytes.
            EXPECT_EQ(Contents(loaded, c.Name), c.Bytes);
        }
    }
    EXPECT_TRUE(FMessages->Messages.empty());
}

TEST_F(AddFile, EmptyAndIncompressibleFilesOnDisk) {
    // An empty file is recorded as 0 with no data even when method 2 is asked for, and its CRC is
    // 0xFFFF, the value the CRC has after no bytes.
    ASSERT_TRUE(FPack.AddFile("empty", Source("empty", {}), 2, true));
    const TVoFileTable3& empty = TVoPackEntryTestPeer::Record(FPack, 0);
    EXPECT_EQ(empty.Comp, 0);
    EXPECT_EQ(empty.DSize, 0);
    EXPECT_EQ(empty.Crc, 0xFFFF);
    EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack).DataSize, 0);

    const std::vector<uint8_t> noise = RandomBytes(100, 12);
    // 100 bytes of noise add 112 to the data size: 100 rounded up to the next multiple of 16.
    ASSERT_TRUE(FPack.AddFile("noise", Source("noise", noise), true));
    EXPECT_EQ(FPack.GetFileComp(1), 3);
    EXPECT_EQ(TVoPackEntryTestPeer::Header(FPack).DataSize, 112);
    ASSERT_TRUE(FPack.AddFile("plain", Source("plain", TextBytes(50)), false));
    EXPECT_EQ(FPack.GetFileComp(2), 0);
    ASSERT_TRUE(FPack.EndPack());

    const std::vector<uint8_t> file = ReadFileBytes(FPackPath);
    // The first entry's data starts at byte 16. Data is 112 for the inverted noise plus 64 for the
    // 50 stored bytes of "plain" (50 rounded up to 64); the empty entry adds nothing, and 3 * 48 +
    // 2 bytes follow the data.
    ASSERT_EQ(file.size(), 16u + 112 + 64 + 3 * 48 + 2);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 116), testing::Inverted(noise));
    // The 12 bytes padding the noise to 112 are zeros.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 116, file.begin() + 128), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(file[6], 0x00);  // a new pack stays 0x0300
    EXPECT_EQ(file[7], 0x03);
}

TEST_F(AddFile, NamesMustBeNewAndShort) {
    const std::string source = Source("src", TextBytes(10));
    ASSERT_TRUE(FPack.AddFile("Readme.TXT", source, false));
    ASSERT_TRUE(FPack.AddFile("abcdefghijklmnopqrstu.txt", source, false));  // 25 bytes
    ASSERT_TRUE(FPack.AddFile("ABCDEFGHIJKLMNOPQRSTUVWXY", source, false));  // 25, cut to 21
    const TState before = State();
    // Present in another case; 26 bytes; empty; and 22 bytes that would be
    // stored cut to "abcdefghijklmnopqrstu", the stored form of the 25-byte
    // name above in another case.
    for (const std::string name : {"readme.txt", "README.TXT", "abcdefghijklmnopqrstu.txtx", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                   "", "abcdefghijklmnopqrstuv"}) {
        // The messages are cleared on each pass so that each refused name must show exactly its
        // own message.
        SCOPED_TRACE(name);
        FMessages->Messages.clear();
        EXPECT_FALSE(FPack.AddFile(name, source, false));
        EXPECT_EQ(FMessages->Messages, std::vector{Shown("ファイル名" + name + "が不正です。")});
    }
    // None of the six refusals may have touched the header or the table.
    EXPECT_EQ(State(), before);
}

TEST_F(AddFile, RefusalsWithoutAMessage) {
    const std::string source = Source("src", TextBytes(10));
    // After EndPack no pack is open, so the addition is refused without a message.
    FPack.EndPack();
    EXPECT_FALSE(FPack.AddFile("x", source, false));  // no pack open
    // A pack that is only loaded, never set writable, refuses silently and keeps its single entry
    // count of zero.
    TVoPack readOnly(nullptr);
    ASSERT_TRUE(readOnly.LoadPack(FPackPath));
    EXPECT_FALSE(readOnly.AddFile("x", source, false));
    EXPECT_EQ(readOnly.GetFileNum(), 0);
    EXPECT_TRUE(FMessages->Messages.empty());
}

TEST_F(AddFile, FailuresShowTheirTextAndChangeNothing) {
    const std::string missing = FDir.Path("missing");
    // 1 byte is used for the compression cases because no method can encode it (see the comment
    // here); with KeepSmaller false the failure must be reported instead of falling back.
    const std::string tiny = Source("tiny", {42});  // no codec fits 1 byte into 2
    ASSERT_TRUE(FPack.AddFile("first", Source("first", TextBytes(30)), 1, true));
    const TState before = State();
    struct TCase {
        std::string Path;
        int32_t Method;
        bool KeepSmaller;
        std::string Text;
    };
    const TCase cases[] = {
        {missing, 0, true, "ファイル" + missing + "が開けません。"},
        {FDir.Root().string(), 0, true, "ファイル" + FDir.Root().string() + "が開けません。"},
        {tiny, 1, false, "ファイル" + tiny + "の圧縮に失敗しました。"},
        {tiny, 2, false, "ファイル" + tiny + "の圧縮に失敗しました。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        FMessages->Messages.clear();
        EXPECT_FALSE(FPack.AddFile("new", c.Path, c.Method, c.KeepSmaller));
        EXPECT_EQ(FMessages->Messages, std::vector{Shown(c.Text)});
        // Every failure leaves the in-memory pack unchanged and removes any temporary file it
        // made.
        EXPECT_EQ(State(), before);
        EXPECT_TRUE(TempDirIsEmpty());
    }
    // Kept smaller, the same file is stored inverted instead.
    EXPECT_TRUE(FPack.AddFile("new", tiny, 2, true));
    // The first entry holds index 0, so the new one is at index 1.
    EXPECT_EQ(FPack.GetFileComp(1), 3);
}

// The file shrinks while it is added: the copy comes up short.
TEST_F(AddFile, ShortReadOfTheSourceFails) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the source is open denying writes: it cannot shrink while it is added";
#endif
    // Methods 0, 1 and 3 cover the stored copy, the compressing path and the inverted copy.
    for (const int32_t method : {0, 1, 3}) {
        SCOPED_TRACE(method);
        const std::string path = Source("shrinking", RandomBytes(70000, 13));
        const TState before = State();
        // The progress callback shrinks the source to 1000 bytes after the addition has started,
        // so the copy reads fewer bytes than the size it first saw.
        FPack.SetOnProgress([&path](TVoPack*) { fs::resize_file(path, 1000); });
        FMessages->Messages.clear();
        EXPECT_FALSE(FPack.AddFile("shrinking", path, method, true));
        // The callback captures path by reference, so it is removed before path goes out of scope.
        FPack.SetOnProgress(nullptr);
        EXPECT_EQ(FMessages->Messages, std::vector{Shown("ファイル" + path + "が読めません。")});
        EXPECT_EQ(State(), before);
        EXPECT_TRUE(TempDirIsEmpty());
    }
}

// Writes to the pack fail partway: in the entry's bytes, and in its fill.
// The pack in memory stays as it was, and finishing it puts the table back
// over the bytes that went out.
TEST_F(AddFile, FailedWriteToThePackFails) {
    // One entry is written and the pack finished first, so each round can reload it and check that
    // it survives the failed addition.
    const std::vector<uint8_t> kept = TextBytes(40);
    ASSERT_TRUE(FPack.AddFile("kept", Source("kept", kept), false));
    ASSERT_TRUE(FPack.EndPack());
    // The new entry is 50001 bytes stored, padded to 50016: a limit of 0 fails on the first write,
    // 40000 fails inside the entry's bytes, and 50001 lets the bytes out but fails in the 15 fill
    // bytes.
    for (const int64_t writable : {int64_t{0}, int64_t{40000}, int64_t{50001}}) {
        SCOPED_TRACE(writable);
        ASSERT_TRUE(FPack.LoadPack(FPackPath));
        const TState before = State();
        // The real stream is taken out, wrapped in a stream that accepts only writable bytes, and
        // the wrapper put in its place; the real one must go back before EndPack so the table can
        // be written.
        TStream* const real = TVoPackEntryTestPeer::SwapStream(FPack, nullptr);
        testing::TWriteLimitStream full(*real, writable);
        TVoPackEntryTestPeer::SwapStream(FPack, &full);
        FMessages->Messages.clear();
        EXPECT_FALSE(FPack.AddFile("lost", Source("lost", RandomBytes(50001, 14)), 0, true));
        EXPECT_EQ(FMessages->Messages, std::vector{Shown("パックファイルに書き込めません。")});
        EXPECT_EQ(FPack.GetLastError(), "cannot write to the pack");
        EXPECT_EQ(State(), before);
        TVoPackEntryTestPeer::SwapStream(FPack, real);
        // Finishing after the failed write must leave a pack that loads with only "kept" and its
        // original contents.
        ASSERT_TRUE(FPack.EndPack());

        TVoPack check(nullptr);
        check.SetCrcMode(cmPackAll);
        ASSERT_TRUE(check.LoadPack(FPackPath));
        ASSERT_EQ(check.GetFileNum(), 1);
        EXPECT_EQ(Contents(check, "kept"), kept);
    }
    EXPECT_TRUE(TempDirIsEmpty());
}

TEST_F(AddFile, CompressedAdditionReportsTwoRuns) {
    std::vector<int32_t> reported;
    // GetProgress is sampled on every callback, so the vector holds the whole sequence of values
    // reported.
    FPack.SetOnProgress([&reported](TVoPack* sender) { reported.push_back(sender->GetProgress()); });
    ASSERT_TRUE(FPack.AddFile("text", Source("text", TextBytes(100000)), 1, true));
    // Encoder: 0 from the pack, then its own; copier: 0 .. 100.
    ASSERT_GE(reported.size(), 4u);
    EXPECT_EQ(reported.front(), 0);
    // The second run is found as the next 0 after the first element; the value just before it must
    // be 100, so the encoder run ended complete before the copier started.
    const auto second = std::find(reported.begin() + 1, reported.end(), 0);
    ASSERT_NE(second, reported.end());
    EXPECT_EQ(*(second - 1), 100);
    EXPECT_EQ(reported.back(), 100);
    // Each run must rise without going back; a drop inside a run would fail one of the two
    // sortedness checks.
    EXPECT_TRUE(std::is_sorted(reported.begin(), second));
    EXPECT_TRUE(std::is_sorted(second, reported.end()));
    // Removed here because reported is a local that ends with the test while the pack could still
    // report.
    FPack.SetOnProgress(nullptr);  // finishing the pack reports too
}

// A file prepared apart (as vopack's workers do), into memory or into a
// temporary file, becomes the very entry AddFile makes of it: the finished
// packs are equal byte for byte, and no temporary file is left.
TEST_F(AddFile, PreparedFilesGiveTheBytesAddFileGives) {
    const std::vector<uint8_t> text = TextBytes(100000), noise = RandomBytes(5000, 11);
    struct TSourceFile {
        std::string Name;
        std::string Path;
        int32_t Method;
        bool KeepSmaller;
    };
    const std::vector<TSourceFile> files = {
        {"stored", Source("stored", text), 0, true},   {"mariel", Source("mariel", text), 1, true},
        {"cocotte", Source("cocotte", text), 2, true}, {"inverted", Source("inverted", text), 3, true},
        {"noise.c", Source("noise.c", noise), 2, true}, {"noise.mk", Source("noise.mk", noise), 1, false},
        {"empty", Source("empty", {}), 2, true},       {"tiny", Source("tiny", {42}), 1, true},
    };
    // Builds a pack at path, adds every file through add in the order of files, finishes it and
    // returns the file's bytes, so two ways of adding can be compared byte for byte.
    const auto build = [&](const std::string& path, const std::function<bool(TVoPack&, const TSourceFile&)>& add) {
        TVoPack pack(nullptr);
        pack.SetReadOnly(false);
        EXPECT_TRUE(pack.NewPack(path));
        for (const TSourceFile& file : files) EXPECT_TRUE(add(pack, file)) << file.Name;
        EXPECT_TRUE(pack.EndPack());
        return ReadFileBytes(path);
    };
    const std::vector<uint8_t> added = build(FDir.Path("added"), [](TVoPack& pack, const TSourceFile& file) {
        return pack.AddFile(file.Name, file.Path, file.Method, file.KeepSmaller);
    });
    // A limit of 0 and one of 1 GiB are meant to exercise both the temporary-file and the
    // in-memory preparation.
    for (const int64_t memoryLimit : {int64_t{0}, int64_t{1} << 30}) {
        SCOPED_TRACE(memoryLimit);
        std::vector<TPreparedFile> prepared;
        for (const TSourceFile& file : files)
            prepared.push_back(PrepareFile(file.Path, file.Method, file.KeepSmaller, memoryLimit, nullptr));
        size_t next = 0;
        EXPECT_EQ(build(FDir.Path("prepared"),
                        [&](TVoPack& pack, const TSourceFile& file) {
                            // next follows the order in which build walks files, so each name
                            // meets the preparation made from its own source.
                            return pack.AddPrepared(file.Name, prepared[next++]);
                        }),
                  added);
        // The prepared files are destroyed before the check, so their temporaries must be gone
        // once they are.
        prepared.clear();
        EXPECT_TRUE(TempDirIsEmpty());
    }
}

// A failed preparation is shown as AddFile shows it, and a bad name is
// refused before it, as AddFile refuses it before opening the file.
TEST_F(AddFile, PreparedFailuresShowWhatAddFileShows) {
    const std::string missing = FDir.Path("missing");
    const std::string tiny = Source("tiny", {42});
    ASSERT_TRUE(FPack.AddFile("first", Source("first", TextBytes(30)), 1, true));
    const TState before = State();
    struct TCase {
        std::string Name;
        std::string Path;
        int32_t Method;
        bool KeepSmaller;
    };
    // The third case pairs an existing name with a missing file: the name refusal must come first,
    // both from AddFile and from AddPrepared on a failed preparation.
    const TCase cases[] = {{"new", missing, 0, true}, {"new", tiny, 2, false}, {"first", missing, 0, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name + " " + c.Path);
        FMessages->Messages.clear();
        EXPECT_FALSE(FPack.AddFile(c.Name, c.Path, c.Method, c.KeepSmaller));
        // AddFile's message and last error are kept, then the same failure is replayed through
        // PrepareFile and AddPrepared and must give the same message, the same error and an
        // unchanged pack.
        const std::vector<TRecordedMessage> shownByAddFile = FMessages->Messages;
        const std::string reason = FPack.GetLastError();
        FMessages->Messages.clear();
        TPreparedFile file = PrepareFile(c.Path, c.Method, c.KeepSmaller, 1 << 20, nullptr);
        EXPECT_FALSE(FPack.AddPrepared(c.Name, file));
        EXPECT_EQ(FMessages->Messages, shownByAddFile);
        EXPECT_EQ(FPack.GetLastError(), reason);
        EXPECT_EQ(State(), before);
    }
}

// Load, change and finish a pack several times: 0x0300 becomes 0x0301, the
// file never gets shorter, and every entry survives.
TEST_F(AddFile, LoadChangeFinishCycles) {
    ASSERT_TRUE(FPack.AddFile("a.txt", Source("a", TextBytes(20000)), 1, true));
    ASSERT_TRUE(FPack.AddFile("b.bin", Source("b", RandomBytes(3000, 15)), 2, true));
    ASSERT_TRUE(FPack.EndPack());
    // A pack made with NewPack and finished once keeps the low version byte 0x00.
    EXPECT_EQ(ReadFileBytes(FPackPath)[6], 0x00);
    std::map<std::string, std::vector<uint8_t>> expected = {{"a.txt", TextBytes(20000)},
                                                            {"b.bin", RandomBytes(3000, 15)}};
    size_t length = fs::file_size(FPackPath);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(FPack.LoadPack(FPackPath));
        const std::string name = "c" + std::to_string(cycle);
        const std::vector<uint8_t> bytes = TextBytes(static_cast<size_t>(5000 * (cycle + 1)));
        // cycle % 3 adds with methods 0, 1 and 2 in turn.
        ASSERT_TRUE(FPack.AddFile(name, Source(name, bytes), cycle % 3, true));
        expected[name] = bytes;
        if (cycle == 1) {
            // The deletion uses another case than the name was added with, so it also checks that
            // lookup ignores case.
            ASSERT_TRUE(FPack.DelFile("A.TXT"));
            expected.erase("a.txt");
        }
        ASSERT_TRUE(FPack.EndPack());
        const std::vector<uint8_t> file = ReadFileBytes(FPackPath);
        EXPECT_EQ(file[6], 0x01);
        EXPECT_EQ(file[7], 0x03);
        // Each cycle must leave the file at least as long as before, even the one that deletes an
        // entry.
        EXPECT_GE(file.size(), length);
        length = file.size();

        TVoPack check(nullptr);
        check.SetCrcMode(cmPackAll);
        ASSERT_TRUE(check.LoadPack(FPackPath));
        for (const auto& [entry, contents] : expected) EXPECT_EQ(Contents(check, entry), contents) << entry;
        // The deleted name must no longer open, and a name still present must.
        EXPECT_EQ(check.VoMakeStream("a.txt") == nullptr, !expected.contains("a.txt"));
        check.SetCrcMode(cmEachFile);
        for (int32_t i = 0; i < check.GetFileNum(); ++i) EXPECT_TRUE(check.VerifyFileCrc(i));
    }
    EXPECT_TRUE(FMessages->Messages.empty());
}

// Same fixture, so MakeTempFile works in the watched tmp folder.
class MakeTempFile : public AddFile {};

TEST_F(MakeTempFile, SkipsTakenNamesAndNeverFollowsLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "making symbolic links takes a privilege on Windows";
#endif
    const std::string victim = FDir.Path("victim");
    WriteFileBytes(victim, testing::Bytes("precious"));
    // Names 000 to 003 are taken by a regular file, a link to a file outside, a dangling link and
    // a directory; the first free name is 004.
    WriteFileBytes(FTempDir + "/VoTmp000.VoPack", testing::Bytes("taken"));
    fs::create_symlink(victim, FTempDir + "/VoTmp001.VoPack");
    fs::create_symlink(FDir.Path("nowhere"), FTempDir + "/VoTmp002.VoPack");  // a dangling link
    fs::create_directory(FTempDir + "/VoTmp003.VoPack");

    std::optional<TVoPack::TTempFile> temp = TVoPack::MakeTempFile();
    ASSERT_TRUE(temp && temp->Stream);
    EXPECT_EQ(temp->Path, FTempDir + "/VoTmp004.VoPack");
    // The new file must be readable and writable by its owner alone.
    EXPECT_EQ((fs::status(temp->Path).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    // Closing the stream does not remove the file; 004 stays taken for the addition below.
    temp.reset();

    // An addition through it leaves the taken names as they were.
    ASSERT_TRUE(FPack.AddFile("text", Source("text", TextBytes(5000)), 1, true));
    EXPECT_EQ(ReadFileBytes(victim), testing::Bytes("precious"));
    // The dangling link was not followed, or its target would now exist.
    EXPECT_FALSE(fs::exists(FDir.Path("nowhere")));
    EXPECT_EQ(ReadFileBytes(FTempDir + "/VoTmp000.VoPack"), testing::Bytes("taken"));
    EXPECT_TRUE(fs::exists(FTempDir + "/VoTmp004.VoPack"));  // made above, not removed by anyone
    EXPECT_FALSE(fs::exists(FTempDir + "/VoTmp005.VoPack"));  // AddFile's own, gone
}

TEST_F(MakeTempFile, AllNamesTaken) {
    char name[32];
    // Fills every name from 000 to 999, so no name is left for MakeTempFile.
    for (int n = 0; n < 1000; ++n) {
        std::snprintf(name, sizeof name, "/VoTmp%03d.VoPack", n);
        WriteFileBytes(FTempDir + name, {});
    }
    EXPECT_FALSE(TVoPack::MakeTempFile());
    const TState before = State();
    EXPECT_FALSE(FPack.AddFile("text", Source("text", TextBytes(5000)), 1, true));
    EXPECT_EQ(FMessages->Messages, std::vector{Shown("テンポラリファイルが作れません。")});
    EXPECT_EQ(State(), before);
    // Stored without compression, no temporary file is needed.
    EXPECT_TRUE(FPack.AddFile("text", FDir.Path("text"), 0, true));
}

TEST_F(MakeTempFile, UnusableDirectory) {
    // The variable is set directly to a folder that does not exist.
    testing_support::SetEnvironmentValue(testing_support::kTempDirectoryVariable, FDir.Path("no-such-dir"));
    std::optional<TVoPack::TTempFile> temp = TVoPack::MakeTempFile();
    // A name is still chosen, but no stream could be opened on it.
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->Stream, nullptr);
    EXPECT_FALSE(FPack.AddFile("text", Source("text", TextBytes(5000)), 2, true));
    // AddFile fails with the open message naming the same path MakeTempFile chose above.
    EXPECT_EQ(FMessages->Messages, std::vector{Shown("ファイル" + temp->Path + "が開けません。")});
}

}  // namespace
}  // namespace vorlane
