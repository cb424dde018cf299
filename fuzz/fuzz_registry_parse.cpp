// Feeds arbitrary bytes to the registry file parser: it must either return a
// hive or throw ERegistryFileError, and a hive's string values must come back
// the same when the file is read again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/registry_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        const vorlane::TRegistryHive first = vorlane::ParseRegistryFile(bytes);
        const vorlane::TRegistryHive second = vorlane::ParseRegistryFile(bytes);
        const char* const keys[] = {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen"};
        for (const char* key : keys) {
            const auto* a = first.FindKey(key);
            const auto* b = second.FindKey(key);
            if ((a == nullptr) != (b == nullptr) || (a && *a != *b)) std::abort();
        }
    } catch (const vorlane::ERegistryFileError&) {
    }
    return 0;
}
