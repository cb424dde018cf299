/*
 * Exercises ParseRegistryFile on .reg text built in memory. The tests cover the forms a value line
 * can take, the REGEDIT4 and version 5 formats and their encodings, key lookup without regard to
 * case, malformed files refused with the offending line, and the limits on key depth and name
 * length. Each test builds the file's bytes, parses them into a TRegistryHive, finds a key with
 * FindKey and a value by its name folded through TRegistryHive::FoldName, then compares the whole
 * TRegistryValue against one made by the helpers below.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

// Each char is copied as one byte, so UTF-8 literals reach the parser as UTF-8.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// UTF-16LE with BOM, as the editor writes format 5 files.
std::vector<uint8_t> Utf16File(std::u16string_view text) {
    // FF FE is the little-endian byte order mark.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (const char16_t unit : text) {
        // The low byte comes first: u'A' (0x0041) becomes 41,00. A character above U+FFFF is
        // already two surrogate units in the u16string, so each unit is written on its own.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Each helper sets only the field its type uses and leaves the others empty or zero. A whole-value
// EXPECT_EQ therefore also checks that nothing else was filled.
TRegistryValue StringValue(std::string text, TRegDataType type = rdString) { return {type, std::move(text), 0, {}}; }
TRegistryValue IntegerValue(uint32_t n) { return {rdInteger, {}, n, {}}; }
TRegistryValue BytesValue(TRegDataType type, std::vector<uint8_t> bytes) { return {type, {}, 0, std::move(bytes)}; }

// This throws instead of asserting so that it can return a reference. gtest reports the exception,
// naming the missing key or value, as a test failure.
const TRegistryValue& ValueOf(const TRegistryHive& hive, std::string_view key, std::string_view name) {
    const TRegistryValues* values = hive.FindKey(key);
    if (!values) throw std::runtime_error("no key " + std::string(key));
    const auto it = values->find(TRegistryHive::FoldName(name));
    if (it == values->end()) throw std::runtime_error("no value " + std::string(name));
    return it->second;
}

constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen";

// dword takes fewer than eight digits and either case of its prefix. hex(4) with exactly four
// little-endian bytes becomes an integer (2a,00,00,00 gives 42); any other length stays raw bytes
// typed rdUnknown, as do hex(7) and hex(b). In this format, hex(1) and hex(2) are decoded as
// UTF-16LE with the terminator dropped. A trailing backslash continues the bytes on the next line.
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
        // Each line is wrapped in a version 5 file with CRLF line ends under kKey.
        const std::string file = "Windows Registry Editor Version 5.00\r\n\r\n[" + std::string(kKey) + "]\r\n" +
                                 c.line + "\r\n";
        SCOPED_TRACE(c.line);
        const TRegistryHive hive = ParseRegistryFile(Bytes(file));
        // "@" names the default value, stored under the empty name. Other rows look up "v" while
        // the file says "V", so every row also checks that names fold.
        const bool isDefault = c.line[0] == '@';
        EXPECT_EQ(ValueOf(hive, kKey, isDefault ? "" : "v"), c.value);
    }
}

// In REGEDIT4, hex(2) bytes are read as single-byte text, not UTF-16: 25,41,25 gives "%A%", and
// the 00 terminator is dropped.
TEST(RegistryParser, Format4TakesHexStringsAsBytes) {
    const TRegistryHive hive = ParseRegistryFile(Bytes("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n"
                                                       "\"E\"=hex(2):25,41,25,00\n\"S\"=\"plain\"\n"));
    EXPECT_EQ(ValueOf(hive, "HKEY_CURRENT_USER\\K", "E"), StringValue("%A%", rdExpandString));
    EXPECT_EQ(ValueOf(hive, "HKEY_CURRENT_USER\\K", "S"), StringValue("plain"));
}

TEST(RegistryParser, EncodingsKeysAndCase) {
    // The file is UTF-16LE with BOM and CRLF line ends, and it includes a comment line.
    const auto hive = ParseRegistryFile(Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                                  u"; a comment\r\n"
                                                  u"[HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen]\r\n"
                                                  u"\"INSTDIR\"=\"D:\\\\ゲーム\\\\\"\r\n"
                                                  u"\"Count\"=dword:00000003\r\n"
                                                  u"[HKEY_LOCAL_MACHINE\\Other]\r\n"
                                                  u"\"x\"=\"y\"\r\n"));
    EXPECT_EQ(ValueOf(hive, "hkey_current_user\\SOFTWARE\\brackenfold\\TARVOLEN", "instdir"),
              StringValue("D:\\ゲーム\\"));
    // A key's ancestors exist as keys even though the file gives them no values.
    EXPECT_NE(hive.FindKey("HKEY_CURRENT_USER\\Software\\Brackenfold"), nullptr);  // ancestors exist
    EXPECT_NE(hive.FindKey("HKEY_CURRENT_USER"), nullptr);
    // A shortened name is not a match: Bracken does not find Brackenfold.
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
        // The raw file bytes go into the trace, so a failing row is identifiable.
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
        try {
            ParseRegistryFile(c.file);
            // A parse that succeeds counts as a failure.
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
            // Dropping the leading '[' and the trailing "]" and newline leaves the key path to
            // look up.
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

}  // namespace
}  // namespace vorlane
