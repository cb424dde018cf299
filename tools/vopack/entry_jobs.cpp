/*
 * Builds the opener that gives each worker its own read stream on the pack file, which shares the
 * file with readers but denies writers.
 */
#include "tools/vopack/entry_jobs.h"

#include <memory>

#include "platform/file_stream.h"

namespace vorlane::vopack {

TReaderPacks::TStreamOpener PackFileOpener(const std::string& path, const TThreadPool& pool) {
    if (pool.Threads() == 0) return {};
    return [path]() -> std::unique_ptr<TStream> {
        return std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
    };
}

}  // namespace vorlane::vopack
