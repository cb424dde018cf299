/*
 * Carries out an update of one install directory as a journaled transaction. The constructor takes
 * the directory lock. Recover reads a journal left by an earlier run and either finishes it with
 * Complete or undoes it with RollBack, then clears scratch files. NewStagedFile and Staged collect
 * each new file into FJournal, and Commit writes that journal as Swapping, renames backups and
 * staged files, rewrites the journal as Done and removes the scratch. Every rename and removal
 * passes through CountFileOperation, so a test can stop the process between any two steps.
 */
#include "installer/update_transaction.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "platform/utf8_path.h"

namespace vorlane {

namespace {

namespace fs = std::filesystem;

// The link itself is examined, not what it points to. With the error_code overload, any error
// other than a missing path (for instance no permission) yields type none, so such a path counts
// as existing.
bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::symlink_status(Utf8Path(path), ignored).type() != fs::file_type::not_found;
}

bool IsDirectory(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(Utf8Path(path), ignored));
}

// Renames and flushes (on Windows MoveFileExW with MOVEFILE_WRITE_THROUGH,
// which the folder flushes after a batch cannot stand in for); the system's
// reason in *reason on failure.
bool RenameFile(const std::string& from, const std::string& to, std::string* reason) {
    CountFileOperation();
    return RenameDurably(from, to, reason);
}

// fs::remove returns false when nothing was there, so only a removal that actually happened counts
// toward the crash hook.
void RemoveFile(const std::string& path) {
    std::error_code ignored;
    if (fs::remove(Utf8Path(path), ignored)) CountFileOperation();
}

constexpr std::string_view kBackupInfix = "old-";
constexpr size_t kStagedSuffixLength = 6;  // TReplaceFile's letters and digits

// Backups are numbered by their item's position in the journal: the first item gets the prefix
// plus "old-0", and the fourth gets "old-3".
std::string BackupName(size_t index) {
    return std::string(kScratchPrefix) + std::string(kBackupInfix) + std::to_string(index);
}

// A name an update gives its staged files, backups or journal while it is
// written: the prefix, then six letters and digits or "old-" and a number.
bool IsLeftoverName(std::string_view name) {
    if (!name.starts_with(kScratchPrefix)) return false;
    name.remove_prefix(kScratchPrefix.size());
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isAlnum = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // After "old-", at least one character is needed and all must be digits, so a bare "old-" or
    // "old-x" is not a leftover.
    if (name.starts_with(kBackupInfix)) {
        name.remove_prefix(kBackupInfix.size());
        return !name.empty() && std::all_of(name.begin(), name.end(), isDigit);
    }
    // Anything else must be exactly six ASCII letters or digits, the shape of a staged name.
    return name.size() == kStagedSuffixLength && std::all_of(name.begin(), name.end(), isAlnum);
}

}  // namespace

void CountFileOperation() {
    // Read once, on the first call. A missing or non-numeric value gives 0, which turns the hook
    // off.
    static const long limit = [] {
        const char* value = std::getenv("VORLANE_TEST_CRASH_AFTER");
        return value ? std::strtol(value, nullptr, 10) : 0L;
    }();
    static std::atomic<long> done = 0;
    // The atomic counter lets staging threads count at the same time. With N=3, the process dies
    // right after its third operation.
    if (limit > 0 && ++done == limit) KillThisProcess();
}

// FDir is declared before FLock, so it is already set when the lock is built. TryOnce fails at
// once instead of waiting on a busy lock.
TUpdateTransaction::TUpdateTransaction(std::string dir) : FDir(std::move(dir)), FLock(FDir, TFileLock::TryOnce) {
    switch (FLock.Outcome()) {
    case TFileLock::Locked: break;
    case TFileLock::Busy: FError = FDir + ": another update of this folder is running"; break;
    case TFileLock::Missing: FError = FDir + ": the install folder does not exist"; break;
    case TFileLock::Failed: FError = FDir + ": cannot lock the install folder: " + FLock.Error(); break;
    }
}

