// The game's setup started for real on Windows: the stand-in Setup.exe
// (setup_standin.exe, built beside this program) records the command line
// it was given.
#include "platform/windows/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/install_target.h"
#include "platform/utf8_path.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

fs::path BesideThisProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH * 2];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    return fs::path(std::wstring(self, length)).parent_path() / name;
}

// Waits (at most about 20 s) for path to appear; false when it did not.
bool AppearsSoon(const fs::path& path) {
    for (int i = 0; i < 400 && !fs::exists(path); ++i) ::Sleep(50);
    return fs::exists(path);
}

// In a folder with a space, an unquoted "C:\...\Game Folder\Setup.exe /s"
// would make Windows try C:\...\Game.exe first: a decoy stands there.
TEST(StartSetupProgram, StartsTheSetupByItsFullPathQuoted) {
    const testing_support::TScopedEnvironment noLog("TARVOLEN_SETUP_LOG", std::nullopt);
    TTempDir dir;
    const fs::path game = dir.Root() / "Game Folder";
    fs::create_directory(game);
    const fs::path standin = BesideThisProgram(L"setup_standin.exe");
    ASSERT_TRUE(fs::exists(standin)) << Utf8String(standin);
    fs::copy_file(standin, game / "Setup.exe");
    fs::copy_file(standin, dir.Root() / "Game.exe");
    const std::string setup = Utf8String(game / "Setup.exe");
    ASSERT_TRUE(StartSetupProgram(setup, {"/s"}));
    ASSERT_TRUE(AppearsSoon(game / "setup-ran.txt")) << "the decoy ran: " << fs::exists(dir.Root() / "setup-ran.txt");
    EXPECT_EQ(testing::ReadWhole(Utf8String(game / "setup-ran.txt")), "\"" + setup + "\" /s\n");
    EXPECT_FALSE(fs::exists(dir.Root() / "setup-ran.txt"));  // the decoy never ran
    // The stand-in ends just after its record appears; its file can go then.
    std::error_code busy;
    for (int i = 0; i < 400 && !fs::remove(game / "Setup.exe", busy); ++i) ::Sleep(50);
}

}  // namespace
}  // namespace vorlane
