// Adding a disk file as a new entry, and the bookkeeping every addition
// shares (name check, room, zero fill, the new record).
//
// Steps of AddFile, each failure thrown with the text the user sees:
//   1. the name must be new, 1 to 25 bytes, also in the form it is stored in;
//   2. open the source, take its size and last-write time;
//   3. methods 1 and 2: encode into a temporary file; keep the result when
//      it is smaller (or always, without keepSmaller), else store inverted;
//   4. copy the stored bytes to 16 + DataSize, then the zero fill;
//   5. only now the record joins FTable and DataSize and FileNum grow.
// A failure in step 4 leaves the in-memory pack as it was but the table on
// disk overwritten, so the pack is marked changed for EndPack to rewrite it.
#include <algorithm>
#include <cassert>
#include <climits>
#include <exception>
#include <memory>
#include <string>

#include "pack/new_file.h"
#include "pack/vopack.h"
#include "platform/application.h"
#include "platform/entry_name.h"
#include "platform/file_stream.h"
#include "platform/files.h"

namespace vorlane {

namespace {

constexpr int64_t kDataAlignment = 16;

int64_t PaddedSize(int64_t stored) { return (stored + kDataAlignment - 1) / kDataAlignment * kDataAlignment; }

// A failure of AddFile: the text shown to the user, and the reason
// GetLastError gives.
class EAddFailure : public Exception {
public:
    EAddFailure(const std::string& shown, std::string reason) : Exception(shown), FReason(std::move(reason)) {}
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

[[noreturn]] void Throw(const std::string& shown, std::string reason) { throw EAddFailure(shown, std::move(reason)); }

[[noreturn]] void ThrowWrite(std::string reason = "cannot write to the pack") {
    Throw("パックファイルに書き込めません。", std::move(reason));
}

// Why name (whose stored form is stored) cannot be added.
std::string NameProblem(std::string_view name, const std::string& stored) {
    if (name.empty()) return "empty entry name";
    if (name.size() > static_cast<size_t>(kMaxNameLength))
        return "entry name longer than " + std::to_string(kMaxNameLength) + " bytes";
    if (stored != name) return "an entry of that name (or of its stored form " + stored + ") is in the pack already";
    return "an entry of that name is in the pack already";
}

// Deletes the temporary file when the addition ends, however it ends.
class TTempFileGuard {
public:
    explicit TTempFileGuard(TVoPack::TTempFile file) : FFile(std::move(file)) {}
    ~TTempFileGuard() {
        if (!FFile.Stream) return;  // not created here
        FFile.Stream.reset();
        RemoveFile(FFile.Path);
    }
    TTempFileGuard(const TTempFileGuard&) = delete;
    TTempFileGuard& operator=(const TTempFileGuard&) = delete;

