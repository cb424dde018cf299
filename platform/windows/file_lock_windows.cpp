// TFileLock over the wide Win32 calls.
//
// Windows will not rename a new file over one that is open, whatever the
// sharing: a lock held through a handle on the file itself would stop its
// holder from replacing it. So the lock is a file of its own, opened with no
// sharing at all (a second opener gets a sharing violation) and
// FILE_FLAG_DELETE_ON_CLOSE (the system removes it when the handle goes,
// also when the process dies): for a file, ".<name>.lock" beside it; for a
// directory, ".lock" inside it. The lock belongs to the name, not to one file
// under it, so a waiter that gets it after the file was replaced holds the
// new one. Waiting polls, as there is nothing to block on.
#include "platform/windows/win32.h"

#include "platform/file_lock.h"

namespace vorlane {

namespace {

constexpr DWORD kPollMs = 20;
// A lock file being removed by its last holder refuses opens for a moment
// (access denied); a directory that may not be written refuses them for good.
constexpr int kDeniedRetries = 50;

std::string LockFileOf(const std::string& path, bool directory) {
    if (directory) return path + (path.ends_with('\\') || path.ends_with('/') ? "" : "\\") + ".lock";
    const size_t separator = path.find_last_of("/\\");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return path.substr(0, start) + "." + path.substr(start) + ".lock";
}

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

struct TFileLock::THandle {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    ~THandle() {
        if (Handle != INVALID_HANDLE_VALUE) ::CloseHandle(Handle);  // closing removes the lock file
    }
};

TFileLock::TFileLock(const std::string& path, TWait wait) {
    const std::wstring wide = win32::WidePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        FOutcome = IsMissing(error) ? Missing : Failed;
        if (FOutcome == Failed) FError = win32::SystemMessage(error);
        return;
    }
    const std::wstring lockFile = win32::WidePath(LockFileOf(path, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0));
    int denied = 0;
    for (;;) {
        const HANDLE handle = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            FHandle = std::make_unique<THandle>();
            FHandle->Handle = handle;
            break;
        }
        const DWORD error = ::GetLastError();
        const bool busy = error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && ++denied < kDeniedRetries);
        if (!busy) {
            FOutcome = IsMissing(error) ? Missing : Failed;
            if (FOutcome == Failed) FError = win32::SystemMessage(error);
            return;
        }
        if (error == ERROR_SHARING_VIOLATION && wait == TryOnce) {
            FOutcome = Busy;
            return;
        }
        ::Sleep(kPollMs);
    }
    // Removed while we waited: there is nothing to guard.
    if (::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        FHandle.reset();
        FOutcome = Missing;
        return;
    }
    FOutcome = Locked;
}

TFileLock::~TFileLock() = default;

}  // namespace vorlane
