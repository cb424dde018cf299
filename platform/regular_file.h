// Reading a small configuration file whole, safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// For the backends: calls read(buffer, room) until it returns 0 (the end),
// rather than trusting a size taken before (the file may change meanwhile).
// expected sizes the first allocation. nullopt when read fails (a negative
// result) or more than maxSize bytes come.
std::optional<std::vector<uint8_t>> ReadToEnd(size_t expected, size_t maxSize,
                                              const std::function<int64_t(uint8_t*, size_t)>& read);

}  // namespace vorlane
