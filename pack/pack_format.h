// The pack file format: header, file-table records, entry names, inversion.
//
// A pack is one file (or any seekable stream), little-endian throughout:
//
//   | Position                       | Length              | Content                     |
//   |--------------------------------|---------------------|-----------------------------|
//   | 0                              | 16                  | header (TVoPackHeader)      |
//   | 16                             | DataSize            | data area                   |
//   | 16 + DataSize                  | FileNum x record    | file table                  |
//   | 16 + DataSize + FileNum x 48   | 2                   | pack CRC (0x0300, 0x0301)   |
//
// The data area holds each entry's stored bytes followed by zero bytes up to
// the next multiple of 16. The pack CRC is the ct8408 CRC from 0xFFFF of every
// byte from 0 to the end of the table. Bytes after the CRC are not part of the
// pack. Byte-level layouts of the header and records are tabled in
// pack_format.cpp, which reads and writes them.
//
// Versions: 0x0100 (32-byte records, no CRC) and 0x0200 (40-byte records, no
// CRC) are read only and widened to TVoFileTable3 in memory; 0x0300 (new
// packs) and 0x0301 (loaded and rewritten) have 48-byte records and the CRC.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// What a pack object verifies; changes nothing in what is written.
enum TCrcMode : int {
    cmNon = 0,       // nothing
    cmPackAll = 1,   // the pack CRC when a 0x0300/0x0301 pack is loaded
    cmEachFile = 2,  // an entry's Crc when the entry is opened
};

constexpr uint16_t kVersion100 = 0x0100;
constexpr uint16_t kVersion200 = 0x0200;
constexpr uint16_t kVersion300 = 0x0300;  // written by a new pack
constexpr uint16_t kVersion301 = 0x0301;  // every pack once loaded

constexpr int kHeaderSize = 16;
constexpr int kRecordSize = 48;  // TVoFileTable3 as stored
constexpr int kPackCrcSize = 2;
constexpr int kNameSize = 21;  // base name field
constexpr int kExtSize = 3;    // extension field, no dot
// Longest entry name: base, ".", extension. A name buffer with its
// terminating zero needs kMaxNameLength + 1 bytes.
constexpr int kMaxNameLength = kNameSize + 1 + kExtSize;

// FileTime given to entries of 0x0100/0x0200 packs: 1989-12-31 15:00:00 UTC,
// midnight at the start of 1990 in Japan time.
constexpr uint64_t kDefaultFileTime = 0x01B41DDEA8EE9800ULL;

constexpr std::array<char, 6> kPackMagic = {'V', 'o', 'P', 'a', 'c', 'k'};

struct TVoPackHeader {
    std::array<char, 6> Magic = kPackMagic;  // written, never examined
    uint16_t Version = kVersion300;
    int32_t DataSize = 0;  // data area length, zero fill included
    int32_t FileNum = 0;   // table records, deleted entries included
    bool operator==(const TVoPackHeader&) const = default;
};

// One entry. Comp: 0 stored, 1 Mariel, 2 Cocotte, 3 stored inverted.
struct TVoFileTable3 {
    std::array<char, kNameSize> Name{};  // zero-padded; Name[0] == 0: deleted
    std::array<char, kExtSize> Ext{};    // zero-padded; Ext[0] == 0: none
    int32_t Offset = 0;   // stored bytes start at 16 + Offset
    int32_t Size = 0;     // decoded size
    int32_t DSize = 0;    // stored size, without the zero fill
    int8_t Comp = 0;      // method code, read back as a signed value
    uint8_t IsCrc = 0;    // 1 when Crc holds the stored bytes' CRC
    uint16_t Crc = 0;     // ct8408 CRC from 0xFFFF of the DSize stored bytes
    uint64_t FileTime = 0;  // Windows FILETIME of the source file
    bool operator==(const TVoFileTable3&) const = default;
};

// Header bytes <-> header. Decoding accepts any bytes.
void EncodeHeader(const TVoPackHeader& header, std::span<uint8_t, kHeaderSize> out);
TVoPackHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes);

// Stored size of one table record of a version: 32, 40 or 48; 0 for a
// version that cannot be loaded.
int RecordSizeOf(uint16_t version);

// The table in its 48-byte form, records in order.
std::vector<uint8_t> EncodeTable(std::span<const TVoFileTable3> table);
// Records of a loadable version, widened to TVoFileTable3 (IsCrc and Crc 0,
// FileTime kDefaultFileTime; for 0x0100 also Comp 0 and DSize = Size).
// Requires RecordSizeOf(version) != 0; reads bytes.size() / RecordSizeOf
// whole records and ignores a partial tail. Throws std::bad_alloc only.
std::vector<TVoFileTable3> DecodeTable(uint16_t version, std::span<const uint8_t> bytes);

// True for a deleted entry (empty Name).
constexpr bool IsDeleted(const TVoFileTable3& record) { return record.Name[0] == 0; }

// Stores a caller's name in record.Name and record.Ext: split at the last
// "." when it is not the first byte (base cut to 21 bytes, extension to 3),
// else the whole name cut to 21 bytes and no extension; both zero-padded.
// The name ends at its first zero byte. Cuts count bytes, not characters.
void MakeFTName(TVoFileTable3& record, std::string_view name);
// The name as callers see it: Name up to its first zero byte, then "." and
// Ext (up to its first zero byte) when Ext is not empty. At most
// kMaxNameLength bytes; empty for a deleted entry.
std::string ComposeFTName(const TVoFileTable3& record);

// Inverts every byte of buffer in place (method 3); applying it twice
// restores the data. A length of 0 or less does nothing.
void NotCoding(void* buffer, int64_t length);

}  // namespace vorlane
