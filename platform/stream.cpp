/*
 * Implements the shared TStream helpers on top of the virtual Read, Write, Seek and SetSize, so a
 * derived stream needs only those four.
 */
#include "platform/stream.h"

#include <algorithm>
#include <vector>

#include "platform/exception.h"

namespace vorlane {

// Seeks to the end to learn the size, then back, so the caller's position is unchanged.
int64_t TStream::GetSize() {
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    constexpr int64_t kChunk = 64 * 1024;
    // Example: a count of 150 KiB goes through one buffer as 64, 64 and 22 KiB; a small count
    // allocates only that many bytes.
    std::vector<char> chunk(static_cast<size_t>(std::min(count, kChunk)));
    for (int64_t left = count; left > 0;) {
        const int64_t n = std::min(left, kChunk);
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

}  // namespace vorlane
