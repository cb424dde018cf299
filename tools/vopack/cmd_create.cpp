// create and add: files become entries named after their base names.
//
// A FILE argument is a file, or a folder standing for its regular files in
// name order (byte order of the names). A folder inside it is refused: entry
// names hold no folders, and flattening it could give two entries one name.
// With -C DIR, relative arguments are read from DIR.
//
// Every file and name is checked before the pack is touched; then the files
// are added (encoded -j at a time, appended in order) to a new pack (create) or to a copy of the pack (add), which
// replaces the old one only when every file is in. One failure adds nothing.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pack/prepared_file.h"
#include "platform/fd_file.h"
#include "platform/ordered_jobs.h"
#include "platform/utf8_path.h"
#include "tools/vopack/commands.h"
#include "tools/vopack/entry_jobs.h"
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

// Where a FILE argument is read from.
std::string SourcePath(const std::string& directory, const std::string& file) {
    if (directory == "." || Utf8Path(file).is_absolute()) return file;
    return directory + (directory.ends_with('/') ? "" : "/") + file;
}

// Appends the files path stands for to files; false after reporting why a
// folder cannot be taken whole.
bool ExpandArgument(const std::string& path, std::vector<std::string>& files) {
    std::error_code error;
    if (!std::filesystem::is_directory(Utf8Path(path), error)) {
        files.push_back(path);
        return true;
    }
    const std::string prefix = path + (path.ends_with('/') ? "" : "/");
    std::vector<std::string> names;
    bool usable = true;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(path), error)) {
        const std::string name = Utf8String(entry.path().filename());
        std::error_code kindError;  // unknown kind: added, and checked as a file below
        if (entry.is_directory(kindError)) {
            ReportError({prefix + name, "is a folder inside a folder, not added (entry names hold no folders)"});
            usable = false;
        } else {
            names.push_back(name);
        }
    }
    if (error) {
        ReportError({path, "cannot read the folder", error.message()});
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) files.push_back(prefix + name);
    return usable;
}

// The FILE arguments as entries; nullopt after reporting every file that
// cannot be one.
std::optional<std::vector<TSource>> CheckSources(const TOptions& options) {
    std::vector<std::string> files;
    bool usable = true;
    for (const std::string& argument : options.Files)
        usable &= ExpandArgument(SourcePath(options.Directory, argument), files);
    std::vector<TSource> sources;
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
    const std::optional<std::vector<TSource>> sources = CheckSources(options);
    if (!sources) return kExitFailure;

    TPackEdit edit(options.Pack, options.Command == TCommand::Create ? TPackEdit::NewPack : TPackEdit::ExistingPack);
    TVoPack& pack = edit.Pack();
    TProgressBar bar(TProgressBar::ProgressWanted(options.Quiet));
    std::string label;
    ShowPackProgress(pack, bar, &label);
    // Workers encode the files, this thread appends them in order, so the
    // pack is the one -j 1 writes. -j 1 adds each file with AddFile itself.
    TThreadPool pool(PoolThreadsForJobs(options.Jobs));
    const bool threaded = pool.Threads() > 0;
    const int codecThreads = ItemThreads(pool, sources->size());
    RunOrdered<std::optional<TPreparedFile>>(
        pool, sources->size(),
        [&](size_t index) -> std::optional<TPreparedFile> {
            if (!threaded) return std::nullopt;
            const TSource& source = (*sources)[index];
            return PrepareFile(source.Path, options.Method, KeepSmaller(options, source.Size), kEntryMemoryLimit,
                               nullptr, codecThreads);
        },
        [&](size_t index, std::optional<TPreparedFile>& prepared) {
            const TSource& source = (*sources)[index];
            if (pack.CheckFileName(source.Name) >= 0)
                throw TToolError({options.Pack, source.Shown, "an entry of that name is in the pack already"});
            label = "adding " + source.Shown;
            // AddFile and AddPrepared show their own message when they fail.
            const bool added = prepared ? pack.AddPrepared(source.Name, *prepared)
                                        : pack.AddFile(source.Name, source.Path, options.Method,
                                                       KeepSmaller(options, source.Size));
            if (!added)
                throw TToolError(
                    {options.Pack, source.Path, "not added (" + pack.GetLastError() + "), the pack is left as it was"});
            return true;
        });
    edit.Commit();
    return kExitSuccess;
}

}  // namespace vorlane::vopack
