// Opening packs for the commands, and changing them safely.
//
// Reading: the pack is loaded read-only; a missing file, something that is
// not a pack, or (under cmPackAll) a pack whose CRC does not match is a
// TToolError naming the pack. The library shows its own CRC message first.
//
// Changing: a pack is never changed in place. TPackEdit works on a copy in a
// temporary file beside it (or on a new, empty pack) and Commit renames that
// over the original once it is finished, so a failure or a crash leaves the
// old pack as it was. The pack to change is loaded under cmPackAll: a damaged
// pack is refused rather than rewritten with a fresh CRC over the damage.
//
// Two changes of one pack never overlap: TPackEdit holds an exclusive lock on
// the pack file from before it is read until its replacement is in place, so
// a second command waits for the first and then changes what the first left
// (rather than both reading the old pack and the later rename dropping the
// other's work); it says on standard error that it waits.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pack/vopack.h"
#include "tools/vopack/progress_bar.h"
#include "platform/file_lock.h"
#include "platform/replace_file.h"

namespace vorlane::vopack {

// Loads path into pack (which must be closed) for reading with mode as its
// CrcMode during the load. Throws TToolError naming the pack.
void OpenPackForReading(TVoPack& pack, const std::string& path, TCrcMode mode);

// The index of the live entry a user named (UTF-8 on the command line), or
// why there is none ("no such entry", or why the name cannot be one).
struct TEntryLookup {
    std::optional<int32_t> Index;
    std::string Problem;
};
[[nodiscard]] TEntryLookup FindEntry(const TVoPack& pack, std::string_view userName);

// Shows the pack's OnProgress reports on bar under *label (which the caller
// keeps up to date and alive while the pack reports).
void ShowPackProgress(TVoPack& pack, TProgressBar& bar, const std::string* label);

class TPackEdit {
public:
    enum TStart { NewPack, ExistingPack };

    // NewPack: an empty pack that will replace (or become) path.
    // ExistingPack: a copy of the pack at path, loaded for writing.
    // Either way a pack at path is locked first (waiting for another change
    // of it to finish). Throws TToolError naming the pack.
    TPackEdit(const std::string& path, TStart start);

    TVoPack& Pack() { return FPack; }
    const std::string& Path() const { return FFile.Target(); }

    // Finishes the pack and puts it in place of the original. Throws
    // TToolError; the original is then unchanged.
    void Commit();

private:
    std::unique_ptr<TFileLock> FLock;  // declared first: held until the new pack is in place
    TReplaceFile FFile;   // declared before the pack: the pack is closed before it goes
    TVoPack FPack{nullptr};
};

}  // namespace vorlane::vopack
