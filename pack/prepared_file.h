// A disk file made ready to become a pack entry without touching any pack:
// opened, timed and, for methods 1 and 2, encoded. This is the part of
// AddFile that needs no pack, so that several files can be prepared at once
// on worker threads while one thread appends them to the pack in order with
// TVoPack::AddPrepared (which gives the same entry AddFile would).
//
//   TPreparedFile file = PrepareFile(path, method, keepSmaller, memoryLimit, nullptr);
//   pack.AddPrepared(name, file);   // on the thread that owns the pack
//
// The encoded bytes go to memory when the file has at most memoryLimit bytes
// (then the memory taken is at most EncodeOutputLimit(memoryLimit)), else to
// a temporary file (TVoPack::MakeTempFile), removed when the TPreparedFile
// goes. Several threads may prepare files at once: nothing here is shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "codecs/codec.h"
#include "platform/stream.h"

namespace vorlane {

// Removes a file (a temporary one) when it goes, unless its name is empty.
class TFileRemover {
public:
    TFileRemover() = default;
    explicit TFileRemover(std::string path) : FPath(std::move(path)) {}
    ~TFileRemover();
    TFileRemover(TFileRemover&& other) noexcept : FPath(std::exchange(other.FPath, {})) {}
    TFileRemover& operator=(TFileRemover&& other) noexcept;

private:
    std::string FPath;
};

struct TPreparedFile {
    std::string Path;          // the file
    // Set when the file cannot become an entry: the text AddFile shows and
    // the reason GetLastError gives. The fields below are then unset.
    std::string FailureShown;
    std::string FailureReason;

    int32_t Method = 0;        // as stored: 0 for an empty file, 3 for an encoding not kept
    int32_t Size = 0;          // the file's size
    int32_t StoredSize = 0;    // the bytes to store
    uint64_t FileTime = 0;     // its last-write time
    // The stored bytes (before inversion for method 3), at their start; and
    // the name of what holds them, for messages.
    TFileRemover Temp;         // declared first: the stream closes before its file goes
    std::unique_ptr<TStream> Stored;
    std::string StoredPath;

    bool Failed() const { return !FailureShown.empty(); }
};

// Prepares path for AddFile's method and keepSmaller (see TVoPack::AddFile);
// progress receives the encoder's percentages (may be empty); codecThreads
// are the encoder's own worker threads (0: none; see EncodeWith). Never
// throws: every failure is in FailureShown and FailureReason.
TPreparedFile PrepareFile(const std::string& path, int32_t method, bool keepSmaller, int64_t memoryLimit,
                          const ProgressCallback& progress, int codecThreads = 0);

}  // namespace vorlane
