// Questions about the entries of the open pack, and the name lookup.
#include <cassert>

#include "pack/vopack.h"
#include "platform/entry_name.h"

namespace vorlane {

namespace {

// The form names are compared in: single-byte letters upper-cased, code page
// 932 double-byte characters (lead byte and the byte after it) left as they
// are, so a trail byte that looks like a letter is never changed.
std::string NameKey(std::string_view name) {
    std::string key(name);
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (IsCp932LeadByte(c)) ++i;
        else if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

const TVoFileTable3* TVoPack::TableEntry(int32_t index) const {
    if (!GetPackOpen() || index < 0 || index >= FHeader.FileNum) return nullptr;
    assert(FTable.size() == static_cast<size_t>(FHeader.FileNum));
    return &FTable[static_cast<size_t>(index)];
}

bool TVoPack::IsStoredInDataArea(const TVoFileTable3& record) const {
    return record.Offset >= 0 && record.DSize >= 0 &&
           int64_t{record.Offset} + record.DSize <= int64_t{FHeader.DataSize};
}

int32_t TVoPack::GetFileNum() const { return GetPackOpen() ? FHeader.FileNum : 0; }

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
    name = name.substr(0, name.find('\0'));
    if (!GetPackOpen() || name.size() > static_cast<size_t>(kMaxNameLength)) return -1;
    const std::string key = NameKey(name);
    for (int32_t i = 0; i < FHeader.FileNum; ++i)
        if (NameKey(ComposeFTName(FTable[static_cast<size_t>(i)])) == key) return i;
    return -1;
}

}  // namespace vorlane
