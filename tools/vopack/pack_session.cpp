#include "tools/vopack/pack_session.h"

#include <cerrno>
#include <memory>
#include <unistd.h>
#include <vector>

#include "platform/fd_file.h"
#include "tools/vopack/entry_names.h"
#include "tools/vopack/fd_io.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

// Copies the file at path into file and hands it over for the pack to open.
// Throws TToolError naming the pack.
void CopyFileInto(const std::string& path, TReplaceFile& file) {
    const TOwnedFd source(OpenFdForReading(path));
    if (source.Get() < 0) throw TToolError({path, "cannot open", SystemErrorText()});
    std::vector<uint8_t> block(kIoBlockSize);
    for (;;) {
        const ssize_t n = ::read(source.Get(), block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw TToolError({path, "cannot read", SystemErrorText()});
        if (n == 0) break;
        if (!file.Write(block.data(), n)) throw TToolError({path, "cannot copy the pack to change it", file.Error()});
    }
    if (!file.HandOver()) throw TToolError({path, "cannot copy the pack to change it", file.Error()});
}

// The lock on the pack at path, waiting (and saying so) while another change
// of it runs; none when there is no pack there yet. Throws TToolError.
std::unique_ptr<TFileLock> LockPack(const std::string& path) {
    auto lock = std::make_unique<TFileLock>(path, TFileLock::TryOnce);
    if (lock->Outcome() == TFileLock::Busy) {
        ReportError({path, "waiting for another change of the pack to finish"});
        lock = std::make_unique<TFileLock>(path, TFileLock::WaitForIt);
    }
    if (lock->Outcome() == TFileLock::Failed) throw TToolError({path, "cannot lock it", lock->Error()});
    return lock;
}

}  // namespace

void OpenPackForReading(TVoPack& pack, const std::string& path, TCrcMode mode) {
    if (const std::string problem = RegularFileProblem(path); !problem.empty()) throw TToolError({path, problem});
    pack.SetReadOnly(true);
    pack.SetCrcMode(mode);
    if (!pack.LoadPack(path))
        throw TToolError({path, pack.GetLastError()});
}

TEntryLookup FindEntry(const TVoPack& pack, std::string_view userName) {
    const TNameResult name = LookupName(userName);
    if (!name.Name) return {std::nullopt, name.Problem};
    const int32_t index = pack.CheckFileName(*name.Name);
    if (index < 0) return {std::nullopt, "no such entry"};
    return {index, {}};
}

void ShowPackProgress(TVoPack& pack, TProgressBar& bar, const std::string* label) {
    pack.SetOnProgress([&bar, label](TVoPack* sender) { bar.Update(*label, sender->GetProgress()); });
}

TPackEdit::TPackEdit(const std::string& path, TStart start) : FLock(LockPack(path)), FFile(path) {
    if (!FFile.IsOpen()) throw TToolError({path, FFile.Error()});
    FPack.SetReadOnly(false);
    // The pack writes the temporary file through a handle of its own, opened
    // by the name; Windows lets only one writer have a file open.
    if (start == NewPack) {
        if (!FFile.HandOver()) throw TToolError({path, FFile.Error()});
        if (!FPack.NewPack(FFile.TempPath())) throw TToolError({path, "cannot create the pack"});
        return;
    }
    if (const std::string problem = RegularFileProblem(path); !problem.empty()) throw TToolError({path, problem});
    CopyFileInto(path, FFile);
    FPack.SetCrcMode(cmPackAll);
    if (!FPack.LoadPack(FFile.TempPath())) throw TToolError({path, FPack.GetLastError()});
}

void TPackEdit::Commit() {
    if (!FPack.EndPack()) throw TToolError({Path(), "cannot write the pack", FPack.GetLastError()});
    if (!FFile.Commit()) throw TToolError({Path(), FFile.Error()});
}

}  // namespace vorlane::vopack
