// Loading a pack: header, file table and, under cmPackAll, the pack CRC.
//
//   | Position                   | Length             | Content                        |
//   |----------------------------|--------------------|--------------------------------|
//   | 0                          | 16                 | header: Magic, Version,        |
//   |                            |                    | DataSize, FileNum              |
//   | 16                         | DataSize           | data area                      |
//   | T = 16 + DataSize          | FileNum x R        | table; R = 32 (0x0100),        |
//   |                            |                    | 40 (0x0200), 48 (0x0300/0x0301)|
//   | T + FileNum x 48           | 2                  | pack CRC, 0x0300/0x0301 only:  |
//   |                            |                    | CRC of bytes 0 .. T+FileNum*48 |
//
// Integers are little-endian; record layouts are in pack_format.cpp.
//
// A reader must check, in this order, before it trusts or allocates anything:
// - the header arrived whole (16 bytes);
// - Version is one of the four (Magic is never looked at, except to say
//   "not a pack" rather than "unknown version" when the load fails);
// - DataSize and FileNum are not negative;
// - the table, FileNum x R bytes at T, ends within the stream;
// - the table arrived whole;
// - under cmPackAll, for 0x0300/0x0301: every byte up to the end of the table
//   was read for the CRC, the two CRC bytes follow, and they equal it.
// Entries' Offset and DSize are not checked here: a bad entry fails where it
// is read, the rest of the pack stays usable.
#include <array>
#include <cstdio>
#include <exception>
#include <new>

#include "pack/vopack.h"

namespace vorlane {

namespace {

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

}  // namespace

bool TVoPack::Fail(std::string reason) {
    FLastError = std::move(reason);
    return false;
}

TVoPack::TLoadOutcome TVoPack::Refuse(std::string reason) {
    FLastError = std::move(reason);
    return TLoadOutcome::Refused;
}

bool TVoPack::LoadMain() {
    if (!FStream) return Fail("no stream to load");
    const TLoadOutcome outcome = ReadPackStructure();
    if (outcome == TLoadOutcome::CrcMismatch) ShowCrcError();
    if (outcome != TLoadOutcome::Loaded) {
        FTable = {};
        return false;
    }
    FHeader.Version = kVersion301;
    FModified = false;
    return true;
}

TVoPack::TLoadOutcome TVoPack::ReadPackStructure() {
    try {
        std::array<uint8_t, kHeaderSize> headerBytes{};
        FStream->Seek(0, soBeginning);
        if (!StreamRead(*FStream, headerBytes.data(), kHeaderSize, FTransferred))
            return Refuse("too short for a pack header: " + std::to_string(FTransferred) + " of " +
                          std::to_string(kHeaderSize) + " bytes");
        const TVoPackHeader header = DecodeHeader(headerBytes);

        const int recordSize = RecordSizeOf(header.Version);
        if (recordSize == 0 && header.Magic != kPackMagic) return Refuse("not a pack (no \"VoPack\" magic)");
        if (recordSize == 0) return Refuse("unknown pack version " + Hex4(header.Version));
        if (header.DataSize < 0) return Refuse("damaged header: negative data size");
        if (header.FileNum < 0) return Refuse("damaged header: negative entry count");
        const int64_t tableStart = kHeaderSize + int64_t{header.DataSize};
        const int64_t tableSize = int64_t{header.FileNum} * recordSize;
        const int64_t streamSize = FStream->GetSize();
        if (tableStart + tableSize > streamSize)
            return Refuse("file table past the end: " + std::to_string(header.FileNum) + " entries at " +
                          std::to_string(tableStart) + " end at " + std::to_string(tableStart + tableSize) +
                          ", the pack holds " + std::to_string(streamSize) + " bytes");

        std::vector<uint8_t> tableBytes(static_cast<size_t>(tableSize));
        FStream->Seek(tableStart, soBeginning);
        if (!StreamRead(*FStream, tableBytes.data(), tableSize, FTransferred))
            return Refuse("cannot read the file table");
        std::vector<TVoFileTable3> table = DecodeTable(header.Version, tableBytes);

        const bool hasPackCrc = recordSize == kRecordSize;
        if (hasPackCrc && FCrcMode == cmPackAll) {
            const TLoadOutcome crc = CheckPackCrc(tableStart + tableSize);
            if (crc != TLoadOutcome::Loaded) return crc;
        }
        FNameIndex.Build(table);
        FHeader = header;
        FTable = std::move(table);
        FHasPackCrc = hasPackCrc;
        return TLoadOutcome::Loaded;
    } catch (const std::bad_alloc&) {
        return Refuse("out of memory for the file table");
    } catch (const std::exception& e) {
        // A stream that cannot seek or size.
        return Refuse(std::string("read error: ") + e.what());
    }
}

TVoPack::TLoadOutcome TVoPack::CheckPackCrc(int64_t tableEnd) {
    const std::optional<uint16_t> crc = PackCrcPass(tableEnd);
    if (!crc) return Refuse("cannot read the pack for its CRC");
    std::array<uint8_t, kPackCrcSize> stored{};
    // A pack cut inside its CRC is as broken as one whose CRC differs.
    if (!StreamRead(*FStream, stored.data(), kPackCrcSize, FTransferred)) {
        FLastError = "pack CRC missing: the pack ends after its table";
        return TLoadOutcome::CrcMismatch;
    }
    const unsigned storedCrc = stored[0] | stored[1] << 8;
    if (storedCrc == *crc) return TLoadOutcome::Loaded;
    FLastError = "pack CRC mismatch: stored " + Hex4(storedCrc) + ", computed " + Hex4(*crc);
    return TLoadOutcome::CrcMismatch;
}

bool TVoPack::VerifyPackCrc() {
    if (!GetPackOpen()) return Fail("no pack open");
    if (!FHasPackCrc) return true;
    if (FModified) return Fail("the pack was changed since it was loaded");
    const int64_t tableEnd = kHeaderSize + int64_t{FHeader.DataSize} + int64_t{FHeader.FileNum} * kRecordSize;
    try {
        return CheckPackCrc(tableEnd) == TLoadOutcome::Loaded;
    } catch (const std::exception& e) {
        return Fail(std::string("read error: ") + e.what());
    }
}

}  // namespace vorlane
