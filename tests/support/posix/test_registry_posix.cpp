// The key as a registry file in the editor's export format (REGEDIT4),
// written whole after every change:
//
//   REGEDIT4
//   [HKEY_CURRENT_USER\Software\Maker]          the parent, always there
//   [HKEY_CURRENT_USER\Software\Maker\Product]  unless the key was removed
//   "Name"="text"                               backslash and quote escaped
//   "Name"=hex(2):2f,67,00                      an expandable string's bytes
//   "Name"=dword:00000001
//   "Name"=hex:2f,00
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include "tests/support/environment.h"
#include "tests/support/test_registry.h"

namespace vorlane::testing {

namespace {

// Each byte becomes two lowercase hex digits, joined by commas, e.g. "/g" gives "2f,67"; empty
// input gives an empty string.
std::string Hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02x", static_cast<unsigned char>(c));
        out += (out.empty() ? "" : ",") + std::string(text);
    }
    return out;
}

// Only backslash and double quote are escaped, e.g. a"b becomes "a\"b"; every other byte, newlines
// included, is written as it is.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string DataText(const TTestRegistryValue& value) {
    switch (value.Kind) {
    case TRegistryKind::String: return Quoted(value.Data);
    // An expandable string is written as its bytes plus one terminating zero byte, as in
    // "2f,67,00" for "/g".
    case TRegistryKind::ExpandString: return "hex(2):" + Hex(value.Data + std::string(1, '\0'));
    case TRegistryKind::Dword: {
        char text[16];
        // The value is written as eight lowercase hex digits, e.g. 1 becomes dword:00000001.
        std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(value.Number));
        return text;
    }
    case TRegistryKind::Binary: return "hex:" + Hex(value.Data);
    }
    return {};
}

}  // namespace

// This state stands behind TTestRegistryKey: every change updates it and then rewrites the whole
// file from it.
struct TTestRegistryKey::TState {
    std::string Key;
    std::string File;
    std::optional<testing_support::TScopedEnvironment> Environment;
    bool KeyExists = true;
    std::map<std::string, TTestRegistryValue> Values;

    void Write() const {
        std::ofstream out(File, std::ios::binary | std::ios::trunc);
        // The parent is everything before the last backslash, and it is written even after
        // RemoveKey. For a key without a backslash, rfind gives npos and the whole key is used.
        out << "REGEDIT4\n[HKEY_CURRENT_USER\\" << Key.substr(0, Key.rfind('\\')) << "]\n";
        if (!KeyExists) return;
        out << "[HKEY_CURRENT_USER\\" << Key << "]\n";
        // std::map orders the values by name, so their lines come out sorted.
        for (const auto& [name, value] : Values) out << Quoted(name) << "=" << DataText(value) << "\n";
    }
};

TTestRegistryKey::TTestRegistryKey(const std::string& key, const std::string& scratchDir) : F(new TState) {
    F->Key = key;
    F->File = scratchDir + "/hkcu.reg";
    // VORLANE_HKCU names the file while the state lives; the TScopedEnvironment puts the old value
    // back when the state is destroyed.
    F->Environment.emplace("VORLANE_HKCU", F->File);
    F->Write();
}

TTestRegistryKey::~TTestRegistryKey() = default;

void TTestRegistryKey::SetValue(const std::string& name, const TTestRegistryValue& value) {
    // Setting a value after RemoveKey brings the key back, holding only this value.
    F->KeyExists = true;
    F->Values[name] = value;
    F->Write();
}

void TTestRegistryKey::RemoveValue(const std::string& name) {
    F->Values.erase(name);
    F->Write();
}

void TTestRegistryKey::RemoveKey() {
    F->KeyExists = false;
    F->Values.clear();
    F->Write();
}

}  // namespace vorlane::testing
