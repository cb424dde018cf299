/*
 * Serves a resource's bytes, looked up once at construction, as a read-only stream. Read copies
 * from the span and advances a private position, Seek moves that position and checks for overflow,
 * and every write path throws.
 */
#include "platform/resource.h"

#include <algorithm>
#include <cstring>

namespace vorlane {

namespace {

[[noreturn]] void RefuseWrite() { throw EStreamError("Can't write to a read-only resource stream"); }

}  // namespace

TResourceStream::TResourceStream(std::string_view name) : FData(FindResourceData(name)) {}

int64_t TResourceStream::Read(void* buffer, int64_t count) {
    const auto size = static_cast<int64_t>(FData.size());
    if (count <= 0 || FPosition >= size) return 0;
    // Example: with 10 bytes at position 8, a request for 5 copies 2 and leaves the position at
    // 10, so the next Read returns 0.
    const int64_t n = std::min(count, size - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TResourceStream::Write(const void*, int64_t) { RefuseWrite(); }

void TResourceStream::SetSize(int64_t) { RefuseWrite(); }

int64_t TResourceStream::Seek(int64_t offset, int origin) {
    // Any origin other than soCurrent or soEnd counts from the start.
    const int64_t base = origin == soCurrent ? FPosition : origin == soEnd ? static_cast<int64_t>(FData.size()) : 0;
    if ((offset < 0 && base + offset < 0) || (offset > 0 && offset > INT64_MAX - base))
        throw EStreamError("Stream seek error: resource");
    FPosition = base + offset;
    return FPosition;
}

}  // namespace vorlane
