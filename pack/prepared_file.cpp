#include "pack/prepared_file.h"

#include <climits>
#include <exception>
#include <optional>
#include <utility>

#include "pack/codec_choice.h"
#include "pack/new_file.h"
#include "pack/vopack.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/memory_stream.h"

namespace vorlane {

TFileRemover::~TFileRemover() {
    if (!FPath.empty()) RemoveFile(FPath);
}

TFileRemover& TFileRemover::operator=(TFileRemover&& other) noexcept {
    if (this != &other) {
        if (!FPath.empty()) RemoveFile(FPath);
        FPath = std::exchange(other.FPath, {});
    }
    return *this;
}

namespace {

TPreparedFile Failure(TPreparedFile file, std::string shown, std::string reason) {
    file.Temp = {};
    file.Stored.reset();
    file.FailureShown = std::move(shown);
    file.FailureReason = std::move(reason);
    return file;
}

// Encodes count bytes of source into dest with the pack's selector (method
// - 1), as FileEncode does; 0 when the encoder failed.
int32_t EncodeInto(TStream& dest, TStream& source, int32_t count, int selector, const ProgressCallback& progress,
                   int codecThreads) {
    int64_t transferred = 0;
    return EncodeWith(
               selector, count, EncodeOutputLimit(count),
               [&](uint8_t* buffer, int n) { return TVoPack::StreamRead(source, buffer, n, transferred); },
               [&](const uint8_t* buffer, int n) { return TVoPack::StreamWrite(dest, buffer, n, transferred); },
               progress, codecThreads)
        .value_or(0);
}

// Where the encoded bytes go: memory for a file within memoryLimit, else a
// new temporary file (whose name file.Temp removes). Sets file's failure
// text when no temporary file can be had.
std::unique_ptr<TStream> MakeEncodedStream(TPreparedFile& file, int64_t memoryLimit) {
    if (file.Size <= memoryLimit) {
        file.StoredPath = file.Path;  // memory has no name; a short read would be the file's
        return std::make_unique<TMemoryStream>();
    }
    std::optional<TVoPack::TTempFile> made = TVoPack::MakeTempFile();
    if (!made) {
        file.FailureShown = "テンポラリファイルが作れません。";
        file.FailureReason = "no free temporary file name";
        return nullptr;
    }
    file.StoredPath = made->Path;
    if (!made->Stream) {
        file.FailureShown = "ファイル" + made->Path + "が開けません。";
        file.FailureReason = "cannot create the temporary file " + made->Path;
        return nullptr;
    }
    file.Temp = TFileRemover(made->Path);
    return std::move(made->Stream);
}

TPreparedFile PrepareOrFail(const std::string& path, int32_t method, bool keepSmaller, int64_t memoryLimit,
                            const ProgressCallback& progress, int codecThreads) {
    TPreparedFile file;
    file.Path = path;
    std::unique_ptr<TStream> source;
    int64_t sourceSize = 0;
    std::optional<uint64_t> fileTime;  // set once the source is open and known
    std::string openProblem = "cannot open " + path;
    try {
        source = std::make_unique<TFileStream>(path, fmOpenRead | fmShareDenyWrite);
        sourceSize = source->GetSize();
        fileTime = GetFileLastWriteTime(path);
    } catch (const EStreamError& e) {
        // reported below, as every other way of not opening the source
        openProblem = e.what();
    }
    if (!fileTime) return Failure(std::move(file), "ファイル" + path + "が開けません。", openProblem);
    if (sourceSize > INT32_MAX)
        return Failure(std::move(file), "パックファイルに書き込めません。", "the pack would pass 2 GiB");
    file.Size = static_cast<int32_t>(sourceSize);
    file.FileTime = *fileTime;
    file.Method = file.Size == 0 ? 0 : method;
    file.StoredSize = file.Size;
    file.StoredPath = path;
    if (file.Method == 1 || file.Method == 2) {
        std::unique_ptr<TStream> encodedStream = MakeEncodedStream(file, memoryLimit);
        if (file.Failed()) return file;
        if (progress) progress(0);
        const int32_t encoded = EncodeInto(*encodedStream, *source, file.Size, file.Method - 1, progress, codecThreads);
        if (!keepSmaller || (encoded > 0 && encoded < file.Size)) {
            if (encoded == 0)
                return Failure(std::move(file), "ファイル" + path + "の圧縮に失敗しました。",
                               "the encoder failed on " + path);
            source = std::move(encodedStream);
            file.StoredSize = encoded;
        } else {
            file.Method = 3;
            encodedStream.reset();
            file.Temp = {};
            file.StoredPath = path;
        }
    }
    source->Seek(0, soBeginning);
    file.Stored = std::move(source);
    return file;
}

}  // namespace

TPreparedFile PrepareFile(const std::string& path, int32_t method, bool keepSmaller, int64_t memoryLimit,
                          const ProgressCallback& progress, int codecThreads) {
    try {
        return PrepareOrFail(path, method, keepSmaller, memoryLimit, progress, codecThreads);
    } catch (const std::exception& e) {
        // A seek the stream refused, memory short for the encoded bytes.
        TPreparedFile file;
        file.Path = path;
        return Failure(std::move(file), e.what(), e.what());
    }
}

}  // namespace vorlane
