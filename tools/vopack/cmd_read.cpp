// extract, cat and verify: every entry they touch is checked against its CRC
// and decoded by the codecs into a sink (a file, memory, a counter). extract
// and cat take entry names and shell-style patterns (name_pattern.h).
//
// extract and cat load the pack under cmPackAll (the library shows its CRC
// message and the load fails on a mismatch); verify loads it without the
// check and then checks the pack CRC itself, so that it goes on to report
// every entry.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "pack/vopack.h"
#include "platform/entry_name.h"
#include "platform/files.h"
#include "platform/ordered_jobs.h"
#include "platform/replace_file.h"
#include "tools/vopack/commands.h"
#include "pack/entry_decode.h"
#include "tools/vopack/entry_jobs.h"
#include "tools/vopack/entry_names.h"
#include "tools/vopack/fd_io.h"
#include "tools/vopack/name_pattern.h"
#include "tools/vopack/pack_session.h"
#include "tools/vopack/progress_bar.h"
#include "tools/vopack/report.h"

namespace vorlane::vopack {

namespace {

// A pack loaded for reading, with its progress shown.
struct TReading {
    TReading(const TOptions& options, TCrcMode mode)
        : Path(options.Pack), Bar(TProgressBar::ProgressWanted(options.Quiet)) {
        Label = "checking " + Path;
        ShowPackProgress(Pack, Bar, &Label);
        OpenPackForReading(Pack, Path, mode);
    }
    ProgressCallback Progress(const std::string& what, std::string_view name) {
        Label = what + " " + DisplayName(name);
        return [this](int percent) { Bar.Update(Label, percent); };
    }