TUpdateTransaction::~TUpdateTransaction() {
    // Once the journal is written, its files are the journal's to clean up.
    if (FJournalWritten) return;
    // Until the journal is written, no old file has moved, so removing the staged files is all the
    // undoing needed.
    for (const TJournalItem& item : FJournal.Items) RemoveFile(Path(item.Staged));
}

// Returns false so callers can write "return Fail(...)". It replaces any earlier FError.
bool TUpdateTransaction::Fail(const std::string& what, const std::string& reason) {
    FError = what + ": " + reason;
    return false;
}

TUpdateTransaction::TRecovery TUpdateTransaction::Recover() {
    const std::string journalPath = Path(std::string(kJournalName));
    // With no journal, no swap was ever started, so any scratch names are stale staged files.
    if (!Exists(journalPath)) {
        RemoveLeftovers();
        return TRecovery::Nothing;
    }
    std::error_code error;
    const auto size = fs::file_size(Utf8Path(journalPath), error);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (error || size > static_cast<uintmax_t>(JournalSizeBound())) {
        Fail(journalPath, error ? error.message() : "not an update journal (too large)");
        return TRecovery::Failed;
    }
    std::ifstream in(Utf8Path(journalPath), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A journal that cannot be opened leaves the stream failed, so it is refused with the default
    // "cannot read it".
    const bool readWhole = in.good() || in.eof();
    // Closed before recovery rewrites or removes the journal: Windows
    // refuses both on a file that is still open.
    in.close();
    std::string problem = "cannot read it";
    const std::optional<TUpdateJournal> journal = readWhole ? DecodeJournal(bytes, &problem) : std::nullopt;
    if (!journal) {
        Fail(journalPath, problem + "; the folder was left as it is");
        return TRecovery::Failed;
    }
    // Finish when every new file is still there (staged or in place);
    // otherwise put the old files back.
    bool complete = true;
    // Only a Swapping journal is checked. For an item whose staged file and target are both gone,
    // the new file is lost and the update is undone.
    if (journal->State == TJournalState::Swapping)
        for (const TJournalItem& item : journal->Items)
            complete &= Exists(Path(item.Staged)) || Exists(Path(item.Target));
    if (complete && Complete(*journal)) {
        RemoveLeftovers();
        return TRecovery::Completed;
    }
    // FError set here, whether by Complete or by RollBack, gives Failed and leaves the scratch
    // files for the next run.
    RollBack(*journal);
    if (!FError.empty()) return TRecovery::Failed;
    RemoveLeftovers();
    return TRecovery::RolledBack;
}

TUpdateTransaction::TStagingFile TUpdateTransaction::NewStagedFile(const std::string& target) const {
    if (IsDirectory(Path(target))) return {nullptr, Path(target) + ": a folder is in the way"};
    // Windows refuses to replace or delete a read-only file, but renames it:
    // the swap would move it aside and leave it behind undeletable. It is the
    // player's mark that the file must stay as it is.
    if (FileIsReadOnly(Path(target))) return {nullptr, Path(target) + ": is read-only"};
    // The staged file is created beside the target under the scratch prefix. The operation is
    // counted whether or not it opened.
    auto file = std::make_unique<TReplaceFile>(Path(target), kScratchPrefix);
    CountFileOperation();
    if (!file->IsOpen()) return {nullptr, Path(target) + ": " + file->Error()};
    return {std::move(file), {}};
}

void TUpdateTransaction::Staged(std::unique_ptr<TReplaceFile> file) {
    // Target() and Release() both begin with FDir; the journal stores names relative to it.
    const std::string target = file->Target().substr(FDir.size());
    // Recorded before the swap, so RollBack can tell a file to restore from a new one to delete.
    const bool hadOld = Exists(file->Target());
    const std::string staged = file->Release().substr(FDir.size());
    FJournal.Items.push_back({target, staged, BackupName(FJournal.Items.size()), hadOld});
}

bool TUpdateTransaction::WriteJournal(const TUpdateJournal& journal) {
    TReplaceFile file(Path(std::string(kJournalName)), kScratchPrefix);
    const std::vector<uint8_t> bytes = EncodeJournal(journal);
    // Writing and committing the journal count as one operation for the crash hook.
    const bool written = file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) && file.Commit();
    CountFileOperation();
    return written || Fail(Path(std::string(kJournalName)), file.Error());
}

