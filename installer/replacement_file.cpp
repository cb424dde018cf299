#include "installer/replacement_file.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

namespace vorlane {

namespace {

constexpr int kMaxNameAttempts = 100;

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

TReplacementFile::TReplacementFile(std::string path) : FPath(std::move(path)) {
    static unsigned serial = 0;
    const std::string prefix = DirectoryOf(FPath) + ".tarvolen-update-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string candidate = prefix + std::to_string(serial++) + ".tmp";
        // O_EXCL: never take over a file that is already there.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return;
        }
        ::close(fd);
        FTempPath = candidate;
        try {
            FStream = std::make_unique<TFileStream>(FTempPath, fmOpenReadWrite);
        } catch (const EFOpenError&) {
            ::unlink(FTempPath.c_str());
            FTempPath.clear();
        }
        return;
    }
}

TReplacementFile::~TReplacementFile() {
    FStream.reset();
    if (!FCommitted && !FTempPath.empty()) ::unlink(FTempPath.c_str());
}

TStream& TReplacementFile::Stream() {
    assert(FStream);
    return *FStream;
}

bool TReplacementFile::Commit(uint64_t fileTime) {
    if (!FStream) return false;
    const int fd = FStream->Handle();
    // fsync before the rename: after a crash the name holds either the old
    // file or the whole new one, never a file whose data did not reach disk.
    const bool written = SetFileLastWriteTime(fd, fileTime) && ::fsync(fd) == 0;
    FStream.reset();
    if (!written || std::rename(FTempPath.c_str(), FPath.c_str()) != 0) return false;
    FCommitted = true;
    return true;
}

}  // namespace vorlane
