#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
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

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// From here on this process may map at most growth more bytes.
[[maybe_unused]] void LimitAddressSpaceGrowth(size_t growth) {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + growth;
    const rlimit both = {limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &both) != 0) std::_Exit(2);
}

// UTF-16LE with BOM, as the editor writes format 5 files.
std::vector<uint8_t> Utf16File(std::u16string_view text) {
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

TRegistryValue StringValue(std::string text, TRegDataType type = rdString) { return {type, std::move(text), 0, {}}; }
TRegistryValue IntegerValue(uint32_t n) { return {rdInteger, {}, n, {}}; }
TRegistryValue BytesValue(TRegDataType type, std::vector<uint8_t> bytes) { return {type, {}, 0, std::move(bytes)}; }

const TRegistryValue& ValueOf(const TRegistryHive& hive, std::string_view key, std::string_view name) {
    const TRegistryValues* values = hive.FindKey(key);
    if (!values) throw std::runtime_error("no key " + std::string(key));
    const auto it = values->find(TRegistryHive::FoldName(name));
    if (it == values->end()) throw std::runtime_error("no value " + std::string(name));
    return it->second;
}

constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen";

TEST(RegistryParser, ValueForms) {
    struct Case { const char* line; TRegistryValue value; };
    const Case cases[] = {
        {R"("V"="C:\\Games\\Tarvolen\\")", StringValue("C:\\Games\\Tarvolen\\")},
        {R"("V"="say \"hi\"")", StringValue("say \"hi\"")},
        {R"("V"="")", StringValue("")},
        {R"("V"="ゲーム")", StringValue("ゲーム")},
        {R"("V" = "spaced")", StringValue("spaced")},
        {"\"V\"=dword:0000002a", IntegerValue(42)},
        {"\"V\"=DWORD:FFFFFFFF", IntegerValue(0xFFFFFFFF)},
        {"\"V\"=dword:7", IntegerValue(7)},
        {"\"V\"=hex:00,ff,7,A0", BytesValue(rdBinary, {0x00, 0xFF, 0x07, 0xA0})},
        {"\"V\"=hex:", BytesValue(rdBinary, {})},
        {"\"V\"=hex(3):01", BytesValue(rdBinary, {0x01})},
        {"\"V\"=hex(4):2a,00,00,00", IntegerValue(42)},
        {"\"V\"=hex(4):2a,00", BytesValue(rdUnknown, {0x2A, 0x00})},
        {"\"V\"=hex(7):61,00,00,00,00,00", BytesValue(rdUnknown, {0x61, 0, 0, 0, 0, 0})},
        {"\"V\"=hex(b):01,02,03,04,05,06,07,08", BytesValue(rdUnknown, {1, 2, 3, 4, 5, 6, 7, 8})},
        // %DIR%\x in UTF-16LE with its terminator.
        {"\"V\"=hex(2):25,00,44,00,25,00,5c,00,78,00,00,00", StringValue("%D%\\x", rdExpandString)},
        {"\"V\"=hex(1):42,30,00,00", StringValue("あ")},
        {"\"V\"=hex(2):41,00,\\\n  42,00,\\\n  00,00", StringValue("AB", rdExpandString)},
        {"@=\"default\"", StringValue("default")},
    };
    for (const Case& c : cases) {
        const std::string file = "Windows Registry Editor Version 5.00\r\n\r\n[" + std::string(kKey) + "]\r\n" +
                                 c.line + "\r\n";
        SCOPED_TRACE(c.line);
        const TRegistryHive hive = ParseRegistryFile(Bytes(file));
        const bool isDefault = c.line[0] == '@';
        EXPECT_EQ(ValueOf(hive, kKey, isDefault ? "" : "v"), c.value);
    }
}

TEST(RegistryParser, Format4TakesHexStringsAsBytes) {
    const TRegistryHive hive = ParseRegistryFile(Bytes("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n"
                                                       "\"E\"=hex(2):25,41,25,00\n\"S\"=\"plain\"\n"));
    EXPECT_EQ(ValueOf(hive, "HKEY_CURRENT_USER\\K", "E"), StringValue("%A%", rdExpandString));
    EXPECT_EQ(ValueOf(hive, "HKEY_CURRENT_USER\\K", "S"), StringValue("plain"));
}

TEST(RegistryParser, EncodingsKeysAndCase) {
    const auto hive = ParseRegistryFile(Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                                  u"; a comment\r\n"
                                                  u"[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\r\n"
                                                  u"\"INSTDIR\"=\"D:\\\\ゲーム\\\\\"\r\n"
                                                  u"\"Count\"=dword:00000003\r\n"
                                                  u"[HKEY_LOCAL_MACHINE\\Other]\r\n"
                                                  u"\"x\"=\"y\"\r\n"));
    EXPECT_EQ(ValueOf(hive, "hkey_current_user\\SOFTWARE\\brackenfold\\TARVOLEN", "instdir"),
              StringValue("D:\\ゲーム\\"));
    EXPECT_NE(hive.FindKey("HKEY_CURRENT_USER\\Software\\Brackenfold"), nullptr);  // ancestors exist
    EXPECT_NE(hive.FindKey("HKEY_CURRENT_USER"), nullptr);
    EXPECT_EQ(hive.FindKey("HKEY_CURRENT_USER\\Software\\Bracken"), nullptr);
    EXPECT_EQ(ValueOf(hive, "HKEY_LOCAL_MACHINE\\Other", "x"), StringValue("y"));

    // UTF-8 with its BOM, LF line ends; a later value of the same name wins.
    const auto utf8 = ParseRegistryFile(Bytes("\xEF\xBB\xBFREGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"n\"=\"1\"\n\"N\"=\"2\""));
    EXPECT_EQ(ValueOf(utf8, "HKEY_CURRENT_USER\\A", "n"), StringValue("2"));
}

