// create and add: files become entries named after their base names.
//
// Every file and name is checked before the pack is touched; then the files
// are added to a new pack (create) or to a copy of the pack (add), which
// replaces the old one only when every file is in. One failure adds nothing.
#include <string>
#include <vector>

#include "platform/fd_file.h"
#include "tools/vopack/commands.h"
#include "tools/vopack/entry_names.h"
#include "tools/vopack/fd_io.h"
#include "tools/vopack/pack_session.h"
#include "tools/vopack/raw_codec.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

struct TSource {
    std::string Path;
    std::string Shown;  // the base name as the user sees it
    std::string Name;   // the entry name, code page 932
    int64_t Size = 0;
};

// The keepSmaller of AddFile. A pack entry holds at most twice its file's
// size of compressed bytes, and a codec's stream for a file of a few bytes
// passes that (a Mariel stream of 1 to 3 bytes, a Cocotte one of 1 to 5);
// with --always such a file is kept as without it (inverted), since its
// compressed form cannot be stored.
bool KeepSmaller(const TOptions& options, int64_t size) {
    if (!options.Always) return true;
    if (options.Method != kMethodMariel && options.Method != kMethodCocotte) return false;
    const TRawMethod codec = options.Method == kMethodMariel ? TRawMethod::Mariel : TRawMethod::Cocotte;
    return RawEncodeLimit(codec, static_cast<int32_t>(size)) > 2 * size;
}

// The files as entries; nullopt after reporting every file that cannot be one.
std::optional<std::vector<TSource>> CheckSources(const std::vector<std::string>& files) {
    std::vector<TSource> sources;
    bool usable = true;
    for (const std::string& path : files) {
        if (const std::string problem = RegularFileProblem(path); !problem.empty()) {
            ReportError({path, problem});
            usable = false;
            continue;
        }
        const std::string base = BaseName(path);
        const TNameResult name = NewEntryName(base);
        if (!name.Name) {
            ReportError({path, "the entry name \"" + base + "\" " + name.Problem});
            usable = false;
            continue;
        }
        sources.push_back({path, base, *name.Name, PathStatus(path).Size});
    }
    if (!usable) return std::nullopt;
    return sources;
}

}  // namespace

int RunCreate(const TOptions& options) {
    const std::optional<std::vector<TSource>> sources = CheckSources(options.Files);
    if (!sources) return kExitFailure;

    TPackEdit edit(options.Pack, options.Command == TCommand::Create ? TPackEdit::NewPack : TPackEdit::ExistingPack);
    TVoPack& pack = edit.Pack();
    TProgressBar bar(TProgressBar::ProgressWanted(options.Quiet));
    std::string label;
    ShowPackProgress(pack, bar, &label);
    for (const TSource& source : *sources) {
        if (pack.CheckFileName(source.Name) >= 0)
            throw TToolError({options.Pack, source.Shown, "an entry of that name is in the pack already"});
        label = "adding " + source.Shown;
        // AddFile shows its own message when it fails.
        if (!pack.AddFile(source.Name, source.Path, options.Method, KeepSmaller(options, source.Size)))
            throw TToolError({options.Pack, source.Path, "not added, the pack is left as it was"});
    }
    edit.Commit();
    return kExitSuccess;
}

}  // namespace vorlane::vopack
