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
// - Version is one of the four (Magic is never looked at);
// - DataSize and FileNum are not negative;
// - the table, FileNum x R bytes at T, ends within the stream;
// - the table arrived whole;
// - under cmPackAll, for 0x0300/0x0301: every byte up to the end of the table
//   was read for the CRC, the two CRC bytes follow, and they equal it.
// Entries' Offset and DSize are not checked here: a bad entry fails where it
// is read, the rest of the pack stays usable.
#include <array>
#include <exception>

#include "pack/vopack.h"

namespace vorlane {

bool TVoPack::LoadMain() {
    if (!FStream) return false;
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
        if (!StreamRead(*FStream, headerBytes.data(), kHeaderSize, FTransferred)) return TLoadOutcome::Refused;
        const TVoPackHeader header = DecodeHeader(headerBytes);

        const int recordSize = RecordSizeOf(header.Version);
        if (recordSize == 0 || header.DataSize < 0 || header.FileNum < 0) return TLoadOutcome::Refused;
        const int64_t tableStart = kHeaderSize + int64_t{header.DataSize};
        const int64_t tableSize = int64_t{header.FileNum} * recordSize;
        if (tableStart + tableSize > FStream->GetSize()) return TLoadOutcome::Refused;

        std::vector<uint8_t> tableBytes(static_cast<size_t>(tableSize));
        FStream->Seek(tableStart, soBeginning);
        if (!StreamRead(*FStream, tableBytes.data(), tableSize, FTransferred)) return TLoadOutcome::Refused;
        std::vector<TVoFileTable3> table = DecodeTable(header.Version, tableBytes);

        const bool hasPackCrc = recordSize == kRecordSize;
        if (hasPackCrc && FCrcMode == cmPackAll) {
            const std::optional<uint16_t> crc = PackCrcPass(tableStart + tableSize);
            if (!crc) return TLoadOutcome::Refused;
            std::array<uint8_t, kPackCrcSize> stored{};
            // A pack cut inside its CRC is as broken as one whose CRC differs.
            if (!StreamRead(*FStream, stored.data(), kPackCrcSize, FTransferred) ||
                (stored[0] | stored[1] << 8) != *crc)
                return TLoadOutcome::CrcMismatch;
        }
        FHeader = header;
        FTable = std::move(table);
        return TLoadOutcome::Loaded;
    } catch (const std::exception&) {
        // A stream that cannot seek or size, or a table too large to hold.
        return TLoadOutcome::Refused;
    }
}

}  // namespace vorlane
