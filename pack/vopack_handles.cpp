// Entry read handles: opening an entry (decoded into memory or read in place),
// seeking, reading whole items below the read limit, and whole-entry streams.
//
// What an open reads from the pack, by method code (Start = Offset + 16):
//
//   | Comp  | decode true                          | decode false        |
//   |-------|--------------------------------------|---------------------|
//   | 0     | reads go to Size bytes at Start      | the same            |
//   | 1, 2  | DSize bytes decoded into Size bytes  | reads go to DSize   |
//   | 3     | Size bytes inverted back into memory | reads go to DSize   |
//   | other | reads go to DSize bytes at Start     | reads go to DSize   |
//
// A record must not be trusted: before an open takes memory or reads, Size
// and DSize are not negative, the DSize stored bytes lie inside the data
// area, and so do the bytes the open (or, in place, its reads) will take.
// The data area itself lies inside the stream (the loader checked it).
#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "pack/vopack.h"

namespace vorlane {

namespace {

bool DecodesToMemory(int32_t comp, bool decode) { return decode && comp >= 1 && comp <= 3; }

}  // namespace

const TVoFileTable3* TVoPack::OpenableEntry(int32_t index, bool decode) const {
    const TVoFileTable3* record = TableEntry(index);
    if (!record || IsDeleted(*record) || record->Size < 0 || !IsStoredInDataArea(*record)) return nullptr;
    // Codes 0 and 3 (when inverted back) take Size bytes from the pack.
    const bool takesSize = record->Comp == 0 || (decode && record->Comp == 3);
    if (takesSize && int64_t{record->Offset} + record->Size > int64_t{FHeader.DataSize}) return nullptr;
    return record;
}

VoFILE* TVoPack::VofopenComp(std::string_view name, bool decode) {
    if (!GetPackOpen()) {
        Fail("no pack open");
        return nullptr;
    }
    const int32_t index = CheckFileName(name);
    const TVoFileTable3* record = OpenableEntry(index, decode);
    if (!record) {
        const TVoFileTable3* found = TableEntry(index);
        Fail(!found || IsDeleted(*found) ? "no such entry"
                                         : "damaged entry record: its bytes do not lie inside the data area");
        return nullptr;
    }
    if (FCrcMode == cmEachFile && record->IsCrc != 0 && !StoredCrcMatches(*record)) {
        Fail("entry CRC mismatch");
        ShowCrcError();
        return nullptr;
    }
    try {
        auto handle = std::make_unique<VoFILE>();
        handle->Index = index;
        handle->Start = kHeaderSize + int64_t{record->Offset};
        handle->Size = record->Size;
        handle->DSize = record->DSize;
        handle->Comp = record->Comp;
        if (DecodesToMemory(handle->Comp, decode)) {
            handle->Memory = DecodeEntry(*record, handle->Comp);
            if (!handle->Memory) {
                Fail("the entry cannot be decoded to its size");
                return nullptr;
            }
        }
        return handle.release();
    } catch (const std::exception& e) {
        Fail(std::string("cannot open the entry: ") + e.what());
        return nullptr;
    }
}

std::unique_ptr<TMemoryStream> TVoPack::DecodeEntry(const TVoFileTable3& record, int32_t comp) {
    // The copy is not sized up front: it grows with what the decoder writes,
    // so a record claiming a huge Size costs only what its bytes decode to.
    auto memory = std::make_unique<TMemoryStream>();
    FStream->Seek(kHeaderSize + int64_t{record.Offset}, soBeginning);
    const bool decoded = comp == 3 ? FileCopy(*memory, *FStream, record.Size, true).Status == TCopyStatus::Done
                                   : FileDecode(*memory, *FStream, record.Size, record.DSize, comp - 1);
    if (!decoded || memory->GetSize() != record.Size) return nullptr;
    memory->Seek(0, soBeginning);
    return memory;
}

VoFILE* TVoPack::Vofopen(std::string_view name) { return VofopenComp(name, true); }

bool TVoPack::Vofclose(VoFILE* handle) {
    if (!handle) return false;
    delete handle;
    return true;
}

int32_t TVoPack::Vofsize(const VoFILE* handle) const { return GetPackOpen() && handle ? handle->Size : 0; }

int32_t TVoPack::Vodsize(const VoFILE* handle) const { return GetPackOpen() && handle ? handle->DSize : 0; }

int32_t TVoPack::VoIsComp(const VoFILE* handle) const { return GetPackOpen() && handle ? handle->Comp : 0; }

bool TVoPack::Vofseek(VoFILE* handle, int32_t offset, int origin) {
    if (!GetPackOpen() || !handle) return false;
    const int64_t limit = ReadLimit(*handle);
    int64_t pos = handle->Pos;
    if (origin == soBeginning) pos = offset;
    else if (origin == soCurrent) pos += offset;
    else if (origin == soEnd) pos = limit + offset;
    handle->Pos = static_cast<int32_t>(std::clamp<int64_t>(pos, 0, limit));
    return true;
}

bool TVoPack::Vofgetpos(const VoFILE* handle, int32_t* pos) const {
    if (!GetPackOpen() || !handle || !pos) return false;
    *pos = handle->Pos;
    return true;
}

bool TVoPack::Vofsetpos(VoFILE* handle, const int32_t* pos) {
    if (!handle || !pos) return false;
    return Vofseek(handle, *pos, soBeginning);
}

size_t TVoPack::Vofread(void* buffer, size_t size, size_t count, VoFILE* handle) {
    if (!GetPackOpen() || !handle || size == 0) return 0;
    const int32_t limit = ReadLimit(*handle);
    handle->Pos = std::min(handle->Pos, limit);
    // Whole items only, never past the limit; dividing keeps size x count
    // from overflowing.
    count = std::min(count, static_cast<size_t>(limit - handle->Pos) / size);
    if (count == 0) return 0;
    const auto bytes = static_cast<int64_t>(size * count);

    int64_t delivered = 0;
    try {
        TStream& source = handle->Memory ? *handle->Memory : *FStream;
        const int64_t position = handle->Memory ? handle->Pos : handle->Start + handle->Pos;
        if (source.GetPosition() != position) source.Seek(position, soBeginning);
        StreamRead(source, buffer, bytes, FTransferred);
        delivered = FTransferred;
    } catch (const std::exception&) {
        delivered = 0;  // a stream that cannot seek: a short read
    }
    handle->Pos = static_cast<int32_t>(handle->Pos + bytes);
    return delivered == bytes ? count : 0;
}

bool TVoPack::VoIsCrc(const VoFILE* handle) const {
    return handle && handle->Index >= 0 && static_cast<size_t>(handle->Index) < FTable.size() &&
           FTable[static_cast<size_t>(handle->Index)].IsCrc == 1;
}

uint16_t TVoPack::VoGetCrc(const VoFILE* handle) const {
    if (!handle || handle->Index < 0 || static_cast<size_t>(handle->Index) >= FTable.size()) return 0;
    return FTable[static_cast<size_t>(handle->Index)].Crc;
}

bool TVoPack::VoGetFileTime(const VoFILE* handle, uint64_t* fileTime) const {
    if (!handle || !fileTime || handle->Index < 0 || static_cast<size_t>(handle->Index) >= FTable.size())
        return false;
    *fileTime = FTable[static_cast<size_t>(handle->Index)].FileTime;
    return true;
}

std::unique_ptr<TMemoryStream> TVoPack::VoMakeStream(std::string_view name) {
    const std::unique_ptr<VoFILE> handle(VofopenComp(name, true));
    if (!handle) return nullptr;
    if (handle->Memory) return std::move(handle->Memory);  // already at position 0
    // Read in place: the whole entry must lie below the read limit, which
    // also bounds the memory taken here by the data area.
    if (handle->Size > ReadLimit(*handle)) {
        Fail("damaged entry record: its size passes its stored bytes");
        return nullptr;
    }
    try {
        auto stream = std::make_unique<TMemoryStream>();
        stream->SetSize(handle->Size);
        if (handle->Size > 0 && Vofread(stream->Memory(), static_cast<size_t>(handle->Size), 1, handle.get()) != 1) {
            Fail("cannot read the entry's stored bytes");
            return nullptr;
        }
        return stream;
    } catch (const std::exception& e) {
        Fail(std::string("cannot read the entry: ") + e.what());
        return nullptr;
    }
}

}  // namespace vorlane