    TVoPack Pack{nullptr};
    std::string Path;
    TProgressBar Bar;
    std::string Label;
};

// The live entries that NAME arguments select, in the order of the pack and
// each once. An argument without pattern syntax names one entry (the first
// of that name); a pattern selects every entry it matches, and also the one
// whose name it is letter for letter ("a[1].txt"). Every argument that
// selects nothing is reported; Complete is then false.
struct TSelection {
    std::vector<int32_t> Indexes;
    bool Complete = true;
};

TSelection SelectEntries(TReading& reading, const std::vector<std::string>& arguments) {
    TVoPack& pack = reading.Pack;
    std::vector<bool> selected(static_cast<size_t>(std::max(pack.GetFileNum(), 0)));
    TSelection selection;
    for (const std::string& argument : arguments) {
        if (!HasPatternSyntax(argument)) {
            const TEntryLookup found = FindEntry(pack, argument);
            if (found.Index) selected.at(static_cast<size_t>(*found.Index)) = true;
            else ReportError({reading.Path, argument, found.Problem});
            selection.Complete &= found.Index.has_value();
            continue;
        }
        const std::optional<std::string> cp932 = Utf8ToCp932(argument);
        const TNamePattern pattern(cp932.value_or(""));
        const int32_t exact = cp932 ? pack.CheckFileName(*cp932) : -1;
        bool matched = false;
        for (int32_t index = 0; index < pack.GetFileNum(); ++index) {
            const std::string name = pack.GetFileName(index).value_or("");
            if (cp932 && !name.empty() && (index == exact || pattern.Matches(name))) {
                selected[static_cast<size_t>(index)] = true;
                matched = true;
            }
        }
        if (!matched) ReportError({reading.Path, argument, "no entry matches"});
        selection.Complete &= matched;
    }
    for (size_t index = 0; index < selected.size(); ++index)
        if (selected[index]) selection.Indexes.push_back(static_cast<int32_t>(index));
    return selection;
}

// Decodes the entry at index whole and writes it to standard output; false
// after reporting why not (nothing of the entry is written then).
bool CatEntry(TReading& reading, int32_t index, int codecThreads) {
    const std::string name = reading.Pack.GetFileName(index).value_or("");
    if (const std::string problem = EntryReadProblem(reading.Pack, index, name); !problem.empty()) {
        ReportError({reading.Path, DisplayName(name), problem});
        return false;
    }
    std::vector<uint8_t> data;
    const TDecodeFault fault = DecodeEntry(
        reading.Pack, name,
        [&data](const uint8_t* bytes, int64_t count) {
            data.insert(data.end(), bytes, bytes + count);
            return true;
        },
        reading.Progress("decoding", name), codecThreads);
    ClearProgressLine();
    if (fault != TDecodeFault::None) {
        ReportError({reading.Path, DisplayName(name), DecodeFaultText(fault)});
        return false;
    }
    TBlockWriter out(STDOUT_FILENO);
    if (!out.Write(data.data(), static_cast<int64_t>(data.size())) || !out.Flush())
        throw TToolError({"standard output", "cannot write", out.ErrorText()});
    return true;
}

// One entry extracted by a worker: its file finished under a temporary name
// beside its target, or why it is not written (nothing is left behind then).
struct TExtracted {
    std::string Shown;  // the entry's name as shown
    std::unique_ptr<TReplaceFile> File;
    std::string Problem;  // the message parts after the pack's path, joined
};

// Decodes the entry at index of pack (the reading's own or a worker's copy)
// into a file beside its target in directory; progress may be empty.
TExtracted ExtractToTemporary(TVoPack& pack, int32_t index, const std::string& directory,
                              const ProgressCallback& progress, int codecThreads) {
    const std::string name = pack.GetFileName(index).value_or("");
    const std::string shown = DisplayName(name);
    const TNameResult fileName = ExtractionFileName(name);
    if (!fileName.Name) return {shown, nullptr, JoinMessage({shown, fileName.Problem})};
    if (const std::string problem = EntryReadProblem(pack, index, name); !problem.empty())
        return {shown, nullptr, JoinMessage({shown, problem + ", not written"})};
    auto file = std::make_unique<TReplaceFile>(directory + "/" + *fileName.Name);
    file->SetFlushToDisk(false);  // the pack still holds it
    const TDecodeFault fault =
        file->IsOpen()
            ? DecodeEntry(
                  pack, name, [&file](const uint8_t* data, int64_t count) { return file->Write(data, count); },
                  progress, codecThreads)
            : TDecodeFault::SinkFailed;
    if (fault != TDecodeFault::None && fault != TDecodeFault::SinkFailed)
        return {shown, nullptr, JoinMessage({shown, DecodeFaultText(fault) + ", not written"})};
    if (fault == TDecodeFault::SinkFailed || !file->Finish(pack.GetFileTime(index)))
        return {shown, nullptr, JoinMessage({shown, file->Target(), file->Error()})};
    return {shown, std::move(file), {}};
}

// Puts an extracted entry in place; false after reporting why it is not.
// Renamed in entry order on one thread, so that of two entries writing one
// file the later one stays, as when they are written one after the other.
bool PlaceExtracted(const TReading& reading, TExtracted& extracted) {
    if (extracted.File && extracted.File->Commit()) return true;
    if (extracted.File)
        extracted.Problem = JoinMessage({extracted.Shown, extracted.File->Target(), extracted.File->Error()});
    ReportError({reading.Path, extracted.Problem});
    return false;
}

// One entry checked by a worker: the messages about it, in the order a
// check one entry at a time gives them; none when it is sound.
struct TChecked {
    std::vector<std::string> Problems;
};

TChecked CheckEntry(TVoPack& pack, int32_t index, const ProgressCallback& progress, int codecThreads) {
    const std::string name = pack.GetFileName(index).value_or("");
    const std::string shown = DisplayName(name);
    if (const std::string problem = EntryReadProblem(pack, index, name); !problem.empty())
        return {{JoinMessage({shown, problem})}};
    int64_t decoded = 0;
    const TDecodeFault fault = DecodeEntry(
        pack, name,
        [&decoded](const uint8_t*, int64_t count) {
            decoded += count;
            return true;
        },
        progress, codecThreads);
    TChecked checked;
    if (fault == TDecodeFault::None && decoded != pack.GetFileSize(index))
        checked.Problems.push_back(JoinMessage({shown, "decoded to " + std::to_string(decoded) + " bytes instead of " +
                                                           std::to_string(pack.GetFileSize(index))}));
    if (fault != TDecodeFault::None) checked.Problems.push_back(JoinMessage({shown, DecodeFaultText(fault)}));
    return checked;
}

// Runs work on the entries at indexes, -j at a time, each on a pack of its
// worker (the reading's own for -j 1, with the progress of each entry shown
// under what), with the codec threads each entry may use (ItemThreads); take
// receives the results in entry order on this thread.
template <typename Result, typename Work, typename Take>
void ForEachEntry(TReading& reading, int jobs, const std::vector<int32_t>& indexes, const std::string& what,
                  Work&& work, Take&& take) {
    TThreadPool pool(PoolThreadsForJobs(jobs));
    TReaderPacks packs(reading.Pack, PackFileOpener(reading.Path, pool));
    const bool threaded = pool.Threads() > 0;
    const int codecThreads = ItemThreads(pool, indexes.size());
    RunOrdered<Result>(
        pool, indexes.size(),
        [&](size_t at) {
            const TReaderPacks::TLease lease = packs.Borrow();
            const int32_t index = indexes[at];
            // Worker threads leave the bar alone: it is drawn as entries are taken.
            ProgressCallback progress;
            if (!threaded) progress = reading.Progress(what, lease.Pack().GetFileName(index).value_or(""));
            return work(lease.Pack(), index, progress, codecThreads);
        },
        [&](size_t at, Result& result) {
            if (threaded) reading.Progress(what, reading.Pack.GetFileName(indexes[at]).value_or(""))(100);
            take(result);
            return true;
        });
}

}  // namespace

int RunExtract(const TOptions& options) {
    if (!DirectoryIsExist(options.Directory)) throw TToolError({options.Directory, "not a directory"});
    TReading reading(options, cmPackAll);
    TSelection selection;
    if (options.Names.empty()) {
        for (int32_t index = 0; index < reading.Pack.GetFileNum(); ++index)
            if (!reading.Pack.GetFileName(index).value_or("").empty()) selection.Indexes.push_back(index);
    } else {
        selection = SelectEntries(reading, options.Names);
    }
    bool allWritten = selection.Complete;
    ForEachEntry<TExtracted>(
        reading, options.Jobs, selection.Indexes, "extracting",
        [&](TVoPack& pack, int32_t index, const ProgressCallback& progress, int codecThreads) {
            return ExtractToTemporary(pack, index, options.Directory, progress, codecThreads);
        },
        [&](TExtracted& extracted) { allWritten &= PlaceExtracted(reading, extracted); });
    return allWritten ? kExitSuccess : kExitFailure;
}

// Each entry is decoded whole before any of it is written, so a failed entry
// writes nothing; the entries before it are out already, the ones after it
// still follow.
int RunCat(const TOptions& options) {
    TReading reading(options, cmPackAll);
    const TSelection selection = SelectEntries(reading, options.Names);
    bool allWritten = selection.Complete;
    // One entry at a time (they go out in order): its codec takes the threads.
    const int codecThreads = PoolThreadsForJobs(options.Jobs);
    for (const int32_t index : selection.Indexes) allWritten &= CatEntry(reading, index, codecThreads);
    return allWritten ? kExitSuccess : kExitFailure;
}

int RunVerify(const TOptions& options) {
    // Loaded without the check, which follows on its own: a pack whose CRC
    // fails still has its entries checked one by one.
    TReading reading(options, cmNon);
    TVoPack& pack = reading.Pack;
    bool sound = pack.VerifyPackCrc();
    if (!sound) ReportError({options.Pack, pack.GetLastError()});
    std::vector<int32_t> live;
    for (int32_t index = 0; index < pack.GetFileNum(); ++index)
        if (!pack.GetFileName(index).value_or("").empty()) live.push_back(index);
    ForEachEntry<TChecked>(reading, options.Jobs, live, "verifying", CheckEntry, [&](const TChecked& checked) {
        for (const std::string& problem : checked.Problems) ReportError({options.Pack, problem});
        sound &= checked.Problems.empty();
    });
    const auto checked = static_cast<int32_t>(live.size());
    ClearProgressLine();
    if (sound) std::printf("%s: ok, %d entries\n", options.Pack.c_str(), checked);
    return sound ? kExitSuccess : kExitFailure;
}

}  // namespace vorlane::vopack
