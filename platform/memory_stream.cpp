/*
 * Keeps the stream in FData, whose size is storage, with FSize the logical length and FPosition
 * the cursor; writes and SetSize grow storage through Reserve.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/exception.h"

namespace vorlane {

void TMemoryStream::Reserve(int64_t capacity) {
    // Storage only grows here; shrinking the stream keeps the allocated bytes.
    if (capacity <= static_cast<int64_t>(FData.size())) return;
    try {
        // Grow geometrically so that many small writes stay linear overall.
        const int64_t grown = std::max<int64_t>(capacity, static_cast<int64_t>(FData.size()) * 3 / 2);
        FData.resize(static_cast<size_t>(grown));
    } catch (const std::bad_alloc&) {
        throw EStreamError("Out of memory while expanding memory stream");
    } catch (const std::length_error&) {
        throw EStreamError("Out of memory while expanding memory stream");
    }
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // A position at or past the end, which Seek allows, reads nothing.
    if (count <= 0 || FPosition >= FSize) return 0;
    const int64_t n = std::min(count, FSize - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const int64_t end = FPosition + count;
    Reserve(end);
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    // Writing inside the stream leaves FSize alone; writing past it extends it.
    FSize = std::max(FSize, end);
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
    int64_t base = 0;
    // Any origin other than soCurrent or soEnd counts from the start.
    if (origin == soCurrent) base = FPosition;
    else if (origin == soEnd) base = FSize;
    const int64_t target = base + offset;
    // A target past the end is accepted; the next Write grows the block up to it.
    if (target < 0) throw EStreamError("Stream seek error");
    FPosition = target;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0) throw EStreamError("Stream size error");
    Reserve(newSize);
    FSize = newSize;
    // The cursor is pulled back when the stream shrinks below it.
    FPosition = std::min(FPosition, FSize);
}

void TMemoryStream::Clear() {
    FData.clear();
    // Unlike SetSize(0), this also frees the storage.
    FData.shrink_to_fit();
    FSize = 0;
    FPosition = 0;
}

}  // namespace vorlane
