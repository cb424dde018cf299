// Reads and writes the fixed records of a pack, byte by byte, little-endian.
//
// Header (16 bytes):
//
//   | Offset | Size | Field    | Meaning                                        |
//   |--------|------|----------|------------------------------------------------|
//   | 0      | 6    | Magic    | "VoPack", no terminating zero; never examined  |
//   | 6      | 2    | Version  | 0x0100, 0x0200, 0x0300 or 0x0301               |
//   | 8      | 4    | DataSize | signed; data area length, zero fill included   |
//   | 12     | 4    | FileNum  | signed; table records, deleted ones included   |
//
// Table record, version 0x0300/0x0301 (TVoFileTable3, 48 bytes); the older
// records are prefixes of it:
//
//   | Offset | Size | Field    | 0x0100 | 0x0200 | Meaning                          |
//   |--------|------|----------|--------|--------|----------------------------------|
//   | 0      | 21   | Name     | yes    | yes    | base name, zero-padded           |
//   | 21     | 3    | Ext      | yes    | yes    | extension, zero-padded           |
//   | 24     | 4    | Offset   | yes    | yes    | signed; from the data area start |
//   | 28     | 4    | Size     | yes    | yes    | signed; decoded size             |
//   | 32     | 4    | DSize    |        | yes    | signed; stored size              |
//   | 36     | 1    | Comp     |        | yes    | method code, signed              |
//   | 37     | 1    | IsCrc    |        |        | 1 when Crc holds the CRC         |
//   | 38     | 2    | Crc      |        |        | CRC of the stored bytes          |
//   | 40     | 8    | FileTime |        |        | FILETIME, low 32 bits first      |
//
// Record sizes: 0x0100 32 bytes, 0x0200 40 bytes (bytes 37-39 are never
// read), 0x0300/0x0301 48 bytes.
#include "pack/pack_format.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vorlane {

namespace {

constexpr size_t kMagicOffset = 0, kMagicSize = 6;
constexpr size_t kVersionOffset = 6, kVersionSize = 2;
constexpr size_t kDataSizeOffset = 8, kDataSizeSize = 4;
constexpr size_t kFileNumOffset = 12, kFileNumSize = 4;
static_assert(kVersionOffset == kMagicOffset + kMagicSize && kDataSizeOffset == kVersionOffset + kVersionSize &&
              kFileNumOffset == kDataSizeOffset + kDataSizeSize);
static_assert(kFileNumOffset + kFileNumSize == kHeaderSize);

constexpr size_t kNameOffset = 0;
constexpr size_t kExtOffset = 21;
constexpr size_t kOffsetOffset = 24, kOffsetSize = 4;
constexpr size_t kSizeOffset = 28, kSizeSize = 4;
constexpr size_t kDSizeOffset = 32, kDSizeSize = 4;
constexpr size_t kCompOffset = 36, kCompSize = 1;
constexpr size_t kIsCrcOffset = 37, kIsCrcSize = 1;
constexpr size_t kCrcOffset = 38, kCrcSize = 2;
constexpr size_t kFileTimeOffset = 40, kFileTimeSize = 8;
static_assert(kExtOffset == kNameOffset + kNameSize && kOffsetOffset == kExtOffset + kExtSize &&
              kSizeOffset == kOffsetOffset + kOffsetSize && kDSizeOffset == kSizeOffset + kSizeSize &&
              kCompOffset == kDSizeOffset + kDSizeSize && kIsCrcOffset == kCompOffset + kCompSize &&
              kCrcOffset == kIsCrcOffset + kIsCrcSize && kFileTimeOffset == kCrcOffset + kCrcSize);
static_assert(kFileTimeOffset + kFileTimeSize == kRecordSize);

constexpr int kRecordSize100 = 32;  // Name, Ext, Offset, Size
constexpr int kRecordSize200 = 40;  // ... DSize, Comp, 3 bytes never read
static_assert(kRecordSize100 == kSizeOffset + kSizeSize);
static_assert(kRecordSize200 == kCompOffset + kCompSize + 3);

uint64_t GetLittle(const uint8_t* p, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = (value << 8) | p[i];
    return value;
}

void PutLittle(uint8_t* p, size_t width, uint64_t value) {
    for (size_t i = 0; i < width; ++i, value >>= 8) p[i] = static_cast<uint8_t>(value);
}

int32_t GetInt32(const uint8_t* p) { return static_cast<int32_t>(static_cast<uint32_t>(GetLittle(p, 4))); }

void PutInt32(uint8_t* p, int32_t value) { PutLittle(p, 4, static_cast<uint32_t>(value)); }

TVoFileTable3 DecodeRecord(uint16_t version, const uint8_t* p) {
    TVoFileTable3 record;
    std::memcpy(record.Name.data(), p + kNameOffset, kNameSize);
    std::memcpy(record.Ext.data(), p + kExtOffset, kExtSize);
    record.Offset = GetInt32(p + kOffsetOffset);
    record.Size = GetInt32(p + kSizeOffset);
    if (version == kVersion100) {
        record.DSize = record.Size;
        record.FileTime = kDefaultFileTime;
        return record;
    }
    record.DSize = GetInt32(p + kDSizeOffset);
    record.Comp = static_cast<int8_t>(p[kCompOffset]);
    if (version == kVersion200) {
        record.FileTime = kDefaultFileTime;
        return record;
    }
    record.IsCrc = p[kIsCrcOffset];
    record.Crc = static_cast<uint16_t>(GetLittle(p + kCrcOffset, kCrcSize));
    record.FileTime = GetLittle(p + kFileTimeOffset, kFileTimeSize);
    return record;
}

void EncodeRecord(const TVoFileTable3& record, uint8_t* p) {
    std::memcpy(p + kNameOffset, record.Name.data(), kNameSize);
    std::memcpy(p + kExtOffset, record.Ext.data(), kExtSize);
    PutInt32(p + kOffsetOffset, record.Offset);
    PutInt32(p + kSizeOffset, record.Size);
    PutInt32(p + kDSizeOffset, record.DSize);
    p[kCompOffset] = static_cast<uint8_t>(record.Comp);
    p[kIsCrcOffset] = record.IsCrc;
    PutLittle(p + kCrcOffset, kCrcSize, record.Crc);
    PutLittle(p + kFileTimeOffset, kFileTimeSize, record.FileTime);
}

}  // namespace

