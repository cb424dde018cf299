// Code page 932 names as real Windows file names: the UTF-16 name on disk is
// the right one, including a character whose trail byte is 0x5C.
#include <gtest/gtest.h>

#include "platform/windows/win32.h"

#include <string>

#include "platform/entry_name.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "tests/temp_dir.h"

namespace vorlane {
namespace {

TEST(EntryNameWindows, Cp932NamesWrittenAndReadBackUnderTheirUtf16Names) {
    TTempDir dir;
    // "表示.txt": 表 is 0x95 0x5C, 示 0x8E 0xA6.
    const std::string cp932 = "\x95\x5C\x8E\xA6.txt";
    ASSERT_TRUE(IsSafeEntryName(cp932, true));
    const auto utf8 = Cp932ToUtf8(cp932);
    ASSERT_EQ(utf8, "表示.txt");
    const std::string path = dir.Path("") + *utf8;
    TFileStream(path, fmCreate).Write("data", 4);

    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((dir.Root().wstring() + L"\\*.txt").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    ::FindClose(search);
    EXPECT_EQ(std::wstring(found.cFileName), L"\u8868\u793A.txt");
    EXPECT_TRUE(FileIsExist(path));
    EXPECT_EQ(Utf8ToCp932(*utf8), cp932);
}

TEST(EntryNameWindows, NamesWithoutAnExactCounterpartAreRefused) {
    EXPECT_FALSE(Utf8ToCp932("\xE2\x82\xAC").has_value());  // the euro sign: no best-fit stand-in
    EXPECT_FALSE(Utf8ToCp932("\xC3\xA9").has_value());      // é has no code page 932 form
    EXPECT_FALSE(Cp932ToUtf8("\x81").has_value());          // a lead byte alone
}

}  // namespace
}  // namespace vorlane
