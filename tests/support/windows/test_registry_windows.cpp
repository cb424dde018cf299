// The key in the real registry (the test prefix's under Wine). What the key
// held before is read in full at the start, and put back at the end: a run
// on a player's own machine leaves its INSTDIR as it found it. Keys above it
// that the test had to make are removed again.
#include "platform/windows/win32.h"

#include <vector>

#include "tests/support/test_registry.h"

namespace vorlane::testing {

namespace {

// One value as enumerated: name, registry type and raw bytes, enough for the destructor to write
// it back unchanged.
struct TSavedValue {
    std::wstring Name;
    DWORD Type = 0;
    std::vector<BYTE> Data;
};

// Any failure to open for reading counts as absent, not only a missing key.
bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// An unopenable key yields an empty list; otherwise values are enumerated by index until
// RegEnumValueW stops succeeding.
std::vector<TSavedValue> ReadValues(const std::wstring& path) {
    std::vector<TSavedValue> values;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    DWORD longestName = 0, longestData = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                       &longestData, nullptr, nullptr);
    for (DWORD index = 0;; ++index) {
        TSavedValue value;
        // The longest-name figure leaves out the terminating null that RegEnumValueW must also
        // store.
        value.Name.resize(longestName + 1);
        value.Data.resize(longestData);
        DWORD nameLength = static_cast<DWORD>(value.Name.size());
        DWORD dataLength = static_cast<DWORD>(value.Data.size());
        if (::RegEnumValueW(key, index, value.Name.data(), &nameLength, nullptr, &value.Type, value.Data.data(),
                            &dataLength) != ERROR_SUCCESS)
            break;
        // Both lengths now hold what was stored (the name without its null), so the buffers are
        // cut to them.
        value.Name.resize(nameLength);
        value.Data.resize(dataLength);
        values.push_back(std::move(value));
    }
    ::RegCloseKey(key);
    return values;
}

// Missing keys above path are made too; if that fails the value is dropped without notice.
void WriteValue(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, size_t size) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    ::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    ::RegCloseKey(key);
}

}  // namespace

// What the destructor needs to put the registry back.
struct TTestRegistryKey::TState {
    std::wstring Key;
    std::vector<std::wstring> MadeAbove;  // keys above Key that did not exist, deepest first
    bool Existed = false;
    std::vector<TSavedValue> Saved;
};

TTestRegistryKey::TTestRegistryKey(const std::string& key, const std::string& /*scratchDir*/) : F(new TState) {
    F->Key = win32::Widen(key).value_or(L"");
    // Missing ancestors go to the front: with neither Software nor Software\A present,
    // Software\A\B gives Software\A, Software.
    for (size_t end = F->Key.find(L'\\'); end != std::wstring::npos; end = F->Key.find(L'\\', end + 1))
        if (!KeyExists(F->Key.substr(0, end))) F->MadeAbove.insert(F->MadeAbove.begin(), F->Key.substr(0, end));
    F->Existed = KeyExists(F->Key);
    F->Saved = ReadValues(F->Key);
    // Values are saved before the key is removed, so each test starts with no key at all.
    RemoveKey();
}

// Created ancestors go last because RegDeleteKeyW removes only keys without subkeys; when the key
// existed, so did its ancestors, and MadeAbove is empty.
TTestRegistryKey::~TTestRegistryKey() {
    RemoveKey();
    if (F->Existed) {
        HKEY key = nullptr;
        // Created apart from the values so that a key which held none still comes back.
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, F->Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr) == ERROR_SUCCESS)
            ::RegCloseKey(key);
        for (const TSavedValue& value : F->Saved)
            WriteValue(F->Key, value.Name, value.Type, value.Data.data(), value.Data.size());
    }
    for (const std::wstring& above : F->MadeAbove) ::RegDeleteKeyW(HKEY_CURRENT_USER, above.c_str());
}

void TTestRegistryKey::SetValue(const std::string& name, const TTestRegistryValue& value) {
    const std::wstring wideName = win32::Widen(name).value_or(L"");
    switch (value.Kind) {
    case TRegistryKind::String:
    case TRegistryKind::ExpandString: {
        const std::wstring text = win32::Widen(value.Data).value_or(L"");
        // The size counts the terminating null: "ab" is written as 6 bytes.
        WriteValue(F->Key, wideName, value.Kind == TRegistryKind::String ? REG_SZ : REG_EXPAND_SZ, text.c_str(),
                   (text.size() + 1) * sizeof(wchar_t));
        break;
    }
    case TRegistryKind::Dword: WriteValue(F->Key, wideName, REG_DWORD, &value.Number, sizeof value.Number); break;
    case TRegistryKind::Binary: WriteValue(F->Key, wideName, REG_BINARY, value.Data.data(), value.Data.size()); break;
    }
}

void TTestRegistryKey::RemoveValue(const std::string& name) {
    HKEY key = nullptr;
    // Never creates the key; a missing key makes this a no-op.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, F->Key.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    ::RegDeleteValueW(key, win32::Widen(name).value_or(L"").c_str());
    ::RegCloseKey(key);
}

// Deletes the key with every value and subkey below it.
void TTestRegistryKey::RemoveKey() { ::RegDeleteTreeW(HKEY_CURRENT_USER, F->Key.c_str()); }

}  // namespace vorlane::testing
