// Adding a disk file as a new entry, and the bookkeeping every addition
// shares (name check, room, zero fill, the new record).
//
// Steps of AddFile, each failure thrown with the text the user sees:
//   1. the name must be new, 1 to 25 bytes, also in the form it is stored in;
//   2. PrepareFile (pack/prepared_file.h): open the source, take its size and
//      last-write time; methods 1 and 2: encode into a temporary file, kept
//      when smaller (or always, without keepSmaller), else stored inverted;
//   3. copy the stored bytes to 16 + DataSize, then the zero fill;
//   4. only now the record joins FTable and DataSize and FileNum grow.
// AddPrepared runs the same steps with step 2 done beforehand (on another
// thread, perhaps), so it adds the entry AddFile would, and refuses a bad
// name before a failed preparation, as AddFile does.
// A failure in step 3 leaves the in-memory pack as it was but the table on
// disk overwritten, so the pack is marked changed for EndPack to rewrite it.
#include <algorithm>
#include <cassert>
#include <climits>
#include <exception>
#include <memory>
#include <string>

#include "pack/prepared_file.h"
#include "pack/vopack.h"
#include "platform/application.h"
#include "platform/entry_name.h"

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
    // Encoded into a temporary file, never memory: one file at a time needs
    // no memory that grows with it.
    TPreparedFile file;
    return AddPreparedFrom(name, [&]() -> const TPreparedFile& {
        file = PrepareFile(path, method, keepSmaller, 0, [this](int percent) { ReportProgress(percent); });
        return file;
    });
}

bool TVoPack::AddPrepared(std::string_view name, TPreparedFile& file) {
    if (FReadOnly || !GetPackOpen()) return Fail("no pack open for writing");
    return AddPreparedFrom(name, [&file]() -> const TPreparedFile& { return file; });
}

bool TVoPack::AddPreparedFrom(std::string_view name, const std::function<const TPreparedFile&()>& prepared) {
    try {
        name = name.substr(0, name.find('\0'));
        TVoFileTable3 record;
        MakeFTName(record, name);
        // The name is refused before the file is looked at, whatever is wrong with both.
        if (!IsFreeName(name, record))
            Throw("ファイル名" + Cp932ToUtf8(name).value_or(std::string(name)) + "が不正です。",
                  NameProblem(name, ComposeFTName(record)));
        AppendPreparedOrThrow(record, prepared());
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

void TVoPack::AppendPreparedOrThrow(TVoFileTable3& record, const TPreparedFile& file) {
    if (file.Failed()) Throw(file.FailureShown, file.FailureReason);
    record.Offset = FHeader.DataSize;
    record.Size = file.Size;
    record.DSize = file.StoredSize;
    record.Comp = static_cast<int8_t>(static_cast<uint8_t>(file.Method));
    record.IsCrc = 1;
    record.FileTime = file.FileTime;
    if (!ReserveEntry(file.StoredSize)) ThrowWrite("the pack would pass 2 GiB");

    // From here on bytes go over the table on disk.
    FModified = true;
    try {
        FStream->Seek(kHeaderSize + int64_t{FHeader.DataSize}, soBeginning);
    } catch (const EStreamError& e) {
        ThrowWrite(std::string("cannot write to the pack: ") + e.what());
    }
    const TCopyResult copy = FileCopy(*FStream, *file.Stored, file.StoredSize, file.Method == 3);
    if (copy.Status == TCopyStatus::ShortRead)
        Throw("ファイル" + file.StoredPath + "が読めません。", file.StoredPath + " ended early while it was copied");
    if (copy.Status != TCopyStatus::Done) ThrowWrite();
    record.Crc = copy.Crc;
    if (!AppendEntry(record, file.StoredSize)) ThrowWrite();
}

}  // namespace vorlane
