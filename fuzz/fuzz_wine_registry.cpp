// Feeds arbitrary bytes to the Wine registry parser (see registry_harness.h).
#include "fuzz/registry_harness.h"
#include "platform/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vorlane::fuzz::FuzzRegistryParser(data, size, [](std::span<const uint8_t> bytes) {
        return vorlane::ParseWineRegistry(bytes, "HKEY_CURRENT_USER");
    });
}
