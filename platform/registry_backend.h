// What TRegistry asks of the platform: the values of one key of
// HKEY_CURRENT_USER as a hive. On Linux the whole registry file is parsed;
// on Windows the key is read from the real registry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/registry_parser.h"

namespace vorlane {

// A hive holding at least the key fullPath ("HKEY_CURRENT_USER\" + relative)
// when it exists; nullopt when nothing can be read. fileName is the registry
// file (Linux only). Never creates the key, never throws for a bad source.
std::optional<TRegistryHive> LoadCurrentUserKey(const std::string& fileName, std::string_view relative,
                                                const std::string& fullPath);

// The whole of a registry file in format: nullopt when it is missing, not a
// regular file, larger than the registry's bound or malformed. Never throws.
std::optional<TRegistryHive> LoadRegistryFile(const std::string& fileName, TRegistryFileFormat format);

}  // namespace vorlane
