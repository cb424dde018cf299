#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "installer/install_target.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

using namespace std::string_literals;

// Folders that exist, some with names no player would install to, are
// refused by their text alone; the rest by what is on disk.
TEST(InstallTarget, UsableInstallDir) {
    TTempDir dir;
    for (const char* name : {"Game With Spaces", "ゲーム", "line\nend", "esc\x1b[0m", "del\x7f", "next\xC2\x85line"})
        std::filesystem::create_directory(dir.Path(name));
    std::ofstream(dir.Path("file")) << "x";
    struct Case { std::string dir; bool usable; };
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

}  // namespace
}  // namespace vorlane
