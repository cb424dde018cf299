// TRegistry over the registry file, and where that file is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

class RegistryFileTest : public ::testing::Test {
protected:
    std::string Write(std::string_view text) {
        const std::string path = FDir.Path("hkcu.reg");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TTempDir FDir;
};

TEST_F(RegistryFileTest, OpenKeyReadStringAndValueExists) {
    TRegistry registry(Write("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\n"
                             "\"INSTDIR\"=\"/games/tarvolen/\"\n\"Count\"=dword:00000001\n"
                             "\"Path\"=hex(2):2f,00\n"));
    EXPECT_FALSE(registry.ValueExists("INSTDIR"));  // no key open yet
    EXPECT_EQ(registry.ReadString("INSTDIR"), "");
    EXPECT_FALSE(registry.OpenKey("Software\\Brackenfold\\Missing"));
    ASSERT_TRUE(registry.OpenKey("\\software\\brackenfold\\tarvolen"));
    EXPECT_EQ(registry.GetCurrentPath(), "\\software\\brackenfold\\tarvolen");
    EXPECT_EQ(registry.ReadString("instdir"), "/games/tarvolen/");
    EXPECT_EQ(registry.ReadString("Path"), "/");
    EXPECT_TRUE(registry.ValueExists("Count"));
    EXPECT_FALSE(registry.ValueExists("Nothing"));
    EXPECT_EQ(registry.ReadString("Nothing"), "");
    EXPECT_THROW(
        try { (void)registry.ReadString("Count"); } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Count'");
            throw;
        },
        ERegistryException);
    EXPECT_TRUE(registry.OpenKey("Software"));  // an ancestor of a written key
    registry.CloseKey();
    EXPECT_FALSE(registry.ValueExists("INSTDIR"));
}

TEST_F(RegistryFileTest, MissingOrBrokenFileHoldsNoKeysAndNothingIsCreated) {
    TRegistry missing(FDir.Path("none.reg"));
    EXPECT_FALSE(missing.OpenKey("Software", true));
    EXPECT_FALSE(std::filesystem::exists(FDir.Path("none.reg")));
    TRegistry broken(Write("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=oops\n"));
    EXPECT_FALSE(broken.OpenKey("Software"));
}

TEST(RegistryFilePath, EnvironmentRule) {
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto hkcu = saved("VORLANE_HKCU"), xdg = saved("XDG_CONFIG_HOME"), home = saved("HOME");
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ::setenv("VORLANE_HKCU", "/x/my.reg", 1);
    EXPECT_EQ(RegistryFilePath(), "/x/my.reg");
    ::setenv("VORLANE_HKCU", "", 1);
    EXPECT_EQ(RegistryFilePath(), "/cfg/vorlane/hkcu.reg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryFilePath(), "/home/u/.config/vorlane/hkcu.reg");
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    restore("VORLANE_HKCU", hkcu);
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
}  // namespace vorlane
