// Questions about the entries of the open pack, and the name lookup.
#include <cassert>

#include "pack/vopack.h"

namespace vorlane {

// Returns null when no pack is open or the index is outside 0 .. FileNum-1. Deleted records are
// still returned, so callers test IsDeleted themselves.
const TVoFileTable3* TVoPack::TableEntry(int32_t index) const {
    if (!GetPackOpen() || index < 0 || index >= FHeader.FileNum) return nullptr;
    assert(FTable.size() == static_cast<size_t>(FHeader.FileNum));
    return &FTable[static_cast<size_t>(index)];
}

// The signs are checked first, and the sum is taken in 64 bits so two large int32 values cannot
// wrap. For example, Offset 100 with DSize 50 needs a DataSize of at least 150.
bool TVoPack::IsStoredInDataArea(const TVoFileTable3& record) const {
    return record.Offset >= 0 && record.DSize >= 0 &&
           int64_t{record.Offset} + record.DSize <= int64_t{FHeader.DataSize};
}

int32_t TVoPack::GetFileNum() const { return GetPackOpen() ? FHeader.FileNum : 0; }

// Unlike the size, comp and time getters, this one gives the name of a deleted record too.
std::optional<std::string> TVoPack::GetFileName(int32_t index) const {
    const TVoFileTable3* record = TableEntry(index);
    if (!record) return std::nullopt;
    return ComposeFTName(*record);
}

int32_t TVoPack::GetFileSize(int32_t index) const {
    const TVoFileTable3* record = TableEntry(index);
    return record && !IsDeleted(*record) ? record->Size : 0;
}

int32_t TVoPack::GetFileComp(int32_t index) const {
    const TVoFileTable3* record = TableEntry(index);
    return record && !IsDeleted(*record) ? record->Comp : 0;
}

std::optional<uint64_t> TVoPack::GetFileTime(int32_t index) const {
    const TVoFileTable3* record = TableEntry(index);
    if (!record || IsDeleted(*record)) return std::nullopt;
    return record->FileTime;
}

int32_t TVoPack::CheckFileName(std::string_view name) const {
    // The name is cut at its first NUL, so "a\0b" looks up "a". A name longer than kMaxNameLength,
    // or no open pack, gives -1 without a search.
    name = name.substr(0, name.find('\0'));
    if (!GetPackOpen() || name.size() > static_cast<size_t>(kMaxNameLength)) return -1;
    return FNameIndex.Find(name);
}

}  // namespace vorlane
