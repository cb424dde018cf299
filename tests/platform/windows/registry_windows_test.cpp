// TRegistry over the real registry of the test's Wine prefix (or Windows):
// the values are written by the test itself with RegSetValueExW.
#include <gtest/gtest.h>

#include "platform/windows/win32.h"

#include <string>

#include "platform/registry.h"

namespace vorlane {
namespace {

constexpr wchar_t kKey[] = L"Software\\VorlaneTest\\Registry";

// The fixture uses its own key below HKEY_CURRENT_USER, and TearDown removes the whole
// "Software\VorlaneTest" tree so nothing is left after the test.
class RegistryWindows : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The REG_SZ size passed below counts the terminating null, so it is (text.size() + 1) *
        // sizeof(wchar_t) bytes.
        const std::wstring text = L"C:\\Games\\ゲーム\\";
        ::RegSetValueExW(key, L"INSTDIR", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        const DWORD count = 7;
        ::RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
        ::RegCloseKey(key);
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VorlaneTest"); }
};

TEST_F(RegistryWindows, StringNonStringAndMissingKey) {
    TRegistry registry;
    // Even with true as the second argument, OpenKey on a missing key returns false, and the probe
    // after it finds that no key was made.
    EXPECT_FALSE(registry.OpenKey("Software\\VorlaneTest\\Missing", true));
    HKEY probe = nullptr;
    EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\VorlaneTest\\Missing", 0, KEY_READ, &probe),
              ERROR_SUCCESS);  // opening never creates
    // Leading and trailing backslashes and a different letter case still name the key SetUp made;
    // value names are matched without regard to case as well.
    ASSERT_TRUE(registry.OpenKey("\\software\\vorlanetest\\registry\\"));
    EXPECT_EQ(registry.ReadString("instdir"), "C:\\Games\\ゲーム\\");
    EXPECT_TRUE(registry.ValueExists("Count"));
    EXPECT_FALSE(registry.ValueExists("Nothing"));
    // A missing value reads as empty text, but reading a DWORD as text throws, and the message
    // names the value.
    EXPECT_EQ(registry.ReadString("Nothing"), "");
    try {
        (void)registry.ReadString("Count");
        ADD_FAILURE() << "read a number as text";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Count'");
    }
}

}  // namespace
}  // namespace vorlane
