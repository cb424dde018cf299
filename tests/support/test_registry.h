// A key of HKEY_CURRENT_USER that a test fills as it needs: on Linux in a
// registry file of its own that $VORLANE_HKCU names while the object lives,
// on Windows in the real registry, put back as it was when the object goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vorlane::testing {

enum class TRegistryKind { String, ExpandString, Dword, Binary };

struct TTestRegistryValue {
    TRegistryKind Kind = TRegistryKind::String;
    std::string Data;  // UTF-8 text for the strings, the bytes of Binary
    uint32_t Number = 0;  // of a Dword
};

class TTestRegistryKey {
public:
    // key below HKEY_CURRENT_USER ("Software\Maker\Product"), made empty;
    // scratchDir holds the registry file on Linux.
    TTestRegistryKey(const std::string& key, const std::string& scratchDir);
    ~TTestRegistryKey();
    TTestRegistryKey(const TTestRegistryKey&) = delete;
    TTestRegistryKey& operator=(const TTestRegistryKey&) = delete;

    // Sets name to value (replacing any value of that name), or removes it.
    void SetValue(const std::string& name, const TTestRegistryValue& value);
    void RemoveValue(const std::string& name);
    // Removes the key itself (its parent stays); SetValue makes it anew.
    void RemoveKey();

private:
    struct TState;
    std::unique_ptr<TState> F;
};

}  // namespace vorlane::testing
