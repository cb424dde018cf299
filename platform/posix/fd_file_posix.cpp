/*
 * Thin file-descriptor helpers over POSIX calls: opening, stat, creating a temporary file beside a
 * target, fsync, rename and unlink. Failures are reported as -1, false or an empty TPathStatus
 * instead of exceptions. A caller can create a descriptor with CreateFdBeside, write and SyncFd
 * it, then RenameReplacing the temporary path onto the target.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fd_file.h"

namespace vorlane {

namespace {

// Fields in order: the path exists, it is a regular file, and its size in bytes.
TPathStatus FromStat(const struct stat& st) { return {true, S_ISREG(st.st_mode), static_cast<int64_t>(st.st_size)}; }

// umask can only be read by setting it, so it is set to 0 and at once restored. Example: umask 022
// gives 0644.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Examples: "a.txt" gives ".", "/a" gives "/", and "/x/y" gives "/x".
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int OpenFdForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

TPathStatus PathStatus(const std::string& path, bool followLinks) {
    struct stat st {};
    // With followLinks false, lstat describes a symbolic link itself, not its target.
    const int result = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return result == 0 ? FromStat(st) : TPathStatus{};
}

TPathStatus FdStatus(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? FromStat(st) : TPathStatus{};
}

int CreateFdBeside(const std::string& target, std::string& tempPath) {
    // The temporary file is created in target's directory, so renaming it onto target stays within
    // one directory.
    std::string pattern = DirectoryOf(target) + "/.vopack-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // tempPath is set only on success and left untouched when mkostemp fails.
    tempPath = std::move(pattern);
    struct stat old {};
    ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode());
    return fd;
}

bool SyncFd(int fd) { return ::fsync(fd) == 0; }

bool SyncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = SyncFd(fd);
    // False when either fsync or close fails. close runs even after a failed fsync.
    return ::close(fd) == 0 && synced;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemovePath(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace vorlane
