// TFileStream: a stream on a disk file opened by path.
//
// Modes: fmCreate creates the file (truncating an existing one) for reading
// and writing; fmOpenRead and fmOpenReadWrite open an existing file. The
// share flags (fmShareDenyWrite, ...) are advisory on Linux; on Windows they
// are the sharing the file is opened with, and a file opened for writing
// always denies writes to others. A file that cannot be opened throws
// EFOpenError naming the path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exception.h"
#include "platform/stream.h"

namespace vorlane {

constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyNone = 0x0040;

class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, uint16_t mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    void SetSize(int64_t newSize) override;

    const std::string& FileName() const { return FFileName; }
    // The platform's handle of the open file: a file descriptor on Linux, a
    // HANDLE on Windows.
    intptr_t Handle() const { return FHandle; }

private:
    std::string FFileName;
    intptr_t FHandle = -1;
};

}  // namespace vorlane
