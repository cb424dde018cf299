// Feeds arbitrary bytes to the registry file parser (see registry_harness.h).
#include "fuzz/registry_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vorlane::fuzz::FuzzRegistryParser(
        data, size, [](std::span<const uint8_t> bytes) { return vorlane::ParseRegistryFile(bytes); });
}
