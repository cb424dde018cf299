#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "installer/main_form.h"
#include "installer/main_form_description.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/memory_stream.h"
#include "platform/resource.h"
#include "tests/installer/test_pack.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using testing::BuildTestPack;
using testing::TTestEntry;
using TLog = std::vector<std::string>;

// Everything the form does that the user could see, in order, as one log:
// bar positions, cursor changes, message boxes, the setup start, closing.
class TLoggingView : public TFormView {
public:
    explicit TLoggingView(TLog& log) : FLog(log) {}
    void Run(const TClickHandler& onClick) override { onClick(FClick); }
    void Close() override { FLog.push_back("close"); }
    void SetPosition(std::string_view control, int position) override {
        FLog.push_back(std::string(control) + " " + std::to_string(position));
    }
    TCursor GetCursor() const override { return FCursor; }
    void SetCursor(TCursor cursor) override {
        FCursor = cursor;
        FLog.push_back(cursor == crHourGlass ? "cursor hourglass" : "cursor default");
    }
    std::string_view FClick = kYesBitBtnClick;

private:
    TLog& FLog;
    TCursor FCursor = crDefault;
};

class TLoggingBackend : public TMessageBackend {
public:
    explicit TLoggingBackend(TLog& log) : FLog(log) {}
    int ShowMessageBox(std::string_view text, std::string_view caption, uint32_t flags) override {
        const char* icon = (flags & MB_ICON_MASK) == MB_ICONSTOP ? "stop" : (flags & MB_ICON_MASK) == MB_ICONEXCLAMATION ? "exclamation" : "other";
        FLog.push_back("box [" + std::string(caption) + "] " + std::string(text) + " (" + icon + ")");
        return IDOK;
    }

private:
    TLog& FLog;
};

// Where the form gets its pack: test bytes, no stream at all, or the real
// resource layer (the test program carries no pack resource).
enum class TSource { Bytes, NoStream, Resource };

// Fails reads inside [FailFrom, end), and with ThrowOnSeek throws for seeks
// there, once the stream has been read to its end (the load's CRC pass), as
// a medium going bad after the load. Asking for the position never throws.
class TFailingStream : public TMemoryStream {
public:
    int64_t Read(void* buffer, int64_t count) override {
        const int64_t position = GetPosition();
        if (Armed && position >= FailFrom) return 0;
        const int64_t n = TMemoryStream::Read(buffer, count);
        if (position + n >= GetSize()) Armed = FailFrom >= 0;
        return n;
    }
    int64_t Seek(int64_t offset, int origin) override {
        const int64_t position = TMemoryStream::Seek(offset, origin);
        if (Armed && ThrowOnSeek && origin == soBeginning && position >= FailFrom)
            throw EStreamError("Stream seek error: test");
        return position;
    }
    int64_t FailFrom = -1;
    bool ThrowOnSeek = false;
    bool Armed = false;
};

class TTestMainForm : public TMainForm {
public:
    TTestMainForm(TFormView& view, TLog& log) : TMainForm(nullptr, view), FLog(log) {}

    TSource Source = TSource::Bytes;
    std::vector<uint8_t> PackBytes;
    int64_t FailFrom = -1;
    bool ThrowOnSeek = false;

protected:
    std::unique_ptr<TStream> OpenResourceStream(std::string_view name) override {
        if (Source == TSource::Resource) return TMainForm::OpenResourceStream(name);
        if (Source == TSource::NoStream) return nullptr;
        auto stream = std::make_unique<TFailingStream>();
        stream->WriteBuffer(PackBytes.data(), static_cast<int64_t>(PackBytes.size()));
        stream->SetPosition(0);
        stream->FailFrom = FailFrom;
        stream->ThrowOnSeek = ThrowOnSeek;
        return stream;
    }
    void StartSetup(const std::string& path, const std::vector<std::string>& arguments) override {
        std::string line = "start " + path;
        for (const std::string& a : arguments) line += " [" + a + "]";
        FLog.push_back(line);
    }

private:
    TLog& FLog;
};

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// FILETIMEs in 2019, distinct per entry and with 100-ns digits.
constexpr uint64_t TimeOf(int i) { return 0x01D5000000000000ULL + 1234567ULL * static_cast<uint64_t>(i + 1); }

constexpr const char* kUpdateBox = "box [Update] アップデートに失敗しました。 (exclamation)";

class MainFormTest : public ::testing::Test {
protected:
    MainFormTest() {
        FPrevious = Application().SetBackend(std::make_unique<TLoggingBackend>(Log));
        Application().SetTitle("Tarvolen Viziveg");
        FGame = Dir.Root() / "Game Folder";
        std::filesystem::create_directory(FGame);
        SetInstallDir("\"" + FGame.string() + "\"");
        ::setenv("VORLANE_HKCU", Dir.Path("hkcu.reg").c_str(), 1);
    }
    ~MainFormTest() override {
        ::unsetenv("VORLANE_HKCU");
        Application().SetBackend(std::move(FPrevious));
    }

