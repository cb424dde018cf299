// An exclusive lock on a file or a directory, held by this process until the
// object goes (and released by the system if the process dies, leaving
// nothing behind on the disk).
//
// Cooperative: it keeps out other holders of the same lock (another vopack
// changing the same pack, another installer updating the same directory),
// not programs that do not ask for it.
//
// A file that is replaced by renaming a new one over it (as TReplaceFile
// does) is a new file: a lock taken on the old one would guard nothing. So
// once the lock is held, the path is looked at again; when it names another
// file by then, the lock is dropped and taken anew on that one. A holder that
// then reads the path reads what the previous holder left.
#pragma once

#include <memory>
#include <string>

namespace vorlane {

class TFileLock {
public:
    enum TWait { TryOnce, WaitForIt };
    enum TOutcome {
        Locked,   // held
        Busy,     // TryOnce, and another holder has it
        Missing,  // nothing at path
        Failed,   // it could not be opened or locked (Error() says why)
    };

    // Locks the file or directory at path.
    TFileLock(const std::string& path, TWait wait);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    TOutcome Outcome() const { return FOutcome; }
    bool IsLocked() const { return FOutcome == Locked; }
    // The system's reason for Failed; empty otherwise.
    const std::string& Error() const { return FError; }

private:
    struct THandle;
    std::unique_ptr<THandle> FHandle;
    TOutcome FOutcome = Failed;
    std::string FError;
};

}  // namespace vorlane
