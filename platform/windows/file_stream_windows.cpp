// TFileStream over CreateFileW. The share flags are Windows's own: a file
// opened for writing denies writes to others whatever the flags say, so a
// pack being written is never written by two programs at once.
#include "platform/windows/win32.h"

#include <algorithm>

#include "platform/file_stream.h"

namespace vorlane {

namespace {

// TFileStream keeps a Win32 handle in FHandle as an intptr_t, and AsHandle turns it back into a
// HANDLE. The constructor maps the access bits and fmShare bits of mode onto the access and share
// arguments of CreateFileW, and throws EFOpenError carrying the system's message when the open
// fails. Read and Write loop in chunks of at most 1 GiB, because each call takes a DWORD count.
// Both stop early on an error or a zero transfer and return the number of bytes actually moved.
// Seek and SetSize throw EStreamError on failure.
HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Sharing starts fully open. fmCreate is a mode of its own, so its value is not read for share
// bits. Exclusive leaves only delete sharing, and deny-write removes write sharing. A writing
// handle always removes write sharing.
DWORD ShareMode(uint16_t mode, bool writing) {
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (mode != fmCreate) {
        if ((mode & 0xF0) == fmShareExclusive) share = FILE_SHARE_DELETE;
        if ((mode & 0xF0) == fmShareDenyWrite) share &= ~static_cast<DWORD>(FILE_SHARE_WRITE);
    }
    if (writing) share &= ~static_cast<DWORD>(FILE_SHARE_WRITE);
    return share;
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName) {
    const bool create = mode == fmCreate;
    // The low two bits of mode select the access; fmCreate, like read-write, gets both read and
    // write.
    const DWORD access = create || (mode & 0x3) == fmOpenReadWrite ? GENERIC_READ | GENERIC_WRITE
                         : (mode & 0x3) == fmOpenWrite           ? GENERIC_WRITE
                                                                 : GENERIC_READ;
    const bool writing = (access & GENERIC_WRITE) != 0;
    const HANDLE handle = ::CreateFileW(win32::WidePath(fileName).c_str(), access, ShareMode(mode, writing), nullptr,
                                        create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const char* verb = create ? "Cannot create file" : "Cannot open file";
        throw EFOpenError(std::string(verb) + " \"" + fileName + "\". " + win32::SystemMessage(error));
    }
    FHandle = reinterpret_cast<intptr_t>(handle);
}

TFileStream::~TFileStream() {
    if (AsHandle(FHandle) != INVALID_HANDLE_VALUE) ::CloseHandle(AsHandle(FHandle));
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        // A request of 3 GiB, for example, runs as three calls of 1 GiB each.
        const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
        DWORD n = 0;
        // A successful read of zero bytes means end of file, and breaking here keeps the loop from
        // spinning.
        if (!::ReadFile(AsHandle(FHandle), static_cast<char*>(buffer) + done, chunk, &n, nullptr) || n == 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(count - done, 1 << 30));
        DWORD n = 0;
        if (!::WriteFile(AsHandle(FHandle), static_cast<const char*>(buffer) + done, chunk, &n, nullptr) || n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, int origin) {
    // Any origin other than soCurrent or soEnd counts from the beginning. The new absolute
    // position is returned.
    const DWORD method = origin == soCurrent ? FILE_CURRENT : origin == soEnd ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(AsHandle(FHandle), distance, &position, method))
        throw EStreamError("Stream seek error: " + FFileName);
    return position.QuadPart;
}

void TFileStream::SetSize(int64_t newSize) {
    // SetEndOfFile cuts the file at the file pointer, so the pointer is moved to newSize first.
    // Afterwards the old position is restored, clamped to the new size: position 500 with newSize
    // 200 ends at 200. On failure the old position is restored unchanged.
    const int64_t position = GetPosition();
    Seek(newSize, soBeginning);
    if (!::SetEndOfFile(AsHandle(FHandle))) {
        Seek(position, soBeginning);
        throw EStreamError("Stream size error: " + FFileName);
    }
    Seek(std::min(position, newSize), soBeginning);
}

}  // namespace vorlane
