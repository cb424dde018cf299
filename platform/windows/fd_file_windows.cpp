// Descriptors of the C runtime over wide names. A file is replaced with
// MoveFileExW: rename() refuses to overwrite an existing file on Windows.
#include "platform/windows/win32.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>

#include "platform/fd_file.h"

namespace vorlane {

namespace {

// These functions wrap C runtime descriptors and Win32 calls to open, stat, create, flush, rename
// and remove files named by UTF-8 paths, each converted with win32::WidePath. CreateFdBeside makes
// an exclusive temporary file in the target's directory and hands back both its descriptor and its
// name, which RenameReplacing can later move over the target. Failures are reported through errno:
// the C runtime calls set it themselves, and the Win32 calls map GetLastError through
// SetErrnoFromLastError.
TPathStatus FromStat(const struct _stat64& st) {
    return {true, (st.st_mode & _S_IFMT) == _S_IFREG, static_cast<int64_t>(st.st_size)};
}

// Only the errors a caller may want to tell apart get their own errno value; every other system
// error becomes EIO.
void SetErrnoFromLastError() {
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: errno = EACCES; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: errno = EEXIST; break;
    default: errno = EIO; break;
    }
}

// A name with no separator lies in the current directory, so "." is returned; "C:\\a.pak" gives
// "C:".
std::string DirectoryOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return ".";
    return path.substr(0, separator);
}

}  // namespace

int OpenFdForReading(const std::string& path) {
    return ::_wopen(win32::WidePath(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

TPathStatus PathStatus(const std::string& path, bool /*followLinks: no links to speak of*/) {
    struct _stat64 st {};
    return ::_wstat64(win32::WidePath(path).c_str(), &st) == 0 ? FromStat(st) : TPathStatus{};
}

TPathStatus FdStatus(int fd) {
    struct _stat64 st {};
    return ::_fstat64(fd, &st) == 0 ? FromStat(st) : TPathStatus{};
}

// Up to 100 random names are tried. _O_EXCL makes a name that is already taken fail with EEXIST,
// and only that error leads to another try; any other error returns -1 at once, with errno as
// _wopen set it.
int CreateFdBeside(const std::string& target, std::string& tempPath) {
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string directory = DirectoryOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Gives names such as "dir\\.vopack-123456789", where the number is always below 10^9.
        const std::string candidate = directory + "\\.vopack-" + std::to_string(random() % 1000000000u);
        const int fd = ::_wopen(win32::WidePath(candidate).c_str(),
                                _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            tempPath = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool SyncFd(int fd) { return ::_commit(fd) == 0; }

bool SyncPath(const std::string& path) {
    // FlushFileBuffers wants a handle that may write.
    const HANDLE file = ::CreateFileW(win32::WidePath(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // Sets errno from the Win32 error so that callers see the same errno form as with the C
    // runtime calls.
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return false;
    }
    const bool synced = ::FlushFileBuffers(file) != 0;
    ::CloseHandle(file);
    return synced;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to the
    // disk.
    if (::MoveFileExW(win32::WidePath(from).c_str(), win32::WidePath(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    SetErrnoFromLastError();
    return false;
}

bool RemovePath(const std::string& path) { return ::_wunlink(win32::WidePath(path).c_str()) == 0; }

}  // namespace vorlane
