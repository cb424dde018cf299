/*
 * Reads a stream whole in fixed blocks through the caller's read function, stopping at the end, on
 * a failed read, or once the size bound is passed.
 */
#include "platform/regular_file.h"

namespace vorlane {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

std::optional<std::vector<uint8_t>> ReadToEnd(size_t expected, size_t maxSize,
                                              const std::function<int64_t(uint8_t*, size_t)>& read) {
    std::vector<uint8_t> bytes;
    bytes.reserve(expected);
    for (;;) {
        const size_t have = bytes.size();
        bytes.resize(have + kReadBlock);
        const int64_t n = read(bytes.data() + have, kReadBlock);
        if (n < 0) return std::nullopt;
        bytes.resize(have + static_cast<size_t>(n));
        // Checked after every block, so at most maxSize plus one block is ever held.
        if (bytes.size() > maxSize) return std::nullopt;
        if (n == 0) return bytes;
    }
}

}  // namespace vorlane
