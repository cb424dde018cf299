// Opening, creating and finishing a pack: the lifecycle of FStream.
#include <array>
#include <cassert>
#include <exception>
#include <memory>

#include "pack/vopack.h"
#include "platform/file_stream.h"

namespace vorlane {

// Refused on a read-only object before anything is closed. Otherwise the open pack is finished
// first, and written if it was changed. A fresh file then gets a default header at position 0. The
// pack is marked modified and given a pack CRC, so the EndPack that closes it writes the table and
// the CRC.
bool TVoPack::NewPack(const std::string& path) {
    if (FReadOnly) return Fail("the pack object is read-only");
    EndPack();
    try {
        auto stream = std::make_unique<TFileStream>(path, fmCreate);
        FHeader = TVoPackHeader{};
        std::array<uint8_t, kHeaderSize> header{};
        EncodeHeader(FHeader, header);
        stream->Seek(0, soBeginning);
        if (!StreamWrite(*stream, header.data(), kHeaderSize, FTransferred))
            return Fail("cannot write the pack header");
        FTable.clear();
        FNameIndex.Clear();
        FModified = true;
        FHasPackCrc = true;
        // The stream becomes owned only after the header write succeeds. On a failed write the
        // local unique_ptr destroys it, and FStream stays null as EndPack left it.
        FOwnedStream = std::move(stream);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // FStream points into FOwnedStream. It is set only after the try block succeeds, so a failure
    // leaves no pack open.
    FStream = FOwnedStream.get();
    FPackName = path;
    return true;
}

bool TVoPack::LoadPack(const std::string& path) {
    EndPack();
    std::unique_ptr<TStream> stream;
    try {
        // fmShareDenyWrite keeps other writers out while the pack is loaded. A read-only object
        // opens the file for reading only.
        stream = std::make_unique<TFileStream>(path, (FReadOnly ? fmOpenRead : fmOpenReadWrite) | fmShareDenyWrite);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // LoadMain reads through FStream, so FStream points at the stream before the stream is owned.
    // On failure the pointer is cleared, and the local unique_ptr destroys the stream.
    FStream = stream.get();
    if (!LoadMain()) {
        FStream = nullptr;
        return false;
    }
    FOwnedStream = std::move(stream);
    FPackName = path;
    return true;
}

bool TVoPack::LoadPackStream(TStream* stream) {
    EndPack();
    // A caller's stream is only ever read.
    if (!FReadOnly) return Fail("a caller's stream is loaded read-only only");
    if (!stream) return Fail("no stream to load");
    // The caller keeps ownership: FOwnedStream stays empty, so EndPack only forgets the pointer.
    FStream = stream;
    if (!LoadMain()) {
        FStream = nullptr;
        return false;
    }
    FPackName.clear();
    return true;
}

// Having nothing open counts as success. The result reports only whether a changed pack was
// written, because the table, the index and the stream are dropped either way.
bool TVoPack::EndPack() {
    if (!FStream) return true;
    CloseFile();
    const bool written = !FModified || WritePackEnd();
    FTable = {};
    FNameIndex.Clear();
    FStream = nullptr;
    FOwnedStream.reset();
    FPackName.clear();
    return written;
}

bool TVoPack::WritePackEnd() {
    // Header at 0, table at 16 + DataSize, then the CRC. The assert holds FileNum in step with
    // FTable.
    assert(FTable.size() == static_cast<size_t>(FHeader.FileNum));
    try {
        std::array<uint8_t, kHeaderSize> header{};
        EncodeHeader(FHeader, header);
        FStream->Seek(0, soBeginning);
        if (!StreamWrite(*FStream, header.data(), kHeaderSize, FTransferred))
            return Fail("cannot write the pack header");
        const int64_t tableStart = kHeaderSize + int64_t{FHeader.DataSize};
        const std::vector<uint8_t> table = EncodeTable(FTable);
        // With no entries nothing is written at the table start, but the CRC still covers the
        // header and the data area.
        if (!table.empty()) {
            FStream->Seek(tableStart, soBeginning);
            if (!StreamWrite(*FStream, table.data(), static_cast<int64_t>(table.size()), FTransferred))
                return Fail("cannot write the file table");
        }
        // The CRC covers what now lies on disk, read back; it lands right
        // after the table, where the pass leaves the stream.
        const std::optional<uint16_t> crc = PackCrcPass(tableStart + static_cast<int64_t>(table.size()));
        if (!crc) return Fail("cannot read the pack back for its CRC");
        // Low byte first, the order CheckPackCrc reads it back in.
        const std::array<uint8_t, kPackCrcSize> crcBytes = {static_cast<uint8_t>(*crc), static_cast<uint8_t>(*crc >> 8)};
        // Fail records the reason and returns false, so a failed CRC write yields false.
        return StreamWrite(*FStream, crcBytes.data(), kPackCrcSize, FTransferred) || Fail("cannot write the pack CRC");
    } catch (const std::exception& e) {
        return Fail(std::string("cannot write the pack: ") + e.what());
    }
}

// An empty path closes the open pack instead of loading one.
bool TVoPack::OpenPack(const std::string& path) { return path.empty() ? ClosePack() : LoadPack(path); }

bool TVoPack::ClosePack() { return EndPack(); }

// The success flag is dropped here; a failure's reason is still left in FLastError.
void TVoPack::SetPackName(const std::string& path) { OpenPack(path); }

}  // namespace vorlane