bool TUpdateTransaction::Commit() {
    // Set before writing, so a journal found later says the swap may have begun.
    FJournal.State = TJournalState::Swapping;
    if (!WriteJournal(FJournal)) return false;
    // Set only after a successful write; if the write fails, the destructor still removes the
    // staged files.
    FJournalWritten = true;
    if (!Complete(FJournal)) {
        const std::string cause = FError;
        RollBack(FJournal);
        // Keeps the cause of the failure. If RollBack also failed, its message is appended, e.g.
        // "X: cannot be replaced: ...; DIR: the update could not be undone; ...".
        FError = cause + (FError == cause ? "; the old files were put back" : "; " + FError);
        return false;
    }
    return true;
}

// Written so it can be repeated: it runs at commit and again on recovery after a crash part way
// through.
bool TUpdateTransaction::Complete(const TUpdateJournal& journal) {
    std::string reason;
    for (const TJournalItem& item : journal.Items) {
        const std::string target = Path(item.Target), staged = Path(item.Staged), backup = Path(item.Backup);
        // A missing staged file means an earlier pass already renamed it into place.
        if (!Exists(staged)) continue;  // already in place
        // The old file moves to its backup first, so a crash between the two renames leaves it
        // under the backup name for RollBack. If the backup already exists, an earlier pass did
        // this.
        if (item.HadOld && !Exists(backup) && Exists(target) && !RenameFile(target, backup, &reason))
            return Fail(target, "cannot be replaced: " + reason);
        if (!RenameFile(staged, target, &reason)) return Fail(target, "cannot be replaced: " + reason);
    }
    // Flushed before the journal says Done, so the renames are durable before the journal claims
    // them.
    if (!SyncDirectory(FDir)) return Fail(FDir, "cannot flush the folder: " + std::string(std::strerror(errno)));
    TUpdateJournal done = journal;
    done.State = TJournalState::Done;
    if (!WriteJournal(done)) return false;
    RemoveScratch(journal);
    return true;
}

void TUpdateTransaction::RollBack(const TUpdateJournal& journal) {
    std::string reason;
    std::string failures;
    for (const TJournalItem& item : journal.Items) {
        const std::string target = Path(item.Target), staged = Path(item.Staged), backup = Path(item.Backup);
        // With HadOld but no backup, the old file never moved and nothing is done.
        if (item.HadOld && Exists(backup)) {
            if (!RenameFile(backup, target, &reason)) failures += "; " + target + " cannot be put back: " + reason;
        } else if (!item.HadOld && !Exists(staged)) {
            RemoveFile(target);  // the new file: there was none before
        }
    }
    if (!failures.empty()) {
        // Keep the journal: the next run tries again.
        FError = FDir + ": the update could not be undone" + failures;
        return;
    }
    SyncDirectory(FDir);
    RemoveScratch(journal);
}

// Staged files and backups are removed and flushed before the journal. A crash in between leaves
// the journal, and Recover repeats the cleanup.
void TUpdateTransaction::RemoveScratch(const TUpdateJournal& journal) {
    for (const TJournalItem& item : journal.Items) {
        RemoveFile(Path(item.Staged));
        RemoveFile(Path(item.Backup));
    }
    SyncDirectory(FDir);
    RemoveFile(Path(std::string(kJournalName)));
    SyncDirectory(FDir);
}

void TUpdateTransaction::RemoveLeftovers() {
    std::error_code error;
    std::vector<std::string> leftovers;
    // Names are collected first and removed afterwards, so the directory is not changed while it
    // is being iterated. An error ends the scan early.
    for (fs::directory_iterator it(Utf8Path(FDir), error), end; !error && it != end; it.increment(error)) {
        const std::string name = Utf8String(it->path().filename());
        if (IsLeftoverName(name)) leftovers.push_back(name);
    }
    for (const std::string& name : leftovers) RemoveFile(Path(name));
    if (!leftovers.empty()) SyncDirectory(FDir);
}

}  // namespace vorlane
