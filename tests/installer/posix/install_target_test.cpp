/*
 * Tests how an install folder is judged usable, and how a Wine prefix supplies the folder and
 * starts the setup program. A fixture builds a prefix with dosdevices/c: linked to drive_c and a
 * user.reg holding INSTDIR. It also writes a shell script that records its arguments and
 * WINEPREFIX, and selects the prefix as the install target. SelectInstallTarget sets shared state,
 * so the destructor clears it again for later tests. DefaultWinePrefix is tested apart, with the
 * environment saved and restored around it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "installer/install_target.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Folders that exist, some with names no player would install to, are
// refused by their text alone; the rest by what is on disk.
TEST(InstallTarget, UsableInstallDir) {
    TTempDir dir;
    // Folder names carrying a newline, an escape sequence, DEL and a C1 control are created on
    // disk, so refusing them rests on the text alone.
    for (const char* name : {"Game With Spaces", "ゲーム", "line\nend", "esc\x1b[0m", "del\x7f", "next\xC2\x85line"})
        std::filesystem::create_directory(dir.Path(name));
    std::ofstream(dir.Path("file")) << "x";
    struct Case { std::string dir; bool usable; };
    // Strings with an embedded NUL are refused even though the part before the NUL names a real
    // folder. A plain file and a missing path are refused with or without a trailing slash.
    const Case cases[] = {
        {dir.Path("Game With Spaces"), true},
        {dir.Path("Game With Spaces") + "/", true},
        {dir.Path("ゲーム") + "/", true},
        {dir.Path("ゲーム") + "\0/../Game With Spaces/"s, false},  // would be cut to .../ゲーム
        {dir.Path("Game With Spaces") + "/\0"s, false},
        {dir.Path("line\nend"), false},
        {dir.Path("esc\x1b[0m"), false},
        {dir.Path("del\x7f"), false},
        {dir.Path("next\xC2\x85line"), false},
        {dir.Path("missing") + "/", false},
        {dir.Path("file") + "/", false},
        {dir.Path("file"), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableInstallDir(c.dir), c.usable) << c.dir;
}

// A prefix as Wine lays it out, with a user.reg holding INSTDIR as Wine
// writes it, and a stand-in wine that records its arguments and WINEPREFIX.
class WinePrefixTargetTest : public ::testing::Test {
protected:
    WinePrefixTargetTest() {
        fs::create_directories(Prefix() / "dosdevices");
        fs::create_directories(Prefix() / "drive_c/ゲーム/Tarvolen Game");
        fs::create_directory_symlink("../drive_c", Prefix() / "dosdevices/c:");
        const std::string wine = FDir.Path("stand-in wine");
        // The script writes to "$0.tmp" and then renames it to "$0.log", so the log appears only
        // once it is complete.
        std::ofstream(wine) << "#!/bin/sh\n{ printf '<%s>\\n' \"$@\"; printf '%s\\n' \"$WINEPREFIX\"; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0.log\"\n";
        fs::permissions(wine, fs::perms::owner_all);
        // The second argument true lets StartSetupProgram really run the program.
        SelectInstallTarget(TWinePrefixTarget{Prefix().string(), wine}, true);
    }
    ~WinePrefixTargetTest() override { SelectInstallTarget(std::nullopt, true); }

    fs::path Prefix() const { return FDir.Root() / "pfx"; }
    void WriteUserReg(const std::string& values) {
        std::ofstream(Prefix() / "user.reg") << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\n\n"
                                                "#arch=win32\n\n[Software\\\\Brackenfold\\\\Tarvolen] 1797143943\n"
                                                "#time=1dd8acca4f602ea\n"
                                             << values << "\n";
    }
    // What the stand-in wine recorded; empty when it did not run.
    std::string WineLog() const {
        // Polls up to 500 × 10 ms = 5 s for the log. The rename means a log that exists is already
        // whole.
        for (int i = 0; i < 500 && !fs::exists(FDir.Path("stand-in wine.log")); ++i) ::usleep(10000);
        std::ifstream in(FDir.Path("stand-in wine.log"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TTempDir FDir;
};

TEST_F(WinePrefixTargetTest, InstallDirMappedAndSetupStartedThroughWine) {
    // The value is lower-case "tarvolen game", while the folder on disk is "Tarvolen Game".
    WriteUserReg(R"("INSTDIR"="c:\\\x30b2\x30fc\x30e0\\tarvolen game")");
    const std::string dir = (Prefix() / "dosdevices/c:/ゲーム/Tarvolen Game/").string();
    EXPECT_EQ(WinePrefixInstallDir(), dir);
    ASSERT_TRUE(StartSetupProgram(dir + "Setup.exe", {"/s"}));
    // Wine receives the registry's own Windows-style text with Setup.exe appended, then "/s", with
    // WINEPREFIX set to the prefix. The mapped path on the line above uses the folder's case as
    // found on disk.
    EXPECT_EQ(WineLog(), "<c:\\ゲーム\\tarvolen game\\Setup.exe>\n</s>\n" + Prefix().string() + "\n");
}

TEST_F(WinePrefixTargetTest, NoInstallDirWithoutAMappableStringValue) {
    const char* const cases[] = {
        "",                                     // no value
        "\"INSTDIR\"=dword:00000001",           // not a string
        "\"INSTDIR\"=\"C:\\\\Missing\"",        // no such folder
        "\"INSTDIR\"=\"E:\\\\Game\"",           // no such drive
        "\"INSTDIR\"=\"Game\"",                 // not an absolute path
    };
    for (const char* values : cases) {
        WriteUserReg(values);
        EXPECT_EQ(WinePrefixInstallDir(), "") << values;
    }
    fs::remove(Prefix() / "user.reg");
    EXPECT_EQ(WinePrefixInstallDir(), "");
}

TEST_F(WinePrefixTargetTest, NoSetupStartsNothing) {
    WriteUserReg(R"("INSTDIR"="C:\\\x30b2\x30fc\x30e0\\Tarvolen Game")");
    // With false, StartSetupProgram still reports success but runs nothing. The 200 ms wait below
    // gives a started script time to leave a log.
    SelectInstallTarget(TWinePrefixTarget{Prefix().string(), FDir.Path("stand-in wine")}, false);
    const std::optional<std::string> dir = WinePrefixInstallDir();
    ASSERT_TRUE(dir.has_value());
    EXPECT_TRUE(StartSetupProgram(*dir + "Setup.exe", {"/s"}));
    ::usleep(200000);
    EXPECT_FALSE(fs::exists(FDir.Path("stand-in wine.log")));
}

TEST(InstallTarget, DefaultWinePrefix) {
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto prefix = saved("WINEPREFIX"), home = saved("HOME");
    ::setenv("WINEPREFIX", "/games/pfx", 1);
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultWinePrefix(), "/games/pfx");
    ::unsetenv("WINEPREFIX");
    // Without WINEPREFIX, the default is HOME followed by "/.wine". With neither variable, it is
    // empty.
    EXPECT_EQ(DefaultWinePrefix(), "/home/u/.wine");
    ::unsetenv("HOME");
    EXPECT_EQ(DefaultWinePrefix(), "");
    // An empty default prefix yields no folder at all (nullopt), not an empty string.
    EXPECT_EQ(WinePrefixInstallDir(), std::nullopt);  // no prefix chosen
    // Restores both variables as they were, unsetting any that was absent at the start.
    prefix ? ::setenv("WINEPREFIX", prefix->c_str(), 1) : ::unsetenv("WINEPREFIX");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace vorlane