    // INSTDIR's data as it stands in the registry file; empty: no value.
    void SetInstallDir(const std::string& data) {
        std::ofstream(Dir.Path("hkcu.reg")) << "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\n"
                                            << (data.empty() ? "" : "\"INSTDIR\"=" + data + "\n");
    }

    // Clicks Yes on a form carrying entries; returns the form's verdict.
    bool ClickYes(TTestMainForm& form) {
        form.Run();
        return !form.UpdateFailed();
    }

    std::string Game(const std::string& name) const { return (FGame / name).string(); }
    std::vector<std::string> GameFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FGame)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string SetupLine() const { return "start " + Game("Setup.exe") + " [/s]"; }

    TTempDir Dir;
    TLog Log;
    TLoggingView View{Log};
    std::filesystem::path FGame;

private:
    std::unique_ptr<TMessageBackend> FPrevious;
};

TEST_F(MainFormTest, FourEntriesOneDeletedAdvanceTheBarAndStartSetup) {
    TTestMainForm form(View, Log);
    form.PackBytes = BuildTestPack({
        {"Readme.txt", Bytes("read me\n"), TimeOf(0)},
        {"", Bytes("deleted entry's bytes"), TimeOf(1)},
        {"Noise.bin", RandomBytes(3000, 7), TimeOf(2), true},
        {"\x82\xCD\x82\xB6\x82\xDF\x82\xC9.txt", Bytes("はじめに"), TimeOf(3)},  // はじめに.txt
    });
    ASSERT_TRUE(ClickYes(form));
    EXPECT_EQ(Log, (TLog{"cursor hourglass", "PackProgressBar 0", "PackProgressBar 0", "PackProgressBar 25",
                         "PackProgressBar 50", "PackProgressBar 75", "cursor default", SetupLine(), "close"}));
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
    EXPECT_EQ(Log, (TLog{"cursor hourglass", "PackProgressBar 0", "cursor default", SetupLine(), "close"}));
    EXPECT_TRUE(GameFiles().empty());
}

