// HKEY_CURRENT_USER read from the real registry: the key is opened for
// reading only (RegOpenKeyExW never creates), and its values are copied into
// a hive of one key, so that TRegistry answers the same on both platforms.
//
//   registry type               | TRegistryValue
//   ----------------------------|------------------------------------------
//   REG_SZ, REG_EXPAND_SZ       | rdString / rdExpandString, UTF-8 text up
//                               | to the first terminator
//   REG_DWORD                   | rdInteger
//   REG_BINARY                  | rdBinary, the bytes
//   anything else               | rdUnknown, the bytes
#include "platform/windows/win32.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_backend.h"

namespace vorlane {

namespace {

class TKey {
public:
    explicit TKey(const std::wstring& path) {
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &FKey) != ERROR_SUCCESS) FKey = nullptr;
    }
    ~TKey() {
        if (FKey) ::RegCloseKey(FKey);
    }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    HKEY Get() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

TRegistryValue ToValue(DWORD type, const std::vector<uint8_t>& data) {
    TRegistryValue value;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        text.resize(std::wcslen(text.c_str()));
        value.DataType = type == REG_SZ ? rdString : rdExpandString;
        value.Text = win32::Narrow(text).value_or("");
    } else if (type == REG_DWORD && data.size() == sizeof(uint32_t)) {
        value.DataType = rdInteger;
        std::memcpy(&value.Integer, data.data(), sizeof(uint32_t));
    } else {
        value.DataType = type == REG_BINARY ? rdBinary : rdUnknown;
        value.Bytes = data;
    }
    return value;
}

}  // namespace

std::optional<TRegistryHive> LoadCurrentUserKey(const std::string& /*fileName*/, std::string_view relative,
                                                const std::string& fullPath) {
    const std::optional<std::wstring> path = win32::Widen(relative);
    if (!path) return std::nullopt;
    const TKey key(*path);
    if (!key.Get()) return std::nullopt;
    DWORD longestName = 0, longestData = 0;
    if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                           &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return std::nullopt;
    TRegistryHive hive;
    TRegistryValues* const values = hive.AddKey(fullPath);
    if (!values) return std::nullopt;
    std::wstring name(longestName + 1, L'\0');
    std::vector<uint8_t> data(longestData);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0;
        DWORD dataLength = static_cast<DWORD>(data.size());
        const LONG result =
            ::RegEnumValueW(key.Get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &dataLength);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A value that grew since the key was measured is skipped, not cut.
        if (result != ERROR_SUCCESS) continue;
        const std::optional<std::string> utf8 = win32::Narrow({name.data(), nameLength});
        if (!utf8) continue;
        (*values)[TRegistryHive::FoldName(*utf8)] = ToValue(type, {data.begin(), data.begin() + dataLength});
    }
    return hive;
}

std::string RegistryFilePath() { return {}; }

}  // namespace vorlane
