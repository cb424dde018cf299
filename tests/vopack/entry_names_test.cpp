// Names between the command line, the file system and the pack.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tools/vopack/entry_names.h"

namespace vorlane::vopack {
namespace {

struct TNameCase {
    std::string Input;
    std::optional<std::string> Expected;  // nullopt: refused
};

TEST(VopackNames, NewEntryNamesMustBeStoredAsGiven) {
    const TNameCase cases[] = {
        {"readme.txt", "readme.txt"},
        {"テスト.txt", std::string("\x83\x65\x83\x58\x83\x67.txt")},
        {"ソ", std::string("\x83\x5C")},                     // trail byte 0x5C is no separator
        {"twenty-one-bytes-base.abc", "twenty-one-bytes-base.abc"},  // exactly 25 bytes
        {".profile", ".profile"},                           // a leading dot stays in the base
        {"twenty-two-bytes-base1.c", std::nullopt},         // base cut to 21 bytes
        {"page.html", std::nullopt},                        // extension cut to 3 bytes
        {"trailing.", std::nullopt},                        // read back without the dot
        {"a-name-longer-than-25-bytes.txt", std::nullopt},
        {"\xE2\x82\xAC", std::nullopt},                     // the euro sign: not in code page 932
        {"", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"c:d", std::nullopt},
        {".", std::nullopt},
        {"CON.txt", std::nullopt},                          // names a device on Windows
        {"what?", std::nullopt},
        {"a b ", std::nullopt},                             // Windows drops the trailing space
    };
    for (const TNameCase& c : cases) {
        SCOPED_TRACE(c.Input);
        const TNameResult result = NewEntryName(c.Input);
        EXPECT_EQ(result.Name, c.Expected);
        EXPECT_EQ(result.Problem.empty(), c.Expected.has_value());
    }
}

TEST(VopackNames, LookupNamesOnlyNeedToExistInCodePage932) {
    EXPECT_EQ(LookupName("page.html").Name, "page.html");  // finds nothing, but may be asked for
    EXPECT_EQ(LookupName("../ev").Name, "../ev");
    EXPECT_EQ(LookupName("a-name-longer-than-25-bytes.txt").Name, std::nullopt);
    EXPECT_EQ(LookupName("").Name, std::nullopt);
}

TEST(VopackNames, ExtractionRefusesNamesThatCouldLeaveTheDirectory) {
    const TNameCase cases[] = {
        {"ok.txt", "ok.txt"},
        {std::string("\x83\x5C.txt"), "ソ.txt"},
        {"../ev", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"/abs", std::nullopt},
        {"x\\y", std::nullopt},
        {"c:d", std::nullopt},
        {"", std::nullopt},
        {std::string("bad\x81"), std::nullopt},  // a lead byte without its trail byte: no UTF-8 form
    };
    for (const TNameCase& c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(ExtractionFileName(c.Input).Name, c.Expected);
    }
}

TEST(VopackNames, DisplayedNamesAreValidUtf8WithoutControlCharacters) {
    EXPECT_EQ(DisplayName(std::string("\x83\x65\x83\x58\x83\x67")), "テスト");
    EXPECT_EQ(DisplayName("bell\x07\x1B[31m"), "bell\\x07\\x1B[31m");
    EXPECT_EQ(DisplayName(std::string("bad\x81")), "bad\\x81");
    EXPECT_EQ(JsonName("tab\there"), "tab\there");  // JSON escapes it itself
    EXPECT_EQ(JsonName(std::string("bad\x81")), "bad\\x81");
    EXPECT_EQ(BaseName("dir/sub/file.txt"), "file.txt");
    EXPECT_EQ(BaseName("file.txt"), "file.txt");
    EXPECT_EQ(BaseName("dir/"), "");
}

}  // namespace
}  // namespace vorlane::vopack
