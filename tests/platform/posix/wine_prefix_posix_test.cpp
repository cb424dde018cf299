/*
 * Tests how Windows paths are resolved inside a Wine prefix. WineNamesMatch compares two names
 * without regard to case. MapWindowsPath turns a drive-letter path into a path under the prefix's
 * dosdevices links, matching each component against folders that exist on disk. The fixture builds
 * a real prefix in a temporary directory, so every expected result is checked against the
 * filesystem.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/wine_prefix.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// Case folding must work for Latin, accented, Greek, Cyrillic and fullwidth letters, but a final
// sigma does not fold to a medial one, and kana that differ only by a voicing mark stay different.
// A name matches only a name of the same length, not a prefix of it.
TEST(WinePrefix, NamesMatchWithoutCase) {
    struct Case { const char* a; const char* b; bool match; };
    const Case cases[] = {
        {"Tarvolen Game", "TARVOLEN game", true}, {"été", "ÉTÉ", true},    {"ΣΑΣ", "σας", false},  // final sigma differs
        {"Σα", "σα", true},                       {"Жук", "жУК", true},    {"Ёж", "ёж", true},
        {"ＡＢ", "ａｂ", true},                   {"ゲーム", "ゲーム", true}, {"ゲーム", "ケーム", false},
        {"×", "÷", false},                        {"ab", "a", false},      {"\xFF", "\xFF", true},
        {"\xFF", "\xFE", false},                  {"A\xFF", "a\xFF", false},  // not UTF-8: exact only
    };
    // The message carries both names, so a failing row shows which one it was.
    for (const Case& c : cases) EXPECT_EQ(WineNamesMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
}

// A prefix laid out as Wine makes it: drive links in dosdevices/.
class WinePrefixMapTest : public ::testing::Test {
protected:
    // Data and data under other/ are two distinct folders on a case-sensitive filesystem, which
    // makes a case-free lookup of DATA ambiguous. c: is a relative link, resolved from dosdevices,
    // and z: reaches the whole tree from the root.
    WinePrefixMapTest() {
        fs::create_directories(Prefix() / "dosdevices");
        fs::create_directories(Prefix() / "drive_c/Games/Tarvolen Game");
        fs::create_directories(Prefix() / "drive_c/ゲーム/Tarvolen Game");
        fs::create_directories(FDir.Root() / "other/Data");
        fs::create_directories(FDir.Root() / "other/data");
        fs::create_directory_symlink("../drive_c", Prefix() / "dosdevices/c:");
        fs::create_directory_symlink(FDir.Root() / "other", Prefix() / "dosdevices/d:");
        fs::create_directory_symlink("/", Prefix() / "dosdevices/z:");
    }
    fs::path Prefix() const { return FDir.Root() / "pfx"; }
    // Expected results keep the c: link in the path and do not resolve it to drive_c, so
    // C("/Games") ends in dosdevices/c:/Games.
    std::string C(const std::string& rest) const { return (Prefix() / "dosdevices/c:").string() + rest; }

    TTempDir FDir;
};

TEST_F(WinePrefixMapTest, DrivesComponentsAndCase) {
    const std::string root = FDir.Root().string();
    struct Case { std::string windows; std::optional<std::string> linux; };
    const Case cases[] = {
        {"C:\\Games\\Tarvolen Game", C("/Games/Tarvolen Game")},
        {"c:/games/TARVOLEN game\\", C("/Games/Tarvolen Game")},
        {"C:\\ゲーム\\tarvolen game", C("/ゲーム/Tarvolen Game")},
        {"C:\\Games\\.\\..\\Games\\\\Tarvolen Game", C("/Games/Tarvolen Game")},
        {"C:\\..\\..\\Games", C("/Games")},  // ".." stops at the drive
        {"C:\\", C("")},
        {"C:", C("")},
        {"D:\\data", (Prefix() / "dosdevices/d:/data").string()},  // the exact name first
        {"D:\\Data", (Prefix() / "dosdevices/d:/Data").string()},
        {"Z:" + root + "/other/DATA", std::nullopt},                 // "DATA" matches both: see below
        {"Z:" + root + "/pfx/drive_c/games", (Prefix() / "dosdevices/z:").string() + root + "/pfx/drive_c/Games"},
        {"E:\\Games", std::nullopt},  // no such drive
        {"C:\\Missing", std::nullopt},
        {"C:\\Games\\Tarvolen Game\\Missing", std::nullopt},
        {"Games\\Tarvolen Game", std::nullopt},
        {"C:Games", std::nullopt},
        {"\\\\server\\share\\Games", std::nullopt},
        {"\\\\?\\C:\\Games", std::nullopt},
        {"C:\\Games\0\\..\\ゲーム"s, std::nullopt},
    };
    for (const Case& c : cases) {
        // Only the DATA row has both a Z: path and no expected value. Here nullopt marks the
        // ambiguous row; it is not the expected result.
        if (c.windows.starts_with("Z:") && !c.linux) {
            // Two entries match without regard to case: one of them, whichever the folder lists first.
            const auto mapped = MapWindowsPath(Prefix().string(), c.windows);
            ASSERT_TRUE(mapped.has_value());
            // Either folder is accepted because the order of a directory listing is not fixed.
            EXPECT_TRUE(mapped->ends_with("/other/Data") || mapped->ends_with("/other/data")) << *mapped;
            continue;
        }
        EXPECT_EQ(MapWindowsPath(Prefix().string(), c.windows), c.linux) << c.windows;
    }
    // A NUL inside the prefix string refuses mapping, even for a path that resolves under the true
    // prefix.
    EXPECT_EQ(MapWindowsPath(Prefix().string() + "\0x"s, "C:\\Games"), std::nullopt);
}

}  // namespace
}  // namespace vorlane
