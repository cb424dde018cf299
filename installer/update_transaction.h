// An update of the install directory as one transaction: afterwards the game
// holds either every new file of the update or every old one, also when the
// process dies at any point (the next run finishes or undoes it).
//
//   1. Lock: an exclusive lock on the install directory itself, held for the
//      whole update (a second update of the directory fails at once).
//   2. Recover: a journal left by an interrupted update is finished (or, when
//      it cannot be, undone); scratch files without a journal are removed.
//   3. Stage (phase a): each new file is written beside its target under a
//      scratch name, checked, timed and flushed by the caller; nothing of the
//      game is touched. A failure here removes the staged files.
//   4. Commit: (b) the journal naming every target, staged file and backup
//      is written and flushed; (c) each old file is renamed to its backup and
//      the staged file renamed into place, then the directory is flushed; a
//      failure here renames the backups back; (d) the journal is marked done,
//      the backups and then the journal are removed.
//
// Failures are returned as false with Error() saying the cause in words for
// the log and the console (the file and the system's reason); nothing here
// prints.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "installer/update_journal.h"
#include "platform/file_lock.h"
#include "platform/replace_file.h"

namespace vorlane {

// Test hook: with VORLANE_TEST_CRASH_AFTER=N in the environment, the process
// kills itself (SIGKILL, as kill -9 would) when its Nth file operation of an
// update is done. Every step that changes the install directory calls this,
// from any thread.
void CountFileOperation();

class TUpdateTransaction {
public:
    enum class TRecovery {
        Nothing,     // no journal was there
        Completed,   // an interrupted update was finished
        RolledBack,  // an interrupted update was undone
        Failed,      // the journal was refused, or recovery could not finish (Error())
    };

    // Locks dir (ending in "/"). Locked() tells whether that worked.
    explicit TUpdateTransaction(std::string dir);
    // Removes staged files of an update that was not committed.
    ~TUpdateTransaction();
    TUpdateTransaction(const TUpdateTransaction&) = delete;
    TUpdateTransaction& operator=(const TUpdateTransaction&) = delete;

    bool Locked() const { return FLock.IsLocked(); }
    const std::string& Error() const { return FError; }

    // Step 2. Requires Locked().
    TRecovery Recover();

    // Phase (a): a new file that is to become target (a file name in the
    // directory), for the caller to write and Finish with its time; then
    // handed over, finished, with Staged, on the update's own thread and in
    // the order the journal is to list the files. Until then the file is the
    // caller's (any thread may stage at once); one never handed over is
    // removed when it goes. No file, and the reason as Error() would say it,
    // when target is a directory or a read-only file, or the file cannot be
    // created.
    struct TStagingFile {
        std::unique_ptr<TReplaceFile> File;  // null when it cannot be had
        std::string Error;                   // why not
    };
    TStagingFile NewStagedFile(const std::string& target) const;
    void Staged(std::unique_ptr<TReplaceFile> file);

    // Phases (b) to (d). True when every staged file is in place. False with
    // Error() set when the journal cannot be written (nothing changed) or a
    // file cannot be replaced (the old files are put back).
    bool Commit();

private:
    std::string Path(const std::string& name) const { return FDir + name; }
    bool Fail(const std::string& what, const std::string& reason);
    bool WriteJournal(const TUpdateJournal& journal);
    bool Complete(const TUpdateJournal& journal);
    void RollBack(const TUpdateJournal& journal);
    void RemoveScratch(const TUpdateJournal& journal);
    void RemoveLeftovers();

    std::string FDir;
    TFileLock FLock;
    TUpdateJournal FJournal;
    bool FJournalWritten = false;
    std::string FError;
};

}  // namespace vorlane
