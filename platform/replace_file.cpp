// The parts of TReplaceFile that are the same on every backend: gathering
// small writes into blocks, the order of the finishing steps, handing the
// file over and committing. The backend files open, write out, time, flush,
// close, name and rename the temporary file.
#include "platform/replace_file.h"

#include "platform/files.h"

namespace vorlane {

namespace {

// Small writes (a decoder's output comes in pieces of any size) are gathered
// into blocks of this many bytes.
constexpr size_t kGatherBlock = 256 << 10;

}  // namespace

bool TReplaceFile::IsOpen() const { return FFile != nullptr && FError.empty(); }

bool TReplaceFile::Write(const void* data, int64_t count) {
    if (!IsOpen()) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (FBlock.size() + static_cast<size_t>(count) > kGatherBlock) {
        if (!WriteOut(FBlock.data(), FBlock.size())) return false;
        FBlock.clear();
    }
    if (static_cast<size_t>(count) >= kGatherBlock) return WriteOut(bytes, static_cast<size_t>(count));
    if (count > 0) FBlock.insert(FBlock.end(), bytes, bytes + count);
    return true;
}

bool TReplaceFile::Flush() {
    if (!IsOpen()) return false;
    if (!WriteOut(FBlock.data(), FBlock.size())) return false;
    FBlock.clear();
    return true;
}

bool TReplaceFile::HandOver() {
    if (!Flush()) return false;
    if (!CloseTemp()) return Fail("cannot write");
    FHandedOver = true;
    return true;
}

bool TReplaceFile::Finish(std::optional<uint64_t> fileTime) {
    if (FHandedOver && FError.empty()) {
        if (!ReopenTemp()) return Fail("cannot open its temporary file again");
        FHandedOver = false;
    }
    if (!Flush()) return false;
    if (fileTime && !SetTempTime(*fileTime)) return Fail("cannot set the last-write time");
    // Flushed before the rename: after a crash the target names either the
    // old file or the whole new one, never a name whose data did not reach
    // the disk.
    if (FFlushToDisk && !SyncTemp()) return Fail("cannot write");
    return CloseTemp() || Fail("cannot write");
}

bool TReplaceFile::Commit(std::optional<uint64_t> fileTime) {
    if ((FFile || FHandedOver) && !Finish(fileTime)) return false;
    if (!FError.empty() || FTempPath.empty() || FKept) return false;
    std::string reason;
    if (!RenameTemp(reason)) {
        if (FError.empty()) FError = "cannot replace it: " + reason;
        // The rename may have happened and only flushing it failed.
        FKept = !FileIsExist(FTempPath);
        return false;
    }
    FKept = true;
    return true;
}

std::string TReplaceFile::Release() {
    FKept = true;
    return FTempPath;
}

}  // namespace vorlane
