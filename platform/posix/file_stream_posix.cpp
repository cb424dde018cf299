/*
 * Implements TFileStream over a raw POSIX descriptor kept in FHandle. The constructor opens the
 * file or throws EFOpenError, and it refuses directories. Read and Write loop until the count is
 * done, retrying EINTR. Seek and SetSize throw EStreamError on failure. The destructor closes
 * FHandle only when it is not negative.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_stream.h"
#include "platform/path_text.h"

namespace vorlane {

namespace {

int OpenFlags(uint16_t mode) {
    // fmCreate is compared as a whole value before the low two access bits are looked at. It
    // truncates an existing file.
    if (mode == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
    // Only the low two bits choose the access. Any other bits are ignored here, and an unknown
    // access value opens read-only.
    switch (mode & 0x3) {
        case fmOpenWrite: return O_WRONLY;
        case fmOpenReadWrite: return O_RDWR;
        default: return O_RDONLY;
    }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName) {
    if (!IsPathText(fileName))
        throw EFOpenError("Cannot open file \"" + fileName.substr(0, fileName.find('\0')) + "\\0...\". Invalid name");
    const int fd = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    // FHandle is stored before the check, so a failed open leaves -1 there and the destructor
    // closes nothing.
    FHandle = fd;
    if (fd < 0) {
        const char* verb = mode == fmCreate ? "Cannot create file" : "Cannot open file";
        throw EFOpenError(std::string(verb) + " \"" + fileName + "\". " + std::strerror(errno));
    }
    struct stat st {};
    // A read-only open of a directory succeeds on POSIX, so fstat is what rejects it.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // Reset before the throw so the destructor does not close the descriptor a second time.
        FHandle = -1;
        throw EFOpenError("Cannot open file \"" + fileName + "\". Is a directory");
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(static_cast<int>(FHandle));
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(static_cast<int>(FHandle), static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // End of file (0) or any error other than EINTR stops the loop. The caller sees a short
        // count and no error.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(static_cast<int>(FHandle), static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, int origin) {
    // Any origin other than soCurrent or soEnd is treated as seeking from the beginning.
    const int whence = origin == soCurrent ? SEEK_CUR : origin == soEnd ? SEEK_END : SEEK_SET;
    const off_t position = ::lseek(static_cast<int>(FHandle), static_cast<off_t>(offset), whence);
    if (position < 0) throw EStreamError("Stream seek error: " + FFileName);
    return position;
}

void TFileStream::SetSize(int64_t newSize) {
    if (::ftruncate(static_cast<int>(FHandle), static_cast<off_t>(newSize)) != 0)
        throw EStreamError("Stream size error: " + FFileName);
    // ftruncate leaves the position alone, so a position past a shortened end is pulled back to
    // the new end.
    if (GetPosition() > newSize) Seek(newSize, soBeginning);
}

}  // namespace vorlane
