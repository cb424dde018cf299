// Files as C runtime descriptors, for the tools' large-block I/O: named in
// UTF-8 on every platform (UTF-16 for the wide calls on Windows), opened in
// binary mode and not inherited by child processes. On failure errno is set
// and SystemErrorText-style messages can be taken from it.
#pragma once

#include <cstdint>
#include <string>

namespace vorlane {

// An existing file for reading; -1 when it cannot be opened.
int OpenFdForReading(const std::string& path);

struct TPathStatus {
    bool Exists = false;   // false: errno says why
    bool Regular = false;  // a regular file (not a directory, device, pipe)
    int64_t Size = 0;      // for a regular file
};
// What path names; links are followed when followLinks is set.
TPathStatus PathStatus(const std::string& path, bool followLinks = true);
// The same for an open descriptor.
TPathStatus FdStatus(int fd);

// A new file beside target (same directory), readable and writable, with a
// name no file has yet; its permissions are the target's when it exists,
// else the default for new files. -1 when none can be made; tempPath is set
// on success.
int CreateFdBeside(const std::string& target, std::string& tempPath);
// Flushes what was written to fd to the disk.
bool SyncFd(int fd);
// Flushes what was written to the file at path to the disk, through a
// descriptor of its own.
bool SyncPath(const std::string& path);
// Renames from over to, replacing an existing to in one step.
bool RenameReplacing(const std::string& from, const std::string& to);
// Removes the name path (a link itself, never its target).
bool RemovePath(const std::string& path);

}  // namespace vorlane
