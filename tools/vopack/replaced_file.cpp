#include "tools/vopack/replaced_file.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

TReplacedFile::TReplacedFile(std::string target) : FTarget(std::move(target)) {
    std::string pattern = DirectoryOf(FTarget) + "/.vopack-XXXXXX";
    FFd = ::mkstemp(pattern.data());
    if (FFd < 0) throw TToolError({FTarget, "cannot create a temporary file beside it", SystemErrorText()});
    FTempPath = std::move(pattern);
    struct stat old {};
    const mode_t mode = ::stat(FTarget.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
    ::fchmod(FFd, mode);
}

TReplacedFile::~TReplacedFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FCommitted) ::unlink(FTempPath.c_str());
}

void TReplacedFile::Commit(bool sync) {
    const bool synced = !sync || ::fsync(FFd) == 0;
    const bool closed = ::close(FFd) == 0;
    FFd = -1;
    if (!synced || !closed) throw TToolError({FTarget, "cannot write", SystemErrorText()});
    if (::rename(FTempPath.c_str(), FTarget.c_str()) != 0)
        throw TToolError({FTarget, "cannot replace", SystemErrorText()});
    FCommitted = true;
}

}  // namespace vorlane::vopack
