#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pack/new_file.h"
#include "platform/file_stream.h"

namespace vorlane {

namespace {

bool IsSameFile(int a, int b) {
    struct stat sa {}, sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

TNewFile CreateNewFile(const std::string& path) {
    // O_EXCL: the name must be free, and a link in its place is never
    // followed (O_NOFOLLOW says so even where O_EXCL alone would not).
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const bool taken = errno == EEXIST || errno == ELOOP;
        return {taken ? TNewFileOutcome::NameTaken : TNewFileOutcome::Failed, nullptr};
    }
    // The stream class opens by name, so the file is opened once more and
    // kept only when that is the file just created: a name swapped in
    // between is detected before anything is written.
    TNewFile result;
    try {
        auto stream = std::make_unique<TFileStream>(path, fmOpenReadWrite | fmShareDenyWrite);
        if (IsSameFile(fd, static_cast<int>(stream->Handle()))) result = {TNewFileOutcome::Created, std::move(stream)};
    } catch (const std::exception&) {
        result = {};
    }
    if (result.Outcome != TNewFileOutcome::Created) {
        // Remove the name only while it is still the file made here.
        struct stat created {}, named {};
        if (::fstat(fd, &created) == 0 && ::lstat(path.c_str(), &named) == 0 && created.st_dev == named.st_dev &&
            created.st_ino == named.st_ino)
            ::unlink(path.c_str());
    }
    ::close(fd);
    return result;
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace vorlane
