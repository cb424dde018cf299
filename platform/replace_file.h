// Replacing a file without ever leaving a half-written one in its place.
//
// TReplaceFile writes the new content to a hidden temporary file in the
// target's own directory (so the final rename stays on one file system and is
// atomic), flushes it to the disk, gives it its last-write time and the mode
// the target had (0666 less the umask for a new file), and renames it over
// the target; the directory is flushed after the rename, so the new name is
// on the disk too. Until Commit the target is untouched; a temporary file that
// is neither committed nor released is removed when the object goes. A crash
// leaves at most the temporary file beside the target, never a half-written
// target.
//
// The temporary file is named <directory>/<prefix>XXXXXX, six letters and
// digits chosen so that the name is new; the default prefix is "." followed by
// the target's file name and "-".
//
// Nothing here throws or prints: a failed step returns false and Error() says
// which step failed and the system's reason ("cannot write: No space left on
// device").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

class TReplaceFile {
public:
    // Creates the empty temporary file beside target. IsOpen() tells whether
    // that worked (Error() says why not).
    explicit TReplaceFile(std::string target, std::string_view tempPrefix = {});
    // Removes the temporary file unless it was committed or released.
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    bool IsOpen() const;
    const std::string& Target() const { return FTarget; }
    const std::string& TempPath() const { return FTempPath; }
    // Why the last step failed; empty while none did.
    const std::string& Error() const { return FError; }

    // With false, Finish leaves writing the data to the disk to the system
    // (a rename without the flush is still atomic for readers, but after a
    // power cut the target may be empty): for outputs a user can make again,
    // where the flush would cost more than it saves. True by default.
    void SetFlushToDisk(bool flush) { FFlushToDisk = flush; }

    // Appends count bytes (gathered into blocks before they go to the file).
    // False, with Error() set, when they cannot be written; later writes then
    // fail too.
    bool Write(const void* data, int64_t count);

    // Writes out what Write gathered and closes the temporary file, which
    // stays this object's by its name: another writer (a pack opened by
    // TempPath()) may now open it, which Windows refuses while this object
    // holds it open for writing. Write then fails; Finish and Commit open the
    // file again by its path once that writer has closed it. False, with
    // Error() set, when the gathered bytes cannot be written.
    bool HandOver();

    // Writes out what Write gathered, sets the last-write time (FILETIME)
    // when one is given, flushes the file to the disk and closes it. The file
    // stays under its temporary name. Called by Commit when not called before.
    bool Finish(std::optional<uint64_t> fileTime);

    // Finish (when not finished yet), then renames the temporary file over the
    // target and flushes the directory. False when a step fails: the
    // temporary file is then removed and the target left as it was.
    bool Commit(std::optional<uint64_t> fileTime = std::nullopt);

    // Keeps the finished temporary file for the caller, who now owns it, and
    // returns its path. Requires a successful Finish.
    std::string Release();

private:
    struct TOpenFile;
    // Records step and the system's reason for the last failure.
    bool Fail(std::string_view step);
    // Writes out what Write gathered, keeping the file open.
    bool Flush();

    // The backend's steps. On the open temporary file: write count bytes
    // straight to it (recording the failure), set its last-write time, flush
    // it to the disk, close it (FFile is null afterwards, whatever the
    // outcome).
    bool WriteOut(const uint8_t* data, size_t count);
    bool SetTempTime(uint64_t fileTime);
    bool SyncTemp();
    bool CloseTemp();
    // Opens the handed-over temporary file again by its path.
    bool ReopenTemp();
    // Renames the closed temporary file over the target (durably when
    // FFlushToDisk); false with the system's reason in reason.
    bool RenameTemp(std::string& reason);

    std::string FTarget;
    std::string FTempPath;
    std::unique_ptr<TOpenFile> FFile;  // null once closed
    std::vector<uint8_t> FBlock;       // what Write gathered, not yet written out
    std::string FError;
    bool FFlushToDisk = true;
    bool FHandedOver = false;  // closed by HandOver, not yet finished
    bool FKept = false;  // committed or released: the temporary name is not ours to remove
};

// Renames from over to (both in one directory) and flushes that directory,
// so that after a crash the new name is there. False with the system's
// reason in *error when the rename fails; a failed flush of the directory
// after a successful rename is also reported as a failure.
bool RenameDurably(const std::string& from, const std::string& to, std::string* error);

// Flushes a directory's entries (names created, renamed, removed) to the disk.
bool SyncDirectory(const std::string& directory);

// The directory part of a path ("." when there is none, "/" for the root).
std::string DirectoryOfPath(const std::string& path);

}  // namespace vorlane