TEST(RegistryParser, MalformedFilesAreRefusedWithTheLine) {
    struct Case { std::vector<uint8_t> file; const char* line; };
    const std::string head = "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n";
    const Case cases[] = {
        {Bytes(""), "line 1:"},
        {Bytes("Windows Registry Editor Version 4.00\n"), "line 1:"},
        {Bytes("REGEDIT4\n\"a\"=\"b\"\n"), "line 2:"},                // value before any key
        {Bytes("REGEDIT4\n[HKEY_CURRENT_USER\\K\n"), "line 2:"},       // no ]
        {Bytes("REGEDIT4\n[HKEY_CURRENT_USER\\\\K]\n"), "line 2:"},    // empty path part
        {Bytes("REGEDIT4\n[-HKEY_CURRENT_USER\\K]\n"), "line 2:"},     // deletion
        {Bytes(head + "\"a\"=-\n"), "line 3:"},
        {Bytes(head + "\"a\"=\"C:\\Games\"\n"), "line 3:"},            // unknown escape
        {Bytes(head + "\"a\"=\"open\n"), "line 3:"},
        {Bytes(head + "\"a\"=\"x\" trailing\n"), "line 3:"},
        {Bytes(head + "\"a\"=dword:\n"), "line 3:"},
        {Bytes(head + "\"a\"=dword:123456789\n"), "line 3:"},
        {Bytes(head + "\"a\"=dword:12g\n"), "line 3:"},
        {Bytes(head + "\"a\"=hex:1,,2\n"), "line 3:"},
        {Bytes(head + "\"a\"=hex:123\n"), "line 3:"},
        {Bytes(head + "\"a\"=hex:01,\n"), "line 3:"},
        {Bytes(head + "\"a\"=hex(2:00\n"), "line 3:"},
        {Bytes(head + "\"a\"=hex:01,\\"), "line 3:"},                  // continued past the end
        {Bytes(head + "\"a\"=text\n"), "line 3:"},
        {Bytes(head + "a=\"x\"\n"), "line 3:"},
        {Bytes(head + "\"a\"\"x\"\n"), "line 3:"},
        {Bytes(head + "\"a\"=\"\xC3\"\n"), "line 1:"},                 // broken UTF-8
        {Bytes("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"a\"=hex(1):00,d8,00,00\n"), "line 3:"},
        {Bytes("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"a\"=hex(1):41\n"), "line 3:"},
        {Utf16File(u"REGEDIT4\r\n\xDC00"), "line 1:"},                // lone surrogate
        {{0xFF, 0xFE, 0x52}, "line 1:"},                               // odd UTF-16 length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
        try {
            ParseRegistryFile(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const ERegistryFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
}

// A key path of n names below HKEY_CURRENT_USER, each the given name.
std::string KeyLine(size_t names, const std::string& name) {
    std::string line = "[HKEY_CURRENT_USER";
    for (size_t i = 0; i < names; ++i) line += "\\" + name;
    return line + "]\n";
}

std::string Repeat(std::string_view unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// The registry's own limits: 255 UTF-16 code units per key name, 512 names
// in a path (HKEY_CURRENT_USER counts). Beyond them a file is refused at
// once: an 80 KB file of 80,000 names once made the parser take gigabytes.
TEST(RegistryParser, KeyPathLimits) {
    struct Case { const char* what; std::string line; bool accepted; };
    const Case cases[] = {
        {"511 names below the root", KeyLine(kMaxKeyDepth - 1, "k"), true},
        {"512 names below the root", KeyLine(kMaxKeyDepth, "k"), false},
        {"80,000 names", KeyLine(80000, "k"), false},
        {"255 letters", KeyLine(1, Repeat("a", 255)), true},
        {"256 letters", KeyLine(1, Repeat("a", 256)), false},
        {"255 kana (765 bytes)", KeyLine(1, Repeat("ゲ", 255)), true},
        {"128 characters above U+FFFF (256 units)", KeyLine(1, Repeat("\xF0\x9F\x8E\xAE", 128)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "REGEDIT4\n" + c.line + "\"v\"=\"x\"\n";
        if (c.accepted) {
            const std::string path = c.line.substr(1, c.line.size() - 3);
            EXPECT_EQ(ValueOf(ParseRegistryFile(Bytes(file)), path, "v"), StringValue("x"));
            continue;
        }
        try {
            ParseRegistryFile(Bytes(file));
            ADD_FAILURE() << "accepted";
        } catch (const ERegistryFileError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2:"), std::string::npos) << e.what();
        }
    }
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
