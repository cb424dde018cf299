// Copying an entry's stored bytes from a pack (another one or this one) and
// deleting entries.
#include <exception>
#include <memory>

#include "pack/vopack.h"

namespace vorlane {

namespace {

// Closes a source handle on its pack on every way out.
struct THandleCloser {
    // The handle stays with the pack it was opened on, so Vofclose is called on that pack and not
    // on the one being added to.
    TVoPack& Pack;
    VoFILE* Handle;
    // Runs on every return from AddPack once the handle is open, including each Fail and the
    // catch, so the source handle is always released.
    ~THandleCloser() { Pack.Vofclose(Handle); }
};

}  // namespace

// Returns FailedWrite before reading anything if dest's position cannot be taken; that position is
// the base every block is written against, so block n lands at start plus the bytes already done.
TCopyResult TVoPack::PackCopy(TStream& dest, TVoPack& source, VoFILE* handle, int64_t count) {
    int64_t start = 0;
    try {
        start = dest.GetPosition();
    } catch (const std::exception&) {
        return {TCopyStatus::FailedWrite};
    }
    return CopyBlocks(
        count, false,
        [&](uint8_t* buffer, int64_t n) { return source.Vofread(buffer, static_cast<size_t>(n), 1, handle) == 1; },
        [&](const uint8_t* buffer, int64_t n, int64_t done) {
            // The source's reads may have moved this very stream.
            try {
                // A single seek before the loop would not do: when the source is this same pack,
                // each Vofread leaves the shared stream at the source's read point, and the next
                // block would land there.
                dest.Seek(start + done, soBeginning);
            } catch (const std::exception&) {
                return false;
            }
            return StreamWrite(dest, buffer, n, FTransferred);
        });
}

// Copies the entry's stored bytes unchanged, with the source's size, stored size and compression
// flag, so nothing is decoded or re-encoded; the CRC is taken afresh over the copied bytes.
bool TVoPack::AddPack(std::string_view name, TVoPack& source, std::string_view sourceName) {
    if (FReadOnly || !GetPackOpen()) return Fail("no pack open for writing");
    name = name.substr(0, name.find('\0'));
    TVoFileTable3 record;
    MakeFTName(record, name);
    if (!IsFreeName(name, record)) return Fail("bad entry name: empty, too long or in the pack already");
    VoFILE* const handle = source.VofopenComp(sourceName, false);
    if (!handle) return Fail("source entry: " + source.GetLastError());
    const THandleCloser closer{source, handle};

    record.Offset = FHeader.DataSize;
    record.Size = source.Vofsize(handle);
    record.DSize = source.Vodsize(handle);
    record.Comp = static_cast<int8_t>(static_cast<uint8_t>(source.VoIsComp(handle)));
    record.IsCrc = 1;
    if (!source.VoGetFileTime(handle, &record.FileTime)) return Fail("source entry: no longer in its table");
    try {
        // ReserveEntry refuses when the padded data plus a table one record longer passes
        // INT32_MAX (a DSize of 100 counts as 112), and it makes room in FTable for AppendEntry's
        // push_back.
        if (!ReserveEntry(record.DSize)) return Fail("the pack would pass 2 GiB");
        source.Vofseek(handle, 0, soBeginning);
        // From here on bytes go over the table on disk.
        FModified = true;
        FStream->Seek(kHeaderSize + int64_t{FHeader.DataSize}, soBeginning);
        const TCopyResult copy = PackCopy(*FStream, source, handle, record.DSize);
        if (copy.Status == TCopyStatus::ShortRead) return Fail("source entry: its stored bytes cannot be read");
        if (copy.Status == TCopyStatus::NoMemory) return Fail("out of memory for the copy block");
        if (copy.Status != TCopyStatus::Done) return Fail("cannot write to the pack");
        record.Crc = copy.Crc;
        // PackCopy may leave the stream at the source's read point; AppendEntry writes the zero
        // fill wherever the stream stands.
        FStream->Seek(kHeaderSize + int64_t{FHeader.DataSize} + record.DSize, soBeginning);
        return AppendEntry(record, record.DSize) || Fail("cannot write to the pack");
    } catch (const std::exception& e) {
        // Catches throws from either Seek and from the name index inside AppendEntry.
        return Fail(std::string("cannot write to the pack: ") + e.what());
    }
}

// Only the name is blanked; the stored bytes, DataSize and FileNum stay, so deleting frees no room
// in the pack.
bool TVoPack::DelFile(std::string_view name) {
    if (FReadOnly || !GetPackOpen()) return Fail("no pack open for writing");
    const int32_t index = CheckFileName(name);
    if (index < 0 || IsDeleted(FTable[static_cast<size_t>(index)])) return Fail("no such entry");
    BlankEntry(index);
    return true;
}

void TVoPack::BlankEntry(int32_t index) {
    TVoFileTable3& record = FTable.at(static_cast<size_t>(index));
    // The index entry has to go before the fields are zeroed, because ComposeFTName of the blanked
    // record would no longer give the name it was indexed under.
    FNameIndex.Remove(index, ComposeFTName(record));
    record.Name.fill(0);
    record.Ext.fill(0);
    FModified = true;
}

}  // namespace vorlane
