#include "tools/vopack/pack_session.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

#include "tools/vopack/entry_names.h"
#include "tools/vopack/fd_io.h"
#include "platform/fd_file.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

// Copies the file at path into fd. Throws TToolError naming the pack.
void CopyFileInto(const std::string& path, int fd) {
    const TOwnedFd source(OpenFdForReading(path));
    if (source.Get() < 0) throw TToolError({path, "cannot open", SystemErrorText()});
    std::vector<uint8_t> block(kIoBlockSize);
    TBlockWriter writer(fd);
    for (;;) {
        const ssize_t n = ::read(source.Get(), block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw TToolError({path, "cannot read", SystemErrorText()});
        if (n == 0 || !writer.Write(block.data(), n)) break;
    }
    if (!writer.Flush()) throw TToolError({path, "cannot copy the pack to change it", writer.ErrorText()});
}

}  // namespace

void OpenPackForReading(TVoPack& pack, const std::string& path, TCrcMode mode) {
    if (const std::string problem = RegularFileProblem(path); !problem.empty()) throw TToolError({path, problem});
    pack.SetReadOnly(true);
    pack.SetCrcMode(mode);
    if (!pack.LoadPack(path))
        throw TToolError({path, "not a pack, or damaged"});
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

TPackEdit::TPackEdit(const std::string& path, TStart start) : FFile(path) {
    FPack.SetReadOnly(false);
    if (start == NewPack) {
        FFile.Release();
        if (!FPack.NewPack(FFile.TempPath())) throw TToolError({path, "cannot create the pack"});
        return;
    }
    if (const std::string problem = RegularFileProblem(path); !problem.empty()) throw TToolError({path, problem});
    CopyFileInto(path, FFile.Fd());
    FFile.Release();
    FPack.SetCrcMode(cmPackAll);
    if (!FPack.LoadPack(FFile.TempPath())) throw TToolError({path, "not a pack, or damaged"});
}

void TPackEdit::Commit() {
    if (!FPack.EndPack()) throw TToolError({Path(), "cannot write the pack"});
    FFile.Commit(true);
}

}  // namespace vorlane::vopack
