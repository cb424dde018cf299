/*
 * Owns one temporary file beside the target from construction until commit or destruction. FFd
 * stays open until Release or Commit, and FCommitted decides whether the destructor removes the
 * temporary path.
 */
#include "tools/vopack/replaced_file.h"

#include <unistd.h>

#include "platform/fd_file.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

TReplacedFile::TReplacedFile(std::string target) : FTarget(std::move(target)) {
    FFd = CreateFdBeside(FTarget, FTempPath);
    if (FFd < 0) throw TToolError({FTarget, "cannot create a temporary file beside it", SystemErrorText()});
}

TReplacedFile::~TReplacedFile() {
    if (FFd >= 0) ::close(FFd);
    // After the rename the temporary path no longer exists, so it is removed only while
    // uncommitted.
    if (!FCommitted) RemovePath(FTempPath);
}

void TReplacedFile::Release() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
}

void TReplacedFile::Commit(bool sync) {
    // After Release there is no descriptor, so syncing goes by path; without sync this step counts
    // as done.
    const bool synced = !sync || (FFd >= 0 ? SyncFd(FFd) : SyncPath(FTempPath));
    const bool closed = FFd < 0 || ::close(FFd) == 0;
    // Marked closed before any throw, so the destructor never closes it a second time.
    FFd = -1;
    if (!synced || !closed) throw TToolError({FTarget, "cannot write", SystemErrorText()});
    if (!RenameReplacing(FTempPath, FTarget))
        throw TToolError({FTarget, "cannot replace", SystemErrorText()});
    FCommitted = true;
}

}  // namespace vorlane::vopack
