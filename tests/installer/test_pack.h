// A test-side pack writer: builds version 0x0300 packs byte by byte from the
// format's tables, independent of the pack unit's own writer, with entries
// stored plain (method 0) or inverted (method 3), deleted records, and a
// pack CRC that can be spoiled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::testing {

// Entry contents: a text's bytes, or seeded noise.
inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

struct TTestEntry {
    std::string Name;  // code page 932 bytes, at most 21 + "." + 3; empty: a deleted record
    std::vector<uint8_t> Bytes;
    uint64_t FileTime = 0;
    bool Inverted = false;  // method 3 instead of 0
    int32_t ClaimedSize = -1;  // >= 0: the record's Size, lying about Bytes
    bool SpoilCrc = false;     // the record's Crc does not match (the pack CRC still does)
};

// CRC-16 with the reflected polynomial 0x8408, start 0xFFFF, no final XOR.
inline uint16_t PackCrc(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
    }
    return crc;
}

inline void PutLe(std::vector<uint8_t>& out, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Header (16): "VoPack", Version u16, DataSize i32, FileNum i32. Data area:
// each entry's stored bytes, zero-filled to a multiple of 16. Table: 48-byte
// records (Name 21, Ext 3, Offset, Size, DSize, Comp, IsCrc, Crc, FileTime).
// Then the CRC of everything before it.
inline std::vector<uint8_t> BuildTestPack(const std::vector<TTestEntry>& entries, bool spoilCrc = false) {
    constexpr size_t kHeader = 16, kRecord = 48;
    std::vector<uint8_t> pack(kHeader);
    std::vector<uint8_t> table(entries.size() * kRecord);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TTestEntry& e = entries[i];
        const size_t offset = pack.size() - kHeader;
        std::vector<uint8_t> stored = e.Bytes;
        if (e.Inverted)
            for (uint8_t& b : stored) b = static_cast<uint8_t>(~b);
        pack.insert(pack.end(), stored.begin(), stored.end());
        pack.resize(kHeader + (pack.size() - kHeader + 15) / 16 * 16);
        const size_t r = i * kRecord;
        // Split at the last dot when 1 to 3 bytes follow it; otherwise the
        // whole name goes to Name, so names such as ".." can be stored.
        const size_t dot = e.Name.rfind('.');
        const bool hasExt = dot != std::string::npos && dot > 0 && e.Name.size() - dot - 1 >= 1 && e.Name.size() - dot - 1 <= 3;
        const std::string base = hasExt ? e.Name.substr(0, dot) : e.Name;
        const std::string ext = hasExt ? e.Name.substr(dot + 1) : std::string();
        std::copy_n(base.begin(), std::min<size_t>(base.size(), 21), table.begin() + r);
        std::copy_n(ext.begin(), std::min<size_t>(ext.size(), 3), table.begin() + r + 21);
        PutLe(table, r + 24, offset, 4);
        PutLe(table, r + 28, e.ClaimedSize >= 0 ? static_cast<size_t>(e.ClaimedSize) : e.Bytes.size(), 4);
        PutLe(table, r + 32, stored.size(), 4);
        table[r + 36] = e.Inverted ? 3 : 0;
        table[r + 37] = 1;
        PutLe(table, r + 38, PackCrc(stored.data(), stored.size()) ^ (e.SpoilCrc ? 1 : 0), 2);
        PutLe(table, r + 40, e.FileTime, 8);
    }
    const std::string magic = "VoPack";
    std::copy(magic.begin(), magic.end(), pack.begin());
    PutLe(pack, 6, 0x0300, 2);
    PutLe(pack, 8, pack.size() - kHeader, 4);
    PutLe(pack, 12, entries.size(), 4);
    pack.insert(pack.end(), table.begin(), table.end());
    const uint16_t crc = PackCrc(pack.data(), pack.size()) ^ (spoilCrc ? 1 : 0);
    pack.push_back(static_cast<uint8_t>(crc));
    pack.push_back(static_cast<uint8_t>(crc >> 8));
    return pack;
}

}  // namespace vorlane::testing