TEST_F(MainFormTest, BlockSizedEntriesAndReplacedFileKeepBytesAndTimes) {
    std::ofstream(Game("Exact.bin")) << "an older, longer file that is replaced";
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

// The copy in blocks: one full block and no remainder, a full block and one
// byte, nothing for an empty entry; a short read fails the copy.
class TWriteSizes : public TMemoryStream {
public:
    int64_t Write(const void* buffer, int64_t count) override {
        Sizes.push_back(count);
        return Accept ? TMemoryStream::Write(buffer, count) : count - 1;
    }
    std::vector<int64_t> Sizes;
    bool Accept = true;
};

TEST_F(MainFormTest, CopyEntryToFileMovesWholeBlocksAndChecksEveryTransfer) {
    TTestMainForm form(View, Log);
    const std::vector<uint8_t> pack = BuildTestPack({
        {"Exact.bin", RandomBytes(0x80000, 1)}, {"Plus.bin", RandomBytes(0x80001, 2)}, {"Empty.txt", {}}});
    TMemoryStream stream;
    stream.WriteBuffer(pack.data(), static_cast<int64_t>(pack.size()));
    ASSERT_TRUE(form.AddPack->LoadPackStream(&stream));
    struct Case { const char* name; std::vector<int64_t> sizes; };
    for (const Case& c : {Case{"Exact.bin", {0x80000}}, Case{"Plus.bin", {0x80000, 1}}, Case{"Empty.txt", {}}}) {
        VoFILE* handle = form.AddPack->Vofopen(c.name);
        ASSERT_NE(handle, nullptr) << c.name;
        TWriteSizes out;
        EXPECT_TRUE(form.CopyEntryToFile(out, handle)) << c.name;
        EXPECT_EQ(out.Sizes, c.sizes) << c.name;
        form.AddPack->Vofclose(handle);
    }
    VoFILE* handle = form.AddPack->Vofopen("Plus.bin");
    TWriteSizes refusing;
    refusing.Accept = false;
    EXPECT_FALSE(form.CopyEntryToFile(refusing, handle));  // a write that takes less fails at once
    EXPECT_EQ(refusing.Sizes.size(), 1u);
    form.AddPack->Vofclose(handle);
    form.AddPack->EndPack();
}

TEST_F(MainFormTest, GetInstallDirRules) {
    struct Case { std::string data; std::string dir; };
    const Case cases[] = {
        {"\"/games/tarvolen\"", "/games/tarvolen/"},
        {"\"/games/tarvolen/\"", "/games/tarvolen/"},
        {"\"/games/表\"", "/games/表/"},         // 表 is 0x95 0x5C in code page 932
        {"\"/games/ソ\"", "/games/ソ/"},
        {"\"C:\\\\Games\\\\\"", "C:\\Games\\/"},  // a backslash is no separator here
        {"\"/\"", "/"},
        {"hex(2):2f,67,00", "/g/"},             // 8-bit text in this file format
        {"\"\"", ""},
        {"", ""},                                 // no value
        {"dword:00000001", ""},                   // not a string
        {"hex:2f,00", ""},
    };
    TTestMainForm form(View, Log);
    for (const Case& c : cases) {
        SetInstallDir(c.data);
        EXPECT_EQ(form.GetInstallDir(), c.dir) << c.data;
    }
    std::ofstream(Dir.Path("hkcu.reg")) << "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brackenfold]\n\"INSTDIR\"=\"/x\"\n";
    EXPECT_EQ(form.GetInstallDir(), "");  // no key
    std::filesystem::remove(Dir.Path("hkcu.reg"));
    EXPECT_EQ(form.GetInstallDir(), "");  // no file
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
        SetInstallDir(c.noInstallDir ? "" : "\"" + FGame.string() + "\"");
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

// Failures at an entry: the entries before it are written, nothing of it is,
// an older file of its name is untouched, no temporary file is left.
TEST_F(MainFormTest, FailuresAtAnEntryKeepWhatWasThere) {
    const std::vector<uint8_t> second = RandomBytes(5000, 3);
    const TTestEntry first = {"First.txt", Bytes("first"), TimeOf(0)};
    struct Case {
        const char* cause;
        TTestEntry entry;
        bool directoryInTheWay;
        int64_t failFrom;  // reads of the pack from here fail after the load
        TLog boxes;
        bool throwOnSeek = false;  // and seeks there throw
    };
    TTestEntry lying = {"Second.bin", second, 0, true};
    lying.ClaimedSize = 0x100000;  // more than the pack holds
    const Case cases[] = {
        {"a directory in the way", {"Second.bin", second}, true, -1, {}},
        {"short read of a stored entry", {"Second.bin", second}, false, 16 + 16, {}},
        {"an entry that cannot be opened", lying, false, -1, {}},
        {"a seek that throws while an entry is decoded", {"Second.bin", second, 0, true}, false, 16 + 16, {}, true},
        {"unsafe name ..", {"..", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名..が不正です。. (stop)"}},
        {"unsafe name .", {".", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名.が不正です。. (stop)"}},
        {"unsafe name a/b", {"a/b", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名a/bが不正です。. (stop)"}},
        {"unsafe name a\\b", {"a\\b.txt", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名a\\b.txtが不正です。. (stop)"}},
        {"unsafe name C:x", {"C:x.txt", second}, false, -1, {"box [Tarvolen Viziveg] ファイル名C:x.txtが不正です。. (stop)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        std::filesystem::remove_all(FGame);
        std::filesystem::create_directory(FGame);
        const std::string target = c.entry.Name == ".." || c.entry.Name == "." ? "Second.bin" : c.entry.Name;
        if (c.directoryInTheWay)
            std::filesystem::create_directories(Game(target) + "/kept");
        else if (target.find_first_of("/\\") == std::string::npos)
            std::ofstream(Game(target)) << "old";
        Log.clear();
        TTestMainForm form(View, Log);
        form.PackBytes = BuildTestPack({first, c.entry, {"Third.txt", Bytes("third")}});
        form.FailFrom = c.failFrom;
        form.ThrowOnSeek = c.throwOnSeek;
        EXPECT_FALSE(ClickYes(form));
        TLog expected = {"cursor hourglass", "PackProgressBar 0", "PackProgressBar 0"};
        expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
        expected.insert(expected.end(), {"cursor default", kUpdateBox, "close"});
        EXPECT_EQ(Log, expected);
        EXPECT_EQ(FileBytes(Game("First.txt")), Bytes("first"));
        EXPECT_FALSE(std::filesystem::exists(Game("Third.txt")));
        if (c.directoryInTheWay) {
            EXPECT_TRUE(std::filesystem::exists(Game(target) + "/kept"));
        } else if (target.find_first_of("/\\") == std::string::npos) {
            EXPECT_EQ(FileBytes(Game(target)), Bytes("old"));
        }
        for (const std::string& name : GameFiles()) EXPECT_NE(name.rfind(".tarvolen-update-", 0), 0u) << name;
    }
}

}  // namespace
}  // namespace vorlane
