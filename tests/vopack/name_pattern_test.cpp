// Entry name patterns: shell syntax over code page 932 characters, with the
// pack's case rule.
#include <string>

#include <gtest/gtest.h>

#include "tools/vopack/name_pattern.h"

namespace vorlane::vopack {
namespace {

// Code page 932 bytes of a few double-byte characters whose trail byte is
// pattern syntax or a letter.
const std::string kSo = "\x83\x5C";    // ソ: trail byte "\"
const std::string kPo = "\x83\x7C";    // ポ: trail byte "|"
const std::string kTe = "\x83\x65";    // テ: trail byte "e"
const std::string kDe = "\x83\x66";    // デ: trail byte "f"
const std::string kHyo = "\x95\x5B";   // 表: trail byte "["
const std::string kKa = "\x83\x4A";    // カ: trail byte "J"

TEST(VopackNamePattern, MatchTable) {
    const struct {
        std::string Pattern;
        std::string Name;
        bool Matches;
    } cases[] = {
        {"readme.txt", "README.TXT", true},  // single-byte letters without regard to case
        {"*.txt", "a.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"*", "", true},
        {"*", "anything", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyycz", false},
        {"*ab", "aab", true},  // the star gives back what it took
        {"?", "", false},
        {"?.c", "x.c", true},
        {"?.c", "xy.c", false},
        {"[a-c]1", "B1", true},
        {"[!a-c]1", "d1", true},
        {"[^a-c]1", "b1", false},
        {"[]x]", "]", true},
        {"[ab", "[ab", true},  // never closed: a plain "["
        {"\\*", "*", true},
        {"\\*", "x", false},
        // A double-byte character is one character, compared exactly.
        {"?.c", kSo + ".c", true},
        {"??.c", kSo + ".c", false},
        {kSo + "*", kSo + "ース.c", true},
        {"*" + kTe, "x" + kTe, true},
        {"*" + kTe, "x" + kDe, false},
        // Its trail byte is never syntax nor a letter to fold.
        {kHyo + "*", kHyo + "1.txt", true},
        {kSo + "x", kSo + "x", true},
        {kSo + "*", kPo + "x", false},
        {"\x83\x6A", kKa, false},  // "j" folded would be "J": no folding inside the pair
        {"[" + kSo + kTe + "]", kTe, true},
        {"[" + kSo + kTe + "]", kDe, false},
        {"[!" + kSo + "]", kTe, true},
        {"[!" + kSo + "]", kSo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Pattern) + " ~ " + ::testing::PrintToString(c.Name));
        EXPECT_EQ(TNamePattern(c.Pattern).Matches(c.Name), c.Matches);
    }
}

TEST(VopackNamePattern, PatternSyntaxIsStarQuestionMarkOrBracket) {
    for (const char* text : {"*", "a?", "[x]", "a*.txt"}) EXPECT_TRUE(HasPatternSyntax(text)) << text;
    for (const char* text : {"a.txt", "テスト.txt", "a-b!^]"}) EXPECT_FALSE(HasPatternSyntax(text)) << text;
}

}  // namespace
}  // namespace vorlane::vopack
