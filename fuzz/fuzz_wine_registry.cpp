// Feeds arbitrary bytes to the Wine registry parser: it must either return a
// hive or throw ERegistryFileError, and reading the same bytes again must give
// the same values for the keys the installer looks up.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        const vorlane::TRegistryHive first = vorlane::ParseWineRegistry(bytes, "HKEY_CURRENT_USER");
        const vorlane::TRegistryHive second = vorlane::ParseWineRegistry(bytes, "HKEY_CURRENT_USER");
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