    const std::string& Path() const { return FFile.Path; }
    TStream* Stream() const { return FFile.Stream.get(); }

private:
    TVoPack::TTempFile FFile;
};

}  // namespace

bool TVoPack::IsFreeName(std::string_view name, const TVoFileTable3& record) const {
    // The stored form counts too: a long base is cut to 21 bytes and could
    // land on a name that is already there.
    return !name.empty() && name.size() <= static_cast<size_t>(kMaxNameLength) && CheckFileName(name) < 0 &&
           CheckFileName(ComposeFTName(record)) < 0;
}

bool TVoPack::ReserveEntry(int64_t storedBytes) {
    const int64_t end = kHeaderSize + int64_t{FHeader.DataSize} + PaddedSize(storedBytes) +
                        (int64_t{FHeader.FileNum} + 1) * kRecordSize + kPackCrcSize;
    if (storedBytes < 0 || end > INT32_MAX) return false;
    // Doubling: growing by one record per entry made adding n entries copy
    // the table n times.
    if (FTable.size() == FTable.capacity()) FTable.reserve(std::max<size_t>(16, FTable.size() * 2));
    return true;
}

bool TVoPack::AppendEntry(TVoFileTable3 record, int64_t storedBytes) {
    assert(FTable.size() == static_cast<size_t>(FHeader.FileNum) && FTable.capacity() > FTable.size());
    static constexpr uint8_t kZeros[kDataAlignment] = {};
    const int64_t padded = PaddedSize(storedBytes);
    if (padded > storedBytes && !StreamWrite(*FStream, kZeros, padded - storedBytes, FTransferred)) return false;
    FNameIndex.Append(FHeader.FileNum, record);  // may throw; then nothing is recorded
    FTable.push_back(record);
    FHeader.DataSize = static_cast<int32_t>(FHeader.DataSize + padded);
    ++FHeader.FileNum;
    FModified = true;
    return true;
}

bool TVoPack::AddFile(std::string_view name, const std::string& path, bool compress) {
    return AddFile(name, path, compress ? 1 : 0, true);
}

bool TVoPack::AddFile(std::string_view name, const std::string& path, int32_t method, bool keepSmaller) {
    if (FReadOnly || !GetPackOpen()) return Fail("no pack open for writing");
    try {
        AddFileOrThrow(name.substr(0, name.find('\0')), path, method, keepSmaller);
        return true;
    } catch (const EAddFailure& e) {
        FLastError = e.Reason();
        Application().ShowException(e);
    } catch (const std::exception& e) {
        FLastError = e.what();
        Application().ShowException(e);
    }
    return false;
}

void TVoPack::AddFileOrThrow(std::string_view name, const std::string& path, int32_t method, bool keepSmaller) {
    TVoFileTable3 record;
    MakeFTName(record, name);
    if (!IsFreeName(name, record))
        Throw("ファイル名" + Cp932ToUtf8(name).value_or(std::string(name)) + "が不正です。",
              NameProblem(name, ComposeFTName(record)));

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
    if (!fileTime) Throw("ファイル" + path + "が開けません。", openProblem);
    if (sourceSize > INT32_MAX) ThrowWrite("the pack would pass 2 GiB");
    const auto size = static_cast<int32_t>(sourceSize);
    if (size == 0) method = 0;

    TStream* from = source.get();
    std::string fromPath = path;
    int32_t storedSize = size;
    std::unique_ptr<TTempFileGuard> temp;
    if (method == 1 || method == 2) {
        std::optional<TTempFile> made = MakeTempFile();
        if (!made) Throw("テンポラリファイルが作れません。", "no free temporary file name");
        temp = std::make_unique<TTempFileGuard>(std::move(*made));
        if (!temp->Stream())
            Throw("ファイル" + temp->Path() + "が開けません。", "cannot create the temporary file " + temp->Path());
        const int32_t encoded = FileEncode(*temp->Stream(), *source, size, method - 1);
        if (!keepSmaller || (encoded > 0 && encoded < size)) {
            if (encoded == 0) Throw("ファイル" + path + "の圧縮に失敗しました。", "the encoder failed on " + path);
            source.reset();
            temp->Stream()->Seek(0, soBeginning);
            from = temp->Stream();
            fromPath = temp->Path();
            storedSize = encoded;
        } else {
            method = 3;
            temp.reset();
            source->Seek(0, soBeginning);
        }
    }
    record.Offset = FHeader.DataSize;
    record.Size = size;
    record.DSize = storedSize;
    record.Comp = static_cast<int8_t>(static_cast<uint8_t>(method));
    record.IsCrc = 1;
    record.FileTime = *fileTime;
    if (!ReserveEntry(storedSize)) ThrowWrite("the pack would pass 2 GiB");

    // From here on bytes go over the table on disk.
    FModified = true;
    try {
        FStream->Seek(kHeaderSize + int64_t{FHeader.DataSize}, soBeginning);
    } catch (const EStreamError& e) {
        ThrowWrite(std::string("cannot write to the pack: ") + e.what());
    }
    const TCopyResult copy = FileCopy(*FStream, *from, storedSize, method == 3);
    if (copy.Status == TCopyStatus::ShortRead)
        Throw("ファイル" + fromPath + "が読めません。", fromPath + " ended early while it was copied");
    if (copy.Status != TCopyStatus::Done) ThrowWrite();
    record.Crc = copy.Crc;
    if (!AppendEntry(record, storedSize)) ThrowWrite();
}

}  // namespace vorlane
