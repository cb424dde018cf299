// Byte streams: the abstract TStream and the helpers every stream shares.
//
// Positions and sizes are int64_t. Read and Write move as many bytes as they
// can and return that count (a short count is not an error at this level);
// ReadBuffer and WriteBuffer demand the whole count and throw EStreamError
// otherwise. Seek origins follow the classic numbering: 0 from the start,
// 1 from the current position, 2 from the end.
#pragma once

#include <cstdint>

namespace vorlane {

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes into buffer; returns the number read (0 at end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes up to count bytes; returns the number written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position; returns the new position. Throws EStreamError when
    // the stream cannot seek there (negative result, failing device).
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    // Sets the stream's size (truncating or extending it).
    virtual void SetSize(int64_t newSize) = 0;

    int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }
    virtual int64_t GetSize();

    // Whole-count variants: throw EStreamError on a short transfer.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from source (all of it from position 0 when count is
    // 0); returns the number copied. Throws on a short read or write.
    int64_t CopyFrom(TStream& source, int64_t count);

protected:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
};

}  // namespace vorlane
