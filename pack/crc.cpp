#include "pack/crc.h"

#include <cstddef>

#include "pack/crc_paths.h"

namespace vorlane {

namespace {

constexpr int kSliceWidth = 16;
using TSliceTables = std::array<TCrcTable, kSliceWidth>;

// Row 0: for each byte, eight shifts of the reflected register. Row k: the
// same byte followed by k zero bytes, i.e. row k-1 advanced by one more byte.
constexpr TSliceTables BuildSliceTables(uint16_t polynomial) {
    TSliceTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ polynomial : r >> 1;
        tables[0][i] = static_cast<uint16_t>(r);
    }
    for (int k = 1; k < kSliceWidth; ++k)
        for (int i = 0; i < 256; ++i) {
            const uint16_t previous = tables[k - 1][i];
            tables[k][i] = static_cast<uint16_t>(tables[0][previous & 0xFF] ^ (previous >> 8));
        }
    return tables;
}

constexpr TSliceTables kTables8408 = BuildSliceTables(0x8408);
constexpr TSliceTables kTablesC001 = BuildSliceTables(0xC001);

static_assert(kTables8408[0][1] == 0x1189 && kTables8408[0][255] == 0x0F78);
static_assert(kTablesC001[0][1] == 0x8081 && kTablesC001[0][255] == 0x7F80);

// Eight bytes as a little-endian word; GCC and Clang merge this into one
// load on little-endian machines (a loop form is not merged).
inline uint64_t LoadLittle64(const uint8_t* p) {
    return uint64_t{p[0]} | uint64_t{p[1]} << 8 | uint64_t{p[2]} << 16 | uint64_t{p[3]} << 24 |
           uint64_t{p[4]} << 32 | uint64_t{p[5]} << 40 | uint64_t{p[6]} << 48 | uint64_t{p[7]} << 56;
}

inline uint16_t Lookup(const TCrcTable& table, uint64_t word, int byteIndex) {
    return table[(word >> (8 * byteIndex)) & 0xFF];
}

// Folding costs a fixed finish of about one table step plus the setup of
// its constants, which shorter buffers do not win back.
constexpr size_t kFoldFrom = 64;

uint16_t UpDateWith(const TSliceTables& t, uint16_t crc, const uint8_t* p, size_t left) {
    // Sixteen bytes per step. The register only meets the first two bytes;
    // byte j of the step then still has 15 - j bytes to pass through, which
    // is what row 15 - j of the tables accounts for. The fourteen lookups
    // that do not involve the register are combined apart, so the
    // processor overlaps them with the previous step and only two lookups
    // stand between one step's register and the next.
    while (left >= kSliceWidth) {
        const uint64_t low = LoadLittle64(p);
        const uint64_t high = LoadLittle64(p + 8);
        const uint32_t rest = ((Lookup(t[13], low, 2) ^ Lookup(t[12], low, 3)) ^
                               (Lookup(t[11], low, 4) ^ Lookup(t[10], low, 5))) ^
                              ((Lookup(t[9], low, 6) ^ Lookup(t[8], low, 7)) ^
                               (Lookup(t[7], high, 0) ^ Lookup(t[6], high, 1))) ^
                              ((Lookup(t[5], high, 2) ^ Lookup(t[4], high, 3)) ^
                               (Lookup(t[3], high, 4) ^ Lookup(t[2], high, 5))) ^
                              (Lookup(t[1], high, 6) ^ Lookup(t[0], high, 7));
        const uint64_t head = low ^ crc;
        crc = static_cast<uint16_t>(rest ^ Lookup(t[15], head, 0) ^ Lookup(t[14], head, 1));
        p += kSliceWidth;
        left -= kSliceWidth;
    }
    for (; left > 0; --left, ++p) crc = static_cast<uint16_t>(t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8));
    return crc;
}

}  // namespace

TCrcCheck::TCrcCheck() { MakeCrcTable(); }

void TCrcCheck::MakeCrcTable() { FCrcTable = FCrcType == ctC001 ? &kTablesC001 : &kTables8408; }

void TCrcCheck::SetCrcType(TCrcType type) {
    FCrcType = type;
    MakeCrcTable();
}

const TCrcTable& TCrcCheck::GetCrcTable() const { return (*FCrcTable)[0]; }

uint16_t TCrcCheck::UpDateCrc(uint16_t crc, const void* buffer, int64_t length) const {
    if (length <= 0) return crc;
    const auto* p = static_cast<const uint8_t*>(buffer);
    const auto n = static_cast<size_t>(length);
    if (n >= kFoldFrom && crc_paths::CanFold()) return crc_paths::UpDateByFolding(FCrcType, crc, p, n);
    return UpDateWith(*FCrcTable, crc, p, n);
}

uint16_t crc_paths::UpDateByTables(TCrcType type, uint16_t crc, const uint8_t* bytes, size_t length) {
    return UpDateWith(type == ctC001 ? kTablesC001 : kTables8408, crc, bytes, length);
}

}  // namespace vorlane
