// TMemoryStream: a stream over one growable memory block.
//
// The block can be sized with SetSize and written directly through Memory();
// writing past the end grows it. Growing beyond what can be allocated throws
// EStreamError ("Out of memory while expanding memory stream") and leaves the
// stream as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/stream.h"

namespace vorlane {

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    void SetSize(int64_t newSize) override;
    int64_t GetSize() override { return FSize; }

    uint8_t* Memory() { return FData.data(); }
    const uint8_t* Memory() const { return FData.data(); }
    void Clear();

private:
    void Reserve(int64_t capacity);

    std::vector<uint8_t> FData;  // capacity storage; FSize bytes are the stream
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

}  // namespace vorlane
