/*
 * Replaces a file by way of a temporary file created beside it. TReplaceFile's constructor creates
 * the temporary file with the target's mode. WriteOut, SetTempTime and SyncTemp act on its
 * descriptor, and CloseTemp and ReopenTemp drop it and reopen it read-only. RenameTemp moves it
 * onto the target, durably when FFlushToDisk is set. Fail records only the first error. The
 * destructor closes the descriptor and unlinks the temporary file unless FKept is set or no
 * temporary file was made.
 */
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

// umask can only be read by setting it, so it is set to 0 and restored at once. Example: umask 027
// gives 0640.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes every byte or fails, retrying EINTR and continuing after short writes.
bool WriteAll(int fd, const uint8_t* data, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so ENOSPC is supplied for Fail's message.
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

// Examples: "f" gives ".", "/f" gives "/", and "/a/b/f" gives "/a/b".
std::string DirectoryOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// fsync on the directory makes a rename in it persist. O_DIRECTORY rejects a path that is not a
// directory.
bool SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    // close could overwrite errno, so fsync's error is saved and restored for RenameDurably's
    // message.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

bool RenameDurably(const std::string& from, const std::string& to, std::string* error) {
    // The directory is synced only after a successful rename, and either failure yields false.
    const bool renamed = ::rename(from.c_str(), to.c_str()) == 0 && SyncDirectory(DirectoryOfPath(to));
    // errno still holds the error of whichever of rename or the directory sync failed.
    if (!renamed && error) *error = std::strerror(errno);
    return renamed;
}

TReplaceFile::TReplaceFile(std::string target, std::string_view tempPrefix) : FTarget(std::move(target)) {
    const size_t slash = FTarget.rfind('/');
    const std::string base = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
    // Without a prefix the temporary name is the target's base name, dotted and dashed. Example:
    // "/etc/app.conf" gives "/etc/.app.conf-XXXXXX", and a target with no "/" gets one in the
    // current directory.
    const std::string prefix = tempPrefix.empty() ? "." + base + "-" : std::string(tempPrefix);
    std::string pattern = (slash == std::string::npos ? std::string() : FTarget.substr(0, slash + 1)) + prefix + "XXXXXX";
    // mkostemp replaces the six X characters and creates the file exclusively, so an existing file
    // is never reused.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot create a temporary file beside it");
        return;
    }
    // FTempPath is set only once the file exists, so a failed creation leaves nothing for the
    // destructor to unlink.
    FTempPath = std::move(pattern);
    FFile = std::make_unique<TOpenFile>();
    FFile->Fd = fd;
    // The mode of the file replaced (a script keeps its executable bit), not
    // mkstemp's 0600.
    struct stat old {};
    // A new target gets the usual mode for new files under the current umask. 07777 keeps the
    // permission, setuid, setgid and sticky bits.
    const mode_t mode = ::stat(FTarget.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd, mode) != 0) Fail("cannot set the mode of its temporary file");
}

TReplaceFile::~TReplaceFile() {
    // The descriptor is closed before the path is unlinked.
    FFile.reset();
    if (!FKept && !FTempPath.empty()) ::unlink(FTempPath.c_str());
}

bool TReplaceFile::Fail(std::string_view step) {
    // Only the first failure is recorded, so a later step's message does not hide the cause.
    if (FError.empty()) FError = std::string(step) + ": " + std::strerror(errno);
    return false;
}

bool TReplaceFile::WriteOut(const uint8_t* data, size_t count) {
    // Fail returns false, so a write failure also records its message.
    return WriteAll(FFile->Fd, data, count) || Fail("cannot write");
}

bool TReplaceFile::SetTempTime(uint64_t fileTime) { return SetFileLastWriteTime(FFile->Fd, fileTime); }

bool TReplaceFile::SyncTemp() { return ::fsync(FFile->Fd) == 0; }

bool TReplaceFile::CloseTemp() {
    const int fd = FFile->Fd;
    // Fd is cleared before reset so TOpenFile's destructor does not close the descriptor again;
    // close runs here so its result can be returned.
    FFile->Fd = -1;
    FFile.reset();
    return ::close(fd) == 0;
}

bool TReplaceFile::ReopenTemp() {
    // Read-only is enough: fsync and setting the times (as the file's owner)
    // take any descriptor, and the file may carry a read-only target's mode.
    const int fd = ::open(FTempPath.c_str(), O_RDONLY | O_CLOEXEC);
    // On failure FFile stays empty, as CloseTemp left it.
    if (fd < 0) return false;
    FFile = std::make_unique<TOpenFile>();
    FFile->Fd = fd;
    return true;
}

bool TReplaceFile::RenameTemp(std::string& reason) {
    // With FFlushToDisk the rename also syncs the target's directory. Without it, a plain rename
    // is done.
    if (FFlushToDisk) return RenameDurably(FTempPath, FTarget, &reason);
    if (::rename(FTempPath.c_str(), FTarget.c_str()) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

}  // namespace vorlane
