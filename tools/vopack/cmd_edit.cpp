// delete, copy and compact: changes made on a copy of the pack (or a new
// pack) that replaces the original only once it is finished.
//
// Entries are copied in their stored form (AddPack), after their CRC was
// checked: a damaged entry is refused rather than given a fresh CRC.
#include <cerrno>
#include <string>
#include <vector>

#include "platform/fd_file.h"
#include "platform/ordered_jobs.h"
#include "tools/vopack/commands.h"
#include "pack/entry_decode.h"
#include "tools/vopack/entry_jobs.h"
#include "tools/vopack/entry_names.h"
#include "tools/vopack/pack_session.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

// Copies the live entry at index of source into edit's pack under newName,
// once problem (EntryReadProblem of the entry, checked beforehand, perhaps
// on a worker's copy of source) is empty. Throws TToolError; edit's pack is
// then to be dropped.
void CopyCheckedEntry(TVoPack& source, const std::string& sourcePath, int32_t index, const std::string& problem,
                      const std::string& newName, TPackEdit& edit) {
    const std::string name = source.GetFileName(index).value_or("");
    const std::string shown = DisplayName(name);
    if (!problem.empty()) throw TToolError({sourcePath, shown, problem});
    if (edit.Pack().CheckFileName(newName) >= 0)
        throw TToolError({edit.Path(), DisplayName(newName), "an entry of that name is in the pack already"});
    if (!edit.Pack().AddPack(newName, source, name))
        throw TToolError({sourcePath, shown, "cannot be copied to " + edit.Path(), edit.Pack().GetLastError()});
}

bool PathExists(const std::string& path) {
    return PathStatus(path, false).Exists || errno != ENOENT;
}

}  // namespace

int RunDelete(const TOptions& options) {
    TPackEdit edit(options.Pack, TPackEdit::ExistingPack);
    bool allDeleted = true;
    for (const std::string& userName : options.Names) {
        const TNameResult name = LookupName(userName);
        if (!name.Name) {
            ReportError({options.Pack, userName, name.Problem});
        } else if (!edit.Pack().DelFile(*name.Name)) {
            ReportError({options.Pack, userName, "no such entry"});
        } else {
            continue;
        }
        allDeleted = false;
    }
    edit.Commit();
    return allDeleted ? kExitSuccess : kExitFailure;
}

int RunCopy(const TOptions& options) {
    // The destination is locked before the source is read: they may be one pack.
    TPackEdit edit(options.Destination,
                   PathExists(options.Destination) ? TPackEdit::ExistingPack : TPackEdit::NewPack);
    TVoPack source(nullptr);
    OpenPackForReading(source, options.Pack, cmPackAll);
    const TEntryLookup found = FindEntry(source, options.Names.at(0));
    if (!found.Index) throw TToolError({options.Pack, options.Names.at(0), found.Problem});
    const int32_t index = *found.Index;

    std::string newName = source.GetFileName(index).value_or("");
    if (!options.NewName.empty()) {
        const TNameResult name = NewEntryName(options.NewName);
        if (!name.Name) throw TToolError({options.Destination, options.NewName, name.Problem});
        newName = *name.Name;
    }
    TProgressBar bar(TProgressBar::ProgressWanted(options.Quiet));
    const std::string label = "copying " + DisplayName(newName);
    ShowPackProgress(edit.Pack(), bar, &label);
    CopyCheckedEntry(source, options.Pack, index, EntryReadProblem(source, index, source.GetFileName(index).value_or("")),
                     newName, edit);
    // Closed before the new pack takes the name: Windows replaces no file
    // that is still open.
    source.EndPack();
    edit.Commit();
    return kExitSuccess;
}

int RunCompact(const TOptions& options) {
    // Locked before it is read, so that no change made meanwhile is dropped.
    TPackEdit edit(options.Pack, TPackEdit::NewPack);
    TVoPack source(nullptr);
    OpenPackForReading(source, options.Pack, cmPackAll);
    TProgressBar bar(TProgressBar::ProgressWanted(options.Quiet));
    std::string label;
    ShowPackProgress(edit.Pack(), bar, &label);
    std::vector<int32_t> live;
    for (int32_t index = 0; index < source.GetFileNum(); ++index)
        if (!source.GetFileName(index).value_or("").empty()) live.push_back(index);
    // The entries' CRCs are checked -j at a time, each on a worker's copy of
    // the pack; the copies are made in order on this thread.
    {
        TThreadPool pool(PoolThreadsForJobs(options.Jobs));
        TReaderPacks packs(source, PackFileOpener(options.Pack, pool));
        RunOrdered<std::string>(
            pool, live.size(),
            [&](size_t at) {
                const TReaderPacks::TLease lease = packs.Borrow();
                return EntryReadProblem(lease.Pack(), live[at], lease.Pack().GetFileName(live[at]).value_or(""));
            },
            [&](size_t at, const std::string& problem) {
                const std::string name = source.GetFileName(live[at]).value_or("");
                label = "copying " + DisplayName(name);
                CopyCheckedEntry(source, options.Pack, live[at], problem, name, edit);
                return true;
            });
    }
    source.EndPack();  // closed before its name is replaced, as in RunCopy
    edit.Commit();
    return kExitSuccess;
}

}  // namespace vorlane::vopack