void EncodeHeader(const TVoPackHeader& header, std::span<uint8_t, kHeaderSize> out) {
    std::memcpy(out.data() + kMagicOffset, header.Magic.data(), kMagicSize);
    PutLittle(out.data() + kVersionOffset, kVersionSize, header.Version);
    PutInt32(out.data() + kDataSizeOffset, header.DataSize);
    PutInt32(out.data() + kFileNumOffset, header.FileNum);
}

TVoPackHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes) {
    TVoPackHeader header;
    std::memcpy(header.Magic.data(), bytes.data() + kMagicOffset, kMagicSize);
    header.Version = static_cast<uint16_t>(GetLittle(bytes.data() + kVersionOffset, kVersionSize));
    header.DataSize = GetInt32(bytes.data() + kDataSizeOffset);
    header.FileNum = GetInt32(bytes.data() + kFileNumOffset);
    return header;
}

int RecordSizeOf(uint16_t version) {
    switch (version) {
        case kVersion100: return kRecordSize100;
        case kVersion200: return kRecordSize200;
        case kVersion300:
        case kVersion301: return kRecordSize;
        default: return 0;
    }
}

std::vector<uint8_t> EncodeTable(std::span<const TVoFileTable3> table) {
    std::vector<uint8_t> bytes(table.size() * kRecordSize);
    for (size_t i = 0; i < table.size(); ++i) EncodeRecord(table[i], bytes.data() + i * kRecordSize);
    return bytes;
}

std::vector<TVoFileTable3> DecodeTable(uint16_t version, std::span<const uint8_t> bytes) {
    const auto recordSize = static_cast<size_t>(RecordSizeOf(version));
    assert(recordSize != 0);
    std::vector<TVoFileTable3> table;
    table.reserve(bytes.size() / recordSize);
    for (size_t at = 0; at + recordSize <= bytes.size(); at += recordSize)
        table.push_back(DecodeRecord(version, bytes.data() + at));
    return table;
}

void MakeFTName(TVoFileTable3& record, std::string_view name) {
    name = name.substr(0, name.find('\0'));
    const size_t dot = name.rfind('.');
    // A dot in first place starts no extension: it stays part of the base.
    const bool split = dot != std::string_view::npos && dot > 0;
    const std::string_view base = split ? name.substr(0, dot) : name;
    const std::string_view ext = split ? name.substr(dot + 1) : std::string_view();
    record.Name.fill(0);
    record.Ext.fill(0);
    std::copy_n(base.begin(), std::min<size_t>(base.size(), kNameSize), record.Name.begin());
    std::copy_n(ext.begin(), std::min<size_t>(ext.size(), kExtSize), record.Ext.begin());
}

std::string ComposeFTName(const TVoFileTable3& record) {
    if (IsDeleted(record)) return {};
    const auto field = [](const auto& bytes) {
        const auto end = std::find(bytes.begin(), bytes.end(), '\0');
        return std::string(bytes.begin(), end);
    };
    std::string name = field(record.Name);
    if (record.Ext[0] != 0) name.append(1, '.').append(field(record.Ext));
    return name;
}

void NotCoding(void* buffer, int64_t length) {
    auto* p = static_cast<uint8_t*>(buffer);
    for (int64_t i = 0; i < length; ++i) p[i] = static_cast<uint8_t>(~p[i]);
}

}  // namespace vorlane
