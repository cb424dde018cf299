#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/replace_file.h"

namespace vorlane {

namespace {

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct TReplaceFile::TOpenFile {
    int Fd = -1;
    ~TOpenFile() {
        if (Fd >= 0) ::close(Fd);
    }
};

std::string DirectoryOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

bool RenameDurably(const std::string& from, const std::string& to, std::string* error) {
    const bool renamed = ::rename(from.c_str(), to.c_str()) == 0 && SyncDirectory(DirectoryOfPath(to));
    if (!renamed && error) *error = std::strerror(errno);
    return renamed;
}

TReplaceFile::TReplaceFile(std::string target, std::string_view tempPrefix) : FTarget(std::move(target)) {
    const size_t slash = FTarget.rfind('/');
    const std::string base = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
    const std::string prefix = tempPrefix.empty() ? "." + base + "-" : std::string(tempPrefix);
    std::string pattern = (slash == std::string::npos ? std::string() : FTarget.substr(0, slash + 1)) + prefix + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot create a temporary file beside it");
        return;
    }
    FTempPath = std::move(pattern);
    FFile = std::make_unique<TOpenFile>();
    FFile->Fd = fd;
    // The mode of the file replaced (a script keeps its executable bit), not
    // mkstemp's 0600.
    struct stat old {};
    const mode_t mode = ::stat(FTarget.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd, mode) != 0) Fail("cannot set the mode of its temporary file");
}

TReplaceFile::~TReplaceFile() {
    FFile.reset();
    if (!FKept && !FTempPath.empty()) ::unlink(FTempPath.c_str());
}

bool TReplaceFile::Fail(std::string_view step) {
    if (FError.empty()) FError = std::string(step) + ": " + std::strerror(errno);
    return false;
}

bool TReplaceFile::WriteOut(const uint8_t* data, size_t count) {
    return WriteAll(FFile->Fd, data, count) || Fail("cannot write");
}

bool TReplaceFile::Finish(std::optional<uint64_t> fileTime) {
    if (!Flush()) return false;
    const int fd = FFile->Fd;
    if (fileTime && !SetFileLastWriteTime(fd, *fileTime)) return Fail("cannot set the last-write time");
    // Flushed before the rename: after a crash the target names either the
    // old file or the whole new one, never a name whose data did not reach
    // the disk.
    if (FFlushToDisk && ::fsync(fd) != 0) return Fail("cannot write");
    FFile->Fd = -1;
    FFile.reset();
    if (::close(fd) != 0) return Fail("cannot write");
    return true;
}

bool TReplaceFile::Commit(std::optional<uint64_t> fileTime) {
    if (FFile && !Finish(fileTime)) return false;
    if (!FError.empty() || FTempPath.empty() || FKept) return false;
    std::string reason;
    const bool renamed = FFlushToDisk ? RenameDurably(FTempPath, FTarget, &reason)
                                      : ::rename(FTempPath.c_str(), FTarget.c_str()) == 0 ||
                                            (reason = std::strerror(errno), false);
    if (!renamed) {
        // The rename may have happened and only the directory flush failed.
        if (FError.empty()) FError = "cannot replace it: " + reason;
        FKept = ::access(FTempPath.c_str(), F_OK) != 0;
        return false;
    }
    FKept = true;
    return true;
}

}  // namespace vorlane
