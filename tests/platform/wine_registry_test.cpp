/*
 * Tests for ParseWineRegistry, which turns the bytes of a Wine user.reg into a TRegistryHive under
 * a given root key name. Each test builds a file from text, parses it, and looks up keys with
 * FindKey and values by their folded name. Malformed input must raise ERegistryFileError, naming
 * the line that fails. The helpers build whole expected TRegistryValue records, so type and
 * payload are compared together with ==.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wine_registry.h"

namespace vorlane {
namespace {

// The text is copied byte for byte, so raw non-ASCII bytes in a test line reach the parser
// unchanged.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// TRegistryValue is built positionally as type, text, integer and bytes; each helper fills only
// the field its kind uses and leaves the others empty or zero.
TRegistryValue StringValue(std::string text, TRegDataType type = rdString) { return {type, std::move(text), 0, {}}; }
TRegistryValue IntegerValue(uint32_t n) { return {rdInteger, {}, n, {}}; }
TRegistryValue BytesValue(TRegDataType type, std::vector<uint8_t> bytes) { return {type, {}, 0, std::move(bytes)}; }

// The head of a user.reg as Wine writes it, up to the key the values go in.
constexpr std::string_view kHead =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win32\n"
    "\n"
    "[Software\\\\Brackenfold\\\\Tarvolen] 1797143943\n"
    "#time=1dd8acca4f602ea\n";
// This is kHead's key once the root name passed to ParseWineRegistry is put in front and the
// doubled backslashes are read as single ones.
constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen";

// Returns null when either the key or the value is missing; the name goes through FoldName first
// because the map is keyed by folded names, which is why "v" finds a value written as "V".
const TRegistryValue* ValueOf(const TRegistryHive& hive, std::string_view key, std::string_view name) {
    const TRegistryValues* values = hive.FindKey(key);
    if (!values) return nullptr;
    const auto it = values->find(TRegistryHive::FoldName(name));
    return it == values->end() ? nullptr : &it->second;
}

// Real lines of a Wine 8 user.reg (made by "wine reg add"), then the forms
// and escapes Wine writes for other data.
TEST(WineRegistry, ValueLines) {
    struct Case { const char* line; TRegistryValue value; };
    const Case cases[] = {
        {R"("V"="C:\\\x30b2\x30fc\x30e0\\Tarvolen Game")", StringValue("C:\\ゲーム\\Tarvolen Game")},
        {R"("V"=str(2):"%WINDIR%\\x")", StringValue("%WINDIR%\\x", rdExpandString)},
        {R"("V"=str(7):"a\0b\0")", BytesValue(rdUnknown, {'a', 0, 0, 0, 'b', 0, 0, 0})},
        {"\"V\"=dword:0000002a", IntegerValue(42)},
        {"\"V\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,\\\n"
         "  18,19",
         BytesValue(rdBinary, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})},
        {"\"V\"=hex(2):25,00,41,00,00,00", StringValue("%A", rdExpandString)},
        {"\"V\"=hex(4):2a,00,00,00", IntegerValue(42)},
        {"\"V\"=hex(b):01,02,03,04,05,06,07,08", BytesValue(rdUnknown, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"\"V\"=hex:", BytesValue(rdBinary, {})},
        {R"("V"=str:"plain")", StringValue("plain")},
        {R"("V"="say \"hi\"\ttab\n")", StringValue("say \"hi\"\ttab\n")},
        {R"("V"="\xe9t\xe9 \x30b2a \x1f600")", StringValue("été ゲa \u1F60" "0")},  // at most 4 digits
        {R"("V"="\xd83c\xdfae")", StringValue("🎮")},                               // a surrogate pair
        {R"("V"="\101\0102")", StringValue("A\b2")},                                  // octal, at most 3 digits
        {R"("V"="cut\0here")", StringValue("cut")},
        {R"("V"="\xd800")", BytesValue(rdUnknown, {0x00, 0xD8})},                     // lone surrogate kept apart
        {"\"V\"=\"caf\xe9\"", StringValue("café")},                                   // a raw byte is Latin-1
        {R"("\x30b2\x30fc\x30e0"="kana")", StringValue("kana")},
        {R"(@="default")", StringValue("default")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is placed under kHead's key and followed by a blank line.
        const std::string file = std::string(kHead) + c.line + "\n\n";
        const TRegistryHive hive = ParseWineRegistry(Bytes(file), "HKEY_CURRENT_USER");
        // "@" is the default value with an empty name, and a backslash after the opening quote
        // marks the escaped kana name; every other line names "V", looked up as "v".
        const std::string name = c.line[0] == '@' ? "" : c.line[1] == '\\' ? "ゲーム" : "v";
        const TRegistryValue* value = ValueOf(hive, kKey, name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.value);
    }
}

TEST(WineRegistry, KeysAndCase) {
    const std::string file = std::string(kHead) +
                             "\"INSTDIR\"=\"C:\\\\Game\"\n"
                             "\n"
                             "[software\\\\brackenfold\\\\TARVOLEN\\\\Sub\\]x] 1797143950\n"
                             "#time=1dd8acca4f602eb\n"
                             "\"n\"=dword:1\n"
                             "[Control Panel\\\\\\x30b2]\n"
                             "@=\"\"\n";
    const TRegistryHive hive = ParseWineRegistry(Bytes(file), "HKEY_CURRENT_USER");
    // Lookups ignore letter case. "Sub\]x" keeps an escaped bracket inside a key name, and
    // "\\\x30b2" is a separator followed by an escaped name character.
    EXPECT_EQ(*ValueOf(hive, "hkey_current_user\\SOFTWARE\\BRACKENFOLD\\tarvolen", "instdir"), StringValue("C:\\Game"));
    EXPECT_EQ(*ValueOf(hive, std::string(kKey) + "\\sub]x", "N"), IntegerValue(1));
    EXPECT_NE(ValueOf(hive, "HKEY_CURRENT_USER\\Control Panel\\ゲ", ""), nullptr);
    // Parsing a deeper key makes its ancestors findable too, but only by paths that start with the
    // root name.
    EXPECT_NE(hive.FindKey("HKEY_CURRENT_USER\\Software"), nullptr);  // ancestors exist
    EXPECT_EQ(hive.FindKey("Software\\Brackenfold"), nullptr);         // only below the root given
}

TEST(WineRegistry, MalformedFilesAreRefusedWithTheLine) {
    struct Case { std::string file; const char* line; };
    const std::string head = "WINE REGISTRY Version 2\n[K]\n";
    // Each file must throw ERegistryFileError whose message contains "line N:", with lines counted
    // from 1.
    const Case cases[] = {
        {"", "line 1:"},
        {"WINE REGISTRY Version 1\n", "line 1:"},
        {"Windows Registry Editor Version 5.00\n", "line 1:"},
        {"WINE REGISTRY Version 2\n\"a\"=\"b\"\n", "line 2:"},   // value before any key
        {"WINE REGISTRY Version 2\n[K\n", "line 2:"},            // no ]
        {"WINE REGISTRY Version 2\n[K\\]\n", "line 2:"},         // the ] is escaped
        {"WINE REGISTRY Version 2\n[K] 12 x\n", "line 2:"},
        {"WINE REGISTRY Version 2\n[A\\\\\\\\B]\n", "line 2:"},  // empty name in the path
        {"WINE REGISTRY Version 2\n[\\xd800]\n", "line 2:"},     // lone surrogate in a name
        {head + "\"a\"=\"open\n", "line 3:"},
        {head + "\"a\"=\"x\" trailing\n", "line 3:"},
        {head + "\"a\"=str(3):\"x\"\n", "line 3:"},
        {head + "\"a\"=dword:\n", "line 3:"},
        {head + "\"a\"=dword:123456789\n", "line 3:"},
        {head + "\"a\"=hex:1,,2\n", "line 3:"},
        {head + "\"a\"=hex(2):41\n", "line 3:"},                  // odd UTF-16 string
        {head + "\"a\"=hex:01,\\", "line 3:"},                    // continued past the end
        {head + "\"a\"=text\n", "line 3:"},
        {head + "a=\"x\"\n", "line 3:"},
        {head + "\"a\\\"=\"x\"\n", "line 3:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ParseWineRegistry(Bytes(c.file), "HKEY_CURRENT_USER");
            // Returning normally fails the case; an exception of any other type is not caught
            // here.
            ADD_FAILURE() << "accepted";
        } catch (const ERegistryFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vorlane
