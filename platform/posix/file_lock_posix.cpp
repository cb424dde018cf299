#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_lock.h"

namespace vorlane {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

struct TFileLock::THandle {
    int Fd = -1;
    ~THandle() {
        if (Fd >= 0) ::close(Fd);  // closing the last descriptor releases the flock
    }
};

TFileLock::TFileLock(const std::string& path, TWait wait) {
    for (;;) {
        // O_RDONLY opens files and directories alike; flock needs no write access.
        auto handle = std::make_unique<THandle>();
        handle->Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (handle->Fd < 0) {
            FOutcome = errno == ENOENT ? Missing : Failed;
            if (FOutcome == Failed) FError = std::strerror(errno);
            return;
        }
        int result = 0;
        while ((result = ::flock(handle->Fd, LOCK_EX | (wait == TryOnce ? LOCK_NB : 0))) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            FOutcome = errno == EWOULDBLOCK ? Busy : Failed;
            if (FOutcome == Failed) FError = std::strerror(errno);
            return;
        }
        struct stat held {}, now {};
        if (::fstat(handle->Fd, &held) != 0) {
            FError = std::strerror(errno);
            return;
        }
        if (::stat(path.c_str(), &now) == 0 && SameFile(held, now)) {
            FHandle = std::move(handle);
            FOutcome = Locked;
            return;
        }
        // Replaced (or removed) while we waited: lock what is there now.
    }
}

TFileLock::~TFileLock() = default;

}  // namespace vorlane
