// Wine's registry files (user.reg, system.reg of a prefix): the text Wine
// writes when it saves its registry. The format is tabled at the top of
// wine_registry.cpp.
//
// Safety: as the export-file parser (registry_parser.h): reads only inside
// the bytes it is given, never crashes or hangs, time and what it builds are
// linear in the input's length, malformed input throws ERegistryFileError
// naming the line and nothing partial is returned.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/registry_parser.h"

namespace vorlane {

// The first line of a Wine registry file.
constexpr std::string_view kWineRegistryHeader = "WINE REGISTRY Version 2";

// Parses a whole Wine registry file into the tree the export-file parser
// builds. The file's key paths are relative to the hive it holds; they are
// put under rootKey (for user.reg: "HKEY_CURRENT_USER"), so that
// "[Software\\Maker]" becomes the key "HKEY_CURRENT_USER\Software\Maker".
TRegistryHive ParseWineRegistry(std::span<const uint8_t> bytes, std::string_view rootKey);

}  // namespace vorlane
