#include <gtest/gtest.h>

#include <string>

#include "platform/entry_name.h"

namespace vorlane {
namespace {

TEST(IsSafeEntryName, RefusesEveryPathForm) {
    struct Case { std::string name; bool safe; };
    const Case cases[] = {
        {"readme.txt", true},  {".hidden", true},    {"a..b", true},
        {"", false},           {".", false},         {"..", false},
        {"a/b", false},        {"/abs", false},      {"a\\b", false},
        {"C:x", false},        {"x:", false},        {std::string("a\0b", 3), false},
        // "ソ" in code page 932 is 0x83 0x5C: the trail byte is no separator.
        {"\x83\x5C.txt", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name, true), c.safe) << c.name;
    EXPECT_FALSE(IsSafeEntryName("\x83\x5C", false));  // read as UTF-8 the 0x5C is a backslash
}

TEST(IsWindowsFileName, RefusesWhatWindowsWouldRenameOrResolve) {
    struct Case { std::string name; bool kept; };
    const Case cases[] = {
        {"readme.txt", true},   {"CONSOLE.txt", true}, {"COM0", true},      {"LPT10", true},
        {".profile", true},     {"con", false},        {"CON.txt", false},  {"Aux.tar.gz", false},
        {"nul", false},         {"PRN.", false},       {"com1", false},     {"LPT9.log", false},
        {"a<b", false},         {"a>b", false},        {"a:b", false},      {"a\"b", false},
        {"a|b", false},         {"a?b", false},        {"a*b", false},      {"tab\there", false},
        {"\x1F", false},        {"name.", false},      {"name ", false},    {"", false},
        // "表" is 0x95 0x5C and "ポ" 0x83 0x7C: trail bytes, not '\' or '|'.
        {"\x95\x5C.txt", true}, {"\x83\x7C", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWindowsFileName(c.name, true), c.kept) << c.name;
        if (kWindowsFileNames && !c.kept) {
            EXPECT_FALSE(IsSafeEntryName(c.name, true)) << c.name;
        }
    }
}

TEST(CodePage932, RoundTripsJapaneseAndRefusesWhatCannotBe) {
    const std::string utf8 = "ソフト表.txt";
    const auto cp932 = Utf8ToCp932(utf8);
    ASSERT_TRUE(cp932.has_value());
    EXPECT_EQ(*cp932, "\x83\x5C\x83\x74\x83\x67\x95\x5C.txt");
    EXPECT_EQ(Cp932ToUtf8(*cp932), utf8);
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80").has_value());  // an emoji has no code page 932 form
    EXPECT_FALSE(Cp932ToUtf8("\x83").has_value());             // a lead byte without its trail
}

}  // namespace
}  // namespace vorlane
