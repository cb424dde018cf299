// The command lines StartProcess hands to CreateProcessW: quoted only where
// needed, and split back by the system into exactly the arguments given.
#include <gtest/gtest.h>

#include "platform/windows/win32.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace vorlane {
namespace {

TEST(QuoteCommandLine, QuotesWhereNeededAndSplitsBack) {
    struct Case {
        std::vector<std::wstring> Arguments;
        std::wstring Line;
    };
    const Case cases[] = {
        {{L"C:\\ゲーム\\Tarvolen Game\\Setup.exe", L"/s"}, L"\"C:\\ゲーム\\Tarvolen Game\\Setup.exe\" /s"},
        {{L"C:\\Game\\Setup.exe", L"/s"}, L"C:\\Game\\Setup.exe /s"},
        {{L"p.exe", L""}, L"p.exe \"\""},
        {{L"p.exe", L"a\"b"}, L"p.exe \"a\\\"b\""},
        {{L"p.exe", L"dir with space\\"}, L"p.exe \"dir with space\\\\\""},
        {{L"p.exe", L"back\\\\slash"}, L"p.exe back\\\\slash"},
    };
    for (const Case& c : cases) {
        const std::wstring line = win32::QuoteCommandLine(c.Arguments);
        EXPECT_EQ(line, c.Line);
        int count = 0;
        wchar_t** split = ::CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(std::vector<std::wstring>(split, split + count), c.Arguments) << win32::Narrow(line).value_or("?");
        ::LocalFree(split);
    }
}

}  // namespace
}  // namespace vorlane
