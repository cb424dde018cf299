// A test-side pack writer, independent of the library's encoders, so that the
// loader is tested against the format itself: any version, any magic, any
// field value, including ones the library never writes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorlane::testing {

// The reference CRC: bit by bit from the reflected polynomial, no tables.
inline uint16_t BitwiseCrc(uint16_t crc, std::span<const uint8_t> bytes, uint16_t polynomial = 0x8408) {
    for (const uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ polynomial) : crc >> 1;
    }
    return crc;
}

inline void PutLe(std::vector<uint8_t>& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i, value >>= 8) out.push_back(static_cast<uint8_t>(value));
}

inline void PutField(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

struct TTestEntry {
    std::string Name;  // the raw Name field (cut or zero-padded to 21 bytes)
    std::string Ext;   // the raw Ext field (3 bytes)
    std::vector<uint8_t> Stored;
    std::optional<int32_t> Size;     // default: Stored.size()
    std::optional<int32_t> Offset;   // default: where the writer puts Stored
    std::optional<int32_t> DSize;    // default: Stored.size()
    uint8_t Comp = 0;
    uint8_t IsCrc = 1;
    std::optional<uint16_t> Crc;     // default: the CRC of Stored
    uint64_t FileTime = 0x01D0000000000000ULL;
};

struct TTestPack {
    uint16_t Version = 0x0300;
    std::string Magic = "VoPack";
    std::vector<TTestEntry> Entries;
    std::vector<uint8_t> Trailer;  // bytes after the pack CRC (or the table)

    // Header, data area (each entry padded to 16), table in the version's
    // record form, pack CRC for 0x0300 and later, then Trailer.
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> data;
        std::vector<int32_t> offsets;
        for (const auto& e : Entries) {
            offsets.push_back(static_cast<int32_t>(data.size()));
            data.insert(data.end(), e.Stored.begin(), e.Stored.end());
            data.resize((data.size() + 15) / 16 * 16, 0);
        }
        std::vector<uint8_t> out;
        PutField(out, Magic, 6);
        PutLe(out, Version, 2);
        PutLe(out, data.size(), 4);
        PutLe(out, Entries.size(), 4);
        out.insert(out.end(), data.begin(), data.end());
        for (size_t i = 0; i < Entries.size(); ++i) {
            const auto& e = Entries[i];
            const auto stored = static_cast<int32_t>(e.Stored.size());
            PutField(out, e.Name, 21);
            PutField(out, e.Ext, 3);
            PutLe(out, static_cast<uint32_t>(e.Offset.value_or(offsets[i])), 4);
            PutLe(out, static_cast<uint32_t>(e.Size.value_or(stored)), 4);
            if (Version == 0x0100) continue;
            PutLe(out, static_cast<uint32_t>(e.DSize.value_or(stored)), 4);
            out.push_back(e.Comp);
            if (Version == 0x0200) {
                PutLe(out, 0xA5A5A5, 3);  // never read
                continue;
            }
            out.push_back(e.IsCrc);
            PutLe(out, e.Crc.value_or(BitwiseCrc(0xFFFF, e.Stored)), 2);
            PutLe(out, e.FileTime, 8);
        }
        if (Version >= 0x0300) PutLe(out, BitwiseCrc(0xFFFF, out), 2);
        out.insert(out.end(), Trailer.begin(), Trailer.end());
        return out;
    }
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline TTestEntry Entry(std::string name, std::string ext, std::vector<uint8_t> stored, uint8_t comp = 0) {
    TTestEntry entry;
    entry.Name = std::move(name);
    entry.Ext = std::move(ext);
    entry.Stored = std::move(stored);
    entry.Comp = comp;
    return entry;
}

// A small pack with the usual mix: stored entries of 5 and 20 bytes, an
// inverted one, a deleted one and an empty one.
inline TTestPack SmallPack(uint16_t version = 0x0300) {
    TTestPack pack;
    pack.Version = version;
    pack.Entries = {
        Entry("readme", "txt", Bytes("hello")),
        Entry("data", "bin", Bytes("0123456789abcdefghij")),
        Entry("inv", "", {0x9E, 0x9D, 0x9C}, 3),  // "abc" inverted
        Entry("", "", Bytes("gone")),
        Entry("empty", "dat", {}),
    };
    pack.Entries[0].FileTime = 0x01D5A0B0C0D0E0F0ULL;
    return pack;
}

}  // namespace vorlane::testing
