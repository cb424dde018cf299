// What the registry parsers' fuzz targets share: the parser must either
// return a hive or throw ERegistryFileError, and reading the same bytes again
// must give the same values for the keys the installer looks up.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/registry_parser.h"

namespace vorlane::fuzz {

// parse: bytes -> TRegistryHive, throwing ERegistryFileError for bad input.
template <typename Parse>
int FuzzRegistryParser(const uint8_t* data, size_t size, Parse parse) {
    const std::span<const uint8_t> bytes(data, size);
    try {
        const TRegistryHive first = parse(bytes);
        const TRegistryHive second = parse(bytes);
        const char* const keys[] = {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software\\Brackenfold\\Tarvolen"};
        for (const char* key : keys) {
            const auto* a = first.FindKey(key);
            const auto* b = second.FindKey(key);
            if ((a == nullptr) != (b == nullptr) || (a && *a != *b)) std::abort();
        }
    } catch (const ERegistryFileError&) {
    }
    return 0;
}

}  // namespace vorlane::fuzz
