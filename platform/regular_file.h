// Reading a small configuration file whole, safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {

// The bytes of the regular file name (links followed). nullopt when name is
// not path text (platform/path_text.h), the file is missing or unreadable,
// larger than maxSize, or not a regular file: a FIFO, a device or a directory
// is recognised after an open that cannot block, so none of them can make the
// caller wait or read without end. Never throws.
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& name, size_t maxSize);

}  // namespace vorlane
