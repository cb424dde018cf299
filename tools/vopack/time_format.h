// FILETIME values (100-ns units since 1601-01-01 UTC) as ISO 8601 text.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane::vopack {

// Local time, whole seconds: "2024-05-01T12:34:56".
std::string FormatLocalTime(uint64_t fileTime);
// UTC, whole seconds: "2024-05-01T03:34:56Z".
std::string FormatUtcTime(uint64_t fileTime);

}  // namespace vorlane::vopack
