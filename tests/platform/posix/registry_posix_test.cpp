// TRegistry over the registry file, where that file is, and what parsing a
// file may cost.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/registry.h"
#include "tests/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define VORLANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLANE_TEST_ASAN 1
#endif
#endif

namespace vorlane {
namespace {

[[maybe_unused]] std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

[[maybe_unused]] std::string Repeat(std::string_view unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// From here on this process may map at most growth more bytes.
[[maybe_unused]] void LimitAddressSpaceGrowth(size_t growth) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + growth;
    const rlimit both = {limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &both) != 0) std::_Exit(2);
}

// Memory follows the file's size even for the longest legal key paths: a
// 2 MB file of 16 paths of 512 names, 255 letters each but the first two,
// parsed in a child process whose address space may grow by no more than
// 256 MiB (holding every ancestor's full path would take over 500 MB).
TEST(RegistryParser, DeepKeysTakeMemoryInProportionToTheFile) {
#if VORLANE_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer's shadow memory defeats an address-space limit";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string file = "REGEDIT4\n";
    const std::string names = Repeat("\\" + Repeat("n", kMaxKeyNameLength), kMaxKeyDepth - 2);
    for (char first = 'a'; first < 'a' + 16; ++first)
        file += "[HKEY_CURRENT_USER\\" + std::string(1, first) + names + "]\n";
    ASSERT_GT(file.size(), 2'000'000u);
    const std::vector<uint8_t> bytes = Bytes(file);
    EXPECT_EXIT(
        {
            LimitAddressSpaceGrowth(256 << 20);
            const TRegistryHive hive = ParseRegistryFile(bytes);
            std::_Exit(hive.FindKey("HKEY_CURRENT_USER\\p") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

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

// Only a regular file (or a link to one) is read. A FIFO once blocked the
// installer for good; it, a device without end and a folder hold no keys, and
// OpenKey returns at once. Should a FIFO's open wait all the same, the guard
// lets a writer come and go so the reader sees its end and the test ends.
TEST_F(RegistryFileTest, OnlyARegularFileIsRead) {
    const std::string regular = Write("REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n");
    const std::string fifo = FDir.Path("fifo.reg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(FDir.Path("folder.reg"));
    std::filesystem::create_symlink(regular, FDir.Path("link.reg"));
    struct Case { std::string path; bool keys; };
    const Case cases[] = {
        {fifo, false}, {"/dev/zero", false}, {FDir.Path("folder.reg"), false},
        {FDir.Path("link.reg"), true}, {regular, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto opened = std::async(std::launch::async, [&] { return TRegistry(c.path).OpenKey("Software"); });
        if (opened.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
            ADD_FAILURE() << "OpenKey waited";
            ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(opened.get(), c.keys);
    }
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
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // ignored
    EXPECT_EQ(RegistryFilePath(), "/home/u/.config/vorlane/hkcu.reg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryFilePath(), "/home/u/.config/vorlane/hkcu.reg");
    ::unsetenv("HOME");  // no user folder: no file, not "/.config/..."
    EXPECT_EQ(RegistryFilePath(), "");
    EXPECT_FALSE(TRegistry().OpenKey("Software"));
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    restore("VORLANE_HKCU", hkcu);
    restore("XDG_CONFIG_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
}  // namespace vorlane
