// The parts of TReplaceFile that are the same on every backend: gathering
// small writes into blocks. The backend files open, write out, flush, name
// and rename the temporary file.
#include "platform/replace_file.h"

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

std::string TReplaceFile::Release() {
    FKept = true;
    return FTempPath;
}

}  // namespace vorlane
