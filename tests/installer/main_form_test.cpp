#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "installer/main_form.h"
#include "installer/main_form_description.h"
#include "installer/update_journal.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/utf8_path.h"
#include "tests/installer/game_snapshot.h"
#include "tests/installer/main_form_fixture.h"

namespace vorlane {
namespace {

using testing::BuildTestPack;
using testing::Bytes;
using testing::CrcText;
using testing::FileBytes;
using testing::kUpdateBox;
using testing::MainFormTest;
using testing::RandomBytes;
using testing::Snapshot;
using testing::TimeOf;
using testing::TLog;
using testing::TSource;
using testing::TTestEntry;
using testing::TTestMainForm;

TEST_F(MainFormTest, FourEntriesOneDeletedAdvanceTheBarAndStartSetup) {
    TTestMainForm form(View, Log);
    form.PackBytes = BuildTestPack({
        {"Readme.txt", Bytes("read me\n"), TimeOf(0)},
        {"", Bytes("deleted entry's bytes"), TimeOf(1)},
        {"Noise.bin", RandomBytes(3000, 7), TimeOf(2), true},
        {"\x82\xCD\x82\xB6\x82\xDF\x82\xC9.txt", Bytes("はじめに"), TimeOf(3)},  // はじめに.txt
    });
    ASSERT_TRUE(ClickYes(form));
    // The bar moves by bytes written (3020 in all) and reaches 100.
    EXPECT_EQ(Log, (TLog{"cursor hourglass", "PackProgressBar 0", "PackProgressBar 99", "PackProgressBar 100",
                         "cursor default", SetupLine(), "close"}));
    EXPECT_EQ(GameFiles(), (std::vector<std::string>{"Noise.bin", "Readme.txt", "はじめに.txt"}));
    EXPECT_EQ(FileBytes(Game("Noise.bin")), RandomBytes(3000, 7));
    EXPECT_EQ(FileBytes(Game("はじめに.txt")), Bytes("はじめに"));
    EXPECT_EQ(GetFileLastWriteTime(Game("Readme.txt")), TimeOf(0));
    EXPECT_EQ(GetFileLastWriteTime(Game("Noise.bin")), TimeOf(2));
    EXPECT_EQ(GetFileLastWriteTime(Game("はじめに.txt")), TimeOf(3));
}

TEST_F(MainFormTest, EmptyPackSucceedsAtOnce) {
    TTestMainForm form(View, Log);
    form.PackBytes = BuildTestPack({});
    ASSERT_TRUE(ClickYes(form));
    EXPECT_EQ(Log, (TLog{"cursor hourglass", "PackProgressBar 0", "PackProgressBar 100", "cursor default",
                         SetupLine(), "close"}));
    EXPECT_TRUE(GameFiles().empty());
}

TEST_F(MainFormTest, BlockSizedEntriesAndReplacedFileKeepBytesAndTimes) {
    WriteGameFile("Exact.bin", "an older, longer file that is replaced");
    TTestMainForm form(View, Log);
    const std::vector<TTestEntry> entries = {
        {"Exact.bin", RandomBytes(0x80000, 1), TimeOf(0)},
        {"Plus.bin", RandomBytes(0x80001, 2), TimeOf(1), true},
        {"Empty.txt", {}, TimeOf(2)},
    };
    form.PackBytes = BuildTestPack(entries);
    ASSERT_TRUE(ClickYes(form));
    for (const TTestEntry& e : entries) {
        EXPECT_EQ(FileBytes(Game(e.Name)), e.Bytes) << e.Name;
        EXPECT_EQ(GetFileLastWriteTime(Game(e.Name)), e.FileTime) << e.Name;
    }
    EXPECT_EQ(GameFiles().size(), 3u);  // no temporary file left
}

// One large entry is streamed to its file in blocks: the bar climbs through
// it rather than jumping from 0 to 100.
TEST_F(MainFormTest, ALargeEntryMovesTheBarSmoothly) {
    TTestMainForm form(View, Log);
    const std::vector<uint8_t> big = RandomBytes(3 << 20, 5);
    form.PackBytes = BuildTestPack({{"Big.bin", big, TimeOf(0), true}});
    ASSERT_TRUE(ClickYes(form));
    std::vector<int> positions;
    for (const std::string& line : Log)
        if (line.starts_with("PackProgressBar ")) positions.push_back(std::stoi(line.substr(16)));
    ASSERT_GT(positions.size(), 8u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 100);
    EXPECT_LT(positions[positions.size() - 2], 100);
    EXPECT_EQ(FileBytes(Game("Big.bin")), big);
}

// The separator is appended unless the text ends in one. 表 and ソ end in
// the byte 0x5C in code page 932, where a byte-wise look at the last byte
// would take them for a backslash; in UTF-8 they are whole characters.
TEST_F(MainFormTest, GetInstallDirRules) {
    using testing::TRegistryKind;
    const std::string d(1, kPathDelimiter);
    const std::string other = kPathDelimiter == '/' ? "\\" : "/";  // no separator here
    struct Case { std::optional<testing::TTestRegistryValue> value; std::string dir; };
    const Case cases[] = {
        {{{TRegistryKind::String, d + "games" + d + "tarvolen"}}, d + "games" + d + "tarvolen" + d},
        {{{TRegistryKind::String, d + "games" + d + "tarvolen" + d}}, d + "games" + d + "tarvolen" + d},
        {{{TRegistryKind::String, d + "games" + d + "表"}}, d + "games" + d + "表" + d},
        {{{TRegistryKind::String, d + "games" + d + "ソ"}}, d + "games" + d + "ソ" + d},
        {{{TRegistryKind::String, "C:" + other + "Games" + other}}, "C:" + other + "Games" + other + d},
        {{{TRegistryKind::String, d}}, d},
        {{{TRegistryKind::ExpandString, d + "g"}}, d + "g" + d},
        {{{TRegistryKind::String, ""}}, ""},
        {std::nullopt, ""},                                        // no value
        {{{TRegistryKind::Dword, "", 1}}, ""},                     // not a string
        {{{TRegistryKind::Binary, d + std::string(1, '\0')}}, ""},
    };
    TTestMainForm form(View, Log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        if (c.value)
            Registry.SetValue(std::string(kInstallDirValue), *c.value);
        else
            Registry.RemoveValue(std::string(kInstallDirValue));
        EXPECT_EQ(form.GetInstallDir(), c.dir);
    }
    Registry.RemoveKey();
    EXPECT_EQ(form.GetInstallDir(), "");  // no key
}

TEST_F(MainFormTest, NoClosesWithoutTouchingAnything) {
    View.FClick = kNoBitBtnClick;
    SetInstallDir("");
    TTestMainForm form(View, Log);
    form.Source = TSource::NoStream;
    ASSERT_TRUE(ClickYes(form));
    EXPECT_EQ(Log, TLog{"close"});
}

// Each way the update fails before any file is written: the messages in
// order (the exception display appends "."), then the Update box.
TEST_F(MainFormTest, FailuresBeforeAnyFileIsWritten) {
    std::vector<uint8_t> shortHeader = BuildTestPack({});
    shortHeader.resize(15);
    std::vector<uint8_t> badVersion = BuildTestPack({{"a.txt", Bytes("a")}});
    badVersion[6] = 0x02;
    badVersion[7] = 0x04;
    struct Case {
        const char* cause;
        bool noInstallDir;
        TSource source;
        std::vector<uint8_t> pack;
        TLog boxes;
    };
    const Case cases[] = {
        {"no install directory", true, TSource::Bytes, BuildTestPack({{"a.txt", Bytes("a")}}),
         {"box [Tarvolen Viziveg] インストール先が見つかりません。. (stop)"}},
        {"resource missing", false, TSource::Resource, {},
         {"box [Tarvolen Viziveg] Resource TARVOLENNETPACK not found. (stop)"}},
        {"no resource stream", false, TSource::NoStream, {},
         {"box [Tarvolen Viziveg] リソースが開けません。. (stop)"}},
        {"pack CRC mismatch", false, TSource::Bytes, BuildTestPack({{"a.txt", Bytes("a")}}, true),
         {"box [CRCｴﾗｰ] Packﾌｧｲﾙが壊れています。 (stop)",
          "box [Tarvolen Viziveg] 解凍パックリソースが開けません。. (stop)"}},
        {"header too short", false, TSource::Bytes, shortHeader,
         {"box [Tarvolen Viziveg] 解凍パックリソースが開けません。. (stop)"}},
        {"unknown version", false, TSource::Bytes, badVersion,
         {"box [Tarvolen Viziveg] 解凍パックリソースが開けません。. (stop)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        Log.clear();
        SetInstallDir(c.noInstallDir ? "" : Utf8String(FGame));
        TTestMainForm form(View, Log);
        form.Source = c.source;
        form.PackBytes = c.pack;
        EXPECT_FALSE(ClickYes(form));
        TLog expected = {"cursor hourglass", "PackProgressBar 0"};
        expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
        expected.insert(expected.end(), {"cursor default", kUpdateBox, "close"});
        EXPECT_EQ(Log, expected);
        EXPECT_TRUE(GameFiles().empty());
        EXPECT_FALSE(form.AddPack->GetPackOpen());
    }
}

// Failures at an entry, before anything of the game is touched: the old
// files stay exactly as they were (bytes, times, modes), no entry is written,
// no scratch file is left, and the cause is told.
TEST_F(MainFormTest, AFailingEntryLeavesTheGameAsItWas) {
    const std::vector<uint8_t> second = RandomBytes(5000, 3);
    const TTestEntry first = {"First.txt", Bytes("first"), TimeOf(0)};
    struct Case {
        const char* cause;
        TTestEntry entry;
        bool directoryInTheWay;
        int64_t failFrom;  // reads of the pack from here fail after the load
        TLog boxes;
        std::string told;  // in the cause line
        bool throwOnSeek = false;  // and seeks there throw
    };
    TTestEntry lying = {"Second.bin", second, 0, true};
    lying.ClaimedSize = 0x100000;  // more than the pack holds
    TTestEntry damaged = {"Second.bin", second};
    damaged.SpoilCrc = true;
    const Case cases[] = {
        {"a directory in the way", {"Second.bin", second}, true, -1, {}, "Second.bin: a folder is in the way"},
        {"short read of a stored entry", {"Second.bin", second}, false, 16 + 16, {}, "Second.bin: its stored bytes"},
        {"a record that lies about its size", lying, false, -1, {}, "Second.bin: its stored size differs from its size"},
        {"a damaged entry", damaged, false, -1, {}, "Second.bin: its stored bytes are damaged (CRC mismatch"},
        {"a seek that throws while an entry is decoded", {"Second.bin", second, 0, true}, false, 16 + 16, {},
         "Second.bin: ", true},
        {"unsafe name ..", {"..", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名..が不正です。. (stop)"}, ""},
        {"unsafe name .", {".", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名.が不正です。. (stop)"}, ""},
        {"unsafe name a/b", {"a/b", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名a/bが不正です。. (stop)"}, ""},
        {"unsafe name a\\b", {"a\\b.txt", second}, false, -1,
         {"box [Tarvolen Viziveg] ファイル名a\\b.txtが不正です。. (stop)"}, ""},
        {"unsafe name C:x", {"C:x.txt", second}, false, -1,
         {"box [Tarvolen Viziveg] ファイル名C:x.txtが不正です。. (stop)"}, ""},
        {"a scratch name of the update", {".tarvolen-update-x", second}, false, -1,
         {"box [Tarvolen Viziveg] ファイル名.tarvolen-update-xが不正です。. (stop)"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        std::filesystem::remove_all(FGame);
        std::filesystem::create_directory(FGame);
        WriteGameFile("First.txt", "old first");
        ASSERT_TRUE(SetFileLastWriteTime(Game("First.txt"), TimeOf(9)));
        const std::string target = c.entry.Name == ".." || c.entry.Name == "." ? "Second.bin" : c.entry.Name;
        if (c.directoryInTheWay)
            std::filesystem::create_directories(Utf8Path(Game(target)) / "kept");
        else if (target.find_first_of("/\\") == std::string::npos)
            WriteGameFile(target, "old");
        const testing::TSnapshot before = Snapshot(FGame);
        Log.clear();
        Causes.str("");
        TTestMainForm form(View, Log);
        form.PackBytes = BuildTestPack({first, c.entry, {"Third.txt", Bytes("third")}});
        form.FailFrom = c.failFrom;
        form.ThrowOnSeek = c.throwOnSeek;
        EXPECT_FALSE(ClickYes(form));
        TLog expected = {"cursor hourglass"};
        expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
        expected.insert(expected.end(), {"cursor default", kUpdateBox, "close"});
        EXPECT_EQ(WithoutBar(), expected);
        EXPECT_EQ(Snapshot(FGame), before);
        if (!c.told.empty()) {
            EXPECT_NE(Causes.str().find(c.told), std::string::npos) << "told: " << Causes.str();
        }
    }
}

// Entries decoded on worker threads (-j 4) give the game, the log and the
// causes that one entry after the other gives; with damaged entries, the
// cause is the first of them in the pack's order and the game stays as it was.
TEST_F(MainFormTest, EntriesDecodedAtOnceUpdateAsOneAfterTheOther) {
    std::vector<TTestEntry> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back({"File" + std::to_string(i) + ".bin", RandomBytes(3000 * (i + 1), i), TimeOf(i), i % 2 == 1});
    std::vector<TTestEntry> damaged = entries;
    damaged[4].SpoilCrc = true;
    damaged[9].SpoilCrc = true;
    struct TOutcome {
        bool Updated;
        testing::TSnapshot Game;
        TLog Log;
        std::string Causes;
        bool operator==(const TOutcome&) const = default;
    };
    const auto update = [this](const std::vector<TTestEntry>& pack, int jobs) {
        std::filesystem::remove_all(FGame);
        std::filesystem::create_directory(FGame);
        WriteGameFile("File4.bin", "old");
        EXPECT_TRUE(SetFileLastWriteTime(Game("File4.bin"), TimeOf(20)));
        Log.clear();
        Causes.str("");
        TTestMainForm form(View, Log);
        form.PackBytes = BuildTestPack(pack);
        form.Settings.Jobs = jobs;
        form.Settings.NoSetup = true;
        const bool updated = ClickYes(form);
        return TOutcome{updated, Snapshot(FGame), WithoutBar(), Causes.str()};
    };
    const TOutcome sound = update(entries, 1);
    EXPECT_TRUE(sound.Updated) << sound.Causes;
    EXPECT_EQ(sound.Game.size(), entries.size());
    EXPECT_EQ(update(entries, 4), sound);
    const TOutcome one = update(damaged, 1);
    EXPECT_FALSE(one.Updated);
    EXPECT_EQ(one.Game.size(), 1u);  // the old file alone, nothing left beside it
    EXPECT_NE(one.Causes.find("File4.bin: its stored bytes are damaged"), std::string::npos) << one.Causes;
    EXPECT_EQ(update(damaged, 4), one);
}

// Names that differ only in case: the pack's lookup would open the first for
// each of them, and a Windows folder cannot hold them apart.
TEST_F(MainFormTest, NamesDifferingOnlyInCaseFailBeforeAnythingIsWritten) {
    TTestMainForm form(View, Log);
    form.PackBytes = BuildTestPack(
        {{"Setup.exe", Bytes("FIRST")}, {"SETUP.EXE", Bytes("SECOND")}, {"setup.exe", Bytes("THIRD")}});
    const testing::TSnapshot before = Snapshot(FGame);
    EXPECT_FALSE(ClickYes(form));
    EXPECT_EQ(Snapshot(FGame), before);
    EXPECT_NE(Causes.str().find("the entries Setup.exe and SETUP.EXE differ only in case"), std::string::npos)
        << Causes.str();
}

// A setup that cannot start is told, and the update stands.
TEST_F(MainFormTest, ASetupThatCannotStartIsTold) {
    TTestMainForm form(View, Log);
    form.SetupStarts = false;
    form.PackBytes = BuildTestPack({{"Setup.exe", Bytes("new setup")}});
    EXPECT_TRUE(ClickYes(form));
    EXPECT_EQ(FileBytes(Game("Setup.exe")), Bytes("new setup"));
    EXPECT_EQ(Causes.str(), "tarvolen-update: " + InstallDir() + "Setup.exe: the setup program could not be started\n");
    EXPECT_EQ(WithoutBar(), (TLog{"cursor hourglass", "cursor default", SetupLine(), "close"}));
}

// A target marked read-only fails the update before anything is written:
// Windows would rename it aside and then be unable to delete it.
TEST_F(MainFormTest, AReadOnlyTargetFailsTheUpdateWithTheOldFileIntact) {
    namespace fs = std::filesystem;
    WriteGameFile("Readme.txt", "old readme");
    const fs::path readme = Utf8Path(Game("Readme.txt"));
    fs::permissions(readme, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const testing::TSnapshot before = Snapshot(FGame);
    TTestMainForm form(View, Log);
    form.PackBytes = BuildTestPack({{"Added.txt", Bytes("new")}, {"Readme.txt", Bytes("new readme")}});
    EXPECT_FALSE(ClickYes(form));
    EXPECT_EQ(Snapshot(FGame), before);
    EXPECT_NE(Causes.str().find("Readme.txt: is read-only"), std::string::npos) << Causes.str();
    fs::permissions(readme, fs::perms::owner_write, fs::perm_options::add);  // for the folder's removal
}

// --target, --no-setup and --log: the files go where the target says, no
// setup starts, and the log has a line per file and the result.
TEST_F(MainFormTest, TargetNoSetupAndLog) {
    const std::filesystem::path other = Dir.Root() / "Elsewhere";
    std::filesystem::create_directory(other);
    TUpdateLog log(Dir.Path("update.log"));
    TTestMainForm form(View, Log);
    form.Settings.Target = Utf8String(other);
    form.Settings.NoSetup = true;
    form.Settings.Log = &log;
    form.PackBytes = BuildTestPack({{"Readme.txt", Bytes("read me\n"), TimeOf(0)}, {"Second.bin", Bytes("two")}});
    ASSERT_TRUE(ClickYes(form));
    EXPECT_EQ(FileBytes(Utf8String(other / "Readme.txt")), Bytes("read me\n"));
    EXPECT_TRUE(GameFiles().empty());
    EXPECT_EQ(WithoutBar(), (TLog{"cursor hourglass", "cursor default", "close"}));
    std::ifstream in(Dir.Path("update.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "install folder " + Utf8String(other) + kPathDelimiter,
                         "payload crc " + CrcText(std::span(form.PackBytes).first(form.PackBytes.size() - 2)) +
                             ", 2 entries",
                         "file Readme.txt size 8 crc " + CrcText(Bytes("read me\n")) + " time " + LogTime(TimeOf(0)) +
                             " ok",
                         "file Second.bin size 3 crc " + CrcText(Bytes("two")) + " time " + LogTime(0) + " ok",
                         "result done, exit 0"}));
}

// A second update of the same folder fails at once and touches nothing; a
// damaged journal is refused and left for a person to look at.
TEST_F(MainFormTest, ABusyFolderOrADamagedJournalStopsTheUpdate) {
    WriteGameFile("Readme.txt", "old");
    const std::vector<uint8_t> pack = BuildTestPack({{"Readme.txt", Bytes("new")}});
    {
        const TFileLock held(Utf8String(FGame), TFileLock::TryOnce);
        ASSERT_TRUE(held.IsLocked());
        const testing::TSnapshot before = Snapshot(FGame);
        TTestMainForm form(View, Log);
        form.PackBytes = pack;
        EXPECT_FALSE(ClickYes(form));
        EXPECT_EQ(Snapshot(FGame), before);
        EXPECT_NE(Causes.str().find("another update of this folder is running"), std::string::npos) << Causes.str();
    }
    WriteGameFile(std::string(kJournalName), "TVUPJRNL but not a journal");
    const testing::TSnapshot before = Snapshot(FGame);
    Causes.str("");
    TTestMainForm form(View, Log);
    form.PackBytes = pack;
    EXPECT_FALSE(ClickYes(form));
    EXPECT_EQ(Snapshot(FGame), before);
    EXPECT_NE(Causes.str().find(std::string(kJournalName) + ": "), std::string::npos) << Causes.str();
}

}  // namespace
}  // namespace vorlane
